// Whole-program test of the peripheral bus 2 road: suite 1's logical buses 0
// and 2 (devices 0 and 2 at bus addresses 0 and 2 on serial port 2, a
// pseudo-terminal here) learn register 5 in one panel block, which goes out
// merged as one line on the next field; a trigger point of bus 1 fires on
// the run event; register 4096, the top of a bus's register number, goes
// out as its low 12 bits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace pbus2_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDRegisterNumber = 5203;
constexpr unsigned kPIDTriggerPoint = 4488;
constexpr unsigned kTypeInt16 = 0;
constexpr unsigned kTypeState = 18;
constexpr unsigned kEventRunEff = 2;
constexpr unsigned kEventRecallRegisterNumber = 142;
constexpr unsigned kEventLearnRegisterNumber = 143;
constexpr unsigned kPIDMultisuitesOn = 4502;
constexpr unsigned kPIDDeviceAddress = 4657;
constexpr unsigned kPIDSerialPortNum = 4737;
constexpr unsigned kPIDMappedConfigDevice = 5208;

const unsigned long kConfig =
    CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)).getID();
unsigned long configDevice(int n) {
    return CDeviceID(static_cast<ePBus2DeviceConfigNumberType>(n), static_cast<ePBus2Trigger>(0),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long profile(int n) {
    return CDeviceID(static_cast<ePBus2DeviceProfileNumberType>(n), static_cast<ePBus2Trigger>(0),
                     static_cast<eEMemLevel>(0))
        .getID();
}

unsigned long bus(int n) {
    return CDeviceID(static_cast<ePBus2NumberType>(n), static_cast<eEMemLevel>(0)).getID();
}
unsigned long trigger(int n, int t) {
    return CDeviceID(static_cast<ePBus2NumberType>(n), static_cast<ePBus2Trigger>(t),
                     static_cast<eEMemLevel>(0))
        .getID();
}

// The devices' end of serial port 2.
class Line {
public:
    Line() {
        mFd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        char name[128];
        if (mFd >= 0 && ::grantpt(mFd) == 0 && ::unlockpt(mFd) == 0 &&
            ::ptsname_r(mFd, name, sizeof name) == 0)
            mSlave = name;
    }
    ~Line() {
        if (mFd >= 0)
            ::close(mFd);
    }
    bool ok() const { return mFd >= 0 && !mSlave.empty(); }
    const std::string& slave() const { return mSlave; }
    // Everything received so far.
    const std::string& text() {
        char buf[256];
        ssize_t n;
        while ((n = ::read(mFd, buf, sizeof buf)) > 0)
            mIn.append(buf, static_cast<size_t>(n));
        return mIn;
    }

private:
    int mFd = -1;
    std::string mSlave;
    std::string mIn;
};

using FrameSimPBus2 = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimPBus2, LearnsMergeIntoOneLineAndATriggerPointFires) {
    Line line;
    ASSERT_TRUE(line.ok());
    FrameSim sim(mDisk, {}, {{"VFRAME_SERIAL2", line.slave()}});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "PBus2Panel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDRegisterNumber, 0, bus(0)},
                       {kPIDRegisterNumber, 0, bus(2)},
                       {kPIDTriggerPoint, 0, trigger(1, 3)}}));
    size_t mark = mIssued.size();
    send(setMsg(kPIDRegisterNumber, kTypeInt16, bus(0), 5));
    send(setMsg(kPIDRegisterNumber, kTypeInt16, bus(2), 5));
    ASSERT_NE(seen(sim, issue16(kPIDRegisterNumber, bus(0), kTypeInt16, 5), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, issue16(kPIDRegisterNumber, bus(2), kTypeInt16, 5), mark),
              std::string::npos)
        << mIssued.hex(mark);

    // Both learns in one block: handled in one field they go out as one
    // command for both buses. The panel link may still hand the two to the
    // frame either side of a field edge; then each bus has its own command.
    Bytes both = eventMsg(bus(0), kEventLearnRegisterNumber, {});
    const Bytes second = eventMsg(bus(2), kEventLearnRegisterNumber, {});
    both.insert(both.end(), second.begin(), second.end());
    send(both);
    const auto learnsDone = [&] {
        const std::string t = line.text();
        return t == "L000005005\r" || t.size() >= 22;
    };
    ASSERT_TRUE(served(sim, learnsDone)) << line.text() << sim.out();
    const std::string learns = line.text();
    EXPECT_TRUE(learns == "L000005005\r" || learns == "L000001005\rL000004005\r" ||
                learns == "L000004005\rL000001005\r")
        << learns;

    mark = mIssued.size();
    send(setBoolMsg(kPIDTriggerPoint, trigger(1, 3), true));
    ASSERT_NE(seen(sim, boolIssue(kPIDTriggerPoint, trigger(1, 3), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    send(eventMsg(bus(1), kEventRunEff, {}));
    ASSERT_TRUE(served(sim, [&] { return line.text().size() >= learns.size() + 9; }))
        << line.text();
    EXPECT_EQ(line.text(), learns + "T0000023\r");
    EXPECT_TRUE(sim.alive());
}

// The register number's top, 4096, is learned and recalled as "000".
TEST_F(FrameSimPBus2, Register4096IsLearnedAndRecalledAsItsLow12Bits) {
    Line line;
    ASSERT_TRUE(line.ok());
    FrameSim sim(mDisk, {}, {{"VFRAME_SERIAL2", line.slave()}});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "PBus2TopPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001, {{kPIDRegisterNumber, 0, bus(0)}}));
    const size_t mark = mIssued.size();
    send(setMsg(kPIDRegisterNumber, kTypeInt16, bus(0), 4096));
    ASSERT_NE(seen(sim, issue16(kPIDRegisterNumber, bus(0), kTypeInt16, 4096), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    send(eventMsg(bus(0), kEventLearnRegisterNumber, {}));
    ASSERT_TRUE(served(sim, [&] { return line.text().size() >= 11; })) << sim.out();
    EXPECT_EQ(line.text(), "L000001000\r");
    send(eventMsg(bus(0), kEventRecallRegisterNumber, {}));
    ASSERT_TRUE(served(sim, [&] { return line.text().size() >= 22; })) << sim.out();
    EXPECT_EQ(line.text(), "L000001000\rR000001000\r");
    EXPECT_TRUE(sim.alive());
}

// One suite: a panel maps bus 0 to configured device 9, which it has put at
// address 3 on port 5; bus 0's trigger then goes out there, not on port 2.
TEST_F(FrameSimPBus2, ABusMappedToAnotherDeviceSendsOnThatDevicesPortAndAddress) {
    Line port2;
    Line port5;
    ASSERT_TRUE(port2.ok() && port5.ok());
    FrameSim sim(mDisk, {}, {{"VFRAME_SERIAL2", port2.slave()}, {"VFRAME_SERIAL5", port5.slave()}});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "PBus2MapPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDMultisuitesOn, 0, kConfig},
                       {kPIDDeviceAddress, 0, configDevice(9)},
                       {kPIDSerialPortNum, 0, configDevice(9)},
                       {kPIDMappedConfigDevice, 0, profile(0)},
                       {kPIDTriggerPoint, 0, trigger(0, 3)}}));
    size_t mark = mIssued.size();
    send(setBoolMsg(kPIDTriggerPoint, trigger(0, 3), true));
    ASSERT_NE(seen(sim, boolIssue(kPIDTriggerPoint, trigger(0, 3), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    send(eventMsg(bus(0), kEventRunEff, {}));
    ASSERT_TRUE(served(sim, [&] { return port2.text().size() >= 9; })) << sim.out();
    EXPECT_EQ(port2.text(), "T0000013\r");

    mark = mIssued.size();
    send(setBoolMsg(kPIDMultisuitesOn, kConfig, false));
    send(setMsg(kPIDDeviceAddress, kTypeInt16, configDevice(9), 3));
    send(setMsg(kPIDSerialPortNum, kTypeInt16, configDevice(9), 5));
    ASSERT_NE(seen(sim, boolIssue(kPIDMultisuitesOn, kConfig, false), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, issue16(kPIDSerialPortNum, configDevice(9), kTypeInt16, 5), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(setMsg(kPIDMappedConfigDevice, kTypeInt16, profile(0), 9));
    ASSERT_NE(seen(sim, issue16(kPIDMappedConfigDevice, profile(0), kTypeState, 9), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    send(eventMsg(bus(0), kEventRunEff, {}));
    ASSERT_TRUE(served(sim, [&] { return port5.text().size() >= 9; })) << sim.out();
    EXPECT_EQ(port5.text(), "T0000083\r");
    EXPECT_EQ(port2.text(), "T0000013\r");
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace pbus2_road_test
