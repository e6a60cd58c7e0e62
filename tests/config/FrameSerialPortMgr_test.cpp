// The frame serial port manager: who holds which port, how a port changes
// hands, and that its table stays true to what is open.
#include "config/FrameSerialPortMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "config/DeviceTestSupport.h"
#include "config/SerialBusDevice.h"
#include "config/SrcMachineConfig.h"

namespace frame_serial_port_mgr_test {

using namespace device_test;

namespace {

// Target of the last message sent when an editor is given a port, as the first scenario below
// expects.
const CDeviceID kEditorInterpreter(static_cast<ProtocolType>(2), CInstanceID(0));

// Puts two machines, an editor, a MIDI device and two DVEs on one object map beside the port
// manager. What the manager sends goes through MapAgent to the mailbox the map holds for the
// target, so a device told to give up its port really reacts, and the agent's record shows the
// order.
class PortRig : public DeviceFixture {
public:
    // The base comes first because it creates the manager and puts it in the service registry
    // before a device exists.
    void SetUp() override {
        DeviceFixture::SetUp();
        for (unsigned short n : {4, 5})
            mMachines.push_back(std::make_unique<CSrcMachineConfig>(machineDID(n), &mMap));
        mEditor = std::make_unique<CEditorDevice>(external(2, 0), &mMap);
        mMidi = std::make_unique<CMidiDevice>(external(4, 0), &mMap);
        for (unsigned short i : {0, 1})
            mDves.push_back(std::make_unique<CDveDevice>(external(1, i), &mMap));
    }
    // The devices go before the base withdraws and destroys the manager, so none of them outlives
    // it.
    void TearDown() override {
        mDves.clear();
        mMidi.reset();
        mEditor.reset();
        mMachines.clear();
        DeviceFixture::TearDown();
    }
    // Only 4 and 5 are valid; the index is n - 4 and is not checked.
    CSrcMachineConfig& machine(unsigned short n) { return *mMachines[n - 4]; }
    // A named serial machine on a port, as a panel would set it up.
    void machineOnPort(unsigned short n, short port) {
        setText(kPIDDeviceName, machineDID(n), "VTR " + std::to_string(n));
        set(kPIDVtrIfProtocol, machineDID(n), static_cast<short>(2));
        // The port is taken through the machine's own setter, so the machine's number and the
        // manager's table both change.
        machine(n).setPortNumber(port);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(mPorts->portInUseBy(port), machineDID(n));
    }
    // Copies the holder of every port, so a test can compare the whole table and notice a change
    // on a port it did not name.
    std::vector<CDeviceID> table() const {
        std::vector<CDeviceID> out;
        for (int p = 0; p < CFrameSerialPortMgr::kNumPorts; ++p)
            out.push_back(mPorts->portInUseBy(p));
        return out;
    }

    std::vector<std::unique_ptr<CSrcMachineConfig>> mMachines;
    std::unique_ptr<CEditorDevice> mEditor;
    std::unique_ptr<CMidiDevice> mMidi;
    std::vector<std::unique_ptr<CDveDevice>> mDves;
};

// One request and all it may cause. An empty before means the request starts with no port held,
// and what before sends is not part of the expected messages.
struct Scenario {
    const char* name;
    std::function<void(PortRig&)> before;
    std::function<bool(PortRig&)> request;
    bool answer;
    // Port -> holder after the request (every other port free).
    std::vector<std::pair<int, CDeviceID>> held;
    // Custom actions sent by the request, in order.
    std::vector<Sent> sent;
};

}  // namespace

TEST_F(PortRig, TheManagersScenarios) {
    const CDeviceID m4 = machineDID(4), m5 = machineDID(5), dve0 = external(1, 0),
                    dve1 = external(1, 1), editor = external(2, 0), midi = external(4, 0);
    // A machine is addressed under two IDs: the external device ID from machineDID() and this one
    // of object type 1. Opening or closing its port sends one message to each, so the expected
    // lists below hold them in pairs.
    const unsigned long physical5 =
        CDeviceID(static_cast<eSrcMachineObjectType>(1), CInstanceID(5), static_cast<eEMemLevel>(0))
            .getID();
    const unsigned long physical4 =
        CDeviceID(static_cast<eSrcMachineObjectType>(1), CInstanceID(4), static_cast<eEMemLevel>(0))
            .getID();
    // Action 2 tells a holder that it loses its port. For a close the machine gets action 1 and
    // its physical ID action 0, and for an open the two numbers are the other way round. The move
    // from 4 to 6 shows both: 1 and 0 close port 4, then 0 and 1 open port 6.
    const Scenario scenarios[] = {
        {"an editor takes a machine's port: the machine is told, lets it go and is closed twice",
         [](PortRig& r) { r.machineOnPort(5, 3); },
         [&](PortRig& r) {
             return r.mPorts->portRequest(editor, static_cast<eSerialPort>(3),
                                          r.mEditor->getSerialPortParams());
         },
         true,
         {{3, editor}},
         {{m5.getID(), 2, 3},
          {m5.getID(), 1, 3},
          {physical5, 0, 3},
          {m5.getID(), 1, 3},
          {physical5, 0, 3},
          {kEditorInterpreter.getID(), 0, 0}}},
        {"a machine moving from 4 to 6 closes 4, opens 6 and frees 4",
         [](PortRig& r) { r.machineOnPort(4, 4); },
         [](PortRig& r) {
             // The setter's outcome is read back from the manager, which shows that the table and
             // not just the machine has port 6.
             r.machine(4).setPortNumber(6);
             return r.mPorts->getAssignedPort(machineDID(4)) == 6;
         },
         true,
         {{6, m4}},
         {{m4.getID(), 1, 3}, {physical4, 0, 3}, {m4.getID(), 0, 3}, {physical4, 1, 3}}},
        {"nothing opens a port for MIDI",
         nullptr,
         [&](PortRig& r) {
             return r.mPorts->portRequest(midi, static_cast<eSerialPort>(2),
                                          r.mMidi->getSerialPortParams());
         },
         false,
         {},
         {}},
        {"the port already held answers true and sends nothing",
         [](PortRig& r) { r.machineOnPort(4, 7); },
         [&](PortRig& r) {
             return r.mPorts->portRequest(m4, static_cast<eSerialPort>(7),
                                          r.machine(4).getSerialPortParams());
         },
         true,
         {{7, m4}},
         {}},
        {"a DVE takes the other DVE's HDLC link: only the holder is told",
         [&](PortRig& r) { r.mPorts->portRequest(dve1, kSerialPortHdlc1, nullptr); },
         [&](PortRig& r) { return r.mPorts->portRequest(dve0, kSerialPortHdlc1, nullptr); },
         true,
         {{1, dve0}},
         {{dve1.getID(), 2, 3}}},
        {"a serial device on HDLC link 0 is refused",
         nullptr,
         [&](PortRig& r) {
             return r.mPorts->portRequest(editor, kSerialPortHdlc0,
                                          r.mEditor->getSerialPortParams());
         },
         false,
         {},
         {}},
        {"a serial device on HDLC link 1 is refused",
         [](PortRig& r) { r.machineOnPort(4, 5); },
         [&](PortRig& r) { return r.mPorts->portRequest(m4, kSerialPortHdlc1, nullptr); },
         false,
         {{5, m4}},
         {}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        // The framework has already run SetUp, so the first round starts by undoing it. Each
        // scenario gets a new manager and new devices, and the last SetUp is matched by the
        // framework's own TearDown. The agent and the map are members of the fixture and stay.
        TearDown();
        SetUp();
        if (s.before)
            s.before(*this);
        // The agent's record survives the rebuild and also holds what before sent, so it is
        // emptied just before the request.
        mAgent.clear();
        EXPECT_EQ(s.request(*this), s.answer);
        // A default device ID means a free port, so ports missing from held are checked to be
        // free.
        std::vector<CDeviceID> expected(CFrameSerialPortMgr::kNumPorts);
        for (const auto& [port, holder] : s.held)
            expected[port] = holder;
        EXPECT_EQ(table(), expected);
        EXPECT_EQ(mAgent.sent(), s.sent);
    }
}

// Links 0 and 1 are the ports a DVE may hold. A refused request must leave it on the link it has,
// which is why the table is compared after each one.
TEST_F(PortRig, ADveHoldsOnlyNoPortOrAnHdlcLink) {
    const CDeviceID dve0 = external(1, 0);
    ASSERT_TRUE(mPorts->portRequest(dve0, kSerialPortHdlc0, nullptr));
    const std::vector<CDeviceID> before = table();
    for (int port : {2, 9, 10, 11, 12, 13}) {
        SCOPED_TRACE(port);
        EXPECT_FALSE(mPorts->portRequest(dve0, static_cast<eSerialPort>(port), nullptr));
        EXPECT_EQ(table(), before);
    }
    // Through its own parameter, whose range reaches 13: the number goes
    // back to the link it holds.
    mDves[1]->setPortNumber(1);
    ASSERT_EQ(mPorts->portInUseBy(1), external(1, 1));
    const std::vector<CDeviceID> both = table();
    for (short port : {10, 13, 4}) {
        mDves[1]->setPortNumber(port);
        EXPECT_EQ(mDves[1]->getPortNumber(), kSerialPortHdlc1);
        EXPECT_EQ(table(), both);
    }
    // Asking for no port is a valid request for a DVE: it answers true and frees the link.
    EXPECT_TRUE(mPorts->portRequest(dve0, kSerialPortNone, nullptr));
    EXPECT_EQ(mPorts->portInUseBy(0), CDeviceID());
}

// The move closes port 4 before it opens 6, so a failed open cannot fall back on the old port. The
// machine ends with none, and the table must not name it on either one.
TEST_F(PortRig, AFailedOpenLeavesNoDeviceNamedOnAClosedPort) {
    machineOnPort(4, 4);
    // Nobody answers the open of port 6.
    mAgent.mAnswer = [](CFrameMsg& msg) {
        // A result of -1 passes the message on to the device's mailbox, so the close of port 4
        // still runs normally.
        return msg.getOpAction() == CFrameSerialPortMgr::kActionOpen ? int(kIOCTargetNotResolved)
                                                                     : -1;
    };
    EXPECT_FALSE(mPorts->portRequest(machineDID(4), static_cast<eSerialPort>(6),
                                     machine(4).getSerialPortParams()));
    // Port 4 was closed on the way: it is free, and so is 6.
    EXPECT_EQ(mPorts->portInUseBy(4), CDeviceID());
    EXPECT_EQ(mPorts->portInUseBy(6), CDeviceID());
    EXPECT_EQ(mPorts->getAssignedPort(machineDID(4)), kSerialPortNone);
}

// Both threads ask for port 5 over and over, so it may change hands many times. Which machine wins
// is open, and the checks accept either.
TEST_F(PortRig, TwoThreadsAskingOnePortLeaveOneHolder) {
    machineOnPort(4, 5);
    machineOnPort(5, 3);
    // The threads share the fixture but do not change its vectors or the agent's answer function,
    // and the agent locks its record of messages.
    auto ask = [this](unsigned short n) {
        for (int i = 0; i < 200; ++i)
            mPorts->portRequest(machineDID(n), static_cast<eSerialPort>(5),
                                machine(n).getSerialPortParams());
    };
    std::thread a(ask, 4);
    std::thread b(ask, 5);
    a.join();
    b.join();
    const CDeviceID holder = mPorts->portInUseBy(5);
    EXPECT_TRUE(holder == machineDID(4) || holder == machineDID(5));
    int named = 0;
    for (const CDeviceID& d : table())
        named += d == machineDID(4) || d == machineDID(5);
    // Machine 5 began on port 3. If it were still listed there, or the loser were left on another
    // port, the count would be 2.
    EXPECT_EQ(named, 1);
    // The one that lost it was told and let it go.
    const unsigned short loser = holder == machineDID(4) ? 5 : 4;
    // The loser's own number must agree with the table, so the message that takes a port away has
    // to reach the device.
    EXPECT_EQ(machine(loser).getPortNumber(), kSerialPortNone);
}

TEST_F(PortRig, ARemovedDeviceLetsItsPortGo) {
    machineOnPort(4, 8);
    EXPECT_TRUE(mPorts->releasePortFromRemovedDevice(machineDID(4)));
    EXPECT_EQ(mPorts->portInUseBy(8), CDeviceID());
    // A number far beyond the ports used here reads as free.
    EXPECT_EQ(mPorts->portInUseBy(42), CDeviceID());
}

}  // namespace frame_serial_port_mgr_test
