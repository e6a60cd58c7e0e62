/*
 * Runs threads and tasks over the host's threads. start() first makes sure the last thread has
 * ended, then creates one that enters StaticThread, which calls run() and clears mThreadId; that
 * id, zero when no thread runs, is what stop(), the timing report and the base destructor go by.
 * CTask adds an event its loop waits on: localStop() sets a flag and then the event, wake() the
 * event alone, and checkStopped() tells the two apart. A derived task must stop its thread in its
 * own destructor, before its members go.
 */
#include "runtime/Thread.h"

#include <algorithm>
#include <list>
#include <mutex>

#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

const int CThread::mThreadPriorityMap[31] = {
    -15,                      // -15 idle
    -2,  -2, -2, -2, -2, -2,  // -14 .. -9 lowest
    -1,  -1, -1, -1, -1, -1,  // -8 .. -3 below normal
    0,   0,  0,  0,  0,       // -2 .. 2 normal
    1,   1,  1,  1,  1,  1,   // 3 .. 8 above normal
    2,   2,  2,  2,  2,  2,   // 9 .. 14 highest
    15,                       // 15 time critical
};

namespace {
constexpr unsigned long kThreadStackBytes = 100000;

// Every thread object, for the timing report; the lock also covers the
// handle a start assigns.
std::mutex& registryLock() {
    // Never deleted, so thread objects destroyed during program exit can still unregister; made at
    // first use, so static ones can register early.
    static std::mutex* lock = new std::mutex();
    return *lock;
}
std::list<CThread*>& registry() {
    static std::list<CThread*>* threads = new std::list<CThread*>();
    return *threads;
}
}  // namespace

// Values outside -15 to 15 are clamped so the index stays within the 31 entries: 10 reads entry
// 25, which is 2, and 40 reads the last, 15.
int CThread::mapPriority(ThreadPriority p) {
    if (p < -15)
        p = -15;
    if (p > 15)
        p = 15;
    return mThreadPriorityMap[p + 15];
}

CThread::CThread(std::string name, ThreadPriority priority, unsigned long options,
                 unsigned long stackSize)
    : mThreadId(0),
      mPriority(priority),
      mName(std::move(name)),
      mOptions(options),
      mStackSize(stackSize) {
    std::lock_guard<std::mutex> guard(registryLock());
    registry().push_back(this);
}

CThread::~CThread() {
    {
        std::lock_guard<std::mutex> guard(registryLock());
        registry().remove(this);
    }
    // A derived object is gone by now, so it can no longer be asked to end:
    // derived destructors stop their threads themselves.
    if (isRunning()) {
        plat::Handle h = plat::threadHandle(mThreadHandle);
        plat::waitForSingleObject(h, 0, false);
    }
}

int CThread::start() {
    if (!stop()) {
        reportLine(kReportWarning, "WARNING: %s is still running and was not started again\n",
                   mName.c_str());
        return 0;
    }
    prepareStart();
    plat::ThreadRef ref;
    uint32_t id = 0;
    // Set the id before the thread runs, so a run() that returns at once
    // is seen as ended.
    mThreadId = 1;
    if (!plat::createThread(
            std::max(kThreadStackBytes, mStackSize), [this] { StaticThread(this); }, &ref, &id)) {
        mThreadId = 0;
        return 0;
    }
    {
        std::lock_guard<std::mutex> guard(registryLock());
        mThreadHandle = ref;
    }
    unsigned expected = 1;
    // The real id replaces the placeholder 1 only if the thread still runs; had it ended,
    // mThreadId is 0 and must stay so, or isRunning() would report a thread that is gone.
    mThreadId.compare_exchange_strong(expected, id);
    return plat::setThreadPriority(ref, mapPriority(mPriority)) ? 1 : (isRunning() ? 0 : 1);
}

bool CThread::stop() {
    if (!isRunning())
        return true;
    plat::ThreadRef ref = mThreadHandle;
    if (ref && plat::currentThread() == ref)
        return false;  // a thread cannot wait for itself
    requestEnd();
    if (ref) {
        plat::waitForSingleObject(plat::threadHandle(ref), static_cast<int32_t>(stopWaitMs()), true,
                                  true);
    }
    // Judged by the id, not by the wait's result, because StaticThread clears it as its last act
    // on the object.
    if (isRunning()) {
        reportLine(kReportWarning, "WARNING: %s did not end within %ld ms\n", mName.c_str(),
                   stopWaitMs());
        return false;
    }
    return true;
}

bool CThread::enumerateThreadTimes(std::vector<ThreadTime>& out) {
    out.clear();
    std::lock_guard<std::mutex> guard(registryLock());
    for (CThread* t : registry()) {
        uint64_t us = 0;
        if (t->isRunning() && plat::threadCpuTimeUs(t->mThreadHandle, &us))
            out.push_back(ThreadTime{t->mPriority, t->mName, us});
    }
    return true;
}

unsigned CThread::StaticThread(void* self) {
    CThread* t = static_cast<CThread*>(self);
    plat::setCurrentThreadName(t->mName.c_str());
    t->run();
    // Nothing here may touch the object after this store: an owner that sees isRunning() turn
    // false may destroy it.
    t->mThreadId = 0;
    return 0;
}

bool CThread::setPriority(ThreadPriority p) {
    // Kept even if the host refuses, and applied again by the next start().
    mPriority = p;
    return plat::setThreadPriority(mThreadHandle, mapPriority(p));
}

int CThread::getPriority() {
    return plat::getThreadPriority(mThreadHandle);
}

const char* CThread::getTaskName(unsigned) {
    return "Unknown";
}

void CThread::showStackUsage() {
    std::printf("%s Stack Usage:\n", mName.c_str());
    std::printf("StackUsage Not support by OS\n");
}

void CThread::printStackTrace() {
    std::printf("%s Stack Dump:\n", mName.c_str());
    std::printf("StackTrace Not support by OS\n");
}

void CThread::printStackUsage(unsigned) {
    std::printf("StackUsage Not support by OS\n");
}
void CThread::printStackTrace(unsigned) {
    std::printf("StackTrace Not support by OS\n");
}
int CThread::getTaskIdList(int*, int) {
    return 0;
}
bool CThread::isSuspended(unsigned) {
    return false;
}

// ---- CTask --------------------------------------------------------------

CTask::CTask(const char* name, ThreadPriority priority, long options, long stackSize,
             long loopWaitMs, long startTimeoutMs, long stopTimeoutMs)
    : CThread(name ? name : "", priority, static_cast<unsigned long>(options),
              static_cast<unsigned long>(stackSize)),
      mLoopWaitMs(loopWaitMs),
      mStartTimeoutMs(startTimeoutMs),
      mStopTimeoutMs(stopTimeoutMs),
      mpStartSignal(nullptr),
      mpStopSignal(nullptr),
      mpStopEvent(new CSyncEvent(false, false, nullptr)) {}

CTask::~CTask() {
    // Stop here, while the derived parts the thread may use still exist in
    // the simplest case (a plain CTask); derived tasks stop in their own.
    CThread::stop();
    delete mpStopEvent;
}

int CTask::start(CSignalingEvent& ev) {
    ev.setTimeout(mStartTimeoutMs);
    // Stored before the thread exists, so signalStarted() at the head of run() finds it; ev must
    // outlive that call.
    mpStartSignal = &ev;
    return CThread::start();
}

void CTask::stop(CSignalingEvent& ev) {
    ev.setTimeout(mStopTimeoutMs);
    // Stored before the stop is asked, since checkStopped() may answer at once. With no thread
    // running nobody signals ev, and the caller's wait runs its time out.
    mpStopSignal = &ev;
    localStop();
}

void CTask::prepareStart() {
    mStopAsked = false;
    mpStopEvent->resetEvent();
}

void CTask::localStop() {
    // The flag must be set before the event: a loop woken first would take the stop for a wake(),
    // consume the auto-reset event and wait on.
    mStopAsked = true;
    mpStopEvent->setEvent();
}

void CTask::wake() {
    mpStopEvent->setEvent();
}

void CTask::signalStarted() {
    if (CSignalingEvent* ev = mpStartSignal.exchange(nullptr))
        ev->opIsComplete();
}

bool CTask::checkStopped(long waitMs) {
    // A timeout and a bare wake() both return false. The successful wait resets the event, so a
    // loop must leave on the first true; asking again would just wait.
    if (!mpStopEvent->lock(waitMs) || !mStopAsked)
        return false;
    if (CSignalingEvent* ev = mpStopSignal.exchange(nullptr))
        ev->opIsComplete();
    return true;
}

void CTask::run() {
    signalStarted();
    while (!checkStopped(mLoopWaitMs)) {
        std::printf("inside loop.\n");
    }
}
