/*
 * Runs one suite's issue manager on its own thread, pass after pass, with one period of waiting
 * between them. When the issue manager and the optional services report nothing to do, waitForPass
 * rests over several periods; run() then has countIn book the passes left out before pass() does
 * the real work. Tasks register in a shared list while their thread runs, so that wakeResting can
 * reach those at rest. They also share one pass count, which decides when the auxiliary transfer
 * services are updated. Pass times are kept as the worst cycle since the last dump.
 */
#include "panellink/IssueMgrTask.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "panellink/IssueMgr.h"
#include "panellink/PanelHostIF.h"
#include "panellink/TestMenu.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

// Shared by the tasks of all suites: whichever task takes it over the limit makes the update, for
// its own suite, and sets it back to zero.
std::atomic<int> CIssueMgrTask::sPassCount{0};

namespace {

// The test is "greater than", so the update falls on the 41st counted pass: a count of 40 becomes
// 41, and 41 > 40.
constexpr int kPassesPerAuxTransUpdate = 40;
constexpr float kSlowPassMs = 200.0f;

// The running tasks, for wakeResting; a task is in it while its thread runs.
struct Running {
    std::mutex lock;
    std::vector<CIssueMgrTask*> tasks;
    // Changed and read without the lock, so that wakeResting can return at once when no task
    // rests.
    std::atomic<int> resting{0};
};
// Built on first use, so it does not depend on the order in which static objects are initialised.
Running& running() {
    static Running r;
    return r;
}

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
    {
        std::lock_guard<std::mutex> g(running().lock);
        // Entered before the start is signalled: whoever waited for the start can already wake
        // this task.
        running().tasks.push_back(this);
    }
    signalStarted();
    try {
        for (;;) {
            zero(mCurrent);
            mCurrent.mCycle.start();
            mCurrent.mWait.start();
            long skipped = 0;
            bool stopped = waitForPass(skipped);
            mCurrent.mWait.stop();
            if (stopped)
                break;
            if (skipped > 0) {
                countIn(skipped);
                // Timed as the pass it is: one period's wait, then the work.
                mCurrent.mWait = CDeltaTime(static_cast<long long>(mLoopWaitMs) * 1000);
                mCurrent.mCycle.start();
                mAfterRest = true;
            }
            pass();
        }
    } catch (const std::exception& e) {
        reportLine(kReportError, "ERROR: CIssueMgrTask::run(): %s\n", e.what());
    }
    // Also reached after an exception, which ends the task's loop. Under this lock wakeResting
    // cannot be using the pointer while it is taken out.
    std::lock_guard<std::mutex> g(running().lock);
    auto& tasks = running().tasks;
    tasks.erase(std::remove(tasks.begin(), tasks.end(), this), tasks.end());
}

void CIssueMgrTask::wakeResting() {
    // Pairs with the fence in waitForPass: either the resting task sees what
    // the caller made visible, or the caller sees the task resting.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (running().resting.load() == 0)
        return;
    std::lock_guard<std::mutex> g(running().lock);
    for (CIssueMgrTask* task : running().tasks)
        if (task->mResting.load())
            task->wake();
}

bool CIssueMgrTask::restFindsNothing() const {
    return mIssueMgr.passFindsNothing() &&
           (mpServices == nullptr || mpServices->passFindsNothing(mSuiteID));
}

// True when the task was stopped, false once the time has come. The wait is rounded up to whole
// milliseconds, so a remainder of 0.3 ms is waited as 1 ms, not 0.
bool CIssueMgrTask::waitUntil(std::chrono::steady_clock::time_point due) {
    // A wake that comes early is not a pass: the pass keeps its boundary.
    for (;;) {
        const auto left = due - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return false;
        const long ms = static_cast<long>(
            std::chrono::ceil<std::chrono::milliseconds>(left).count());
        if (checkStopped(ms))
            return true;
    }
}

// Returns true when the task was stopped; otherwise a pass is due and skipped holds how many were
// left out before it.
bool CIssueMgrTask::waitForPass(long& skipped) {
    // A wait, not a schedule: the next pass starts one period after this
    // one ended, and so does each pass a rest leaves out.
    using Clock = std::chrono::steady_clock;
    const Clock::duration period = std::chrono::milliseconds(mLoopWaitMs);
    const Clock::time_point first = Clock::now() + period;
    skipped = 0;
    // The pass that takes the shared count over its limit, counting this
    // task's passes alone, is never left out: its update is due there at
    // the latest.
    const long untilUpdate =
        std::max(0L, static_cast<long>(kPassesPerAuxTransUpdate - sPassCount.load()));
    // With a count of 37 this is 3: the three passes left out bring the count to 40, and the real
    // pass makes it 41 and updates.
    const long most = untilUpdate;
    // A period of zero must not get past here, since the boundary is found by dividing by it.
    if (most == 0 || mLoopWaitMs <= 0)
        return waitUntil(first);
    mResting = true;
    running().resting.fetch_add(1);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    long boundary = -1;  // the boundary of the pass, counted from first; -1: stopped
    // Looked at only after the task shows itself as resting. The other way round, work arriving in
    // between would wake nobody and could wait out the whole rest.
    bool found = !restFindsNothing();
    while (!found) {
        const Clock::time_point last = first + period * most;
        const long ms = static_cast<long>(
            std::chrono::ceil<std::chrono::milliseconds>(last - Clock::now()).count());
        if (ms > 0 && checkStopped(ms))
            break;
        const Clock::time_point now = Clock::now();
        if (now >= last) {
            boundary = most;
            break;
        }
        // Woken early: for this task's work, or another task's.
        if (!restFindsNothing()) {
            // Rounds up to a whole period. With 100 ms periods, a wake 250 ms after first gives
            // boundary 3, so the pass runs at 300 ms and three are left out; a wake at exactly 200
            // ms gives 2.
            found = true;
            // Taken at the first boundary from now.
            boundary = now <= first ? 0 : (now - first + period - Clock::duration(1)) / period;
            boundary = std::min(boundary, most);
        }
    }
    mResting = false;
    running().resting.fetch_sub(1);
    if (found) {
        if (boundary < 0)
            boundary = 0;
        if (waitUntil(first + period * boundary))
            return true;
    }
    if (boundary < 0)
        return true;
    // Boundaries 0 to boundary - 1 went by without a pass, so the boundary's number is also their
    // count.
    skipped = boundary;
    return false;
}

// Books the passes a rest left out as if they had run and found nothing. The limit can still be
// crossed here, because other tasks add to the same count during the rest.
void CIssueMgrTask::countIn(long skipped) {
    mRested.fetch_add(skipped);
    const CDeltaTime periodPass(static_cast<long long>(mLoopWaitMs) * 1000);
    for (long i = 0; i < skipped; ++i) {
        mActive = true;
        if (sPassCount.fetch_add(1) + 1 > kPassesPerAuxTransUpdate) {
            if (mpServices)
                mpServices->updateAuxTransServices(mSuiteID);
            sPassCount = 0;
        }
    }
    // A pass left out is all wait, so the other times are cleared rather than kept from an older
    // maximum.
    if (periodPass.delta() > mMax.mCycle.delta()) {
        zero(mMax);
        mMax.mCycle = periodPass;
        mMax.mWait = periodPass;
    }
}

void CIssueMgrTask::pass() {
    // Already running when run() makes the call; a direct call starts its timing here.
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
    if (mAfterRest) {
        // After a rest the cycle covers the work alone, so the single period stored by run() is
        // added: 100 ms of period and 5 ms of work count as 105 ms, however long the rest was.
        mCurrent.mCycle += mCurrent.mWait;
        mAfterRest = false;
    }
    monitorCycleMaxTime();
}

// Reading clears the mark, so each call asks about the time since the one before. A resting task
// makes no passes but still counts as active.
bool CIssueMgrTask::IssueMgrWasActive() {
    const bool ran = mActive.exchange(false);
    return ran || mResting.load();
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
    // The largest must win outright: if wait and handle tie, the last branch is printed. The time
    // for source names is not compared.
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
    // Cleared only after printing; until another cycle is recorded, showMaxTimes reports that the
    // task did not run.
    zero(mMax);
}

// Stays in the menu until runTestChoice returns false. The reporting switch is static, so it acts
// on the issue managers of all suites.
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
