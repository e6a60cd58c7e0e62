// The thread that drives one suite's issue manager: every 50 ms it does the
// suite housekeeping that runs at that rate, enters the queued subscription
// requests and issues what changed, and keeps the timing of its slowest pass.
#pragma once

#include <atomic>
#include <chrono>

#include "ids/IdTypes.h"
#include "runtime/DeltaTime.h"
#include "runtime/Thread.h"

class CIssueMgr;
class CIssuePassServicesIF;
class CMenuCallbacks;

class CIssueMgrTask : public CTask {
public:
    // The parts of one pass.
    struct PassTimes {
        CDeltaTime mCycle;
        CDeltaTime mWait;
        CDeltaTime mSourceNames;
        CDeltaTime mHandleSubs;
        CDeltaTime mGenIssues;
    };

    CIssueMgrTask(CIssueMgr& mgr, SuiteIDType suite, const char* name, ThreadPriority priority,
                  long options, long stackSize, long periodMs, long startTimeoutMs,
                  long stopTimeoutMs, CIssuePassServicesIF* services = nullptr);
    ~CIssueMgrTask() override;

    void run() override;
    // One pass after the wait; the thread's loop calls it, tests call it alone.
    void pass();

    // True when a pass ran since the last call; a resting task's passes run
    // every period without waking it.
    bool IssueMgrWasActive();
    // Ends the rest of every task resting through passes that would find
    // nothing; each then runs its next pass at the period's boundary. Called
    // after anything a pass would find is made visible.
    static void wakeResting();
    // Passes left out by rests and counted in so far.
    long getRestedPasses() const { return mRested.load(); }
    bool featureTests(CMenuCallbacks* menu);
    void showMaxTimes(SuiteIDType suite);
    // showMaxTimes, the subscription statistics, then the maxima back to 0.
    void dumpMaxTimes(SuiteIDType suite);
    // The current pass becomes the slowest when it took longer.
    void monitorCycleMaxTime();

    PassTimes& getMaxTimes() { return mMax; }
    PassTimes& getCurrentTimes() { return mCurrent; }
    // Passes counted over every issue-manager task since the last aux
    // transition update.
    static int getSharedPassCount() { return sPassCount.load(); }

private:
    static void zero(PassTimes& t);
    // Waits for the next pass's boundary; a pass that would find nothing is
    // left out and counted in to skipped. True when the stop came.
    bool waitForPass(long& skipped);
    bool waitUntil(std::chrono::steady_clock::time_point due);
    bool restFindsNothing() const;
    // What each left-out pass would have done: the active flag, the shared
    // count and its aux transition update, a pass of one period's wait.
    void countIn(long skipped);

    CIssueMgr& mIssueMgr;
    // The suite housekeeping of each pass; none in a task built alone.
    CIssuePassServicesIF* mpServices;
    SuiteIDType mSuiteID;
    std::atomic<bool> mActive;
    PassTimes mMax;
    PassTimes mCurrent;
    // The pass now running started after a rest: its wait is one period.
    bool mAfterRest = false;
    std::atomic<bool> mResting{false};
    std::atomic<long> mRested{0};
    static std::atomic<int> sPassCount;
};
