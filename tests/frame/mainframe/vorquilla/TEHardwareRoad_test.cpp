// Whole-program test of the transform engine's hardware side: keyer 1 of
// ME1, given a TE channel by its internal effects send, has its channel's
// block packed into the M/E's dual-port image every field; with image DMA
// switched off the block reaches the TE register block's dual-port window,
// and the TE processor's packet-trace item appends the channel's crop
// packet to a trace file on every request. A crop, a shadow and an outside
// border on the keyer reach their packets, and its resizer the VP resizer
// image. With the send off again the keyer is disconnected from its channel
// and leaves the payload list. In split mode background C, held by
// partition 1, follows partition 1's global transform and not partition 0's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace te_hardware_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kKeyerInternalTransform = 4018;
constexpr unsigned kKeyerMode = 4020;
constexpr unsigned kInternalEfxSendOn = 4202;
constexpr unsigned kTECropOn = 5611;
constexpr unsigned kTECropLeftPos = 5621;
constexpr unsigned kTECropRightPos = 5622;
constexpr unsigned kTECropTopPos = 5623;
constexpr unsigned kTECropBottomPos = 5624;
constexpr unsigned kTEShadowOn = 6220;
constexpr unsigned kOutsideBorderMode = 6456;
constexpr unsigned kResizerOn = 6444;
constexpr unsigned kResizerSize = 6447;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kPIDMEMode = 4469;
constexpr unsigned kTEGlobalAssignOn = 5608;
constexpr unsigned kTESize = 5551;
constexpr unsigned kTypeState = 18;

unsigned long keyer(unsigned k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)).getID();
}
// The keyer transform's own parameters answer its TE channel's device.
unsigned long keyerTransform(unsigned k) {
    return CDeviceID(kLogicalME1, static_cast<TEChannelIDType>(k), static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long bkgd(int b) {
    return CDeviceID(kLogicalME1, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)).getID();
}
unsigned long partition(int p) {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(p), static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long meDid() {
    return CDeviceID(kLogicalME1, static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                     static_cast<eMEPartitionType>(2))
        .getID();
}

uint32_t bitsOf(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Runs the item of the branch the console stands in with the given words.
bool runItem(FrameSim& sim, const std::string& name, const std::string& words,
             const std::string& shown) {
    const std::regex entry(" \\[([0-9A-Z]+)\\] " + name + " ");
    for (int tries = 0; tries < 5; ++tries) {
        size_t mark = sim.out().size();
        sim.send("");
        if (!sim.waitFor("> ", mark, 5000))
            return false;
        std::smatch m;
        const std::string listed = sim.out().substr(mark);
        if (!std::regex_search(listed, m, entry))
            continue;
        return framesim::step(sim, m[1].str() + " " + words, shown);
    }
    return false;
}

using FrameSimTEHardware = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimTEHardware, AKeyersChannelReachesTheDualPortWindowAndTheTraceFile) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TEHardwarePanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kKeyerInternalTransform, 0, keyer(0)}, {kKeyerMode, 0, keyer(0)}}));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, keyer(0), false)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    send(setMsg(kKeyerMode, kTypeState, keyer(0), 1));
    ASSERT_NO_FATAL_FAILURE(setTEPoolSize(sim, 2));
    size_t mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, keyer(0), true));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, keyer(0), true), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // The resource manager lists the keyer's payload with its channel.
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    size_t out = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "14", "PhysMEId:")) << sim.out().substr(out);
    ASSERT_TRUE(sim.waitFor("\n", sim.out().find("PhysMEId:", out), 5000));
    std::smatch m;
    const std::string listing = sim.out().substr(out);
    ASSERT_TRUE(std::regex_search(listing, m, std::regex("Payload\\[([0-9]+)\\] PhysMEId:")))
        << listing;
    const int channel = std::stoi(m[1].str());
    ASSERT_LT(channel, 4) << listing;  // ME1 runs on ME-A1 or ME-A2
    // The channel's calculation follows the payloads.
    EXPECT_TRUE(sim.waitFor("TECalc[" + m[1].str() + "] PhysMEId:", out, 5000))
        << sim.out().substr(out);

    // Program transfer, so the image reaches the board's window.
    ASSERT_TRUE(framesim::toTop(sim));
    ASSERT_TRUE(framesim::selectEntry(sim, "Debug")) << sim.out();
    out = sim.out().size();
    ASSERT_TRUE(framesim::selectEntry(sim, "Switch Image DMA")) << sim.out().substr(out);
    ASSERT_TRUE(framesim::step(sim, "disable", "Image Transfer DMA is now disabled."))
        << sim.out().substr(out);

    const bool second = channel >= 2;
    ASSERT_TRUE(framesim::toTop(sim));
    ASSERT_TRUE(framesim::selectEntry(sim, "ME")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "MEA 1&2")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, second ? "TEDPRam34" : "TEDPRam12")) << sim.out();
    const unsigned offset = 0x1000 + (channel % 2) * 1492;
    char words[32];
    std::snprintf(words, sizeof words, "%X 4", offset);
    out = sim.out().size();
    ASSERT_TRUE(runItem(sim, "BlockPeek", words, "68536F74 00000003 ")) << sim.out().substr(out);
    // The video standard: the detected line-rate code (1080i 59.94 here).
    const std::string dump = sim.out().substr(sim.out().find("68536F74 00000003 ", out));
    EXPECT_TRUE(std::regex_search(dump.substr(0, 40),
                                  std::regex("68536F74 00000003  [0-9A-F]{8} 00000400")))
        << dump.substr(0, 80);
    sim.send("x");

    // A crop on the keyer reaches the crop packet, its shadow the second
    // half's drop-shadow packet.
    send(setBoolMsg(kTECropOn, keyer(0), true));
    send(setMsg32(kTECropLeftPos, kTypeFloat, keyer(0), bitsOf(-3.0f)));
    send(setMsg32(kTECropRightPos, kTypeFloat, keyer(0), bitsOf(1.5f)));
    send(setMsg32(kTECropTopPos, kTypeFloat, keyer(0), bitsOf(2.0f)));
    send(setMsg32(kTECropBottomPos, kTypeFloat, keyer(0), bitsOf(-1.0f)));
    send(setBoolMsg(kTEShadowOn, keyer(0), true));
    // The second outside border mode goes to the border packet as 3.
    send(setMsg(kOutsideBorderMode, kTypeState, keyerTransform(0), 2));
    // The video crop comes pulled in by the calculation's 0.025 margin; the
    // shadow's control word has its on bit, the key crop follows unchanged.
    const std::regex crop("\\n[0-9A-F]{8} C03E6666 3FBCCCCD  3FFCCCCD BF79999A ");
    const std::regex shadow("\\n[0-9A-F]{8} 00000001 C0400000  3FC00000 40000000 ");
    const std::regex border("\\n[0-9A-F]{8} 00000003 ");
    bool cropShown = false, shadowShown = false, borderShown = false;
    std::string peeked;
    for (int tries = 0; tries < 20 && !(cropShown && shadowShown && borderShown); ++tries) {
        sim.takeOutput(100);
        std::snprintf(words, sizeof words, "%X 4", offset + 96);
        out = sim.out().size();
        if (!runItem(sim, "BlockPeek", words, "[X] Exit"))
            break;
        sim.send("x");
        peeked = sim.out().substr(out);
        cropShown = std::regex_search(peeked, crop);
        std::snprintf(words, sizeof words, "%X 4", offset + 736 + 184);
        out = sim.out().size();
        if (!runItem(sim, "BlockPeek", words, "[X] Exit"))
            break;
        sim.send("x");
        const std::string second = sim.out().substr(out);
        shadowShown = std::regex_search(second, shadow);
        peeked += second;
        std::snprintf(words, sizeof words, "%X 4", offset + 132);
        out = sim.out().size();
        if (!runItem(sim, "BlockPeek", words, "[X] Exit"))
            break;
        sim.send("x");
        const std::string edge = sim.out().substr(out);
        borderShown = std::regex_search(edge, border);
        peeked += edge;
    }
    EXPECT_TRUE(cropShown) << peeked;
    EXPECT_TRUE(shadowShown) << peeked;
    EXPECT_TRUE(borderShown) << peeked;
    sim.send("x");

    // The keyer's resizer: its size word in the first 128-byte block of the
    // M/E's first VP resizer image (VP registers + 0x1800), and with the
    // resizer off the on word is cleared.
    const char* vp = second ? "Me2_VP1" : "Me1_VP1";
    constexpr unsigned kResizerBlock = 0x1800, kOnWord = 0x10, kXSize = 0x24;
    send(setBoolMsg(kResizerOn, keyer(0), true));
    send(setMsg32(kResizerSize, kTypeFloat, keyer(0), bitsOf(0.5f)));
    EXPECT_TRUE(framesim::registerShows(sim, vp, kResizerBlock + kXSize, "00008000"))
        << sim.out().substr(sim.out().size() > 3000 ? sim.out().size() - 3000 : 0);
    auto onWord = [&] {
        const std::string v = framesim::peekLong(sim, kResizerBlock + kOnWord);
        return v.size() == 8 ? std::stol(v, nullptr, 16) & 0xFFFF : -1;
    };
    ASSERT_TRUE(framesim::toMEFpga(sim, vp));
    EXPECT_GT(onWord(), 0);
    send(setBoolMsg(kResizerOn, keyer(0), false));
    long on = -1;
    for (int tries = 0; tries < 20 && on != 0; ++tries) {
        sim.takeOutput(100);
        on = framesim::toMEFpga(sim, vp) ? onWord() : -1;
    }
    EXPECT_EQ(on, 0);

    // The processor's trace item appends the crop packet every time.
    ASSERT_TRUE(framesim::toTop(sim));
    ASSERT_TRUE(framesim::selectEntry(sim, "ME")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "MEA 1&2")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, second ? "TESharc34" : "TESharc12")) << sim.out();
    const std::string selection = std::to_string(2 * channel * 100 + 3);
    for (int run = 0; run < 3; ++run) {
        out = sim.out().size();
        ASSERT_TRUE(
            framesim::step(sim, "P " + selection + " > trace.txt", "Appending to \"trace.txt\""))
            << sim.out().substr(out);
        ASSERT_TRUE(sim.waitFor("> ", out, 10000));
    }
    std::string trace;
    for (const auto& e : std::filesystem::recursive_directory_iterator(mDisk))
        if (e.path().filename() == "trace.txt")
            trace = framesim::readText(e.path());
    const std::string heading = "(" + std::to_string(2 * channel) + ")Crop packet:\n Left: ";
    size_t crops = 0;
    for (size_t at = trace.find(heading); at != std::string::npos; at = trace.find(heading, at + 1))
        ++crops;
    EXPECT_EQ(crops, 3u) << trace;

    // The send off: the keyer leaves the TE and the payload list.
    out = sim.out().size();
    mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, keyer(0), false));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, keyer(0), false), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out().substr(out);
    EXPECT_TRUE(sim.waitFor("disconnectRequesterFromTE() PhysMEId:", out, 10000))
        << sim.out().substr(out);
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    out = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "14", "\nSysResourceMgr Feature Tests")) << sim.out().substr(out);
    EXPECT_EQ(sim.out().find("Payload[", out), std::string::npos) << sim.out().substr(out);
    EXPECT_TRUE(sim.alive());
}


// The channel's XForm packet, as the processor's trace item writes it: the
// matrix lines " a: ... p: ..." of the newest packet in the trace file.
std::string lastXForm(const std::string& disk) {
    std::string trace;
    for (const auto& e : std::filesystem::recursive_directory_iterator(disk))
        if (e.path().filename() == "xform.txt")
            trace = framesim::readText(e.path());
    const size_t at = trace.rfind("XForm packet:\n");
    if (at == std::string::npos)
        return "";
    const size_t end = trace.find(" dim/fade", at);
    return trace.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST_F(FrameSimTEHardware, ABackgroundInPartition1FollowsPartition1sGlobalTransform) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TEPartitionPanel"));
    const unsigned long c = bkgd(2);
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kKeyerInternalTransform, 0, c},
                       {kPIDMEMode, 0, meDid()},
                       {kTESize, 0, partition(0)},
                       {kTESize, 0, partition(1)}}));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, c, false)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    size_t mark = mIssued.size();
    send(setMsg(kPIDMEMode, kTypeState, meDid(), 3));
    ASSERT_NE(seen(sim, issue16(kPIDMEMode, meDid(), kTypeState, 3), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NO_FATAL_FAILURE(setTEPoolSize(sim, 2));
    mark = mIssued.size();
    send(setBoolMsg(kInternalEfxSendOn, c, true));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, c, true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    send(setBoolMsg(kTEGlobalAssignOn, c, true));

    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    size_t out = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "14", "PhysMEId:")) << sim.out().substr(out);
    ASSERT_TRUE(sim.waitFor("\n", sim.out().find("PhysMEId:", out), 5000));
    std::smatch m;
    const std::string listing = sim.out().substr(out);
    ASSERT_TRUE(std::regex_search(listing, m, std::regex("Payload\\[([0-9]+)\\] PhysMEId:")))
        << listing;
    const int channel = std::stoi(m[1].str());
    ASSERT_LT(channel, 4) << listing;
    ASSERT_TRUE(framesim::toTop(sim));
    ASSERT_TRUE(framesim::selectEntry(sim, "ME")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "MEA 1&2")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, channel >= 2 ? "TESharc34" : "TESharc12")) << sim.out();
    const std::string selection = std::to_string(2 * channel * 100 + 2);
    // Each trace is taken from a packet built after the request.
    auto trace = [&] {
        const size_t at = sim.out().size();
        if (!framesim::step(sim, "P " + selection + " > xform.txt", "Appending to \"xform.txt\""))
            return std::string();
        if (!sim.waitFor("> ", at, 10000))
            return std::string();
        return lastXForm(mDisk);
    };
    const std::string plain = trace();
    ASSERT_NE(plain.find(" a: "), std::string::npos) << plain << sim.out();

    // Partition 0's global transform at half size leaves background C.
    mark = mIssued.size();
    send(setMsg32(kTESize, kTypeFloat, partition(0), bitsOf(0.5f)));
    ASSERT_TRUE(served(sim, [&] {
        return mIssued.find(issueOf(kTESize, partition(0), kTypeFloat, {0x3f, 0, 0, 0}), mark) !=
               std::string::npos;
    })) << mIssued.hex(mark);
    trace();
    EXPECT_EQ(trace(), plain);
    // Partition 1's moves it.
    mark = mIssued.size();
    send(setMsg32(kTESize, kTypeFloat, partition(1), bitsOf(0.5f)));
    ASSERT_TRUE(served(sim, [&] {
        return mIssued.find(issueOf(kTESize, partition(1), kTypeFloat, {0x3f, 0, 0, 0}), mark) !=
               std::string::npos;
    })) << mIssued.hex(mark);
    std::string moved;
    for (int tries = 0; tries < 20 && (moved.empty() || moved == plain); ++tries)
        moved = trace();
    EXPECT_NE(moved.find(" a: 0.500000 "), std::string::npos) << moved << plain;
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace te_hardware_road_test
