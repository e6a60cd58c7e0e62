// Whole-program test of the machines: after start the logical machines of
// suite 0 hold the physical machines of their numbers.
#include <gtest/gtest.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace machines_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kAssignedSuite = 4511;
constexpr unsigned kAssignedObject = 4516;
constexpr unsigned kAcquiredDeviceID = 4553;
constexpr unsigned kUInt16 = 2;
constexpr unsigned kUInt32 = 3;

unsigned long machine(int type, unsigned short n) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(type), CInstanceID(n),
                     static_cast<eEMemLevel>(0))
        .getID();
}

using FrameSimMachines = framesim::FrameSimPanelDiskTest;

}  // namespace

TEST_F(FrameSimMachines, SuiteZeroHoldsEachPhysicalMachineAsTheLogicalOneOfItsNumber) {
    FrameSim sim(mDisk);
    startAndConnect(sim, "MachPanel");
    const unsigned long logical5 = machine(2, 5);
    const unsigned long physical5 = machine(1, 5);
    ASSERT_EQ(logical5, 0x3E000052ul);
    ASSERT_EQ(physical5, 0x3E000051ul);
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kAcquiredDeviceID, 0, logical5},
                       {kAssignedSuite, 0, physical5},
                       {kAssignedObject, 0, physical5}}));
    EXPECT_NE(seen(sim, issueOf(kAcquiredDeviceID, logical5, kUInt32, words({0x3E000051ul}))),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    EXPECT_NE(seen(sim, issue16(kAssignedSuite, physical5, kUInt16, 0)), std::string::npos)
        << mIssued.hex(0);
    EXPECT_NE(seen(sim, issueOf(kAssignedObject, physical5, kUInt32, words({0x3E000052ul}))),
              std::string::npos)
        << mIssued.hex(0);

    EXPECT_TRUE(sim.alive());
}

}  // namespace machines_road_test
