// Whole-program test of the hardware calculation of a keyer: a panel sets
// ME1's keyer 1 and the console's board memory tools show its clip and gain
// words in the M/E's video processor registers; a cut takes the key on air
// and the mixer's "Stack" display and key mix register follow; a chroma-key
// colour pick writes the measured clip and gain back to the panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <regex>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace hal_keyer_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDKeyerOpacity = 4015;
constexpr unsigned kPIDCornerPinOn = 5678;
constexpr unsigned kPIDCornerPinSeeThroughOn = 5688;
constexpr unsigned kPIDKeyerMode = 4020;
constexpr unsigned kPIDKeyerGain = 4030;
constexpr unsigned kPIDKeyerOffset = 4031;
constexpr unsigned kPIDTransitionElements = 4434;
constexpr unsigned kPIDCursorOn = 4423;
constexpr unsigned kPIDPickerOn = 4425;
constexpr unsigned kTypeBool = 4;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypePercent = 14;
constexpr unsigned kTypeSPercent = 17;
constexpr unsigned kTypeState = 18;
constexpr unsigned kEventCut = 68;

unsigned long keyer1() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long partition() {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0))
        .getID();
}

unsigned long bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
Bytes setFloat(unsigned pid, float v) {
    return setMsg32(pid, kTypeFloat, keyer1(), bitsOf(v));
}
Bytes floatIssue(unsigned pid, unsigned type, float v) {
    Bytes value;
    put32(value, bitsOf(v));
    return issueOf(pid, keyer1(), type, value);
}
Bytes setBool(unsigned pid, bool on) {
    Bytes body;
    put16(body, pid);
    body.push_back(static_cast<unsigned char>(kTypeBool + 1));
    body.push_back(0);
    put32(body, keyer1());
    body.push_back(on ? 1 : 0);
    return cpi(6, body);
}

using framesim::registerShows;
using framesim::runEntry;

// The console checks leave the panel unread: an issue that reached it
// meanwhile, unacknowledged, would make the frame give its link up. So a
// set's issue is taken before the console is worked.
class FrameSimHalKeyer : public framesim::FrameSimPanelDiskTest {
protected:
    void settled(FrameSim& sim, const Bytes& issue, size_t from) {
        ASSERT_NE(seen(sim, issue, from), std::string::npos) << mIssued.hex(from);
    }
};

TEST_F(FrameSimHalKeyer, KeyerSettingsReachTheVideoProcessorAndMixerRegisters) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "HalKeyerPanel"));
    ASSERT_TRUE(framesim::meBoardsQuickStarted(sim));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDKeyerMode, 0, keyer1()},
                       {kPIDKeyerGain, 0, keyer1()},
                       {kPIDKeyerOffset, 0, keyer1()},
                       {kPIDKeyerOpacity, 0, keyer1()},
                       {kPIDCursorOn, 0, keyer1()},
                       {kPIDPickerOn, 0, keyer1()},
                       {kPIDTransitionElements, 0, partition()}}));
    size_t mark = mIssued.size();
    send(setMsg(kPIDKeyerMode, kTypeState, keyer1(), 2));
    send(setFloat(kPIDKeyerOffset, 0.5f));
    send(setFloat(kPIDKeyerGain, 1.0f));
    ASSERT_NE(seen(sim, issue16(kPIDKeyerMode, keyer1(), kTypeState, 2), mark), std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NE(seen(sim, floatIssue(kPIDKeyerGain, kTypePercent, 1.0f), mark), std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NE(seen(sim, floatIssue(kPIDKeyerOffset, kTypeSPercent, 0.5f), mark),
              std::string::npos)
        << mIssued.hex(mark);

    // Keyer 1's block sits at the start of VP 1's image, behind its
    // register base + 0x80: clip at 0x60, gain at 0x64.
    EXPECT_TRUE(registerShows(sim, "Me1_VP1", 0x80 + 0x60, "00001b60")) << sim.out();
    EXPECT_TRUE(registerShows(sim, "Me1_VP1", 0x80 + 0x64, "000034ae")) << sim.out();
    mark = mIssued.size();
    send(setFloat(kPIDKeyerGain, 2.0f));
    settled(sim, floatIssue(kPIDKeyerGain, kTypePercent, 2.0f), mark);
    EXPECT_TRUE(registerShows(sim, "Me1_VP1", 0x80 + 0x64, "000024ae")) << sim.out();

    // A cut with key 1 in the next transition takes it on air: output A's
    // current stack shows keyer 0 as fill and key, mixed, and its key mix
    // (mixer wipe image byte 428, behind base + 0x1000) the opacity.
    mark = mIssued.size();
    send(setMsg(kPIDTransitionElements, kTypeUInt16, partition(), 0x003));
    settled(sim, issue16(kPIDTransitionElements, partition(), kTypeUInt16, 0x003), mark);
    send(eventMsg(partition(), kEventCut, {}));
    EXPECT_TRUE(registerShows(sim, "Me1_Mixer", 0x1000 + 428, "00002400")) << sim.out();
    ASSERT_TRUE(framesim::toMEFpga(sim, "Me1_Mixer"));
    const std::string stack = runEntry(sim, "Stack", "A C", "A Cur");
    EXPECT_NE(stack.find("A Cur   0/0+m"), std::string::npos) << stack;
    mark = mIssued.size();
    send(setFloat(kPIDKeyerOpacity, 0.5f));
    settled(sim, floatIssue(kPIDKeyerOpacity, kTypePercent, 0.5f), mark);
    EXPECT_TRUE(registerShows(sim, "Me1_Mixer", 0x1000 + 428, "00002200")) << sim.out();
    // Corner pinning with see-through (opacity 0.5 by default) halves it
    // again; see-through off gives the keyer's own back.
    const unsigned long pin =
        CDeviceID(CDeviceID(keyer1()), static_cast<TECornerPinType>(0)).getID();
    send(setBoolMsg(kPIDCornerPinOn, pin, true));
    send(setBoolMsg(kPIDCornerPinSeeThroughOn, pin, true));
    EXPECT_TRUE(registerShows(sim, "Me1_Mixer", 0x1000 + 428, "00002100")) << sim.out();
    send(setBoolMsg(kPIDCornerPinSeeThroughOn, pin, false));
    EXPECT_TRUE(registerShows(sim, "Me1_Mixer", 0x1000 + 428, "00002200")) << sim.out();

    // A colour pick: the mixer measures Cb 100, Cr 0 under the cursor.
    ASSERT_TRUE(framesim::toMEFpga(sim, "Me1_Mixer"));
    runEntry(sim, "LongPoke", "cf4 64");
    runEntry(sim, "LongPoke", "cf8 0");
    mark = mIssued.size();
    send(setMsg(kPIDKeyerMode, kTypeState, keyer1(), 3));
    ASSERT_NE(seen(sim, issue16(kPIDKeyerMode, keyer1(), kTypeState, 3), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(setBool(kPIDCursorOn, true));
    send(setBool(kPIDPickerOn, true));
    const float v = static_cast<float>(100.0 / 512.0);
    const float gain = static_cast<float>(static_cast<double>(v) - 0.007);
    const float offset = static_cast<float>((0.007 + static_cast<double>(v)) / 2.0);
    EXPECT_NE(seen(sim, floatIssue(kPIDKeyerGain, kTypePercent, gain), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, floatIssue(kPIDKeyerOffset, kTypeSPercent, offset), mark),
              std::string::npos)
        << mIssued.hex(mark);
    // The setup ended: a fresh look at cursor and picker reads both off.
    mark = mIssued.size();
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDCursorOn, 0, keyer1()}, {kPIDPickerOn, 0, keyer1()}}));
    EXPECT_NE(seen(sim, boolIssue(kPIDCursorOn, keyer1(), false), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_NE(seen(sim, boolIssue(kPIDPickerOn, keyer1(), false), mark), std::string::npos)
        << mIssued.hex(mark);
}

}  // namespace

}  // namespace hal_keyer_road_test
