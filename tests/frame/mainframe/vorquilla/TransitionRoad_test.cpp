// Whole-program test of the transitions: a panel runs an auto transition
// on ME1's partition 0 and sees TransInProcess go on and off and the A and
// B backgrounds exchange their sources; it sets the next-transition
// elements and sees them kept to nine bits, and sets invalid key orders
// and the NAM user transition type and sees nothing of them.
#include <gtest/gtest.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace transition_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDTransitionElements = 4434;
constexpr unsigned kPIDCurrentKeyPriority = 4436;
constexpr unsigned kPIDTransInProcess = 4459;
constexpr unsigned kPIDPstBlkState = 4440;
constexpr unsigned kPIDUserTransitionType = 5138;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeUInt32 = 3;
constexpr unsigned kTypeState = 18;
constexpr unsigned kEventAutoTrans = 67;
constexpr unsigned kEventCut = 68;
constexpr unsigned kEventPstblk = 84;

unsigned long bkgd(unsigned b) {
    return CDeviceID(kLogicalME1, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)).getID();
}
unsigned long partition() {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long userTransition(unsigned n) {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eUserTransID>(n))
        .getID();
}
Bytes front(unsigned b, unsigned source) {
    return issue16(kPIDBusSourceFront, bkgd(b), kTypeUInt16, source);
}
Bytes inProcess(bool on) {
    return boolIssue(kPIDTransInProcess, partition(), on);
}
Bytes pstblk(unsigned state) {
    return issue16(kPIDPstBlkState, partition(), kTypeState, state);
}
Bytes priority(unsigned long order) {
    Bytes v;
    put32(v, order);
    return issueOf(kPIDCurrentKeyPriority, partition(), kTypeUInt32, v);
}

using FrameSimTransition = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimTransition, APanelRunsTransitionsOnAPartition) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TransitionPanel"));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDBusSourceFront, 0, bkgd(0)},
                       {kPIDBusSourceFront, 0, bkgd(1)},
                       {kPIDTransInProcess, 0, partition()},
                       {kPIDTransitionElements, 0, partition()},
                       {kPIDCurrentKeyPriority, 0, partition()},
                       {kPIDPstBlkState, 0, partition()},
                       {kPIDUserTransitionType, 0, userTransition(0)}}));
    ASSERT_NE(seen(sim, inProcess(false)), std::string::npos) << mIssued.hex(0) << sim.out();
    ASSERT_NE(seen(sim, priority(0x543210)), std::string::npos) << mIssued.hex(0);

    size_t mark = mIssued.size();
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgd(0), 741));
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgd(1), 742));
    ASSERT_NE(seen(sim, front(0, 741), mark), std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, front(1, 742), mark), std::string::npos) << mIssued.hex(mark);

    // An auto transition of 1 s: in process, then done with A and B
    // exchanged.
    mark = mIssued.size();
    send(eventMsg(partition(), kEventAutoTrans, {}));
    const size_t started = seen(sim, inProcess(true), mark);
    ASSERT_NE(started, std::string::npos) << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, inProcess(false), started), std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, front(0, 742), mark), std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, front(1, 741), mark), std::string::npos) << mIssued.hex(mark);

    // Preset black at a limit arms the first transition; a cut runs it and
    // arms the second; another cut ends it.
    mark = mIssued.size();
    send(eventMsg(partition(), kEventPstblk, {}));
    ASSERT_NE(seen(sim, pstblk(1), mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    send(eventMsg(partition(), kEventCut, {}));
    const size_t second = seen(sim, pstblk(3), mark);
    ASSERT_NE(second, std::string::npos) << mIssued.hex(mark);
    send(eventMsg(partition(), kEventCut, {}));
    ASSERT_NE(seen(sim, pstblk(0), second), std::string::npos) << mIssued.hex(mark);

    // Elements keep nine bits; invalid key orders and NAM are refused.
    mark = mIssued.size();
    send(setMsg32(kPIDCurrentKeyPriority, kTypeUInt32, partition(), 0x111111));
    send(setMsg32(kPIDCurrentKeyPriority, kTypeUInt32, partition(), 0));
    send(setMsg32(kPIDCurrentKeyPriority, kTypeUInt32, partition(), 0xFFFFFF));
    send(setMsg(kPIDUserTransitionType, kTypeState, userTransition(0), 102));
    send(setMsg(kPIDTransitionElements, kTypeUInt16, partition(), 0xFFFF));
    ASSERT_NE(seen(sim, issue16(kPIDTransitionElements, partition(), kTypeUInt16, 511), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    for (unsigned long order : {0x012345ul, 0x111111ul, 0ul, 0xFFFFFFul})
        EXPECT_EQ(mIssued.find(priority(order), mark), std::string::npos) << order;
    EXPECT_EQ(
        mIssued.find(issue16(kPIDUserTransitionType, userTransition(0), kTypeState, 102), mark),
        std::string::npos);
    // A valid order takes.
    send(setMsg32(kPIDCurrentKeyPriority, kTypeUInt32, partition(), 0x012345));
    ASSERT_NE(seen(sim, priority(0x012345), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace transition_road_test
