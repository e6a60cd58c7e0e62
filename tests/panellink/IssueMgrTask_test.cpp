/*
 * Drives the issue manager task in two ways: by calling pass() on the test's own thread, and by
 * starting the task's thread and waiting on events. Direct passes show the activity answer, the
 * slowest-pass report and the pass count step by step. The threaded tests make work from outside
 * and wait for a written packet or a housekeeping call to prove that a pass took it. The pass
 * count is static, so it carries over from one test to the next, and tests that depend on it read
 * it or run it round to 0 first.
 */
#include "panellink/IssueMgrTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "panellink/IssueMgr.h"
#include "panellink/IssueMgrTestSupport.h"
#include "panellink/PanelHostIF.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/menutree.h"

namespace issue_mgr_task_test {

using namespace issuetest;

namespace {

constexpr unsigned short kPid = 0x1153;
constexpr unsigned long kDid = 0x00020001ul;
const SuiteIDType kSuite0 = static_cast<SuiteIDType>(0);

// The chain stands before the manager and the manager before the task, because each is handed the
// one above it when it is built. The parameter comes later, so it is registered in the
// constructor's body, when all members exist.
class IssueMgrTaskTest : public ::testing::Test {
protected:
    IssueMgrTaskTest() : mMgr(&mChain, "SubcriptionListMutexSuite1") {
        mChain.mMap.registerParamRef(CDeviceID(kDid), &mParam, nullptr);
    }

    std::string showMax() {
        testing::internal::CaptureStdout();
        mTask.showMaxTimes(kSuite0);
        return testing::internal::GetCapturedStdout();
    }
    // Writes straight into the task's own record through the reference getMaxTimes() returns, so a
    // report can be tested with chosen microseconds and without running a pass.
    void setMax(long long cycleUs, long long waitUs, long long handleUs, long long genUs) {
        CIssueMgrTask::PassTimes& t = mTask.getMaxTimes();
        t.mCycle = CDeltaTime(cycleUs);
        t.mWait = CDeltaTime(waitUs);
        t.mHandleSubs = CDeltaTime(handleUs);
        t.mGenIssues = CDeltaTime(genUs);
    }

    TestChain mChain;
    CIssueMgr mMgr;
    CIssueMgrTask mTask{mMgr, kSuite0, "IssueMgrTask1", -5, 0, 100000, 50, 5000, 5000};
    CParamUInt16 mParam{kPid, kCPLWritable, 7, 0, 100, ""};
    FakeConn mConn;
};

TEST_F(IssueMgrTaskTest, OnePassEntersRequestsAndIssues) {
    CpiSubscribeMsg sub = makeSub(kCplParamService, 1, {{kPid, 0, kDid}});
    mMgr.enterSubscription(&mConn, sub);
    EXPECT_FALSE(mTask.IssueMgrWasActive());
    mTask.pass();
    EXPECT_EQ(mMgr.getPriority0Count(), 1u);
    EXPECT_EQ(parseAll(mConn.take()).size(), 1u);
    // Asking clears the answer: the first call after the pass says true, and the second, with no
    // pass between them, says false.
    EXPECT_TRUE(mTask.IssueMgrWasActive());
    EXPECT_FALSE(mTask.IssueMgrWasActive());
    EXPECT_GT(mTask.getMaxTimes().mCycle.delta(), 0u);
}

TEST_F(IssueMgrTaskTest, SlowestPassReport) {
    EXPECT_EQ(showMax(), "1: IssueMgr: did not run\n");

    struct Case {
        long long cycle, wait, handle, gen;
        const char* part;  // null: no second line
    };
    // The cycle decides whether a second line appears: at 150000 there is none, although the wait
    // takes most of it. At 250000 the line names the part that took longest. In the last row
    // HandleSubs and GenIssues tie at 100000, and GenIssues is named.
    const Case cases[] = {
        {150000, 140000, 5000, 5000, nullptr},
        {250000, 240000, 5000, 5000, ":         Sleep      Time= "},
        {250000, 50000, 150000, 50000, ":         HandleSubs Time= "},
        {250000, 50000, 100000, 100000, ":         GenIssues  Time= "},
    };
    for (const Case& c : cases) {
        setMax(c.cycle, c.wait, c.handle, c.gen);
        std::string out = showMax();
        EXPECT_EQ(out.find("1: IssueMgr:Max Cycle Time= "), 0u) << out;
        size_t lines = 0;
        for (char ch : out)
            lines += ch == '\n';
        EXPECT_EQ(lines, c.part ? 2u : 1u) << out;
        if (c.part) {
            // The second line repeats the number the first begins with: suite 0 is shown as 1.
            EXPECT_NE(out.find(std::string("1") + c.part), std::string::npos) << out;
        }
    }

    testing::internal::CaptureStdout();
    mTask.dumpMaxTimes(kSuite0);
    std::string dump = testing::internal::GetCapturedStdout();
    EXPECT_NE(dump.find(" Total Sub-Packets  = "), std::string::npos);
    // Dumping also empties the record, so the report is back to its answer from before the first
    // pass.
    EXPECT_EQ(showMax(), "1: IssueMgr: did not run\n");
}

TEST_F(IssueMgrTaskTest, AuxTransitionUpdateCountsFortyOnePasses) {
    // Earlier tests leave the count wherever their passes took it, so the loop runs only the
    // passes still lacking. From a start of 1 that is 39 passes to reach 40.
    const int start = CIssueMgrTask::getSharedPassCount();
    for (int i = start; i < 40; ++i)
        mTask.pass();
    EXPECT_EQ(CIssueMgrTask::getSharedPassCount(), 40);
    mTask.pass();
    // The count runs from 0 to 40, so the forty-first pass brings it back to 0.
    EXPECT_EQ(CIssueMgrTask::getSharedPassCount(), 0);
}

TEST_F(IssueMgrTaskTest, TheThreadIssuesSubscribedChanges) {
    CSignalingEvent started;
    mTask.start(started);
    ASSERT_TRUE(started.blockUntilComplete());
    CpiSubscribeMsg sub = makeSub(kCplParamService, 1, {{kPid, 0, kDid}});
    mMgr.enterSubscription(&mConn, sub);
    // FakeConn stores the packet before it sets this event, so once the wait ends there is a
    // packet to take.
    ASSERT_TRUE(mConn.mWritten.lock(5000));
    EXPECT_TRUE(mTask.stop());
    // Taken after the stop, when no pass can add to it. Passes that ran after the first issue
    // found the value unchanged, hence exactly one.
    EXPECT_EQ(parseAll(mConn.take()).size(), 1u);
}

// Housekeeping that has work only when a test says so; each check that
// finds the work sets an event.
class ScriptedServices : public CIssuePassServicesIF {
public:
    void checkStatusMessages(SuiteIDType) override {
        ++mChecks;
        // The exchange reads and clears the flag in one step, so work the test posts from its own
        // thread is neither lost nor reported twice.
        if (mPending.exchange(false))
            mWorked.setEvent();
    }
    void refreshSourceNames() override {}
    void updateAuxTransServices(SuiteIDType) override {
        ++mUpdates;
        mUpdated.setEvent();
    }
    // Only looks at the flag and leaves it set, so that the pass which then runs still finds the
    // work in checkStatusMessages().
    bool passFindsNothing(SuiteIDType) override { return !mPending.load(); }

    std::atomic<bool> mPending{false};
    std::atomic<int> mChecks{0};
    std::atomic<int> mUpdates{0};
    CSyncEvent mWorked{false, false, nullptr};
    CSyncEvent mUpdated{false, false, nullptr};
};

// Passes up to the one that resets the shared count, so that a rest that
// starts now lasts its whole length.
void resetSharedCount(CIssueMgrTask& task) {
    // From a count of 1 this makes forty passes, from 0 none. They call the housekeeping too, so a
    // test that counts calls must take its starting figures afterwards.
    while (CIssueMgrTask::getSharedPassCount() != 0)
        task.pass();
}

// With nothing to do the task's passes are left out and counted in: the one
// pass it wakes for is the aux transition update's, which sees the count of
// forty-one passes as the text has it, and the passes left out keep the
// running LED's answer and a slowest pass to show.
TEST_F(IssueMgrTaskTest, AnIdleTaskWakesOnlyForTheAuxTransitionUpdate) {
    ScriptedServices services;
    CIssueMgrTask task{mMgr, kSuite0, "IssueMgrTask1", -5, 0, 100000, 20, 5000, 5000, &services};
    resetSharedCount(task);
    // The passes just made may have set this event; left set, it would end the wait below before
    // the thread had done anything.
    services.mUpdated.resetEvent();
    const int checksBefore = services.mChecks.load();
    const int updatesBefore = services.mUpdates.load();
    // Called to clear the answer. With the slowest pass emptied as well, what is checked at the
    // end can only come from the started thread.
    task.IssueMgrWasActive();
    task.getMaxTimes() = CIssueMgrTask::PassTimes{};
    CSignalingEvent started;
    task.start(started);
    ASSERT_TRUE(started.blockUntilComplete());
    // Forty-one periods of 20 ms make about 820 ms, well inside this wait.
    ASSERT_TRUE(services.mUpdated.lock(5000));
    EXPECT_TRUE(task.stop());
    EXPECT_EQ(services.mUpdates.load() - updatesBefore, 1);
    EXPECT_EQ(services.mChecks.load() - checksBefore, 1);  // the update's own pass
    // Forty passes left out and the one that ran make forty-one, which is why the shared count is
    // back at 0.
    EXPECT_EQ(task.getRestedPasses(), 40);
    EXPECT_EQ(CIssueMgrTask::getSharedPassCount(), 0);
    EXPECT_TRUE(task.IssueMgrWasActive());
    EXPECT_GE(task.getMaxTimes().mCycle.mSecs(), 20.0f);
}

// Every way in of a pass's work ends a rest: the work is done at the next
// period's boundary, not at the rest's end (forty periods of 200 ms away
// when each row starts), and the task rests again after it. A stop ends a
// rest at once.
TEST_F(IssueMgrTaskTest, EveryTriggerEndsARestAndIsTakenAtTheNextPass) {
    ScriptedServices services;
    // With a 200 ms period a full rest lasts about 8 seconds, longer than the 6 seconds each row
    // waits. A trigger that failed to end the rest would therefore time out instead of passing
    // late.
    CIssueMgrTask task{mMgr, kSuite0, "IssueMgrTask1", -5, 0, 100000, 200, 5000, 5000, &services};
    resetSharedCount(task);
    CSignalingEvent started;
    task.start(started);
    ASSERT_TRUE(started.blockUntilComplete());
    // The rows build on each other and must keep their order: the second needs the first one's
    // subscription, and the third clears it so that the task can rest again.
    const struct {
        const char* trigger;
        std::function<void()> make;
        std::function<bool()> taken;
    } rows[] = {
        {"a queued subscription",
         [&] {
             CpiSubscribeMsg sub = makeSub(kCplParamService, 1, {{kPid, 0, kDid}});
             mMgr.enterSubscription(&mConn, sub);
         },
         [&] { return mConn.mWritten.lock(6000) && parseAll(mConn.take()).size() == 1u; }},
        {"a parameter the subscription issues",  // the task no longer rests
         [&] { mParam = 9; }, [&] { return mConn.mWritten.lock(6000); }},
        {"the subscription cleared, then housekeeping work",
         [&] {
             mMgr.clearSubscriptions(&mConn);
             // The flag goes up before the wake; a task woken first could look, find nothing and
             // go back to rest.
             services.mPending = true;
             CIssueMgrTask::wakeResting();
         },
         [&] { return services.mWorked.lock(6000); }},
        {"housekeeping work after a rest began again",
         [&] {
             services.mPending = true;
             CIssueMgrTask::wakeResting();
         },
         [&] { return services.mWorked.lock(6000); }},
    };
    for (const auto& row : rows) {
        row.make();
        // A failed row does not leave the test, so the stop below is still reached before the
        // locals the thread uses are destroyed.
        EXPECT_TRUE(row.taken()) << row.trigger;
    }
    EXPECT_TRUE(task.stop());
}

TEST_F(IssueMgrTaskTest, MenuSwitchesIssueReporting) {
    struct ScriptedMenu : CMenuCallbacks {
        std::vector<std::string> answers{"1", "?", "2", "x"};
        size_t next = 0;
        std::string shown;
        bool writeString(char const* text) override {
            shown += text;
            return true;
        }
        bool getString(char*, char* buffer, unsigned short size) override {
            if (next >= answers.size())
                return false;
            snprintf(buffer, size, "%s", answers[next].c_str());
            // The second question comes after the answer "1" has been acted on and before "2" is
            // given, so this catches the switch while it is on.
            if (next == 1)
                seenOn = CIssueMgr::isIssueReportingOn();
            ++next;
            return true;
        }
        bool seenOn = false;
    } menu;
    EXPECT_TRUE(mTask.featureTests(&menu));
    EXPECT_TRUE(menu.seenOn);
    // The switch is static; the script's "2" leaves it off for the tests that follow.
    EXPECT_FALSE(CIssueMgr::isIssueReportingOn());
    EXPECT_NE(menu.shown.find("\nIssue Manager Task   reporting:On"), std::string::npos);
    EXPECT_NE(menu.shown.find("\n  Reporting: [1] On   [2] Off "), std::string::npos);
}

}  // namespace

}  // namespace issue_mgr_task_test
