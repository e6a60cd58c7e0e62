// Whole-program test of the peripheral bus 2 road: suite 1's logical buses 0
// and 2 (devices 0 and 2 at bus addresses 0 and 2 on serial port 2, a
// pseudo-terminal here) learn register 5 in one panel block, which goes out
// merged as one line on the next field; a trigger point of bus 1 fires on
// the run event.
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
constexpr unsigned kEventRunEff = 2;
constexpr unsigned kEventLearnRegisterNumber = 143;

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

}  // namespace

}  // namespace pbus2_road_test
