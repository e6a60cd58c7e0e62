// Whole-program test of the controller's sync generator FPGA: its register
// block (the controller's access device at 0x2000) receives the background
// generator image every field, so a panel's change of a background
// generator's matte reaches the block's words, read through the FPGA's
// console memory tools.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace sync_gen_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDSat = 4232;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypePercent = 14;
// Background generator 1's first matte: Y at 0x40E, Cb and Cr at 0x410 of
// the block (the background image starts at 0x400).
constexpr unsigned kMatteChroma = 0x410;

unsigned long bkgdGenColour(unsigned g, unsigned c) {
    return CDeviceID(static_cast<BkgdGenIDType>(g), static_cast<eBkgdGenMatteGen>(0),
                     static_cast<ColorIDType>(c))
        .getID();
}
Bytes setFloat(unsigned pid, unsigned long did, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return setMsg32(pid, kTypeFloat, did, bits);
}
Bytes floatIssue(unsigned pid, unsigned long did, unsigned type, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes value;
    put32(value, bits);
    return issueOf(pid, did, type, value);
}

// The head of any issue of a parameter, whatever its value.
Bytes anyIssue(unsigned pid, unsigned long did) {
    Bytes b;
    put16(b, pid);
    put16(b, 0);
    put32(b, did);
    return b;
}

bool toSyncGen(FrameSim& sim) {
    return framesim::toTop(sim) && framesim::selectEntry(sim, "Controller") &&
           framesim::selectEntry(sim, "SyncGen");
}

}  // namespace

using FrameSimSyncGen = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimSyncGen, ABackgroundMatteSetReachesTheSyncGeneratorsRegisterBlock) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "SyncGenPanel"));
    const unsigned long colour = bkgdGenColour(0, 0);
    send(subscribeMsg(3, 0x0102, 0x0001, {{kPIDSat, 0, colour}}));
    ASSERT_NE(seen(sim, anyIssue(kPIDSat, colour)), std::string::npos)
        << mIssued.hex(0);

    ASSERT_TRUE(toSyncGen(sim)) << sim.out();
    const std::string before = framesim::peekLong(sim, kMatteChroma);
    // A matte's chroma words are never 0: the block holds the field's image.
    ASSERT_EQ(before.size(), 8u) << before;
    EXPECT_NE(before, "00000000");

    const size_t mark = mIssued.size();
    send(setFloat(kPIDSat, colour, 0.9f));
    ASSERT_NE(seen(sim, floatIssue(kPIDSat, colour, kTypePercent, 0.9f), mark), std::string::npos)
        << mIssued.hex(mark);
    std::string after = before;
    for (int tries = 0; tries < 20 && after == before; ++tries) {
        ASSERT_TRUE(toSyncGen(sim));
        after = framesim::peekLong(sim, kMatteChroma);
        sim.takeOutput(100);
    }
    EXPECT_NE(after, before) << "the saturated matte never reached the block";
    EXPECT_EQ(after.size(), 8u) << after;
    EXPECT_TRUE(sim.alive());
}

}  // namespace sync_gen_road_test
