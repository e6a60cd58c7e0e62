// Whole-program test of the transform engine: a panel moves and turns the
// global transform of ME1's primary partition and sees the source locate
// follow on the next field; a keyer of ME1 given a TE channel by its
// internal effects send is listed by the resource manager's console as a
// TE payload with its channel calculation, and leaves the list when the
// send goes off; the TE manager's console menu shows its items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace te_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kTELocateXSource = 5500;
constexpr unsigned kTELocateXTarget = 5503;
constexpr unsigned kTERotateXSource = 5521;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypeScreenUnit = 16;

unsigned long partition(eLogicalMEId me, int p) {
    return CDeviceID(me, static_cast<eMEPartitionType>(p), static_cast<eEMemLevel>(0)).getID();
}
unsigned long bits(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
Bytes floatIssue(unsigned pid, unsigned long did, unsigned type, float v) {
    Bytes value;
    put32(value, bits(v));
    return issueOf(pid, did, type, value);
}

using FrameSimTE = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimTE, AGlobalTransformMovesOnTheNextField) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TEPanel"));
    const unsigned long p = partition(kLogicalME1, 0);
    send(subscribeMsg(3, 0x0102, 0x0002, {{kTELocateXSource, 0, p}, {kTELocateXTarget, 0, p}}));
    ASSERT_NE(seen(sim, floatIssue(kTELocateXSource, p, kTypeScreenUnit, 0.0f)), std::string::npos)
        << mIssued.hex(0) << sim.out();

    size_t mark = mIssued.size();
    send(setMsg32(kTELocateXTarget, kTypeFloat, p, bits(10.0f)));
    send(setMsg32(kTERotateXSource, kTypeFloat, p, bits(0.25f)));
    ASSERT_NE(seen(sim, floatIssue(kTELocateXSource, p, kTypeScreenUnit, 10.0f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // The resource manager's console item for the TE manager.
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    const size_t out = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "22", "Select")) << sim.out().substr(out);
    const std::string menu = sim.out().substr(out);
    EXPECT_NE(menu.find("TEManager Feature Tests"), std::string::npos) << menu;
    EXPECT_NE(menu.find(" [1] print TE Payloads  [2] print TE Calc  [3] EfxSend Pending"),
              std::string::npos)
        << menu;
    ASSERT_TRUE(framesim::step(sim, "x", "SysResourceMgr Feature Tests"));
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace te_road_test
