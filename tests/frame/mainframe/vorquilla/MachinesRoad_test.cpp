// Whole-program test of the machines: after start the logical machines of
// suite 0 hold the physical machines of their numbers and suite 1's hold
// none; a configured machine
// runs a panel's transport commands and publishes their results.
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
constexpr unsigned kDeviceName = 4625;
constexpr unsigned kVtrIfProtocol = 4680;
constexpr unsigned kSerialPortNum = 4737;
constexpr unsigned kPresetClipName = 4583;
constexpr unsigned kDeviceTransportMode = 5038;
constexpr unsigned kExtDevCommandResult = 7034;
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt16 = 2;
constexpr unsigned kUInt32 = 3;
constexpr unsigned kNodeIPAddress = 4510;
constexpr unsigned kSuiteNumber = 4511;
constexpr unsigned long kSecondLoopback = 0x0200007Ful;

// An event carrying a return ID, as a panel sends a command it follows.
Bytes eventWithReturn(unsigned long did, unsigned eid, unsigned returnID) {
    Bytes body;
    put16(body, eid);
    put16(body, 0);
    put32(body, did);
    return cpi(5, body, returnID);
}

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

    // Suite 1 holds no machine 5: a panel of that suite (node 1 at the
    // second loopback address) reads its logical machine 5 as holding none.
    const unsigned long node1 = CDeviceID(static_cast<CtrlPointIDType>(1)).getID();
    send(subscribeMsg(3, 0x0102, 0x0002, {{kNodeIPAddress, 0, node1}, {kSuiteNumber, 0, node1}}));
    const size_t mark = mIssued.size();
    send(setMsg32(kNodeIPAddress, kUInt32, node1, kSecondLoopback));
    send(setMsg(kSuiteNumber, kUInt16, node1, 1));
    ASSERT_NE(seen(sim, issueOf(kNodeIPAddress, node1, kUInt32, words({kSecondLoopback})), mark),
              std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NE(seen(sim, issue16(kSuiteNumber, node1, kUInt16, 1), mark), std::string::npos)
        << mIssued.hex(mark);
    Panel other("127.0.0.2");
    ASSERT_TRUE(other.ok());
    const uint16_t port = framesim::connectPanel(other, sim, "SuiteOnePanel");
    ASSERT_NE(port, 0) << sim.out();
    ASSERT_TRUE(other.send(port, subscribeMsg(3, 0x0102, 0x0001, {{kAcquiredDeviceID, 0, logical5}})));
    IssueLog suiteOne;
    EXPECT_NE(suiteOne.seen(other, issueOf(kAcquiredDeviceID, logical5, kUInt32, words({0xFFFFFFFFul})),
                            0, mWaitMs, [&] { sim.takeOutput(); }),
              std::string::npos)
        << suiteOne.hex(0) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// The stub front end answers every command at once with its mode.
TEST_F(FrameSimMachines, AConfiguredMachineRunsPanelTransportCommands) {
    FrameSim sim(mDisk);
    startAndConnect(sim, "MachPanel");
    const unsigned long logical5 = machine(2, 5);
    const unsigned long config5 =
        CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(5)).getID();
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceTransportMode, 0, logical5},
                       {kExtDevCommandResult, 0, logical5},
                       {kPresetClipName, 0, logical5},
                       {kDeviceName, 0, logical5}}));
    send(setTextMsg(kDeviceName, config5, "VDR-1"));
    send(setMsg(kVtrIfProtocol, kInt16, config5, 1));
    send(setMsg(kSerialPortNum, kInt16, config5, 3));
    // Each set of the configuration reaches the machine in its own time, and
    // the port's opening sets the machine up anew, dropping a command that
    // arrives meanwhile (mode 0 again). So each command is sent again until
    // its mode shows, as an operator presses again.
    size_t mark = 0;
    auto run = [&](unsigned eid, unsigned mode) {
        size_t at = std::string::npos;
        for (int tries = 0; tries < 30 && at == std::string::npos; ++tries) {
            send(eventWithReturn(logical5, eid, 3));
            at = seen(sim, issue16(kDeviceTransportMode, logical5, kUInt16, mode), mark, 1000);
        }
        return at;
    };
    mark = run(132, 1);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();

    struct Step {
        unsigned eid;
        unsigned mode;
    };
    for (const Step& step : {Step{3, 2}, Step{4, 4}, Step{12, 8}, Step{132, 1}}) {
        mark = run(step.eid, step.mode);
        ASSERT_NE(mark, std::string::npos) << step.eid << " " << mIssued.hex(0) << sim.out();
    }

    // The result carries the event's return ID.
    send(eventWithReturn(logical5, 159, 7));
    mark = seen(sim, issueOf(kExtDevCommandResult, logical5, kUInt32, words({0x00070002ul})),
                mark);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace machines_road_test
