/*
 * Checks how changes to a parameter list reach subscribed panels, from the list through CIssueMgr
 * to the messages a fake connection collects. A subscription is only queued until a pass handles
 * it; the same pass then generates the issues. The first issue carries the entire list, and later
 * ones only the differences, unless those can't be told or a send fell short. Articles are told
 * apart by status: 0 entire list follows, 1 insert, 2 modify, 3 remove, 4 end of update. Most
 * tests therefore run one pass and discard its output with take() before making the change they
 * examine.
 */
#include "panellink/SubNodes.h"

#include <gtest/gtest.h>

#include <thread>

#include "runtime/SynchronizationObject.h"

#include "api/cpi/ParamList.h"
#include "panellink/IssueMgrTestSupport.h"

namespace sub_nodes_test {

using namespace issuetest;

namespace {

constexpr unsigned long kListDid = 0x00030000ul;

// The item ID counter is static and would carry over between tests, so it is set to 100 to make
// the IDs in the expected bytes predictable.
class ListSubTest : public ::testing::Test {
protected:
    ListSubTest() : mMgr(&mChain) {
        registerRec();
        CListItem::mNextListItemID = 100;
        mList.setOwner(nullptr);
        mChain.mMap.registerList(&mList, nullptr);
    }

    // With before at 0 the item goes to the end of the list, otherwise in front of the item with
    // that ID. Use the returned item, as src ends with the call.
    CListItem* add(uint32_t value, unsigned long before = 0) {
        Rec src;
        src.mValue = value;
        return mList.insert(before, &src);
    }
    void subscribe(FakeConn& c, short cpid = 10) {
        CpiSubscribeMsg m = makeSub(kCplListService, 0x0201, {{kLIDUInt32, 2, kListDid}}, cpid);
        mMgr.enterSubscription(&c, m);
    }
    // Queued subscriptions go first, so a new subscriber gets its list in this same pass.
    void pass() {
        mMgr.handleQueuedSubscriptions();
        mMgr.generateIssues();
    }
    // The articles of the one issue message the last pass sent to c.
    std::vector<Article> oneUpdate(FakeConn& c) {
        auto issues = parseAll(c.take());
        // An ASSERT can't be used in a function that returns a value, so a wrong count is recorded
        // here and an empty result lets the caller's size check stop the test.
        EXPECT_EQ(issues.size(), 1u);
        return issues.empty() ? std::vector<Article>() : issues[0].listArticles();
    }

    TestChain mChain;
    CIssueMgr mMgr;
    CParamList mList{kLIDUInt32, 2, CCPLDeviceID(kListDid)};
    FakeConn mA;
    FakeConn mB;
};

TEST_F(ListSubTest, FirstIssueIsTheEntireListWithExactBytes) {
    add(0xA);
    add(0xB);
    add(0xC);
    subscribe(mA);
    pass();
    // The length 0x5C is 92: 8 bytes of request fields, 8 of list identity, 12 for the status-0
    // article, three inserts of 17 (item ID, following ID, status, data length, 5 data bytes), 12
    // for the end and 1 pad. The checksum 0x6E is the sum of the header fields, 2 + 16 + 92 = 110.
    // A following ID of 0 marks the last item.
    const Bytes golden = {
        0x00, 0x02, 0x00, 0x10, 0x00, 0x00, 0x00, 0x5C, 0x00, 0x00, 0x00, 0x6E,  // header
        0x02, 0x01, 0x03, 0x04, 0x00, 0x04, 0x00, 0x05,  // request, serial, service 4, 5 articles
        0x00, 0x0B, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00,  // list ID, number, device
        0,    0,    0,    0,    0,    0,    0,    0,    0x00, 0x00, 0x00, 0x00,  // entire list
                                                                                 // follows
        0,    0,    0,    100,  0,    0,    0,    101,  0x00, 0x01, 0x00, 0x05, 0,
        0,    0,    0xA,  0xEE,  // insert A
        0,    0,    0,    101,  0,    0,    0,    102,  0x00, 0x01, 0x00, 0x05, 0,
        0,    0,    0xB,  0xEE,  // insert B
        0,    0,    0,    102,  0,    0,    0,    0,    0x00, 0x01, 0x00, 0x05, 0,
        0,    0,    0xC,  0xEE,                                                  // insert C
        0,    0,    0,    0,    0,    0,    0,    0,    0x00, 0x04, 0x00, 0x00,  // end of update
        0x00};                                                                   // pad
    auto packets = mA.take();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], golden);
    // Nothing has changed since, so a second pass sends no message, not even an empty update.
    pass();
    EXPECT_TRUE(mA.take().empty());
}

TEST_F(ListSubTest, ChangesAreIssuedItemByItem) {
    CListItem* a = add(0xA);
    CListItem* b = add(0xB);
    CListItem* c = add(0xC);
    subscribe(mA);
    pass();
    mA.take();

    // [A, B, C] -> [A, X, B, C]
    CListItem* x = add(0x58, b->getItemID());
    pass();
    auto arts = oneUpdate(mA);
    ASSERT_EQ(arts.size(), 2u);
    EXPECT_EQ(arts[0].status, 1u);
    EXPECT_EQ(arts[0].id, x->getItemID());
    EXPECT_EQ(arts[0].following, b->getItemID());
    EXPECT_EQ(arts[0].data, (Bytes{0, 0, 0, 0x58, 0xEE}));
    EXPECT_EQ(arts[1].status, 4u);

    // Content of B changes.
    Rec src;
    src.mValue = 0xBB;
    mList.modify(b->getItemID(), &src);
    pass();
    arts = oneUpdate(mA);
    ASSERT_EQ(arts.size(), 2u);
    EXPECT_EQ(arts[0].status, 2u);
    EXPECT_EQ(arts[0].id, b->getItemID());
    EXPECT_EQ(arts[0].data, (Bytes{0, 0, 0, 0xBB, 0xEE}));

    // [A, X, B, C] -> [A, B, C]
    unsigned long xid = x->getItemID();
    // The ID is saved beforehand because x must not be read once its item is removed.
    mList.remove(xid);
    pass();
    arts = oneUpdate(mA);
    ASSERT_EQ(arts.size(), 2u);
    EXPECT_EQ(arts[0].status, 3u);
    EXPECT_EQ(arts[0].id, xid);
    EXPECT_TRUE(arts[0].data.empty());

    // An item at the head: one insert before the old first item.
    CListItem* h = add(0x48, a->getItemID());
    pass();
    arts = oneUpdate(mA);
    ASSERT_EQ(arts.size(), 2u);
    EXPECT_EQ(arts[0].status, 1u);
    EXPECT_EQ(arts[0].id, h->getItemID());
    EXPECT_EQ(arts[0].following, a->getItemID());

    // Everything gone: a remove per item.
    (void)c;
    // A, B, C and the new head item make four removes, plus the end article.
    mList.clear();
    pass();
    arts = oneUpdate(mA);
    ASSERT_EQ(arts.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(arts[i].status, 3u);
    EXPECT_EQ(arts[4].status, 4u);
}

TEST_F(ListSubTest, RemovalFromTheMiddleIsOneRemoveArticle) {
    add(0xA);
    CListItem* b = add(0xB);
    add(0xC);
    subscribe(mA);
    pass();
    mA.take();
    unsigned long bid = b->getItemID();
    mList.remove(bid);
    pass();
    auto arts = oneUpdate(mA);
    ASSERT_EQ(arts.size(), 2u);
    EXPECT_EQ(arts[0].status, 3u);
    EXPECT_EQ(arts[0].id, bid);
}

TEST_F(ListSubTest, ACountedChangeNoItemShowsResendsTheWholeList) {
    add(0xA);
    add(0xB);
    subscribe(mA);
    pass();
    mA.take();
    // Counts a change without marking an item, so there is no difference to send and the
    // subscriber gets everything again: status 0, two inserts, end.
    mList.listHasChanged();
    pass();
    auto arts = oneUpdate(mA);
    ASSERT_EQ(arts.size(), 4u);
    EXPECT_EQ(arts[0].status, 0u);
    EXPECT_EQ(arts[1].status, 1u);
    EXPECT_EQ(arts[2].status, 1u);
    EXPECT_EQ(arts[3].status, 4u);
}

TEST_F(ListSubTest, ALongListGoesInSeveralIssuesOnlyTheLastEnding) {
    for (uint32_t i = 0; i < 100; ++i)
        add(i);
    subscribe(mA);
    pass();
    auto packets = mA.take();
    auto issues = parseAll(packets);
    ASSERT_EQ(issues.size(), 2u);
    for (const Bytes& p : packets)
        EXPECT_LE(p.size(), 1024u);
    auto first = issues[0].listArticles();
    auto second = issues[1].listArticles();
    // Before padding, 57 items make 12 + 16 + 12 + 57 * 17 = 1009 bytes; one more would make 1026,
    // above the 1024 limit.
    EXPECT_EQ(first.size(), 58u);  // the status-0 article and 57 items
    EXPECT_EQ(issues[0].count, 58u);
    EXPECT_NE(first.back().status, 4u);
    EXPECT_EQ(second.size(), 44u);  // 43 items and the end
    EXPECT_EQ(second.back().status, 4u);
}

// No list is registered as kLIDNames number 9. The entry is rejected with a message on stdout, and
// a refresh doesn't revive it, yet it stays in the request count.
TEST_F(ListSubTest, AMissingListNeverIssues) {
    CpiSubscribeMsg m = makeSub(kCplListService, 1, {{kLIDNames, 9, kListDid}});
    mMgr.enterSubscription(&mA, m);
    testing::internal::CaptureStdout();
    pass();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("List Subs: REJECTED, ListID = kLIDNames"), std::string::npos);
    mMgr.refreshClient(&mA);
    pass();
    EXPECT_TRUE(mA.take().empty());
    EXPECT_EQ(mMgr.getServiceRequests(), 1u);  // rejected entries count
}

TEST_F(ListSubTest, OnePanelsListCancelLeavesOtherPanelsSubscribed) {
    add(0xA);
    subscribe(mA, 10);
    subscribe(mB, 11);
    pass();
    mA.take();
    mB.take();
    // Must name the same request, list and panel number as mA's subscription; the final 1 sets it
    // apart from a subscribe.
    CpiSubscribeMsg cancel = makeSub(kCplListService, 0x0201, {{kLIDUInt32, 2, kListDid}}, 10, 1);
    mMgr.cancelServiceRequest(&mA, cancel);
    add(0xD);
    pass();
    EXPECT_TRUE(mA.take().empty());
    EXPECT_EQ(oneUpdate(mB).size(), 2u);

    // A cancel with no connection reaches every subscriber.
    mMgr.cancelListService(kLIDUInt32, 2, CCPLDeviceID(kListDid));
    add(0xE);
    pass();
    EXPECT_TRUE(mB.take().empty());
}

TEST_F(ListSubTest, AShortSendResendsTheWholeList) {
    add(0xA);
    subscribe(mA);
    pass();
    mA.take();
    add(0xB);
    mA.mShortWrites = 1;
    pass();
    // Drops whatever the short send left behind, so that oneUpdate sees the resend alone.
    mA.take();
    pass();  // the lost insert comes back inside an entire list
    auto arts = oneUpdate(mA);
    ASSERT_EQ(arts.size(), 4u);
    EXPECT_EQ(arts[0].status, 0u);
    EXPECT_EQ(arts[3].status, 4u);
}

TEST_F(ListSubTest, ALockedListIsSkippedForOnePass) {
    add(0xA);
    subscribe(mA);
    // The two halves of pass() are called separately, so the subscription is in place before the
    // list gets locked.
    mMgr.handleQueuedSubscriptions();
    std::thread holder;
    CSyncEvent held(false, false, nullptr);
    CSyncEvent release(false, false, nullptr);
    holder = std::thread([&] {
        mList.waitForList(0xFFFFFFFFul);
        held.setEvent();
        release.lock(-1);
        mList.releaseList();
    });
    // Without this wait the issues could be generated before the other thread has the list.
    ASSERT_TRUE(held.lock(5000));
    // Has to return without waiting for the list, since the holder lets go only after the release
    // event below.
    mMgr.generateIssues();
    EXPECT_TRUE(mA.take().empty());
    release.setEvent();
    // The join guarantees that releaseList has run; the event alone would not.
    holder.join();
    mMgr.generateIssues();
    EXPECT_EQ(oneUpdate(mA).size(), 3u);
}

}  // namespace

}  // namespace sub_nodes_test
