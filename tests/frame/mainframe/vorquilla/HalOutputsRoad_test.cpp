// Whole-program test of the hardware calculation's crosspoint and output
// work: the console's board memory tools show background A and keyer 1 of
// ME1 going out through a transform-engine channel and coming back on their
// M/E crosspoint, the background's posterize words in the M/E's video
// processor registers, and the main crosspoint's image ("XptMap", "Block
// Peek") with the dedicated outputs, the mirrored ones and output 1 on
// input 1; the console's effects-send delay switch; a keyer's send made
// again after its M/E board is pulled and put back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "frame/api/HardwareSupport/FiVorqMEXpt.h"
#include "frame/api/vorquillaHAL/HalXpts.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace hal_outputs_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kKeyerInternalTransform = 4018;
constexpr unsigned kInternalEfxSendOn = 4202;
constexpr unsigned kPIDPosterizeEnable = 4952;
constexpr unsigned kPIDPosterizeLevels = 4953;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kPIDBusSourceFront = 4170;
// Background A's fill on the first M/E of its board's crosspoint.
constexpr unsigned kBkgdAFill = 12;

unsigned long bkgd(int b) {
    return CDeviceID(kLogicalME1, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)).getID();
}

// Aux bus 1's fill, which feeds mapped output 1.
unsigned long aux1Fill() {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(0), static_cast<BusIDType>(1),
                     static_cast<eFrontBackType>(0))
        .getID();
}

unsigned long keyer1() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)).getID();
}

unsigned long bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

using framesim::registerShows;

// The register as a number; -1 when none shows.
long peekValue(FrameSim& sim, unsigned offset) {
    const std::string v = framesim::peekLong(sim, offset);
    return v.size() == 8 ? std::stol(v, nullptr, 16) : -1;
}

// The chip input driving a chip output of board A's M/E crosspoint (word k
// of the window at byte 2k); -1 when none shows.
long meXptWord(FrameSim& sim, unsigned chipOutput) {
    if (!framesim::toMEFpga(sim, "Me_Xpt"))
        return -1;
    const unsigned byte = 2 * chipOutput;
    const long v = peekValue(sim, byte & ~3u);
    return v < 0 ? -1 : (byte & 2 ? v >> 16 : v & 0xFFFF);
}

// The crosspoint source number a chip input word stands for; -1 none.
int meXptSource(long word) {
    for (unsigned s = 0; s < 120; ++s)
        if (CFiVorqMEXpt::inputXpt(s) == word)
            return static_cast<int>(s);
    return -1;
}

// Waits until a destination of board A's M/E crosspoint carries a source
// the test accepts.
template <class Accept>
int portSource(FrameSim& sim, unsigned port, Accept accept) {
    int source = -1;
    for (int tries = 0; tries < 20; ++tries) {
        source = meXptSource(meXptWord(sim, CFiVorqMEXpt::outputXpt(port)));
        if (accept(source))
            return source;
        sim.takeOutput(100);
    }
    return source;
}
template <class Accept>
int bkgdAFillSource(FrameSim& sim, Accept accept) {
    return portSource(sim, kBkgdAFill, accept);
}

using framesim::xptImage;

using FrameSimHalOutputs = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimHalOutputs, BackgroundSendVideoProcessingAndTheMainCrosspointReachTheBoards) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "HalOutputsPanel"));
    ASSERT_TRUE(framesim::meBoardsQuickStarted(sim));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kKeyerInternalTransform, 0, bkgd(0)}, {kInternalEfxSendOn, 0, bkgd(0)}}));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, bkgd(0), false)), std::string::npos)
        << mIssued.hex(0) << sim.out();

    // Background A's fill destination carries its own fill; sent through a
    // channel of the suite's pool it takes the channel's return (on its own
    // board 88 to 95, over a link 96 to 119).
    EXPECT_EQ(bkgdAFillSource(sim, [](int s) { return s == int(kBkgdAFill); }), int(kBkgdAFill))
        << sim.out();
    ASSERT_NO_FATAL_FAILURE(setTEPoolSize(sim, 2));
    size_t mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, bkgd(0), true));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, bkgd(0), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    const int returned = bkgdAFillSource(sim, [](int s) { return s >= 88 && s < 120; });
    EXPECT_TRUE(returned >= 88 && returned < 120) << returned << sim.out();
    if (returned >= 88 && returned < 96) {
        // The send on the same board: the channel's input takes the fill.
        const unsigned channelIn = 112 + static_cast<unsigned>(returned - 88);
        EXPECT_EQ(meXptSource(meXptWord(sim, CFiVorqMEXpt::outputXpt(channelIn))), int(kBkgdAFill));
    }
    mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, bkgd(0), false));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, bkgd(0), false), mark),
              std::string::npos)
        << mIssued.hex(mark);
    EXPECT_EQ(bkgdAFillSource(sim, [](int s) { return s == int(kBkgdAFill); }), int(kBkgdAFill));

    // Keyer 1's fill and cut (ports 0 and 1) go to a channel's two inputs
    // and come back on the channel's outputs, and home again when it stops.
    send(subscribeMsg(3, 0x0102, 0x0001, {{kInternalEfxSendOn, 0, keyer1()}}));
    ASSERT_NE(seen(sim, boolIssue(kInternalEfxSendOn, keyer1(), false)), std::string::npos)
        << mIssued.hex(0);
    mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, keyer1(), true));
    ASSERT_NE(seen(sim, boolIssue(kInternalEfxSendOn, keyer1(), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    auto isReturn = [](int s) { return s >= 88 && s < 120; };
    const int fillBack = portSource(sim, 0, isReturn);
    const int cutBack = portSource(sim, 1, isReturn);
    EXPECT_TRUE(isReturn(fillBack)) << fillBack << sim.out();
    EXPECT_EQ(cutBack, fillBack + 1);
    if (fillBack >= 88 && fillBack < 96) {
        const unsigned channelIn = 112 + static_cast<unsigned>(fillBack - 88);
        EXPECT_EQ(meXptSource(meXptWord(sim, CFiVorqMEXpt::outputXpt(channelIn))), 0);
        EXPECT_EQ(meXptSource(meXptWord(sim, CFiVorqMEXpt::outputXpt(channelIn + 1))), 1);
    }
    mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, keyer1(), false));
    ASSERT_NE(seen(sim, boolIssue(kInternalEfxSendOn, keyer1(), false), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_EQ(portSource(sim, 0, [](int s) { return s == 0; }), 0);
    EXPECT_EQ(portSource(sim, 1, [](int s) { return s == 1; }), 1);

    // Posterize: background A's block sits 328 bytes into VP 1's image,
    // behind its register base + 0x80; levels at 44, step at 52. Off, the
    // words pass everything (1024 and 1); three levels give 8 and 112.
    constexpr unsigned kLevels = 0x80 + 328 + 44, kStep = 0x80 + 328 + 52;
    EXPECT_TRUE(registerShows(sim, "Me1_VP1", kLevels, "00000400")) << sim.out();
    send(setMsg32(kPIDPosterizeLevels, kTypeFloat, bkgd(0), bitsOf(3.0f)));
    send(setBoolMsg(kPIDPosterizeEnable, bkgd(0), true));
    EXPECT_TRUE(registerShows(sim, "Me1_VP1", kLevels, "00000008")) << sim.out();
    EXPECT_TRUE(registerShows(sim, "Me1_VP1", kStep, "00000070")) << sim.out();
    send(setBoolMsg(kPIDPosterizeEnable, bkgd(0), false));
    EXPECT_TRUE(registerShows(sim, "Me1_VP1", kLevels, "00000400")) << sim.out();

    // Output 1 shows aux 1, which takes source 1 (input 1).
    send(subscribeMsg(3, 0x0102, 0x0001, {{kPIDBusSourceFront, 0, aux1Fill()}}));
    mark = mIssued.size();
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, aux1Fill(), 1));
    ASSERT_NE(seen(sim, issue16(kPIDBusSourceFront, aux1Fill(), kTypeUInt16, 1), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // The main crosspoint: destinations 283 to 288 carry source 194, and 265
    // to 282 what 173 to 190 carry; output 1 (chip output 122) takes input 1
    // (chip input 4).
    std::string shown;
    std::map<unsigned, unsigned> words = xptImage(sim, shown);
    // The set reached the panel on its field; the image follows a field on.
    for (int tries = 0; tries < 10 && words.size() == 288 && words.at(122) != 4; ++tries) {
        sim.takeOutput(100);
        words = xptImage(sim, shown);
    }
    ASSERT_EQ(words.size(), 288u) << shown;
    const cHalXpts::Table& in = cHalXpts::inputTable(true);
    const cHalXpts::Table& out = cHalXpts::outputTable(true);
    for (unsigned d = 283; d <= 288; ++d)
        EXPECT_EQ(words.at(out[d - 1]), in[cHalXpts::kDedicatedSource - 1]) << d;
    for (unsigned d = 173; d <= 190; ++d)
        EXPECT_EQ(words.at(out[d - 1 + 92]), words.at(out[d - 1])) << d;
    ASSERT_EQ(out[0], 122u);
    EXPECT_EQ(words.at(122), 4u) << shown;
    EXPECT_EQ(words.at(out[282]), 157u);

    // The console's delay switch turns both return delays off, then on.
    ASSERT_TRUE(framesim::toTop(sim));
    ASSERT_TRUE(framesim::selectEntry(sim, "Debug"));
    for (const char* state : {"0ff", "On"}) {
        mark = sim.out().size();
        ASSERT_TRUE(framesim::selectEntry(sim, "EfxSend Delay"));
        EXPECT_TRUE(sim.waitFor(std::string("EfxSend Delay is now ") + state + "\n", mark, 5000))
            << sim.out().substr(mark);
        EXPECT_TRUE(sim.waitFor(std::string("Resizer Delay is now ") + state + "\n", mark, 5000));
    }
    EXPECT_TRUE(sim.alive());
}

// A keyer sent through a channel on another board keeps its send when its
// own M/E board is pulled and put back: the board returns with its
// crosspoint at the defaults, and its channels coming back into use make
// the send of every held channel again, so the keyer's fill and cut ports
// take the channel's return once more.
TEST_F(FrameSimHalOutputs, AKeyersSendIsMadeAgainWhenItsMEBoardComesBack) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EfxBoardBackPanel"));
    ASSERT_TRUE(framesim::meBoardsQuickStarted(sim));
    ASSERT_TRUE(sim.waitFor("SWITCHER FULLY OPERATIONAL\n", 0, framesim::kStartUpMs)) << sim.out();
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kInternalEfxSendOn, 0, keyer1()},
                       {kKeyerInternalTransform, 0, bkgd(0)},
                       {kKeyerInternalTransform, 0, bkgd(1)},
                       {kKeyerInternalTransform, 0, bkgd(2)},
                       {kKeyerInternalTransform, 0, bkgd(3)}}));
    ASSERT_NE(seen(sim, boolIssue(kInternalEfxSendOn, keyer1(), false)), std::string::npos)
        << mIssued.hex(0);
    ASSERT_NO_FATAL_FAILURE(setTEPoolSize(sim, 8));
    // The four backgrounds take board A's channels first.
    size_t mark = mIssued.size();
    for (int b = 0; b < 4; ++b)
        send(setBoolMsg(kInternalEfxSendOn, bkgd(b), true));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, bkgd(3), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, keyer1(), true));
    ASSERT_NE(seen(sim, boolIssue(kInternalEfxSendOn, keyer1(), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    auto isReturn = [](int s) { return s >= 88 && s < 120; };
    const int fillBack = portSource(sim, 0, isReturn);
    ASSERT_TRUE(isReturn(fillBack)) << fillBack << sim.out();
    ASSERT_EQ(portSource(sim, 1, isReturn), fillBack + 1);
    // Over a link: board A's four channels went to the backgrounds.
    ASSERT_GE(fillBack, 96);

    // Board A (slot 2) pulled and put back.
    ASSERT_TRUE(framesim::toTop(sim)) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "Debug")) << sim.out();
    size_t out = sim.out().size();
    ASSERT_TRUE(framesim::selectEntry(sim, "RemoveBoard")) << sim.out();
    sim.send("2");
    ASSERT_TRUE(sim.waitFor(" lost ME board", out, framesim::kStartUpMs)) << sim.out().substr(out);
    ASSERT_TRUE(sim.waitFor("--Mix Effects removed from slot 2\n", out, framesim::kStartUpMs))
        << sim.out().substr(out);
    ASSERT_TRUE(framesim::toTop(sim)) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "Debug")) << sim.out();
    out = sim.out().size();
    ASSERT_TRUE(framesim::selectEntry(sim, "InsertBoard")) << sim.out();
    sim.send("2");
    sim.send("30");
    sim.send("0");
    ASSERT_TRUE(sim.waitFor("--Board detected in slot 2\n", out, framesim::kStartUpMs))
        << sim.out().substr(out);
    ASSERT_TRUE(sim.waitFor(" has ME board configured", out, framesim::kStartUpMs))
        << sim.out().substr(out);

    // The same channel's return, on both ports.
    EXPECT_EQ(portSource(sim, 0, isReturn), fillBack) << sim.out().substr(out);
    EXPECT_EQ(portSource(sim, 1, isReturn), fillBack + 1);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace hal_outputs_road_test
