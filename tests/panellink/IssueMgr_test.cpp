/*
 * Steps the issue manager by hand, without its task, against connections that record what they are
 * sent. Requests first wait in a queue; handleQueuedSubscriptions() turns them into nodes on the
 * priority 0 list or the list for other priorities, and generateIssues() then writes what is due
 * into packets. Tests usually take and drop the first issue, since a new subscription is issued
 * once even without a change, and then look at what a later change, cancel or refresh causes.
 * Cancelling and clearing reach both the queue and the lists.
 */
#include "panellink/IssueMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "api/cpi/CPIDParamRegistry.h"
#include "api/cpi/CPIDParamTypes.h"
#include "api/cpi/ParamServiceRqst.h"
#include "api/cpi/ParamTypes.h"
#include "panellink/IssueMgrTestSupport.h"
#include "panellink/SubNodes.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/SynchronizationObject.h"

namespace issue_mgr_test {

using namespace issuetest;

namespace {

constexpr unsigned short kPid = 0x1153;
constexpr unsigned short kPid2 = 0x1154;
constexpr unsigned long kDid = 0x00020001ul;

class IssueMgrTest : public ::testing::Test {
protected:
    IssueMgrTest() : mMgr(&mChain) {
        mChain.mMap.registerParamRef(CDeviceID(kDid), &mParam, nullptr);
        mChain.mMap.registerParamRef(CDeviceID(kDid), &mParam2, nullptr);
    }

    // Entering comes before issuing, so a request queued just before a pass is already answered by
    // that pass.
    void pass() {
        mMgr.handleQueuedSubscriptions();
        mMgr.generateIssues();
    }
    void subscribe(FakeConn& c, CpiSubscribeMsg m) { mMgr.enterSubscription(&c, m); }

    TestChain mChain;
    CIssueMgr mMgr;
    CParamUInt16 mParam{kPid, kCPLWritable, 7, 0, 100, ""};
    CParamUInt16 mParam2{kPid2, kCPLWritable, 1, 0, 100, ""};
    FakeConn mA;
    FakeConn mB;
};

TEST_F(IssueMgrTest, ParameterIssueGoesOutWithExactBytesAndOnlyOnChange) {
    subscribe(mA, makeSub(kCplParamService, 0x0102, {{kPid, 0, kDid}}));
    pass();
    // The message is 36 bytes long: twelve of header, then 0x18 = 24 that the header's length
    // counts, the two pad bytes among them.
    const Bytes golden = {
        0x00, 0x02, 0x00, 0x10, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x2A,  // header
        0x01, 0x02, 0x03, 0x04, 0x00, 0x03, 0x00, 0x00,  // request, serial, service 3, count 0
        0x11, 0x53, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01,  // PID, 0, DID
        0x00, 0x02, 0x00, 0x02, 0x00, 0x07,              // length 2, UInt16, value 7
        0x00, 0x00};                                     // pad
    auto packets = mA.take();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], golden);

    // Nothing has changed since the first issue, so this pass sends nothing.
    pass();
    EXPECT_TRUE(mA.take().empty());

    mParam = 9;
    pass();
    packets = mA.take();
    ASSERT_EQ(packets.size(), 1u);
    // The value fills bytes 32 and 33: 12 of header, 8 of request, 8 of PID and device, then 2
    // each for length and type. Byte 33 is its low byte.
    EXPECT_EQ(packets[0][33], 9);
}

TEST_F(IssueMgrTest, OneMissingParameterIsRejectedTheOtherIssued) {
    subscribe(mA, makeSub(kCplParamService, 1, {{kPid, 0, kDid}, {0x7777, 0, kDid}}));
    pass();
    // Only the parameter that was found is counted, not the two that were asked for.
    EXPECT_EQ(mMgr.getServiceRequests(), 1u);
    auto issues = parseAll(mA.take());
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(rd16(issues[0].area, 0), kPid);
}

TEST_F(IssueMgrTest, SameParameterAgainInTheSameNodeReusesTheRecordAndForcesOneIssue) {
    subscribe(mA, makeSub(kCplParamService, 1, {{kPid, 0, kDid}}));
    pass();
    mA.take();
    // Flag 3 adds to the node that is already there. The parameter has a record in it, so the
    // count stays at 1, yet the unchanged value 7 is issued once more.
    subscribe(mA, makeSub(kCplParamService, 1, {{kPid, 0, kDid}}, 10, 3));
    pass();
    auto* node = static_cast<CParamSubNode*>(mMgr.getPriority0List().nodes().front().get());
    EXPECT_EQ(node->getRequestCount(), 1u);
    EXPECT_EQ(parseAll(mA.take()).size(), 1u);
}

TEST_F(IssueMgrTest, SubscriptionsAreEnteredCancelledAndCleared) {
    subscribe(mA, makeSub(kCplParamService, 1, {{kPid, 0, kDid}}));
    // Priority 1 puts this node on the other list, so the two counts below tell the entries apart.
    subscribe(mA, makeSub(kCplParamService, 2, {{kPid2, 0, kDid}}, 10, 2, 1));
    subscribe(mB, makeSub(kCplParamService, 1, {{kPid, 0, kDid}}, 11));
    pass();
    EXPECT_EQ(mMgr.getPriority0Count(), 2u);
    EXPECT_EQ(mMgr.getOtherPriorityCount(), 1u);

    CpiSubscribeMsg cancel = makeSub(kCplParamService, 1, {});
    // A cancel has to match the connection as well as the request ID, as B holds a request 1 of
    // its own.
    mMgr.cancelSubscription(&mA, cancel);
    EXPECT_EQ(mMgr.getPriority0Count(), 1u);  // B's request 1 stays

    mMgr.clearSubscriptions(&mA);
    EXPECT_EQ(mMgr.getOtherPriorityCount(), 0u);
    EXPECT_EQ(mMgr.getPriority0Count(), 1u);
    // A null connection is accepted and clears nothing.
    mMgr.clearSubscriptions(nullptr);
    EXPECT_EQ(mMgr.getPriority0Count(), 1u);

    mA.take();
    mB.take();
    // The change comes after the clear, so it shows who is still subscribed: B alone gets an
    // issue.
    mParam = 50;
    pass();
    EXPECT_TRUE(mA.take().empty());
    EXPECT_EQ(parseAll(mB.take()).size(), 1u);
}

// A pass with nothing subscribed or held leaves the sub-list mutex alone (a
// panel's clear may hold it); once the lists fill again, by an entry or by a
// cancel and a new entry, the pass issues as before.
TEST(IssueMgrIdlePassTest, NothingToIssueTakesNoLockAndTheListsFillingAgainIssue) {
    TestChain chain;
    // The name matters: the holder thread below opens the manager's sub-list mutex through the
    // same name.
    CIssueMgr mgr(&chain, "IdlePassSubListMutex");
    CParamUInt16 param{kPid, kCPLWritable, 7, 0, 100, ""};
    chain.mMap.registerParamRef(CDeviceID(kDid), &param, nullptr);
    FakeConn conn;
    auto pass = [&] {
        mgr.handleQueuedSubscriptions();
        mgr.generateIssues();
    };
    // The holder keeps the mutex until the test has passed, then marks that
    // it lets go: a pass that waited for it finds the mark set.
    auto idlePassWaitedForTheLock = [&] {
        CSyncEvent held(false, true, nullptr), release(false, true, nullptr);
        std::atomic<bool> letGo{false};
        std::thread holder([&] {
            CSyncMutex subList(false, "IdlePassSubListMutex");
            CSyncLock guard(subList);
            held.setEvent();
            // The release is given only after the pass returns. A pass that blocks on the mutex is
            // let through by this ten-second timeout, so the test fails instead of hanging.
            release.lock(10000);
            // Set while the guard still holds the mutex, so a pass that had to wait for it cannot
            // return before the mark is up.
            letGo = true;
        });
        // The pass must not start until the holder really has the mutex, or it could slip by
        // unhindered and prove nothing.
        EXPECT_TRUE(held.lock(10000));
        mgr.generateIssues();
        const bool waited = letGo.load();
        release.setEvent();
        // The thread uses this lambda's locals by reference, so it has to end before they go.
        holder.join();
        return waited;
    };
    EXPECT_FALSE(idlePassWaitedForTheLock());

    CpiSubscribeMsg sub = makeSub(kCplParamService, 1, {{kPid, 0, kDid}});
    mgr.enterSubscription(&conn, sub);
    pass();
    EXPECT_EQ(parseAll(conn.take()).size(), 1u);
    CpiSubscribeMsg cancel = makeSub(kCplParamService, 1, {});
    mgr.cancelSubscription(&conn, cancel);
    pass();
    // The cancel has emptied the list, and an emptied list must behave like one that was never
    // filled.
    EXPECT_FALSE(idlePassWaitedForTheLock());

    CpiSubscribeMsg again = makeSub(kCplParamService, 2, {{kPid, 0, kDid}});
    mgr.enterSubscription(&conn, again);
    pass();
    EXPECT_EQ(parseAll(conn.take()).size(), 1u);
    // A change after refilling shows that the new subscription keeps being served beyond its first
    // issue.
    param = 9;
    pass();
    EXPECT_EQ(parseAll(conn.take()).size(), 1u);
}

TEST_F(IssueMgrTest, ClearingAConnectionDropsItsQueuedRequests) {
    // A pooled connection handed to the next panel must not inherit these.
    subscribe(mA, makeSub(kCplParamService, 1, {{kPid, 0, kDid}}));
    CpiSubscribeMsg once = makeSub(kCplParamService, 2, {{kPid, 0, kDid}});
    // A one-time request waits in the same queue as the subscriptions, so the clear has to drop
    // both kinds. Of the three queued, only B's is left.
    mMgr.immediateIssue(&mA, once);
    subscribe(mB, makeSub(kCplParamService, 1, {{kPid, 0, kDid}}, 11));
    mMgr.clearSubscriptions(&mA);
    EXPECT_EQ(mMgr.getQueuedCount(), 1u);
    pass();
    EXPECT_EQ(mMgr.getPriority0Count(), 1u);
    EXPECT_TRUE(mA.take().empty());
    EXPECT_EQ(parseAll(mB.take()).size(), 1u);
}

TEST_F(IssueMgrTest, CancelledSubscriptionStillQueuedIsNotEnteredLater) {
    subscribe(mA, makeSub(kCplParamService, 1, {{kPid, 0, kDid}}));
    CpiSubscribeMsg cancel = makeSub(kCplParamService, 1, {});
    // No pass has run yet, so there is no node to remove; the cancel has to find the request in
    // the queue.
    mMgr.cancelSubscription(&mA, cancel);
    pass();
    EXPECT_EQ(mMgr.getPriority0Count(), 0u);
}

TEST_F(IssueMgrTest, PriorityOneSubscriptionsAreIssuedAndRefreshed) {
    subscribe(mA, makeSub(kCplParamService, 1, {{kPid, 0, kDid}}, 10, 2, 1));
    pass();
    EXPECT_EQ(parseAll(mA.take()).size(), 1u);
    mParam = 3;
    pass();
    EXPECT_EQ(parseAll(mA.take()).size(), 1u);
    // Nothing changes the value 3 between here and the next pass, so an issue from that pass can
    // only come from the refresh.
    EXPECT_EQ(mMgr.refreshClient(&mA), 0);
    pass();
    EXPECT_EQ(parseAll(mA.take()).size(), 1u);  // the same value, forced
}

TEST_F(IssueMgrTest, RefreshForcesOnlyThatClientsParameters) {
    subscribe(mA, makeSub(kCplParamService, 1, {{kPid, 0, kDid}}));
    subscribe(mB, makeSub(kCplParamService, 1, {{kPid, 0, kDid}}, 11));
    pass();
    mA.take();
    mB.take();
    // Both clients subscribe to the same parameter under the same request ID; the connection alone
    // tells whose record is to be forced.
    mMgr.refreshClient(&mB);
    pass();
    EXPECT_TRUE(mA.take().empty());
    EXPECT_EQ(parseAll(mB.take()).size(), 1u);
}

TEST_F(IssueMgrTest, ServiceFlagThreeAddsRequestsOtherFlagsReplaceThem) {
    struct Case {
        unsigned short flag;
        size_t records;
    };
    // Both messages carry request 1 from the same connection, so they share one node. Flag 3
    // leaves it with two records; flag 2 leaves only the second message's.
    for (Case c : {Case{3, 2}, Case{2, 1}}) {
        // A new manager for each case, so the first case's node is not counted in the second.
        CIssueMgr mgr(&mChain);
        CpiSubscribeMsg first = makeSub(kCplParamService, 1, {{kPid, 0, kDid}});
        CpiSubscribeMsg second = makeSub(kCplParamService, 1, {{kPid2, 0, kDid}}, 10, c.flag);
        mgr.enterSubscription(&mA, first);
        mgr.enterSubscription(&mA, second);
        mgr.handleQueuedSubscriptions();
        ASSERT_EQ(mgr.getPriority0Count(), 1u);
        auto* node = static_cast<CParamSubNode*>(mgr.getPriority0List().nodes().front().get());
        EXPECT_EQ(node->getRequestCount(), c.records) << "flag " << c.flag;
        if (c.flag != 3) {
            EXPECT_EQ(node->getRequest(0)->getPID(), kPid2);
        }
    }
}

TEST_F(IssueMgrTest, AtMostOneHundredRequestsAreEnteredPerPass) {
    // A different request ID each time gives each message its own node; under one ID they would
    // fall together into a single node. The first call enters 100 and leaves 50 queued for the
    // second.
    for (unsigned short i = 0; i < 150; ++i)
        subscribe(mA, makeSub(kCplParamService, i, {{kPid, 0, kDid}}));
    mMgr.handleQueuedSubscriptions();
    EXPECT_EQ(mMgr.getPriority0Count(), 100u);
    EXPECT_EQ(mMgr.getQueuedCount(), 50u);
    mMgr.handleQueuedSubscriptions();
    EXPECT_EQ(mMgr.getPriority0Count(), 150u);
    EXPECT_EQ(mMgr.getRequestsHandled(), 150u);
}

TEST_F(IssueMgrTest, ImmediateIssueSendsOnceAndKeepsNoSubscription) {
    CpiSubscribeMsg once = makeSub(kCplParamService, 5, {{kPid, 0, kDid}});
    mMgr.immediateIssue(&mA, once);
    pass();
    EXPECT_EQ(parseAll(mA.take()).size(), 1u);
    EXPECT_EQ(mMgr.getPriority0Count(), 0u);
    // The change would bring another issue if the one-time request had left a subscription behind.
    mParam = 1;
    pass();
    EXPECT_TRUE(mA.take().empty());
}

TEST_F(IssueMgrTest, UnknownServiceIdMakesNoNode) {
    // The cast makes a service ID for which the manager has no kind of node. Both ways in must
    // turn it away with a printed error, and the pass after them must find nothing to send.
    CpiSubscribeMsg bad = makeSub(static_cast<eCplServiceIDType>(9), 1, {{kPid, 0, kDid}});
    testing::internal::CaptureStdout();
    mMgr.enterSubscription(&mA, bad);
    mMgr.immediateIssue(&mA, bad);
    pass();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: CIssueMgr"), std::string::npos);
    EXPECT_EQ(mMgr.getPriority0Count(), 0u);
    EXPECT_TRUE(mA.take().empty());
}

TEST_F(IssueMgrTest, PacketsAreFilledPerConnectionUpTo1024Bytes) {
    std::vector<char> msg(400, 'x');
    // Three 400-byte issues for one connection: 800 + 400.
    EXPECT_EQ(mMgr.sendIssue(msg.data(), 400, &mA), 0);
    EXPECT_EQ(mMgr.sendIssue(msg.data(), 400, &mA), 0);
    // The first two make 800 bytes and a third would make 1200, over the 1024 limit. The 800 are
    // sent first and this issue starts the next packet, which waits for the flush.
    EXPECT_EQ(mMgr.sendIssue(msg.data(), 400, &mA), 0);
    EXPECT_EQ(mMgr.flush(), 0);
    auto packets = mA.take();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].size(), 800u);
    EXPECT_EQ(packets[1].size(), 400u);

    // A, B, A: three packets.
    mMgr.sendIssue(msg.data(), 100, &mA);
    // A packet belongs to one connection, so a change of connection sends the packet begun so far
    // even when it has plenty of room.
    mMgr.sendIssue(msg.data(), 100, &mB);
    mMgr.sendIssue(msg.data(), 100, &mA);
    mMgr.flush();
    EXPECT_EQ(mA.take().size(), 2u);
    EXPECT_EQ(mB.take().size(), 1u);
    EXPECT_EQ(mMgr.getPacketLength(), 0);
    EXPECT_EQ(mMgr.flush(), 0);  // empty
}

TEST_F(IssueMgrTest, ShortSendMarksTheParametersInThePacketForAnotherIssue) {
    subscribe(mA, makeSub(kCplParamService, 1, {{kPid, 0, kDid}, {kPid2, 0, kDid}}));
    pass();
    mA.take();
    mParam = 11;
    mParam2 = 12;
    // The packet holds two 36-byte messages and 36 of the 72 bytes are reported as written. The
    // manager does not work out which message got through: a short count marks every parameter in
    // the packet.
    mA.mShortWrites = 1;
    pass();
    ASSERT_EQ(mA.take().size(), 1u);  // both issues in one packet, half of it taken
    pass();                           // nothing changed since, yet both come again
    auto issues = parseAll(mA.take());
    ASSERT_EQ(issues.size(), 2u);
    // In the area the value follows eight bytes of PID and device, two of length and two of type,
    // hence offset 12.
    EXPECT_EQ(rd16(issues[0].area, 12), 11u);
    EXPECT_EQ(rd16(issues[1].area, 12), 12u);
    pass();
    EXPECT_TRUE(mA.take().empty());
}

TEST_F(IssueMgrTest, CancelParamServiceReachesEverySubscriber) {
    subscribe(mA, makeSub(kCplParamService, 1, {{kPid, 0, kDid}, {kPid2, 0, kDid}}));
    subscribe(mB, makeSub(kCplParamService, 1, {{kPid, 0, kDid}}, 11, 2, 1));
    pass();
    // Names a parameter and a device but no connection, so it has to search both priority lists.
    mMgr.cancelParamService(static_cast<PIDType>(kPid), CCPLDeviceID(kDid));
    auto* a = static_cast<CParamSubNode*>(mMgr.getPriority0List().nodes().front().get());
    auto* b = static_cast<CParamSubNode*>(mMgr.getOtherPriorityList().nodes().front().get());
    EXPECT_EQ(a->getRequestCount(), 1u);
    // The node stays on its list even with its last record gone; only the record is removed.
    EXPECT_EQ(b->getRequestCount(), 0u);
}

TEST_F(IssueMgrTest, PanelCancelOfOneServiceRequestSelectsByPidOrDevice) {
    struct Case {
        unsigned pid;
        unsigned long did;
        size_t left;
    };
    // A zero stands for "any": PID 0 removes both records of the device, and device 0 leaves the
    // PID alone to decide, which removes one of the two.
    for (Case c : {Case{kPid, kDid, 1}, Case{0, kDid, 0}, Case{kPid2, 0, 1}}) {
        CIssueMgr mgr(&mChain);
        CpiSubscribeMsg sub = makeSub(kCplParamService, 1, {{kPid, 0, kDid}, {kPid2, 0, kDid}});
        mgr.enterSubscription(&mA, sub);
        mgr.handleQueuedSubscriptions();
        CpiSubscribeMsg cancel = makeSub(kCplParamService, 1, {{c.pid, 0, c.did}}, 10, 1);
        mgr.cancelServiceRequest(&mB, cancel);  // another panel's cancel touches nothing
        // This pointer is used again after the next cancel, which works because the cancel takes
        // records out of the node and leaves the node itself in place.
        auto* node = static_cast<CParamSubNode*>(mgr.getPriority0List().nodes().front().get());
        EXPECT_EQ(node->getRequestCount(), 2u);
        mgr.cancelServiceRequest(&mA, cancel);
        EXPECT_EQ(node->getRequestCount(), c.left) << c.pid << " " << c.did;
    }
}

TEST_F(IssueMgrTest, AbortReportsPrintFirstAndEveryHundredth) {
    testing::internal::CaptureStdout();
    // Of 200 reports for one connection, the first, the hundredth and the two hundredth are
    // printed, which gives three lines.
    for (int i = 0; i < 200; ++i)
        mMgr.filterConnectionAbortLogging(&mA, "Connection failed!");
    std::string out = testing::internal::GetCapturedStdout();
    size_t lines = 0;
    for (size_t at = out.find("*** connection abort issue Connection failed!");
         at != std::string::npos; at = out.find("*** connection abort issue", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u);
    EXPECT_EQ(out.find("1  *** connection abort issue"), 0u);
    EXPECT_NE(out.find("\n100  *** connection abort issue"), std::string::npos);
    EXPECT_NE(out.find("\n200  *** connection abort issue"), std::string::npos);
    mMgr.filterConnectionAbortLogging(&mB, "x");  // another connection starts again
    // The count belongs to the connection reported last; a report for another one sets it back to
    // 1.
    EXPECT_EQ(mMgr.getAbortReportCount(), 1);
}

TEST_F(IssueMgrTest, StatisticsCountRequestsAndServiceRequests) {
    subscribe(mA, makeSub(kCplParamService, 1, {{kPid, 0, kDid}, {kPid2, 0, kDid}}));
    subscribe(mA, makeSub(kCplParamService, 2, {{kPid, 0, kDid}}));
    pass();
    EXPECT_EQ(mMgr.getRequestsHandled(), 2u);
    EXPECT_EQ(mMgr.getServiceRequests(), 3u);
    // Three parameters in two requests: 3 / 2 = 1.5, with 2 as the most and 1 as the fewest in one
    // request.
    EXPECT_FLOAT_EQ(mMgr.getAvgReqPerPacket(), 1.5f);
    testing::internal::CaptureStdout();
    mMgr.showSubsStats();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Subs/Packet Max= 2 Min= 1 Avg= 1.5"), std::string::npos);
}

}  // namespace

namespace {

TEST(IssueMgrPerPanelTest, EachPanelIsIssuedItsOwnValueOnly) {
    TestChain chain;
    CIssueMgr mgr(&chain);
    CCPIDParamRegistry cpids;
    CCPIDParamState mode(cpids, kPid, 6, 0, 9);
    chain.mMap.registerParamRef(CDeviceID(kDid), &mode, nullptr);
    FakeConn a, b;
    // Each panel needs its own instance of the value before it subscribes; without one the lookup
    // for its control point finds no parameter, as the end of this test shows.
    cpids.activateCPIDParams(10);
    cpids.activateCPIDParams(11);
    CpiSubscribeMsg sa = makeSub(kCplParamService, 1, {{kPid, 0, kDid}}, 10);
    CpiSubscribeMsg sb = makeSub(kCplParamService, 1, {{kPid, 0, kDid}}, 11);
    mgr.enterSubscription(&a, sa);
    mgr.enterSubscription(&b, sb);
    mgr.handleQueuedSubscriptions();
    mgr.generateIssues();
    EXPECT_EQ(parseAll(a.take()).size(), 1u);
    EXPECT_EQ(parseAll(b.take()).size(), 1u);

    // Changes the value of control point 11 alone. Both panels subscribed under the same PID and
    // device, so an issue to A here would mean the values were mixed up.
    mode[11] = static_cast<short>(3);
    mgr.generateIssues();
    EXPECT_TRUE(a.take().empty());
    auto issues = parseAll(b.take());
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(rd16(issues[0].area, 12), 3u);

    // The panel goes: subscriptions first, then its values.
    mgr.clearSubscriptions(&b);
    // By now no subscription of panel 11 is left, so the pass below meets nothing that refers to
    // the value removed here.
    cpids.deactivateCPIDParams(11);
    EXPECT_EQ(mode.getAppParamObject(11), nullptr);
    mgr.generateIssues();
    EXPECT_TRUE(b.take().empty());

    // A control point without an instance finds no parameter to subscribe.
    CpiSubscribeMsg sc = makeSub(kCplParamService, 1, {{kPid, 0, kDid}}, 12);
    mgr.enterSubscription(&b, sc);
    mgr.handleQueuedSubscriptions();
    // Still the two from panels 10 and 11: the request for control point 12 was handled but added
    // no record.
    EXPECT_EQ(mgr.getServiceRequests(), 2u);
}

}  // namespace

}  // namespace issue_mgr_test
