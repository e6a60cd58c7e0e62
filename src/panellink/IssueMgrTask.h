// The thread that drives one suite's issue manager: every 50 ms it does the
// suite housekeeping that runs at that rate, enters the queued subscription
// requests and issues what changed, and keeps the timing of its slowest pass.
#pragma once

#include <atomic>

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

    // True when a pass ran since the last call.
    bool IssueMgrWasActive();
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

    CIssueMgr& mIssueMgr;
    // The suite housekeeping of each pass; none in a task built alone.
    CIssuePassServicesIF* mpServices;
    SuiteIDType mSuiteID;
    std::atomic<bool> mActive;
    PassTimes mMax;
    PassTimes mCurrent;

    static std::atomic<int> sPassCount;
};
