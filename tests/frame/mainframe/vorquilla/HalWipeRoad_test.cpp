// Whole-program test of the hardware calculation of the wipes: the
// console's board memory tools show ME1's keyer masks in its VP wipe image
// (and a panel's force mask source),
// a panel's complex wipe pattern in the shape registers of the mixer wipe
// image, and the transition blocks following the main ramp as a mix and as
// a wipe.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace hal_wipe_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDTransitionType = 4433;
constexpr unsigned kPIDMainRamp = 4454;
constexpr unsigned kPIDWipePattern = 4373;
constexpr unsigned kPIDMaskSource = 4062;
constexpr unsigned kTypeState = 18;
constexpr unsigned kTypeFloat = 5;

// Behind the FPGAs' register bases: the wipe images at 0x1000.
constexpr unsigned kWipe = 0x1000;
constexpr unsigned kForceMaskSelect = kWipe + 0x180;
constexpr unsigned kForceMaskControl = kWipe + 0x18C;
constexpr unsigned kShapeWord4 = kWipe + 0x20 + 0x90;
constexpr unsigned kFirstEdgeControl = kWipe + 0x20C;
constexpr unsigned kSecondEdgeControl = kWipe + 0x21C;

unsigned long partition() {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long complexWipe(unsigned g) {
    return CDeviceID(kLogicalME1, static_cast<WipeGenIDType>(g), static_cast<eEMemLevel>(0))
        .getID();
}
// Keyer 1's force mask.
unsigned long forceMask() {
    const CDeviceID keyer(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0));
    return CDeviceID(keyer, static_cast<MaskIDType>(0)).getID();
}
unsigned long bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Waits until lane 0 (the low 16 bits) of a 32-bit register shows value.
bool laneShows(FrameSim& sim, const char* fpga, unsigned offset, const std::string& value) {
    for (int tries = 0; tries < 20; ++tries) {
        if (!framesim::toMEFpga(sim, fpga))
            return false;
        const std::string shown = framesim::peekLong(sim, offset);
        if (shown.size() == 8 && shown.substr(4) == value)
            return true;
        sim.takeOutput(100);
    }
    return false;
}

using FrameSimHalWipe = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimHalWipe, MasksPatternsAndTransitionsReachTheWipeRegisters) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "HalWipePanel"));
    ASSERT_TRUE(framesim::meBoardsQuickStarted(sim));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDTransitionType, 0, partition()},
                       {kPIDMainRamp, 0, partition()},
                       {kPIDWipePattern, 0, complexWipe(0)}}));

    // Keyers 1 and 2 have no force mask source: both lanes forced full.
    EXPECT_TRUE(framesim::registerShows(sim, "Me1_VP1", kForceMaskControl, "24002400"))
        << sim.out();
    // Keyer 1's force mask on utility 1: selected, and inverted as a
    // utility's mask is; keyer 2's stays off.
    send(setMsg(kPIDMaskSource, kTypeState, forceMask(), 5));
    EXPECT_TRUE(framesim::registerShows(sim, "Me1_VP1", kForceMaskControl, "24001000"))
        << sim.out();
    EXPECT_TRUE(laneShows(sim, "Me1_VP1", kForceMaskSelect, "0002")) << sim.out();
    // At rest the transition is a mix at 0.
    EXPECT_TRUE(laneShows(sim, "Me1_Mixer", kFirstEdgeControl, "2400")) << sim.out();
    EXPECT_TRUE(laneShows(sim, "Me1_Mixer", kSecondEdgeControl, "2000")) << sim.out();

    // Complex wipe 1's pattern 10 programs generator 0's shape.
    size_t mark = mIssued.size();
    send(setMsg(kPIDWipePattern, kTypeState, complexWipe(0), 10));
    ASSERT_NE(seen(sim, issue16(kPIDWipePattern, complexWipe(0), kTypeState, 10), mark),
              std::string::npos)
        << mIssued.hex(mark);
    EXPECT_TRUE(laneShows(sim, "Me1_Mixer", kShapeWord4, "2000")) << sim.out();

    // Half-way as a mix, then as a wipe (direction 0: the second edge
    // inverted).
    send(setMsg32(kPIDMainRamp, kTypeFloat, partition(), bitsOf(0.5f)));
    EXPECT_TRUE(laneShows(sim, "Me1_Mixer", kFirstEdgeControl, "2200")) << sim.out();
    EXPECT_TRUE(laneShows(sim, "Me1_Mixer", kSecondEdgeControl, "2200")) << sim.out();
    mark = mIssued.size();
    send(setMsg(kPIDTransitionType, kTypeState, partition(), 1));
    ASSERT_NE(seen(sim, issue16(kPIDTransitionType, partition(), kTypeState, 1), mark),
              std::string::npos)
        << mIssued.hex(mark);
    EXPECT_TRUE(laneShows(sim, "Me1_Mixer", kFirstEdgeControl, "0000")) << sim.out();
    EXPECT_TRUE(laneShows(sim, "Me1_Mixer", kSecondEdgeControl, "1000")) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace hal_wipe_road_test
