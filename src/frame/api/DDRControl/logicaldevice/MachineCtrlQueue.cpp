/*
 * Buffers machine commands in one fixed ring per suite and runs them on a thread of their own.
 * Callers on other threads insert single descriptors or whole gangs under the queue's mutex, then
 * call signal(), because inserting alone does not wake the task. A woken pass drains suite 1 and
 * then suite 2 through the executor, counts itself and pulses mSignalEvent. A gang barrier at the
 * front can hold its suite back for a limited number of passes.
 */
#include "frame/api/DDRControl/logicaldevice/MachineCtrlQueue.h"

#include <cstring>

#include "config/SrcMachineConfig.h"

CMachineCtrlQDescriptor::CMachineCtrlQDescriptor()
    : mEventID(kMachineCtrlEventNone),
      mMachineID(0),
      mRequestID(0),
      mTimeCode(0),
      mSpeed(0.0f),
      mGangCount(0),
      mFlag(false),
      mServerGangID(0),
      mClipName{' ', '\0'} {}

// Delegating first fills in the blank values, so a null or overlong name leaves the one-space clip
// name in place while the other fields are still taken.
CMachineCtrlQDescriptor::CMachineCtrlQDescriptor(eMachineCtrlEventID event, unsigned short machine,
                                                 const char* name, unsigned long timeCode,
                                                 short speed, short gangCount, bool flag,
                                                 unsigned short serverGangID,
                                                 unsigned short requestID)
    : CMachineCtrlQDescriptor() {
    mEventID = event;
    mMachineID = machine;
    setClipName(name);
    mTimeCode = timeCode;
    mSpeed = static_cast<float>(speed);
    mGangCount = gangCount;
    mFlag = flag;
    mServerGangID = serverGangID;
    mRequestID = requestID;
}

bool CMachineCtrlQDescriptor::setClipName(const char* name) {
    if (name == nullptr)
        return false;
    // strnlen reads at most kNameSize characters, so an unterminated name is not overrun. 255
    // characters fit with the terminator; 256 are refused.
    const std::size_t length = strnlen(name, kNameSize);
    if (length >= kNameSize)
        return false;
    std::memcpy(mClipName, name, length);
    mClipName[length] = '\0';
    return true;
}

// Gives a time in milliseconds. An event not listed, such as the gang barrier, gets 0, and neither
// the queue nor the task applies the time itself.
unsigned long holdOffMsForEvent(eMachineCtrlEventID event) {
    switch (event) {
        case kMachineCtrlEventServerGang:
        case kMachineCtrlEventLoadClip:
        case kMachineCtrlEventMarkOutTimeCode:
        case kMachineCtrlEventCue:
        case kMachineCtrlEventCueMarkIn:
        case kMachineCtrlEventRecord:
        case kMachineCtrlEventTimedRecord:
        case kMachineCtrlEventLoadAndCue:
        case kMachineCtrlEventLoadAndCueForRecord:
            return 1000;
        case kMachineCtrlEventPlay:
        case kMachineCtrlEventVariablePlay:
        case kMachineCtrlEventShuttle:
        case kMachineCtrlEventStop:
        case kMachineCtrlEventEjectClip:
        case kMachineCtrlEventFastForward:
        case kMachineCtrlEventRewind:
        case kMachineCtrlEventJogForward:
        case kMachineCtrlEventJogReverse:
        case kMachineCtrlEventShowEE:
        case kMachineCtrlEventLoop:
            return 500;
        default:
            return 0;
    }
}

CMachineCtrlEventsQueue::CMachineCtrlEventsQueue(const char* mutexName)
    : mQueueMutex(false, mutexName), mHead(0), mCount(0) {}

bool CMachineCtrlEventsQueue::push(const CMachineCtrlQDescriptor& descriptor) {
    CSyncLock guard(mQueueMutex);
    if (mCount == kCapacity)
        return false;
    // The free slot lies mCount past the head, wrapped: with head 510 and 3 queued, the new entry
    // goes to slot 513 % 512 = 1.
    mRing[(mHead + mCount) % kCapacity] = descriptor;
    ++mCount;
    return true;
}

bool CMachineCtrlEventsQueue::pushGang(const CMachineCtrlQDescriptor* items, std::size_t n) {
    // The upper bound keeps n within the short that carries the gang count.
    if (n == 0 || n > 0x7FFF)
        return false;
    CSyncLock guard(mQueueMutex);
    // The barrier needs a slot too. With 509 queued, a gang of 2 just fits (512), while a gang of
    // 3 is refused before anything is written.
    if (mCount + n + 1 > kCapacity)
        return false;
    CMachineCtrlQDescriptor barrier;
    barrier.mEventID = kMachineCtrlEventGang;
    barrier.mGangCount = static_cast<short>(n);
    mRing[(mHead + mCount) % kCapacity] = barrier;
    ++mCount;
    for (std::size_t i = 0; i < n; ++i) {
        mRing[(mHead + mCount) % kCapacity] = items[i];
        ++mCount;
    }
    return true;
}

// Returns a copy, so the caller can use it after pop() and without the lock. Scan and pop lock
// separately, so they refer to the same entry only while a single thread pops.
CMachineCtrlQDescriptor CMachineCtrlEventsQueue::scan() {
    CSyncLock guard(mQueueMutex);
    return mCount == 0 ? CMachineCtrlQDescriptor() : mRing[mHead];
}

void CMachineCtrlEventsQueue::pop() {
    CSyncLock guard(mQueueMutex);
    if (mCount == 0)
        return;
    mHead = (mHead + 1) % kCapacity;
    --mCount;
}

bool CMachineCtrlEventsQueue::isEmpty() {
    CSyncLock guard(mQueueMutex);
    return mCount == 0;
}

std::size_t CMachineCtrlEventsQueue::size() {
    CSyncLock guard(mQueueMutex);
    return mCount;
}

CMachineCtrlEventsQueue::eGangStatus CMachineCtrlEventsQueue::getGangStatus(
    const CMachineCtrlQDescriptor& descriptor) {
    if (descriptor.mEventID != kMachineCtrlEventGang)
        return kNotGang;
    if (descriptor.mGangCount <= 0)
        return kGangComplete;
    CSyncLock guard(mQueueMutex);
    // Assumes the barrier is still at the front and leaves it out of the count. A gang of 3 waits
    // with 3 entries queued (2 behind) and is complete with 4.
    const std::size_t behind = mCount == 0 ? 0 : mCount - 1;
    return static_cast<std::size_t>(descriptor.mGangCount) <= behind ? kGangComplete : kGangWaiting;
}

CMachineCtrlEventsTask::CMachineCtrlEventsTask(const char* name, ThreadPriority priority,
                                               CMachineCtrlExecutorIF& executor)
    : CTask(name, priority, 0, 100000, 1000, 5000, 5000),
      mExecutor(executor),
      mSyncEvent(false, false, "MachineCtrlSyncEvent"),
      mSignalEvent(false, true, "ExternalMachineSignalEvent"),
      mQueues{CMachineCtrlEventsQueue("MachineCtrlEventQMutex1"),
              CMachineCtrlEventsQueue("MachineCtrlEventQMutex2")},
      mBarrierPasses{0, 0},
      mPasses(0) {}

CMachineCtrlEventsTask::~CMachineCtrlEventsTask() {
    // Stopped in the body because the queues and events that run() uses are destroyed right after
    // it.
    CThread::stop();
}

void CMachineCtrlEventsTask::signal() {
    mSyncEvent.setEvent();
}

bool CMachineCtrlEventsTask::insertEventstoMachineCtrlQ(const CMachineCtrlQDescriptor& descriptor,
                                                        SuiteIDType suite) {
    CMachineCtrlEventsQueue* queue = getMachineCtrlEventsQ(suite);
    return queue != nullptr && queue->push(descriptor);
}

bool CMachineCtrlEventsTask::insertGangToMachineCtrlQ(const CMachineCtrlQDescriptor* items,
                                                      std::size_t n, SuiteIDType suite) {
    CMachineCtrlEventsQueue* queue = getMachineCtrlEventsQ(suite);
    return queue != nullptr && queue->pushGang(items, n);
}

CMachineCtrlEventsQueue* CMachineCtrlEventsTask::getMachineCtrlEventsQ(SuiteIDType suite) {
    if (suite == kSuite1)
        return &mQueues[0];
    if (suite == kSuite2)
        return &mQueues[1];
    return nullptr;
}

void CMachineCtrlEventsTask::purgeSuite(unsigned index) {
    CMachineCtrlEventsQueue& queue = mQueues[index];
    const SuiteIDType suite = index == 0 ? kSuite1 : kSuite2;
    while (!queue.isEmpty()) {
        const CMachineCtrlQDescriptor descriptor = queue.scan();
        // A waiting barrier ends this suite's pass on its first and second look; on the third the
        // count reaches kGangBarrierPasses and the barrier is popped although its gang is short.
        // Any pop resets the count, so the next barrier starts afresh.
        if (queue.getGangStatus(descriptor) == CMachineCtrlEventsQueue::kGangWaiting &&
            ++mBarrierPasses[index] < CMachineCtrlEventsQueue::kGangBarrierPasses)
            return;
        mBarrierPasses[index] = 0;
        queue.pop();
        // A barrier built by pushGang has machine 0, so it is popped but not executed; other
        // machine numbers out of range are dropped the same way. The executor runs with no queue
        // lock held, and a command it queues for this suite runs in the same pass.
        if (descriptor.mMachineID >= 1 && descriptor.mMachineID <= CSrcMachineConfig::kNumMachines)
            mExecutor.executeMachineCtrlEvents(descriptor, suite);
    }
}

void CMachineCtrlEventsTask::purgeMachineCtrlEventsQ() {
    purgeSuite(0);
    purgeSuite(1);
    ++mPasses;
    mSignalEvent.pulseEvent();
}

void CMachineCtrlEventsTask::run() {
    signalStarted();
    for (;;) {
        const bool woken = mSyncEvent.lock(mLoopWaitMs);
        // Checked before the purge, so a wake-up caused by stopping starts no further pass. A
        // timeout only comes round to this check again.
        if (checkStopped(0))
            return;
        if (woken)
            purgeMachineCtrlEventsQ();
    }
}

void CMachineCtrlEventsTask::localStop() {
    CTask::localStop();
    // Wakes a run() blocked on the event, so it need not sit out mLoopWaitMs before it notices the
    // stop.
    mSyncEvent.setEvent();
}
