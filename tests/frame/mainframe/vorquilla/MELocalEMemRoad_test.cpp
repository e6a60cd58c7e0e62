// Whole-program test of an M/E's local E-MEM: a panel learns a register on
// ME1's own device with background A's source and the M/E's mode, changes
// both, recalls the register and is issued the learnt values again.
#include <gtest/gtest.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace me_local_emem_road_test {

using namespace paneltest;
using framesim::FrameSim;
using melists::meDevice;

namespace {

// Drives a simulated frame over one panel connection and judges it by the bytes it issues back.
// The builders turn a value into the exact issue the frame should send; start subscribes and waits
// for the start-up values, and expect sends one message and waits for its answer. Both tests set
// values, learn them, set others and then recall, searching from a mark in mIssued so that an
// older issue with the same bytes cannot count as the answer.
constexpr unsigned kPIDMEMode = 4469;
constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kCurRegNum = 5007;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeState = 18;
// ME1's primary level of the suite's E-MEM.
constexpr int kME1PriLevel = 0;

unsigned long bkgdA(int me) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<BkgdIDType>(0),
                     static_cast<eEMemLevel>(0))
        .getID();
}

// The source in the type and on the device a panel set uses, so one builder serves for the answer
// to a set and for the result of a recall.
Bytes front(unsigned source) {
    return issue16(kPIDBusSourceFront, bkgdA(0), kTypeUInt16, source);
}
Bytes mode(unsigned m) {
    return issue16(kPIDMEMode, meDevice(0), kTypeState, m);
}
// The learn is sent to ME1's own device, but its effect is watched on the level's device, where
// the current register is issued.
Bytes currentRegister(unsigned reg) {
    return issue16(kCurRegNum, masteremem::levelDid(kME1PriLevel), kTypeUInt16, reg);
}

// A learn (register, then its flags) and a recall (four lead bytes, the
// register, its flags) on ME1's local E-MEM.
Bytes localLearn(unsigned reg) {
    // The register travels in one byte, so a number above 255 would wrap. Register 5 is sent as
    // the bytes 5, 0.
    return eventMsg(meDevice(0), masteremem::kEIDLearn, {static_cast<unsigned char>(reg), 0});
}
Bytes localRecall(unsigned reg) {
    // The register sits at offset 4 here, not at 0 as in a learn: register 5 is sent as 0, 1, 2,
    // 3, 5, 0.
    return eventMsg(meDevice(0), masteremem::kEIDRecall,
                    {0, 1, 2, 3, static_cast<unsigned char>(reg), 0});
}

class FrameSimMELocalEMem : public framesim::FrameSimPanelDiskTest {
protected:
    // A fatal assertion in a helper returns from that helper alone, so the tests wrap their calls
    // in ASSERT_NO_FATAL_FAILURE to stop as well.
    void start(FrameSim& sim, const char* name) {
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, name));
        // These items cover what the tests wait for later; the current register is among them
        // because it is the sign that a learn was taken.
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{masteremem::kEMemDiskLoad, 0, masteremem::masterDid()},
                           {kPIDBusSourceFront, 0, bkgdA(0)},
                           {kPIDMEMode, 0, meDevice(0)},
                           {kCurRegNum, 0, masteremem::levelDid(kME1PriLevel)}}));
        // The search begins at position 0, since the state may already have been issued, and has
        // the longer start-up time to succeed.
        ASSERT_NE(seen(sim, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0,
                       framesim::kStartUpMs),
                  std::string::npos)
            << mIssued.hex(0) << sim.out();
        // The start values, 740 and mode 0, differ from the 12 and 3 learnt later, so a recall
        // that merely returned to them would fail.
        ASSERT_NE(seen(sim, front(740)), std::string::npos) << mIssued.hex(0);
        ASSERT_NE(seen(sim, mode(0)), std::string::npos) << mIssued.hex(0);
    }

    // Sends msg and waits until the frame issues what it should.
    void expect(FrameSim& sim, const Bytes& msg, const Bytes& issued) {
        // Taken before the send, so the answer must lie behind it. Mode 0, for example, is issued
        // at start-up and expected again later in the first test.
        const size_t mark = mIssued.size();
        send(msg);
        ASSERT_NE(seen(sim, issued, mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    }
};

TEST_F(FrameSimMELocalEMem, ARegisterLearntOnME1ComesBackOnItsRecall) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(start(sim, "MELocalEMemPanel"));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kPIDBusSourceFront, kTypeUInt16, bkgdA(0), 12), front(12)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDMEMode, kTypeState, meDevice(0), 3), mode(3)));

    // Waiting for register 5 shows that the learn was taken before the next sets change the values
    // it should hold.
    ASSERT_NO_FATAL_FAILURE(expect(sim, localLearn(5), currentRegister(5)));

    // 20 is neither the learnt 12 nor the starting 740, so the recall has to change the source to
    // pass.
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kPIDBusSourceFront, kTypeUInt16, bkgdA(0), 20), front(20)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDMEMode, kTypeState, meDevice(0), 0), mode(0)));

    // This mark lies behind the issues of 12 and 3 that answered the first sets; from an earlier
    // one the checks would pass without a recall.
    const size_t mark = mIssued.size();
    send(localRecall(5));
    ASSERT_NE(seen(sim, front(12), mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    // It searches from the same mark as the source, so the two issues may come in either order.
    EXPECT_NE(seen(sim, mode(3), mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    // UndefinedBehaviorSanitizer prints these words in its reports, so in a build with it a report
    // fails the test even when the issues are right.
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// The partition's layered mode, its transition type, its first transition
// wipe's direction and whether keyer 1's key is on are learnt with the M/E
// and come back on a recall.
TEST_F(FrameSimMELocalEMem, ThePartitionAndTheKeysStateComeBackOnARecall) {
    constexpr unsigned kPIDTransitionType = 4433;
    constexpr unsigned kPIDMEIsLayered = 4486;
    constexpr unsigned kPIDKeyAirState = 4442;
    constexpr unsigned kPIDPOUDirection = 4083;
    constexpr unsigned kEventCut = 68;
    const unsigned long partition =
        CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0))
            .getID();
    const unsigned long keyer =
        CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)).getID();
    // Each of these builds the expected issue from one value, used for the set before the learn,
    // the set after it and the recall.
    auto type = [&](unsigned t) { return issue16(kPIDTransitionType, partition, kTypeState, t); };
    auto air = [&](unsigned a) { return issue16(kPIDKeyAirState, keyer, kTypeState, a); };
    const unsigned long wipe =
        CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eTransWipe>(0))
            .getID();
    auto direction = [&](unsigned d) { return issue16(kPIDPOUDirection, wipe, kTypeState, d); };
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(start(sim, "MELocalPartitionPanel"));
    // This adds to the subscription made in start, which must stay in force: the learn below is
    // still confirmed by its current-register item.
    send(subscribeMsg(3, 0x0103, 0x0002,
                      {{kPIDTransitionType, 0, partition},
                       {kPIDMEIsLayered, 0, partition},
                       {kPIDKeyAirState, 0, keyer},
                       {kPIDPOUDirection, 0, wipe}}));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kPIDTransitionType, kTypeState, partition, 1), type(1)));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kPIDPOUDirection, kTypeState, wipe, 1), direction(1)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setBoolMsg(kPIDMEIsLayered, partition, true),
                                   boolIssue(kPIDMEIsLayered, partition, true)));
    // A key cut (action on) puts keyer 1 on air.
    ASSERT_NO_FATAL_FAILURE(expect(sim, eventMsg(keyer, kEventCut, {1}), air(2)));
    // The register is learnt with type 1, direction 1, layered on and keyer 1 on air. Each is then
    // turned back to 0 or off, so the recall has four changes to issue.
    ASSERT_NO_FATAL_FAILURE(expect(sim, localLearn(6), currentRegister(6)));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kPIDTransitionType, kTypeState, partition, 0), type(0)));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kPIDPOUDirection, kTypeState, wipe, 0), direction(0)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setBoolMsg(kPIDMEIsLayered, partition, false),
                                   boolIssue(kPIDMEIsLayered, partition, false)));
    // The same cut event with action 0 takes the key off; its air state goes from 2 to 0.
    ASSERT_NO_FATAL_FAILURE(expect(sim, eventMsg(keyer, kEventCut, {0}), air(0)));
    const size_t mark = mIssued.size();
    send(localRecall(6));
    // These checks do not stop the test, so one run shows which of the four values failed to come
    // back.
    EXPECT_NE(seen(sim, type(1), mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, direction(1), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, boolIssue(kPIDMEIsLayered, partition, true), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_NE(seen(sim, air(2), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace me_local_emem_road_test
