#include "panellink/IssueMgrTask.h"

#include <cstdio>
#include <exception>
#include <sstream>
#include <string>

#include "panellink/IssueMgr.h"
#include "panellink/PanelHostIF.h"
#include "panellink/TestMenu.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

std::atomic<int> CIssueMgrTask::sPassCount{0};

namespace {

constexpr int kPassesPerAuxTransUpdate = 40;
constexpr float kSlowPassMs = 200.0f;

std::string timeText(CDeltaTime& t) {
    std::ostringstream os;
    os << t;
    return os.str();
}

}  // namespace

CIssueMgrTask::CIssueMgrTask(CIssueMgr& mgr, SuiteIDType suite, const char* name,
                             ThreadPriority priority, long options, long stackSize, long periodMs,
                             long startTimeoutMs, long stopTimeoutMs,
                             CIssuePassServicesIF* services)
    : CTask(name, priority, options, stackSize, periodMs, startTimeoutMs, stopTimeoutMs),
      mIssueMgr(mgr),
      mpServices(services),
      mSuiteID(suite),
      mActive(false) {
    zero(mMax);
    zero(mCurrent);
}

CIssueMgrTask::~CIssueMgrTask() {
    // The thread uses this object: end it before the members go.
    CThread::stop();
}

void CIssueMgrTask::zero(PassTimes& t) {
    t.mCycle = CDeltaTime(0LL);
    t.mWait = CDeltaTime(0LL);
    t.mSourceNames = CDeltaTime(0LL);
    t.mHandleSubs = CDeltaTime(0LL);
    t.mGenIssues = CDeltaTime(0LL);
}

void CIssueMgrTask::run() {
    signalStarted();
    try {
        for (;;) {
            zero(mCurrent);
            mCurrent.mCycle.start();
            mCurrent.mWait.start();
            // A wait, not a schedule: the next pass starts one period after
            // this one ends.
            bool stopped = checkStopped(mLoopWaitMs);
            mCurrent.mWait.stop();
            if (stopped)
                break;
            pass();
        }
    } catch (const std::exception& e) {
        reportLine(kReportError, "ERROR: CIssueMgrTask::run(): %s\n", e.what());
    }
}

void CIssueMgrTask::pass() {
    if (!mCurrent.mCycle.isRunning())
        mCurrent.mCycle.start();
    if (mpServices)
        mpServices->checkStatusMessages(mSuiteID);
    mActive = true;

    mCurrent.mSourceNames.start();
    if (mpServices)
        mpServices->refreshSourceNames();
    mCurrent.mSourceNames.stop();

    if (sPassCount.fetch_add(1) + 1 > kPassesPerAuxTransUpdate) {
        if (mpServices)
            mpServices->updateAuxTransServices(mSuiteID);
        sPassCount = 0;
    }

    mCurrent.mHandleSubs.start();
    mIssueMgr.handleQueuedSubscriptions();
    mCurrent.mHandleSubs.stop();

    mCurrent.mGenIssues.start();
    mIssueMgr.generateIssues();
    mCurrent.mGenIssues.stop();

    mCurrent.mCycle.stop();
    monitorCycleMaxTime();
}

bool CIssueMgrTask::IssueMgrWasActive() {
    return mActive.exchange(false);
}

void CIssueMgrTask::monitorCycleMaxTime() {
    if (mCurrent.mCycle.delta() > mMax.mCycle.delta())
        mMax = mCurrent;
}

void CIssueMgrTask::showMaxTimes(SuiteIDType suite) {
    const int n = static_cast<int>(suite) + 1;
    if (mMax.mCycle.delta() == 0) {
        printf("%d: IssueMgr: did not run\n", n);
        return;
    }
    printf("%d: IssueMgr:Max Cycle Time= %s\n", n, timeText(mMax.mCycle).c_str());
    if (mMax.mCycle.mSecs() <= kSlowPassMs)
        return;
    const uint64_t wait = mMax.mWait.delta();
    const uint64_t handle = mMax.mHandleSubs.delta();
    const uint64_t gen = mMax.mGenIssues.delta();
    if (wait > handle && wait > gen)
        printf("%d:         Sleep      Time= %s\n", n, timeText(mMax.mWait).c_str());
    else if (handle > wait && handle > gen)
        printf("%d:         HandleSubs Time= %s\n", n, timeText(mMax.mHandleSubs).c_str());
    else
        printf("%d:         GenIssues  Time= %s\n", n, timeText(mMax.mGenIssues).c_str());
}

void CIssueMgrTask::dumpMaxTimes(SuiteIDType suite) {
    showMaxTimes(suite);
    mIssueMgr.showSubsStats();
    zero(mMax);
}

bool CIssueMgrTask::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return true;
    for (;;) {
        menu->writeString("\nIssue Manager Task   reporting:");
        menu->writeString(CIssueMgr::isIssueReportingOn() ? "On" : "Off");
        menu->writeString("\n  Reporting: [1] On   [2] Off ");
        menu->writeString("\n  [x] Exit\n");
        if (!runTestChoice(*menu,
                           {{'1', [](const char*) { CIssueMgr::setIssueReporting(true); }},
                            {'2', [](const char*) { CIssueMgr::setIssueReporting(false); }}}))
            return true;
    }
}
