/*
 * Carries out queued machine selections on a thread of its own. The request methods push a
 * descriptor and signal the wake-up event; run() waits on that event and drain() performs the
 * entries on the manager, front first. The queue mutex guards the deque alone, so callers can go
 * on queueing while a slow selection is under way.
 */
#include "frame/api/DDRControl/panelmgr/DeviceSelectionTask.h"

#include <string>

#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"
#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "platform/Time.h"

namespace {

// The lock's name carries the surface only: both suites' tasks of one
// surface share it.
std::string queueMutexName(int surface) {
    return "DeviceSelectionQMutex" + std::to_string(surface);
}

}  // namespace

CDeviceSelectionTask::CDeviceSelectionTask(CMachineControlPanelManager* manager, int surface,
                                           const char* name, ThreadPriority priority, long options,
                                           long stackSize, long loopWaitMs, long startTimeoutMs,
                                           long stopTimeoutMs)
    : CTask(name, priority, options, stackSize, loopWaitMs, startTimeoutMs, stopTimeoutMs),
      mpManager(manager),
      mSurface(surface),
      mWakeUp(false, false, nullptr),
      mQMutex(false, queueMutexName(surface).c_str()) {}

CDeviceSelectionTask::~CDeviceSelectionTask() {
    // Stopped here, while the queue, event and mutex that run() uses still exist. Requests not yet
    // performed are lost with the queue.
    CThread::stop();
}

void CDeviceSelectionTask::queue(const CDeviceSelectionQDescriptor& descriptor) {
    pushQ(descriptor);
    // Signalled after the push, so that the woken thread finds the entry.
    mWakeUp.setEvent();
}

bool CDeviceSelectionTask::setCurrentSelection(unsigned short machine, unsigned short mapper) {
    // True means queued, not selected. Neither number is checked here.
    queue({CDeviceSelectionQDescriptor::kSet, machine, mapper});
    return true;
}

bool CDeviceSelectionTask::clearCurrentSelection(unsigned short mapper) {
    queue({CDeviceSelectionQDescriptor::kClear, 0, mapper});
    return true;
}

bool CDeviceSelectionTask::nextCurrentSelection(unsigned short mapper) {
    queue({CDeviceSelectionQDescriptor::kNext, 0, mapper});
    return true;
}

bool CDeviceSelectionTask::prevCurrentSelection(unsigned short mapper) {
    queue({CDeviceSelectionQDescriptor::kPrevious, 0, mapper});
    return true;
}

void CDeviceSelectionTask::pushQ(const CDeviceSelectionQDescriptor& descriptor) {
    CSyncLock guard(mQMutex);
    mQueue.push_back(descriptor);
}

CDeviceSelectionQDescriptor CDeviceSelectionTask::scanQ() {
    CSyncLock guard(mQMutex);
    // The all-zero descriptor also reads as kClear for mapper 0, so a caller must test isQEmpty()
    // first, as drain() does.
    return mQueue.empty() ? CDeviceSelectionQDescriptor{} : mQueue.front();
}

void CDeviceSelectionTask::popQ() {
    CSyncLock guard(mQMutex);
    if (!mQueue.empty())
        mQueue.pop_front();
}

bool CDeviceSelectionTask::isQEmpty() {
    CSyncLock guard(mQMutex);
    return mQueue.empty();
}

// The entry stays at the front while it is performed; the queue lock is
// never held meanwhile, so the manager's lock comes after no queue lock.
void CDeviceSelectionTask::drain() {
    bool any = false;
    while (!isQEmpty()) {
        // The test, the copy and the pop each take the lock separately. That works as long as only
        // this task pops: a second popper in between would make popQ() drop an entry nobody
        // performed.
        const CDeviceSelectionQDescriptor d = scanQ();
        if (mpManager) {
            switch (d.mKind) {
                case CDeviceSelectionQDescriptor::kSet:
                    mpManager->setCurrentSelectionEx(d.mMachine, d.mMapper);
                    break;
                case CDeviceSelectionQDescriptor::kClear:
                    mpManager->clearCurrentSelectionEx(d.mMapper);
                    break;
                case CDeviceSelectionQDescriptor::kNext:
                    mpManager->nextCurrentSelectionEx(d.mMapper);
                    break;
                case CDeviceSelectionQDescriptor::kPrevious:
                    mpManager->prevCurrentSelectionEx(d.mMapper);
                    break;
                default:
                    break;
            }
        }
        // Popped even without a manager, or the loop would never end.
        popQ();
        any = true;
    }
    // Three requests found in one drain count as one pass; a wake-up that finds the queue empty
    // counts as none.
    if (any)
        mPasses.fetch_add(1);
}

void CDeviceSelectionTask::run() {
    signalStarted();
    bool lastWaitFailed = false;
    for (;;) {
        const bool woken = mWakeUp.lock(-1);
        // Tested before draining, because localStop() wakes the thread through the same event as a
        // request does.
        if (checkStopped(0))
            return;
        if (!woken) {
            // Reported once per run of failures; the requests stay queued.
            if (!lastWaitFailed && dbout && dbout->isEnabled(kDbgAbnormal, kSeverityError))
                dbout->report(kDbgAbnormal, kSeverityError,
                              "frame/api/DDRControl/logicaldevice/DeviceSelectionTask", 110,
                              "Selection Task synchronization event lock failed.");
            lastWaitFailed = true;
            // Keeps the loop from spinning if the wait goes on failing at once.
            plat::sleepMs(100);
            continue;
        }
        lastWaitFailed = false;
        drain();
    }
}

void CDeviceSelectionTask::localStop() {
    CTask::localStop();
    // Signalled after the base call: a thread woken before the stop was noted would pass
    // checkStopped() and wait again.
    mWakeUp.setEvent();
}
