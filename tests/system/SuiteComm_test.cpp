/*
 * Drives CSuiteComm, which puts keyers into key chains and M/Es into background chains and hands
 * out a suite's scheduler, issue manager and issue manager task. The fixture installs a lookup
 * function, and the chain and partition calls resolve a logical M/E through it to a fake that
 * supplies real ramp objects. Results are read back both from the ID getters and from the chains,
 * so the two views must agree. The file-level map behind the lookup is filled before each fixture
 * test and emptied after it. One test builds the object by hand, without the fixture, to use an
 * illegal suite ID.
 */
#include "system/SuiteComm.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/Agent.h"
#include "core/CoreTestFrame.h"
#include "features/transition/BkdChainCtrl.h"
#include "features/transition/ChainME.h"
#include "features/transition/KeyChainCtrl.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/MainRamp.h"
#include "panellink/CPLScheduler.h"
#include "panellink/IssueMgr.h"
#include "panellink/IssueMgrTask.h"
#include "suites/CPIDtoSurfaceMap.h"

namespace suite_comm_test {

namespace {

const eLogicalMEId kME2 = kLogicalME2;
const eLogicalMEId kME3 = kLogicalME3;

// The plain cast lets a test name keyers that the fake does not have, such as 4, or that lie past
// its ramp array, such as 6.
KeyerIDType keyer(int k) {
    return static_cast<KeyerIDType>(k);
}

// An M/E of suite 1 with keyers 0 to 3 (4 and 5 missing).
class FakeME : public CChainMEIF {
public:
    explicit FakeME(eLogicalMEId me) {
        // Slots 4 and 5 of the six stay null, which matches hasKeyer() answering false for them.
        for (int k = 0; k < 4; ++k)
            mRamps[k] =
                std::make_unique<CKeyRamp>(CDeviceID(0ul), SuiteIDType{}, nullptr, me, keyer(k));
    }
    bool hasKeyer(KeyerIDType k) const override { return static_cast<int>(k) < 4; }
    CKeyRamp* getKeyRamp(KeyerIDType k) const override {
        // The hasKeyer() test comes before the indexing, so keyer 6 yields null instead of a read
        // past the array. The fake keeps ownership of the ramp it returns.
        return hasKeyer(k) ? mRamps[static_cast<int>(k)].get() : nullptr;
    }
    CMainRamp* getMainRamp(int partition) const override {
        // Masking with 1 folds the partition to index 0 or 1. The cast is needed because the
        // interface method is const yet hands out a ramp that can be changed.
        return const_cast<CMainRamp*>(&mMain[partition & 1]);
    }
    CMainRamp mMain[2];
    std::unique_ptr<CKeyRamp> mRamps[6];
};

// Does not own the fakes. It sits at file level because lookup() is a plain function and has no
// fixture object to ask.
std::map<int, FakeME*> gMEs;

// Answers null for a suite other than 0 and for an M/E that is not in the map. kLogicalME4 is left
// out of the map, which is how the "pLogicalME == NULL" cases come about.
CChainMEIF* lookup(eLogicalMEId me, SuiteIDType suite) {
    if (static_cast<int>(suite) != 0)
        return nullptr;
    auto it = gMEs.find(static_cast<int>(me));
    return it == gMEs.end() ? nullptr : it->second;
}

// Works on suite 0, the one suite that lookup() answers for.
class SuiteCommTest : public CoreFrameTest {
protected:
    void SetUp() override {
        CoreFrameTest::SetUp();
        gMEs = {{static_cast<int>(kME2), &mME2},
                {static_cast<int>(kME3), &mME3},
                {static_cast<int>(kLogicalMEeDPM), &mDPM}};
        setChainMELookup(&lookup);
        mComm = mMgr->getSuiteComm(suiteOf(0));
        ASSERT_NE(mComm, nullptr);
    }
    void TearDown() override {
        // The lookup is withdrawn before the map is emptied and the base class tears down, so
        // nothing can reach the fakes through it during that time.
        setChainMELookup(nullptr);
        gMEs.clear();
        CoreFrameTest::TearDown();
    }
    int keyChainOf(eLogicalMEId me, int k) {
        return static_cast<int>(mComm->getKeyChainCtrlID(me, keyer(k)));
    }
    // How many chains hold the keyer.
    int holders(eLogicalMEId me, int k) {
        // Asks the chains themselves rather than the ID table, so a keyer left behind in an old
        // chain is counted. The loop starts at 1 because chain 0 is a null pointer and would be
        // dereferenced.
        int n = 0;
        for (int c = 1; c < CSuiteComm::kNumKeyChains; ++c)
            n += mComm->getKeyChainCtrl(c)->getKeyRamp(me, keyer(k)) != nullptr;
        return n;
    }

    FakeME mME2{kME2}, mME3{kME3}, mDPM{kLogicalMEeDPM};
    CSuiteComm* mComm = nullptr;
};

}  // namespace

TEST_F(SuiteCommTest, EachSuiteHasItsSchedulerIssueManagerAndTask) {
    for (int s = 0; s < 2; ++s) {
        CSuiteComm* comm = mMgr->getSuiteComm(suiteOf(s));
        ASSERT_NE(comm, nullptr);
        // Names count from 1 while suite IDs count from 0, so suite 0 is "CSuiteComm1" with
        // "IssueMgrTask1".
        EXPECT_EQ(comm->getName(), "CSuiteComm" + std::to_string(s + 1));
        EXPECT_EQ(static_cast<int>(comm->getSuiteID()), s);
        EXPECT_NE(comm->getCPLScheduler(), nullptr);
        ASSERT_NE(comm->getIssueMgr(), nullptr);
        ASSERT_NE(comm->getIssueMgrTask(), nullptr);
        EXPECT_EQ(comm->getIssueMgrTask()->getName(), "IssueMgrTask" + std::to_string(s + 1));
        EXPECT_EQ(comm->getIssueMgrTask()->getProgramPriority(), CSuiteComm::kIssueMgrTaskPriority);
        EXPECT_NE(
            mStartOutput.find("creating the Issue Manager Task " + std::to_string(s + 1) + "..."),
            std::string::npos);
        // Index 0 of both chain arrays is no chain.
        EXPECT_EQ(comm->getKeyChainCtrl(0), nullptr);
        // Checks both ends of the range: 15 is still a chain, while 16 must give null and not read
        // past the array.
        EXPECT_NE(comm->getKeyChainCtrl(15), nullptr);
        EXPECT_EQ(comm->getKeyChainCtrl(16), nullptr);
        EXPECT_EQ(comm->getBkdChainCtrl(0), nullptr);
        EXPECT_NE(comm->getBkdChainCtrl(2), nullptr);
    }
    // The connection ID is handed out by the manager's map, so the suite must look it up there to
    // return the same surface map ID.
    const short cpid = mMgr->getCPIDtoSurfaceMap()->addAccessConnection(kAccessMapSuite2SurfaceB);
    EXPECT_EQ(mComm->getSurfaceMapID(cpid), static_cast<int>(kAccessMapSuite2SurfaceB));

    testing::internal::CaptureStdout();
    EXPECT_TRUE(mComm->startIssueMgr());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Issue Manager task has started.\n");
    EXPECT_TRUE(mComm->getIssueMgrTask()->isRunning());
}

TEST(SuiteCommAlone, IllegalSuiteCreatesNoIssueManager) {
    CSuiteAgent agent(nullptr, static_cast<SuiteIDType>(3));
    testing::internal::CaptureStdout();
    {
        // The inner block destroys the object before the captured text is read, so output from its
        // destructor is checked too.
        CSuiteComm comm(CDeviceID(0x04030000ul), &agent, nullptr, nullptr);
        EXPECT_EQ(comm.getIssueMgr(), nullptr);
        EXPECT_EQ(comm.getIssueMgrTask(), nullptr);
        EXPECT_FALSE(comm.startIssueMgr());
        EXPECT_FALSE(comm.IssueMgrWasActive());
        EXPECT_EQ(comm.refreshClient(nullptr), 0);
        // Has no result to compare; the call just has to return although there is no issue
        // manager.
        comm.clearSubscriptions(nullptr);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CSuiteComm: illegal suite ID '3'"), std::string::npos) << out;
    EXPECT_EQ(out.find("creating the Issue Manager"), std::string::npos);
}

TEST_F(SuiteCommTest, KeyerIsInAtMostOneChain) {
    mComm->setKeyChainCtrl(kME2, keyer(1), static_cast<eKeyChainID>(3));
    EXPECT_EQ(keyChainOf(kME2, 1), 3);
    EXPECT_EQ(mComm->getKeyChainCtrl(3)->getKeyRamp(kME2, keyer(1)), mME2.getKeyRamp(keyer(1)));

    // Moves the keyer without clearing it first. The ID must change from 3 to 5, and holders()
    // must give 1, which shows that chain 3 let go of it.
    mComm->setKeyChainCtrl(kME2, keyer(1), static_cast<eKeyChainID>(5));
    EXPECT_EQ(keyChainOf(kME2, 1), 5);
    EXPECT_EQ(holders(kME2, 1), 1);

    // Chain 0 is no chain.
    mComm->setKeyChainCtrl(kME2, keyer(1), static_cast<eKeyChainID>(0));
    EXPECT_EQ(keyChainOf(kME2, 1), 0);
    EXPECT_EQ(holders(kME2, 1), 0);

    // A keyer the M/E lacks joins nothing, but leaves its old chain.
    mComm->setKeyChainCtrl(kME2, keyer(4), static_cast<eKeyChainID>(2));
    EXPECT_EQ(keyChainOf(kME2, 4), 0);

    // Clearing an M/E takes all its keyers out; the other M/E keeps its own.
    mComm->setKeyChainCtrl(kME2, keyer(0), static_cast<eKeyChainID>(7));
    mComm->setKeyChainCtrl(kME2, keyer(3), static_cast<eKeyChainID>(8));
    // Shares chain 7 with keyer 0 of kME2, so clearing by chain instead of by M/E would wrongly
    // remove this one as well.
    mComm->setKeyChainCtrl(kME3, keyer(0), static_cast<eKeyChainID>(7));
    mComm->clrKeyChainCtrl(kME2);
    EXPECT_EQ(keyChainOf(kME2, 0), 0);
    EXPECT_EQ(keyChainOf(kME2, 3), 0);
    EXPECT_EQ(keyChainOf(kME3, 0), 7);
}

TEST_F(SuiteCommTest, MEsTheSuiteDoesNotHoldChangeNothing) {
    // Sets the state that each case below must leave untouched: keyer 2 in key chain 4 and the M/E
    // in background chain 1.
    mComm->setKeyChainCtrl(kME2, keyer(2), static_cast<eKeyChainID>(4));
    mComm->setBkdChainCtrl(kME2, static_cast<eBkdChainID>(1));
    // The whole captured output is compared with the error text, so an empty text means that the
    // call must print nothing. The lambdas capture nothing, which lets them convert to plain
    // function pointers.
    const struct {
        const char* error;
        void (*call)(CSuiteComm*);
    } cases[] = {
        {"ERROR: CSuiteComm::setKeyChainCtrl() pLogicalME == NULL\n",
         [](CSuiteComm* c) {
             c->setKeyChainCtrl(kLogicalME4, keyer(2), static_cast<eKeyChainID>(4));
         }},
        {"ERROR: CSuiteComm::setBkdChainCtrl() pLogicalME == NULL\n",
         [](CSuiteComm* c) { c->setBkdChainCtrl(kLogicalME4, static_cast<eBkdChainID>(1)); }},
        {"ERROR: CSuiteComm::setMEPartitionSync() pLogicalME == NULL\n",
         [](CSuiteComm* c) { c->setMEPartitionSync(kLogicalME4, true); }},
        {"",
         [](CSuiteComm* c) {
             c->setKeyChainCtrl(kLogicalMENone, keyer(2), static_cast<eKeyChainID>(9));
         }},
        {"",
         [](CSuiteComm* c) { c->setBkdChainCtrl(kLogicalMENone, static_cast<eBkdChainID>(2)); }},
        {"", [](CSuiteComm* c) { c->setMEPartitionSync(kLogicalMENone, true); }},
        // The external DPM M/E exists but lies outside the chain tables.
        {"ERROR: CSuiteComm::setKeyChainCtrl() M/E 10 keyer 2 not chainable\n",
         [](CSuiteComm* c) {
             c->setKeyChainCtrl(kLogicalMEeDPM, keyer(2), static_cast<eKeyChainID>(4));
         }},
        {"ERROR: CSuiteComm::setKeyChainCtrl() M/E 1 keyer 6 not chainable\n",
         [](CSuiteComm* c) { c->setKeyChainCtrl(kME2, keyer(6), static_cast<eKeyChainID>(4)); }},
        {"ERROR: CSuiteComm::setBkdChainCtrl() M/E 10 not chainable\n",
         [](CSuiteComm* c) { c->setBkdChainCtrl(kLogicalMEeDPM, static_cast<eBkdChainID>(1)); }},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        c.call(mComm);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.error);
        EXPECT_EQ(keyChainOf(kME2, 2), 4);
        EXPECT_EQ(static_cast<int>(mComm->getBkdChainCtrlID(kME2)), 1);
        // A size of 1 rules out a stray second entry in the chains that the rejected calls aimed
        // at. Background chain 2 must likewise stay empty.
        EXPECT_EQ(mComm->getKeyChainCtrl(4)->size(), 1u);
        EXPECT_EQ(mComm->getBkdChainCtrl(1)->size(), 1u);
        EXPECT_EQ(mComm->getBkdChainCtrl(2)->size(), 0u);
    }
}

TEST_F(SuiteCommTest, BackgroundChainsAndPartitionSync) {
    mComm->setBkdChainCtrl(kME3, static_cast<eBkdChainID>(1));
    EXPECT_EQ(static_cast<int>(mComm->getBkdChainCtrlID(kME3)), 1);
    // The chain refers to the M/E by the main ramp of partition 0.
    EXPECT_EQ(mComm->getBkdChainCtrl(1)->getMainRamp(kME3), &mME3.mMain[0]);
    mComm->setBkdChainCtrl(kME3, static_cast<eBkdChainID>(2));
    EXPECT_EQ(static_cast<int>(mComm->getBkdChainCtrlID(kME3)), 2);
    EXPECT_FALSE(mComm->getBkdChainCtrl(1)->isMEChained(kME3));
    mComm->clrBkdChainCtrl(kME3);
    EXPECT_EQ(static_cast<int>(mComm->getBkdChainCtrlID(kME3)), 0);

    mComm->setMEPartitionSync(kME2, true);
    // Syncing links the two partitions' main ramps to each other in both directions, and switching
    // it off must clear both links.
    EXPECT_EQ(mME2.mMain[0].getRampToOtherPartition(), &mME2.mMain[1]);
    EXPECT_EQ(mME2.mMain[1].getRampToOtherPartition(), &mME2.mMain[0]);
    mComm->setMEPartitionSync(kME2, false);
    EXPECT_EQ(mME2.mMain[0].getRampToOtherPartition(), nullptr);
    EXPECT_EQ(mME2.mMain[1].getRampToOtherPartition(), nullptr);
}

TEST_F(SuiteCommTest, PerFieldWorkPullsKeyChainsBeforeBackgroundChains) {
    mComm->doPendingChainKeyMix(17);
    for (int c = 1; c < CSuiteComm::kNumKeyChains; ++c)
        EXPECT_EQ(mComm->getKeyChainCtrl(c)->getLastField(), 17);
    mComm->pullTransitionChains();
    // Carried from the first loop into the second, so the first background chain must have a later
    // stamp than the last key chain. Starting at 0 also makes a first chain with stamp 0 fail.
    unsigned long last = 0;
    for (int c = 1; c < CSuiteComm::kNumKeyChains; ++c) {
        const unsigned long stamp = mComm->getKeyChainCtrl(c)->getLastPullStamp();
        EXPECT_GT(stamp, last) << "key chain " << c;
        last = stamp;
    }
    for (int c = 1; c < CSuiteComm::kNumBkdChains; ++c) {
        const unsigned long stamp = mComm->getBkdChainCtrl(c)->getLastPullStamp();
        EXPECT_GT(stamp, last) << "background chain " << c;
        last = stamp;
    }
}

}  // namespace suite_comm_test
