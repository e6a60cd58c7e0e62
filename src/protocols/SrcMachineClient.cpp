/*
 * Turns front-end calls into queue items and runs them on one client thread. A public request such
 * as Play() builds an item with requestItem() and hands it to the driver's request(); run() then
 * makes pass after pass through popProtocolSendQItem(), which takes items off and has
 * executeProtocolSendQItem() call the matching virtual device operation. Until a connect item has
 * made makeConnection() return true, other items are taken off and dropped. The retry count, the
 * connected flag and the stop flag are atomics shared between threads, while each queue guards its
 * items with its own mutex. Renewal and connect-retry times are counted in fields and checked at
 * the end of a pass.
 */
#include "protocols/SrcMachineClient.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/Fieldinterrupt.h"

namespace {

// Fills the whole buffer with zeros first, so a null source gives an empty name and the last byte
// stays a terminator. A name of 300 characters is cut to 255.
void copyName(char* dst, const char* src) {
    std::memset(dst, 0, CClientSendQueueItem::kNameSize);
    if (src)
        std::strncpy(dst, src, CClientSendQueueItem::kNameSize - 1);
}

// Appends the machine ID's last two digits: ID 7 gives "_07", and so does 107, so the suffix alone
// does not tell such IDs apart. The modulo also keeps the suffix at three characters, well within
// the buffer. A null base leaves just the suffix.
std::string threadNameOf(const char* base, unsigned short machineID) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "_%02u", static_cast<unsigned>(machineID % 100));
    return std::string(base ? base : "") + suffix;
}

}  // namespace

CClientSendQueueItem::CClientSendQueueItem()
    : CClientSendQueueItem(kClientSendNone, " ", 0, 0, 0) {}

// The speed comes in as a whole number here; a caller that needs a fraction must set mSpeed
// afterwards, as requestItem() does.
CClientSendQueueItem::CClientSendQueueItem(eMachineClientSendEventID code, const char* name,
                                           unsigned long time, short speed, unsigned short valueA)
    : mCode(code),
      mValueA(valueA),
      mTime(time),
      mSpeed(static_cast<float>(speed)),
      mSpare(0),
      mFlag(false),
      mValueB(0),
      mPending(0) {
    copyName(mName, name);
    std::memset(mSecondName, 0, sizeof mSecondName);
}

// The queue owns this mutex and deletes it in its destructor.
CClientSendQueue::CClientSendQueue()
    : mpMutex(new CSyncMutex(false, "ProtocolSendQMutex")), mSize(0), mCounters{} {}

CClientSendQueue::~CClientSendQueue() {
    delete mpMutex;
}

// Unique items are tracked by a per-code counter that goes to 1 here and back down in scan(). The
// counter slot comes from getEventCounter(), so load-and-cue (37) shares slot 6 with load-clip:
// while a unique load-clip waits, a unique load-and-cue is dropped too. The drop is silent, and
// the caller gets no sign of it. Non-unique items, and codes outside 1 to 47, are queued without
// touching a counter.
void CClientSendQueue::push(const CClientSendQueueItem& item, bool unique) {
    CSyncLock hold(*mpMutex);
    const int counter = getEventCounter(item.mCode);
    if (unique && item.mCode > 0 && item.mCode < kCounters) {
        if (mCounters[counter] != 0)
            return;
        mCounters[counter] = 1;
    }
    mItems.push_back(item);
    mItems.back().mPending = 0;
    // Kept beside the deque so that isEmpty() and size() can answer without taking the mutex;
    // every change to mItems must update it while the lock is held.
    mSize.store(mItems.size());
}

// Returns a copy of the front item and leaves the item in place, but already lowers its code's
// counter. Call it once per item and follow it with pop(); a second scan() of the same item would
// lower the counter again. From this point a new unique item of the same code is accepted, even
// while the old one is being executed. An empty queue gives an item with code kClientSendNone.
CClientSendQueueItem CClientSendQueue::scan() {
    CSyncLock hold(*mpMutex);
    if (mItems.empty())
        return CClientSendQueueItem();
    CClientSendQueueItem copy = mItems.front();
    if (copy.mCode > 0 && copy.mCode < kCounters) {
        uint8_t& c = mCounters[getEventCounter(copy.mCode)];
        if (c != 0)
            --c;
        copy.mPending = c;
    }
    return copy;
}

// Harmless on an empty queue, which can arise when reset() runs between a scan() and its pop().
void CClientSendQueue::pop() {
    CSyncLock hold(*mpMutex);
    if (!mItems.empty())
        mItems.pop_front();
    mSize.store(mItems.size());
}

bool CClientSendQueue::isEmpty() const {
    return mSize.load() == 0;
}

std::size_t CClientSendQueue::size() const {
    return mSize.load();
}

// The counters must be cleared with the items: one left at 1 would make push() refuse that code
// although nothing of it is waiting.
void CClientSendQueue::reset() {
    CSyncLock hold(*mpMutex);
    mItems.clear();
    std::memset(mCounters, 0, sizeof mCounters);
    mSize.store(0);
}

void CClientSendQueue::lock() {
    mpMutex->lock(-1);
}

void CClientSendQueue::unlock() {
    mpMutex->unlock();
}

// mRenewAtField starts at 0, which any field count has reached, so the first renewalSchedule()
// call works out the real due time.
CSrcMachineClient::CSrcMachineClient(CProtocolOwnerIF* owner, unsigned short machineID,
                                     CProtocolDebugFlags& flags, const char* threadName,
                                     CThread::ThreadPriority priority)
    : CSrcMachineProtocolIF(owner, flags, 0),
      CTask(threadNameOf(threadName, machineID).c_str(), priority, 0, 0, 1000, 5000, 5000),
      mClientMachineID(machineID),
      mCurrentClipStatus(0),
      mRunning(false),
      mpClientMutex(new CSyncMutex(false, nullptr)),
      mSignalEvent(false, true, "ExternalMachineSignalEvent"),
      mRetryCount(0),
      mRenewAtField(0),
      mRenewResult(0),
      mConnected(false),
      mStatusPassMode(kStatusPassByFieldCount) {}

CSrcMachineClient::~CSrcMachineClient() {
    delete mpClientMutex;
}

// Narrowed to 32 bits, so the count can wrap. connectRetrySchedule() copes through a signed
// difference and renewalSchedule() through its roll-over test. Being virtual, it lets a derived
// class supply another count for all the schedules.
uint32_t CSrcMachineClient::fieldCount() const {
    return static_cast<uint32_t>(CFieldInterrupt::getFieldCount());
}

// Reads the remembered flag without looking at the stop event; pollStop() is what moves a request
// from the event into the flag.
bool CSrcMachineClient::stopRequested() const {
    return mStopAsked.load();
}

// Leaves the device marked offline with no other status bit set, and forgets any pending connect
// retry. The renewal time and the status pass mode are not touched, so they carry over when the
// thread starts again.
void CSrcMachineClient::resetClientState() {
    mRetryCount.store(0);
    mConnected.store(false);
    mConnectRetryAtField.store(0);
    mIOStatus.reset();
    mStatus = 0ul;
    mStatus.SetOffline();
    mControlQueue.reset();
    mStatusQueue.reset();
}

void CSrcMachineClient::run() {
    // A stop left over from the thread's last run is not this run's.
    mpStopEvent->resetEvent();
    mStopAsked.store(false);
    // Done before signalStarted(), so that items queued after the start is announced are not wiped
    // by the reset.
    resetClientState();
    signalStarted();
    while (true) {
        mRunning.store(true);
        // The result is ignored: a pass follows whether the event was signalled or the wait ran
        // out, so the schedules go on being checked when nothing is queued.
        mSignalEvent.lock(60);
        if (popProtocolSendQItem() != 0)
            break;
        if (pollStop(0))
            break;
        // The limit is passed at the third count without a reset in between. This test comes
        // before the bad-reply one, so a silent device is taken out of service rather than
        // renewed.
        if (mRetryCount.load() > 2) {
            if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
                mReportFacility.report(kReportError,
                                       "Source Machine Client (%u): Connection closed due to "
                                       "no response",
                                       mClientMachineID);
            if (mpSourceMachine) {
                mpSourceMachine->notifyAvailStatusChange(0);
                mpSourceMachine->ProtocolDisable();
            }
            // Spaces out repeats of this branch while the condition lasts, yet still reacts to a
            // stop request during the wait.
            if (pollStop(500))
                break;
        } else if (!mIOStatus.isClear()) {
            mRenewResult = renewconnection();
            if (mRenewResult != 0 && mDebugFlags.test(CProtocolDebugFlags::kErrors))
                mReportFacility.report(kReportError,
                                       "Source Machine Client (%u): Renew connection failed.",
                                       mClientMachineID);
            mReportFacility.report(kReportError,
                                   "Source Machine Client (%u): Connection closed due to bad "
                                   "responses",
                                   mClientMachineID);
            if (pollStop(500))
                break;
        }
    }
    if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportError, "Source Machine Client (%u): Stopping",
                               mClientMachineID);
    // The connection is taken down before the stop signal is completed, so whoever waits for the
    // stop finds it already removed. The exchange empties the pointer in the same step, so one
    // signal object is completed just once.
    removeConnection();
    mConnected.store(false);
    if (CSignalingEvent* ev = mpStopSignal.exchange(nullptr))
        ev->opIsComplete();
    mRunning.store(false);
}

// Once the event has been seen the answer is latched, and later calls return true without waiting.
// That lets a stop noticed deep inside a queue pass still end the loop in run().
bool CSrcMachineClient::pollStop(long ms) {
    if (mStopAsked.load())
        return true;
    if (mpStopEvent->lock(ms))
        mStopAsked.store(true);
    return mStopAsked.load();
}

int CSrcMachineClient::popProtocolSendQItem() {
    if (!mControlQueue.isEmpty()) {
        // The pass is bounded by the number of items present now; commands pushed while these run
        // wait for the next pass. Otherwise a steady stream of commands could keep the schedules
        // below from being reached.
        const std::size_t n = mControlQueue.size();
        for (std::size_t i = 0; i < n && mRetryCount.load() <= 2; ++i) {
            const CClientSendQueueItem item = mControlQueue.scan();
            mControlQueue.pop();
            executeProtocolSendQItem(item);
            if (pollStop(0))
                return -1;
        }
        const std::size_t now = mControlQueue.size();
        // Warns when the queue grew during the pass: going from 3 to 9 is reported with the error
        // flag on, while going from 3 to 5 also needs kDebug1.
        if (now > n && (now > 7 || mDebugFlags.test(CProtocolDebugFlags::kDebug1)) &&
            mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportWarning,
                                   "Source Machine Client (%u): %d queued control messages, "
                                   "growing queue; was %d.",
                                   mClientMachineID, static_cast<int>(now), static_cast<int>(n));
    } else if (!mStatusQueue.isEmpty()) {
        // Reached only when the pass began with no commands waiting. At least one polling item
        // runs, and the control queue is looked at again after each, so a new command waits for no
        // more than the polling operation in progress.
        while (true) {
            const CClientSendQueueItem item = mStatusQueue.scan();
            mStatusQueue.pop();
            executeProtocolSendQItem(item);
            if (pollStop(0))
                return -1;
            const eStatusPassMode mode = mStatusPassMode.load();
            const bool onePerPass =
                mode == kStatusPassOne ||
                (mode == kStatusPassByFieldCount && fieldCount() >= kStatusOnePerPassField);
            if (onePerPass || mStatusQueue.isEmpty() || !mControlQueue.isEmpty() ||
                mRetryCount.load() > 2)
                break;
        }
    }
    // Polling that falls behind is thrown away as a whole: 15 waiting items are kept, 16 or more
    // are cleared. The reset also frees the unique counters, so fresh polls can be queued straight
    // away. This check runs after command passes as well, since those serve no polling items.
    if (mStatusQueue.size() > 15) {
        const std::size_t s = mStatusQueue.size();
        // An offline device is expected to let polls pile up, so the queue is still cleared but
        // nothing is reported.
        const bool report = mDebugFlags.test(CProtocolDebugFlags::kErrors) && !mStatus.IsOffline();
        if (s >= 50 && report)
            mReportFacility.report(kReportWarning,
                                   "Source Machine Client (%u): Status queue not empty (%d).",
                                   mClientMachineID, static_cast<int>(s));
        mStatusQueue.reset();
        if (report)
            mReportFacility.report(kReportWarning,
                                   "Source Machine Client (%u): Status queue reset. Queue "
                                   "sizes: status %d, control %d.",
                                   mClientMachineID, static_cast<int>(s),
                                   static_cast<int>(mControlQueue.size()));
    }
    renewalSchedule();
    connectRetrySchedule();
    return 0;
}

// Sets the next try 600 fields plus the machine ID ahead, so clients that fail in the same field
// retry in different ones. Zero means that no retry is due, hence a sum that wraps to exactly 0 is
// stored as 1.
void CSrcMachineClient::retryConnectLater() {
    resetRetryCount();
    const uint32_t due = fieldCount() + kConnectRetryFields + mClientMachineID;
    mConnectRetryAtField.store(due != 0 ? due : 1);
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation,
                               "Source Machine Client (%u): No answer to connect, retry at (%u).",
                               mClientMachineID, static_cast<unsigned>(due));
}

// Queues a connect item once the due field is reached. With a due field of 5 just past the wrap
// and a count of 0xFFFFFFF0, the difference is -21, so it keeps waiting; a plain comparison would
// fire at once. The due time is dropped if the client has connected or is no longer open.
void CSrcMachineClient::connectRetrySchedule() {
    const uint32_t due = mConnectRetryAtField.load();
    if (due == 0)
        return;
    if (mConnected.load() || !isOpen()) {
        mConnectRetryAtField.store(0);
        return;
    }
    // Signed difference: the field count may wrap between the two.
    if (static_cast<int32_t>(fieldCount() - due) < 0)
        return;
    // Cleared before the push, so each arming leads to one try; another needs a new call to
    // retryConnectLater(). The unique push avoids a second connect item when one is already
    // waiting.
    mConnectRetryAtField.store(0);
    mControlQueue.push(CClientSendQueueItem(kClientSendConnect, "", 0, 0, 0), true);
}

// Goes to the next multiple of 43200 above f, then adds 600 fields per machine ID so that machines
// do not all fall due together. For f = 100000 and machine 3 this is 3 * 43200 + 1800 = 131400.
uint32_t CSrcMachineClient::renewDueField(uint32_t f) const {
    return (f / 43200u + 1u) * 43200u + 600u * mClientMachineID;
}

void CSrcMachineClient::renewalSchedule() {
    const uint32_t f = fieldCount();
    const uint32_t m = mClientMachineID;
    // A due time is never more than 43200 + 600 * m fields ahead of the count it was worked out
    // from, so a larger gap means the count has gone back. With machine 3 due at 131400 and the
    // count back at 50, 45050 is less than 131400 and the due time becomes 45000. Without this the
    // old due time would stand until the count climbed back to it.
    if (600u * m + f + 43200u < mRenewAtField) {
        mRenewAtField = renewDueField(f);
        if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
            mReportFacility.report(kReportInformation,
                                   "Source Machine Client (%u): field count roll-over, renew "
                                   "at (%d).",
                                   mClientMachineID, static_cast<int>(mRenewAtField));
    }
    if (f >= mRenewAtField || mRetryCount.load() > 1) {
        mRenewResult = 0;
        if (f >= mRenewAtField)
            mRenewAtField = renewDueField(f);
    }
}

void CSrcMachineClient::executeProtocolSendQItem(const CClientSendQueueItem& item) {
    // A local copy is needed because the name operations take a non-const char pointer and the
    // item comes in as const.
    CClientSendQueueItem it = item;
    // While disconnected, everything but connect and disconnect is discarded, not kept for later.
    // A disconnect still calls removeConnection(), so that operation must cope with having no
    // connection.
    if (!mConnected.load()) {
        if (it.mCode == kClientSendDisconnect)
            removeConnection();
        else if (it.mCode == kClientSendConnect)
            mConnected.store(makeConnection());
        return;
    }
    switch (it.mCode) {
        case kClientSendTimeCodeMode:
            setTimeCodeMode();
            break;
        case kClientSendPlay:
            setPlay();
            break;
        case kClientSendVariablePlay:
            // The sign picks the direction and the operation receives the magnitude: -1.5 becomes
            // setVariableRev(1.5). Zero goes to the forward operation, including the -0.0 that a
            // reverse request for speed 0 produces. Shuttle follows the same rule.
            it.mSpeed >= 0 ? setVariableFwd(it.mSpeed) : setVariableRev(-it.mSpeed);
            break;
        case kClientSendShuttle:
            it.mSpeed >= 0 ? setShuttleFwd(it.mSpeed) : setShuttleRev(-it.mSpeed);
            break;
        case kClientSendLoadClip:
            setClipToBegin(it.mName);
            break;
        case kClientSendDeleteClip:
            setClipDelete(it.mName, it.mValueA);
            break;
        case kClientSendStop:
            setStop();
            break;
        case kClientSendEject:
            setEject(it.mValueA);
            break;
        case kClientSendFastForward:
            setFastForward();
            break;
        case kClientSendRewind:
            setRewind();
            break;
        case kClientSendStepFwd:
            setStepFwd();
            break;
        case kClientSendStepRev:
            setStepRev();
            break;
        case kClientSendMarkOut:
            setClipOutTime(it.mTime);
            break;
        case kClientSendCue:
            setCue(it.mTime, false);
            break;
        case kClientSendCueToMarkIn:
            setToMarkIn(it.mTime);
            break;
        case kClientSendDisableLocal:
            setLocalMode(false);
            break;
        case kClientSendRecord:
            setRecord();
            break;
        case kClientSendLoadFolder:
            setFolder(it.mName);
            break;
        case kClientSendGetStatus:
            getStatus();
            break;
        case kClientSendGetDeviceName:
            getDeviceName();
            break;
        case kClientSendGetTimeCode:
            getTimeCode();
            break;
        case kClientSendGetCurrentClip:
            getCurrentClip();
            break;
        case kClientSendGetCurrentFolder:
            getCurrentFolder();
            break;
        case kClientSendGetClipList:
            getClipList();
            break;
        case kClientSendGetFirstClip:
            getFirstClipName();
            break;
        case kClientSendGetNextClip:
            getNextClipName();
            break;
        case kClientSendGetFolderList:
            getFolderList();
            break;
        case kClientSendGetFirstFolder:
            getFirstFolder();
            break;
        case kClientSendGetNextFolder:
            getNextFolder();
            break;
        case kClientSendGetListChanges:
            getListChanges();
            break;
        case kClientSendGetClipStatus:
            getCurrentClipStatus();
            break;
        case kClientSendGetClipData:
            getCurrentClipData();
            break;
        case kClientSendLoadAndCue:
            setClipToTime(it.mName, it.mTime, it.mFlag);
            break;
        case kClientSendLoadForRecord:
            setRecordWithData(it.mName, it.mTime);
            break;
        case kClientSendLoop:
            setLoopMode(it.mFlag);
            break;
        case kClientSendAudioMute:
            setAudioMute(it.mFlag);
            break;
        case kClientSendGangID:
            setGangID(it.mValueB);
            break;
        case kClientSendRecordDuration:
            setRecordDuration(it.mTime);
            break;
        case kClientSendDisconnect:
            removeConnection();
            mConnected.store(false);
            break;
        case kClientSendConnect:
            // A connect while already connected runs makeConnection() again, and its result
            // replaces the flag, so a failed attempt leaves the client disconnected.
            mConnected.store(makeConnection());
            break;
        default:
            break;
    }
}

// ---- requests from the front end

namespace {
// The item's constructor takes a short speed, so 0 is passed there and the float is stored
// afterwards; passing 0.5 through the constructor would cut it to 0.
CClientSendQueueItem requestItem(eMachineClientSendEventID code, const char* name = "",
                                 unsigned long time = 0, float speed = 0.0f,
                                 unsigned short value = 0, bool flag = false) {
    CClientSendQueueItem it(code, name, time, 0, value);
    it.mSpeed = speed;
    it.mFlag = flag;
    return it;
}
}  // namespace

int CSrcMachineClient::DisableLocalMode() {
    return request(requestItem(kClientSendDisableLocal));
}

int CSrcMachineClient::TimeCodeModePresetRequest() {
    return request(requestItem(kClientSendTimeCodeMode));
}

int CSrcMachineClient::Play() {
    return request(requestItem(kClientSendPlay));
}

int CSrcMachineClient::CueToTimeCode(unsigned long frames) {
    return request(requestItem(kClientSendCue, "", frames));
}

int CSrcMachineClient::CueToTimeCodeMarkIn(unsigned long frames) {
    return request(requestItem(kClientSendCueToMarkIn, "", frames));
}

int CSrcMachineClient::Stop() {
    return request(requestItem(kClientSendStop));
}

int CSrcMachineClient::Rewind() {
    return request(requestItem(kClientSendRewind));
}

int CSrcMachineClient::FastForward() {
    return request(requestItem(kClientSendFastForward));
}

int CSrcMachineClient::RequestTimeCode() {
    return request(requestItem(kClientSendGetTimeCode));
}

// The ID travels in mValueA and reaches setEject() on the client thread.
int CSrcMachineClient::Eject(unsigned short id) {
    return request(requestItem(kClientSendEject, "", 0, 0.0f, id));
}

int CSrcMachineClient::ShuttleFwd(float v) {
    return request(requestItem(kClientSendShuttle, "", 0, v));
}

// Taking the absolute value first means 2.0 and -2.0 both queue -2.0, so the caller's sign cannot
// turn a reverse request into a forward one.
int CSrcMachineClient::ShuttleRev(float v) {
    return request(requestItem(kClientSendShuttle, "", 0, -std::fabs(v)));
}

int CSrcMachineClient::VariablePlayFwd(float v) {
    return request(requestItem(kClientSendVariablePlay, "", 0, v));
}

int CSrcMachineClient::VariablePlayRev(float v) {
    return request(requestItem(kClientSendVariablePlay, "", 0, -std::fabs(v)));
}

int CSrcMachineClient::RequestStatus() {
    return request(requestItem(kClientSendGetStatus));
}

int CSrcMachineClient::RequestFirstClipName() {
    return request(requestItem(kClientSendGetFirstClip));
}

int CSrcMachineClient::RequestNextClipName() {
    return request(requestItem(kClientSendGetNextClip));
}

// The only request here that returns nothing, so the answer from request() is dropped.
void CSrcMachineClient::RequestCurrentClipStatus() {
    request(requestItem(kClientSendGetClipStatus));
}

// The name is copied into the item, cut to 255 characters, so the caller may reuse its buffer once
// this returns.
int CSrcMachineClient::LoadClipName(char* name) {
    return request(requestItem(kClientSendLoadClip, name));
}

// The drop-frame choice is carried in mFlag and comes out as the last argument of setClipToTime().
int CSrcMachineClient::LoadAndCueClipName(char* name, unsigned long frames, bool dropFrame) {
    return request(requestItem(kClientSendLoadAndCue, name, frames, 0.0f, 0, dropFrame));
}

int CSrcMachineClient::SetMarkOutTimeCode(unsigned long frames) {
    return request(requestItem(kClientSendMarkOut, "", frames));
}

int CSrcMachineClient::GetCurrentClip() {
    return request(requestItem(kClientSendGetCurrentClip));
}

int CSrcMachineClient::StepFwd() {
    return request(requestItem(kClientSendStepFwd));
}

int CSrcMachineClient::StepBkwd() {
    return request(requestItem(kClientSendStepRev));
}

bool CSrcMachineClient::setLoop(bool on) {
    request(requestItem(kClientSendLoop, "", 0, 0.0f, 0, on));
    return on;
}
