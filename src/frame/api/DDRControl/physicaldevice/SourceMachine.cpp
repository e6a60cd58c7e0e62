/*
 * Runs one external source device through a protocol driver and keeps the clip and folder lists it
 * reports. Transport commands go straight to the driver under the protocol mutex, while opens,
 * list requests and status polls wait in a fifo that the receive task empties one request per
 * pass. The driver answers through the notify methods, which update the lists, tell the sink and
 * move the refresh state machine on. open() builds the driver and starts the task; close() stops
 * the task before it deletes the driver, because the task uses the driver without holding the
 * mutex.
 */
#include "frame/api/DDRControl/physicaldevice/SourceMachine.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "config/SrcMachineConfig.h"
#include "core/Agent.h"
#include "core/FeatureBase.h"
#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "platform/Time.h"
#include "protocols/AMPEthernetClient.h"
#include "protocols/AMPProtocol.h"
#include "protocols/BVWProtocol.h"
#include "protocols/OdeticsProtocol.h"
#include "protocols/VDCPProtocol.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/ReportLine.h"
#include "runtime/SecFrames.h"

using namespace machine_protocol;

namespace {

uint32_t fieldNow() {
    // Cut to 32 bits, so the value can wrap; isConnectionRetryTime() allows for a count that has
    // gone backwards.
    return static_cast<uint32_t>(CFieldInterrupt::getFieldCount());
}

bool isEthernet(short type) {
    return type == kAmpEthernet || type == kVdcpEthernet;
}

// The frame's video standard: its 60-field rates are 59.94 Hz.
double frameVideoRateHz() {
    return CSecFrames::getLineRate() == 50 ? 50.0 : 59.94;
}

bool srcMachRxEnabled() {
    // dbout may be null, so callers test this before they report through it.
    return dbout && dbout->isEnabled(kDbgSrcMachRx, kSeverityInfo);
}

std::string threadName(unsigned short machineID) {
    char text[32];
    // The modulo keeps the number to two digits, so machine 7 gives SrcMachineSend_07 and machine
    // 142 would give SrcMachineSend_42.
    std::snprintf(text, sizeof text, "SrcMachineSend_%02u", static_cast<unsigned>(machineID % 100));
    return text;
}

// The physical machine's operations without arguments, by name.
struct NamedOperation {
    const char* name;
    // The signature has no arguments and returns int, which is why the two void refresh calls are
    // matched separately in command().
    int (CSourceMachine::*call)();
};
// playClip and record are overloaded, and the casts pick the forms without arguments. command()
// searches this table by exact, case-sensitive name.
const NamedOperation kNamedOperations[] = {
    {"playClip", static_cast<int (CSourceMachine::*)()>(&CSourceMachine::playClip)},
    {"stopClip", &CSourceMachine::stopClip},
    {"fastForward", &CSourceMachine::fastForward},
    {"rewind", &CSourceMachine::rewind},
    {"jogForward", &CSourceMachine::jogForward},
    {"jogReverse", &CSourceMachine::jogReverse},
    {"record", static_cast<int (CSourceMachine::*)()>(&CSourceMachine::record)},
    {"LockDevice", &CSourceMachine::LockDevice},
    {"UnlockDevice", &CSourceMachine::UnlockDevice},
};

}  // namespace

// ---- the receive task ---------------------------------------------------------

CSourceMachine::CMsgRecvTask::CMsgRecvTask(unsigned short machineID)
    : CTask(threadName(machineID).c_str(), 1, 0, 0, 1000, 5000, 5000),
      mMachineID(machineID),
      mOfflinePasses(0),
      mSignalEvent(false, true, "ExternalMachineSignalEvent"),
      mFifo{},
      mFifoHead(0),
      mFifoCount(0),
      mProtocolType(9),
      mpProtocol(nullptr),
      mpSourceMachine(nullptr),
      mRefreshState(kRefreshIdle),
      mNextRefreshState(kRefreshIdle),
      mStateTimeout(0),
      mLastRetryField(0),
      mHoldOffPasses(0),
      mIssuedSteps(0),
      mPollCountdown(25),
      mTaskStopMs(0.0) {}

CSourceMachine::CMsgRecvTask::~CMsgRecvTask() {
    // The fifo, locks and event are destroyed after this body, so the thread that uses them has to
    // be ended here first.
    CThread::stop();
}

// Owner, driver and type are stored before the thread starts, because run() reads them from its
// first pass on.
int CSourceMachine::CMsgRecvTask::start(CSourceMachine* owner, CSrcMachineProtocolIF* protocol,
                                        short protocolType, CSignalingEvent& ev) {
    mpSourceMachine.store(owner);
    mpProtocol.store(protocol);
    mProtocolType = protocolType;
    return CTask::start(ev);
}

void CSourceMachine::CMsgRecvTask::stop(CSignalingEvent& ev) {
    // Started on the caller's thread and stopped in run() when the task notices the stop, so
    // getStopTime() gives the task's reaction time.
    mTaskStopTimer.start();
    CTask::stop(ev);
}

// Adds a request at the tail of the ring. The new request is queued in both cases: false means
// that the fifo was full and that waiting requests were dropped to make room, not that this one
// was refused.
bool CSourceMachine::CMsgRecvTask::pushCommand(eRequest request) {
    std::lock_guard<std::mutex> hold(mFifoLock);
    if (mFifoCount < kFifoEntries) {
        // The tail is head plus count, modulo the size. With the head on the last entry and one
        // request waiting, the next one goes to entry 0.
        mFifo[(mFifoHead + mFifoCount++) % kFifoEntries] = request;
        return true;
    }
    // Full: the waiting requests give way, but an open or a disable is what
    // brings the machine back or takes it out, so those stay (once each).
    bool open = false;
    bool disable = false;
    for (std::size_t i = 0; i < mFifoCount; ++i) {
        const uint32_t r = mFifo[(mFifoHead + i) % kFifoEntries];
        open |= r == kRequestProtocolOpen;
        disable |= r == kRequestProtocolDisable;
    }
    mFifoHead = 0;
    mFifoCount = 0;
    if (disable)
        mFifo[mFifoCount++] = kRequestProtocolDisable;
    if (open)
        mFifo[mFifoCount++] = kRequestProtocolOpen;
    // The request that found the fifo full goes in last, behind any disable and open that were
    // kept.
    mFifo[mFifoCount++] = request;
    return false;
}

// An empty fifo answers kRequestNone, which handle() turns into a polling pass. Polling therefore
// happens just in passes that have no command to run.
CSourceMachine::eRequest CSourceMachine::CMsgRecvTask::popCommand() {
    std::lock_guard<std::mutex> hold(mFifoLock);
    if (mFifoCount == 0)
        return kRequestNone;
    const uint32_t r = mFifo[mFifoHead];
    mFifoHead = (mFifoHead + 1) % kFifoEntries;
    --mFifoCount;
    return static_cast<eRequest>(r);
}

std::size_t CSourceMachine::CMsgRecvTask::pendingCommands() const {
    std::lock_guard<std::mutex> hold(mFifoLock);
    return mFifoCount;
}

void CSourceMachine::CMsgRecvTask::resetCommandQ() {
    std::lock_guard<std::mutex> hold(mFifoLock);
    mFifoHead = 0;
    mFifoCount = 0;
}

std::list<std::string> CSourceMachine::CMsgRecvTask::getFolderList() const {
    // The list is returned as a copy made under the lock, so the caller can walk it while the task
    // appends more names.
    std::lock_guard<std::mutex> hold(mFolderLock);
    return mFolderList;
}

void CSourceMachine::CMsgRecvTask::clearFolderList() {
    std::lock_guard<std::mutex> hold(mFolderLock);
    mFolderList.clear();
}

void CSourceMachine::CMsgRecvTask::appendFolderList(const std::list<std::string>& names) {
    std::lock_guard<std::mutex> hold(mFolderLock);
    mFolderList.insert(mFolderList.end(), names.begin(), names.end());
}

void CSourceMachine::CMsgRecvTask::holdOffStatusRequests(unsigned long ms) {
    if (ms == 0)
        return;
    if (CSourceMachine* owner = mpSourceMachine.load())
        owner->mHoldOff.store(true);
    // Milliseconds become task passes, counted as 40 ms each and rounded up: 1 ms gives 1 pass,
    // 100 ms gives 139 / 40 = 3. pass() counts them down and clears the owner's flag at the end.
    const uint32_t passes = static_cast<uint32_t>((ms + 39) / 40);
    uint32_t current = mHoldOffPasses.load();
    // Never shortens a hold-off that is running.
    while (current < passes && !mHoldOffPasses.compare_exchange_weak(current, passes)) {
    }
}

void CSourceMachine::CMsgRecvTask::resetRefreshStateMachine() {
    // The lock is recursive because nextRefreshState() and refreshStateMachine() call this while
    // they hold it.
    std::lock_guard<std::recursive_mutex> hold(mRefreshLock);
    mRefreshState.store(kRefreshIdle);
    mNextRefreshState.store(kRefreshIdle);
    mStateTimeout.store(0);
}

// Records that a refresh step has finished and chooses the one after it: folder list, current
// folder, clip list, current clip. It sets just the next state; refreshStateMachine() enters it
// and sends the request on a later polling pass.
bool CSourceMachine::CMsgRecvTask::nextRefreshState(int finished) {
    std::lock_guard<std::recursive_mutex> hold(mRefreshLock);
    // An answer that doesn't belong to the running step, such as one that arrives after its
    // timeout, puts the machine back to idle instead of skipping a step.
    if (finished != mRefreshState.load()) {
        resetRefreshStateMachine();
        return false;
    }
    switch (finished) {
        case kRefreshIdle:
            mNextRefreshState.store(kRefreshFolderList);
            break;
        case kRefreshFolderList:
            mNextRefreshState.store(kRefreshCurrentFolder);
            break;
        case kRefreshCurrentFolder:
            mNextRefreshState.store(kRefreshClipList);
            break;
        case kRefreshClipList:
            mNextRefreshState.store(kRefreshCurrentClip);
            break;
        default:
            resetRefreshStateMachine();
            break;
    }
    return true;
}

// Starts the wait of the current step again. notify() calls it for each clip name, so a long list
// doesn't time out as long as names keep coming.
void CSourceMachine::CMsgRecvTask::resetStateTimoutTimer() {
    std::lock_guard<std::recursive_mutex> hold(mRefreshLock);
    const int s = mRefreshState.load();
    // Counted in polling passes, not milliseconds. At the 40 ms per pass that the hold-off
    // assumes, 750 passes are about 30 seconds and 250 about 10. States that don't wait get 0.
    mStateTimeout.store(s == kRefreshFolderList || s == kRefreshClipList ? 750
                        : s == kRefreshCurrentFolder                     ? 250
                                                                         : 0);
}

// Does one step of the list refresh and returns true only when it sent a request in this call.
// While a step waits for its answer, each call counts the timeout down by one and returns false;
// when idle it resets and returns false.
bool CSourceMachine::CMsgRecvTask::refreshStateMachine() {
    CSourceMachine* owner = mpSourceMachine.load();
    CSrcMachineProtocolIF* protocol = mpProtocol.load();
    int next;
    {
        std::lock_guard<std::recursive_mutex> hold(mRefreshLock);
        // Next equal to current means that no answer has moved the step on yet. Idle also has them
        // equal, but its timeout is 0, so it falls through to the reset below.
        if (mNextRefreshState.load() == mRefreshState.load() && mStateTimeout.load() != 0) {
            // fetch_sub returns the value before the subtraction, so 1 means that the count has
            // just reached 0. The step is then treated as finished and the refresh goes on with
            // the next one, so a device that leaves one request unanswered still gets the others.
            if (mStateTimeout.fetch_sub(1) == 1) {
                if (owner)
                    owner->mReportFacility.report(
                        kReportWarning, "Source Machine (%u): refresh state (%d) timeout.",
                        mMachineID, mRefreshState.load());
                nextRefreshState(mRefreshState.load());
            }
            return false;
        }
        next = mNextRefreshState.load();
        switch (next) {
            case kRefreshFolderList:
            case kRefreshClipList:
                mStateTimeout.store(750);
                mRefreshState.store(next);
                break;
            case kRefreshCurrentFolder:
                mStateTimeout.store(250);
                mRefreshState.store(next);
                break;
            case kRefreshCurrentClip:
                break;
            default:
                resetRefreshStateMachine();
                return false;
        }
    }
    // The calls out take no refresh lock: the driver may answer at once.
    switch (next) {
        case kRefreshFolderList:
            if (owner)
                owner->refreshFolderList();
            break;
        case kRefreshClipList:
            if (owner)
                owner->refreshClipList();
            break;
        case kRefreshCurrentFolder:
            if (protocol)
                protocol->GetCurrentWorkingFolderRequest();
            // This step doesn't wait for the folder name to come back. It is marked finished at
            // once, and the clip list is requested on the next polling pass.
            nextRefreshState(kRefreshCurrentFolder);
            break;
        case kRefreshCurrentClip:
            if (protocol)
                protocol->GetCurrentClip();
            // The last step ends the refresh here, without waiting for the clip name.
            resetRefreshStateMachine();
            break;
        default:
            break;
    }
    return true;
}

// Decides whether a closed Ethernet connection may be tried again, and notes the time when it may.
// The first call after construction answers true, because no attempt has been noted yet.
bool CSourceMachine::CMsgRecvTask::isConnectionRetryTime() {
    const uint32_t f = fieldNow();
    const uint32_t last = mLastRetryField.load();
    // A last try later than now means that the field count has restarted or wrapped. The
    // difference below would then be a huge unsigned number, so this case is settled first.
    if (last == 0 || last > f) {
        mLastRetryField.store(f);
        return true;
    }
    // Adding the machine ID spreads the retries: machine 5 waits two fields longer than machine 3,
    // so machines that dropped out together don't all reconnect in the same field.
    if (f - last < kConnectionRetryTime + mMachineID)
        return false;
    mLastRetryField.store(f);
    return true;
}

bool CSourceMachine::CMsgRecvTask::isOpen() const {
    CSrcMachineProtocolIF* p = mpProtocol.load();
    return p && p->isOpen();
}

// Runs on the task thread. Except for an open, pass() calls it with an open driver only, so the
// request cases don't check the connection themselves.
void CSourceMachine::CMsgRecvTask::handle(eRequest request) {
    CSourceMachine* owner = mpSourceMachine.load();
    CSrcMachineProtocolIF* p = mpProtocol.load();
    if (!owner || !p)
        return;
    switch (request) {
        case kRequestProtocolDisable:
            owner->closeProtocol();
            // A driver closed on request counts as just tried, so the Ethernet retry in pass()
            // waits its full interval before it reconnects.
            mLastRetryField.store(fieldNow());
            break;
        case kRequestProtocolOpen: {
            CDeltaTime t;
            t.start();
            owner->openProtocol();
            t.stop();
            if (t.mSecs() >= kProtocolTimingThresholdmSecs)
                reportLine(kReportInformation, "Source Machine (%u): Open time %5.3f msec.\n",
                           mMachineID, static_cast<double>(t.mSecs()));
            // A refresh can start only from idle. reOpenProtocol() queues its refresh behind the
            // open, and this reset makes sure that it finds the machine idle, whatever the old
            // connection left unfinished.
            resetRefreshStateMachine();
            break;
        }
        case kRequestRefresh:
            // With the step count at 0, the first step of a refresh also lets the regular poll
            // through; see the modulo in pollingPass().
            mIssuedSteps.store(0);
            nextRefreshState(kRefreshIdle);
            pollingPass();
            break;
        case kRequestFirstClip:
            p->RequestFirstClipName();
            break;
        case kRequestNextClip:
            p->RequestNextClipName();
            break;
        case kRequestCurrentClip:
            p->GetCurrentClip();
            break;
        case kRequestCurrentFolder:
            p->GetCurrentWorkingFolderRequest();
            break;
        case kRequestFirstFolder:
            // The answers are appended to the list, so the old names have to go before the first
            // folder is asked for.
            clearFolderList();
            p->GetFirstFolderRequest();
            break;
        case kRequestNextFolder:
            p->GetNextFolderRequest();
            break;
        case kRequestLocalDisable:
            p->DisableLocalMode();
            break;
        case kRequestTimeCodeMode:
            p->TimeCodeModePresetRequest();
            break;
        default:
            pollingPass();
            break;
    }
}

// Advances the list refresh and then sends at most one regular status request, chosen by a
// countdown from 25 to 1, so the queries are spread over the passes and don't crowd the line.
void CSourceMachine::CMsgRecvTask::pollingPass() {
    CSrcMachineProtocolIF* p = mpProtocol.load();
    if (!p)
        return;
    if (refreshStateMachine()) {
        // A pass that sent a refresh request skips the regular poll, except for steps 0, 16, 32
        // and so on. A complete refresh sends four steps, so its first one polls as well and the
        // other three don't.
        if (mIssuedSteps.fetch_add(1) % 16 != 0)
            return;
    }
    // A hold-off stops the regular polls and leaves the countdown where it is. Refresh steps above
    // still go out.
    if (mHoldOffPasses.load() != 0)
        return;
    const uint32_t c = mPollCountdown;
    mPollCountdown = c == 1 ? 25 : c - 1;
    const bool offline = p->GetStatus().IsOffline();
    // One round of 25 passes asks for status at 24 and 12, for list changes at 16 on AMP over
    // Ethernet, for the clip status at 20 and for the time code on the 13 odd counts. An offline
    // device isn't asked for clip status or time code, but the status requests go on, so its
    // return is noticed.
    if (c == 12 || c == 24)
        p->RequestStatus();
    else if (c == 16 && mProtocolType == kAmpEthernet)
        p->RequestListChanges();
    else if (c == 20 && !offline)
        p->RequestCurrentClipStatus();
    else if ((c & 1) && !offline)
        p->RequestTimeCode();
}

void CSourceMachine::CMsgRecvTask::pass(eRequest request) {
    const bool open = isOpen();
    // While the driver is closed, an open is the one request that gets through. Others taken from
    // the fifo in that time are dropped, not kept for later.
    if (open || request == kRequestProtocolOpen) {
        handle(request);
        mOfflinePasses.store(0);
    } else {
        CSourceMachine* owner = mpSourceMachine.load();
        // The count is 0 just in the first pass off line, so the warning comes once and not with
        // each pass.
        if (mOfflinePasses.load() == 0 && owner && mpProtocol.load() &&
            owner->mDebugFlags.test(CProtocolDebugFlags::kErrors))
            owner->mReportFacility.report(kReportWarning, "Source Machine (%u): Is off line.",
                                          mMachineID);
        const uint16_t n = mOfflinePasses.load();
        // The count goes from 3600 back to 1 and not to 0, because 0 would bring the off-line
        // warning again.
        mOfflinePasses.store(n >= 3600 ? 1 : n + 1);
        // Only Ethernet connections are retried here, and only while the machine is enabled. A
        // serial machine waits for someone to call open() or ProtocolOpen().
        if (owner && owner->mIsEnabled.load() && isEthernet(mProtocolType) &&
            isConnectionRetryTime()) {
            // Quiet retries: the first failure has been reported.
            owner->mDebugFlags.clear(CProtocolDebugFlags::kErrors);
            // This queues the open and the requests after it; the next passes carry them out. The
            // open sets mOfflinePasses to 0 even if it fails, which is why the error flag has to
            // be off to keep the retries quiet.
            owner->reOpenProtocol();
        }
    }
    // Hold-off passes count down whether the driver is open or not. fetch_sub returning 1 marks
    // the last one, and the owner may then report transport modes again.
    if (mHoldOffPasses.load() != 0 && mHoldOffPasses.fetch_sub(1) == 1) {
        if (CSourceMachine* owner = mpSourceMachine.load())
            owner->mHoldOff.store(false);
    }
}

void CSourceMachine::CMsgRecvTask::run() {
    // open() is blocked until this signal, so it comes before anything that waits.
    signalStarted();
    mOfflinePasses.store(0);
    if (checkStopped(1000)) {
        resetRefreshStateMachine();
        return;
    }
    while (true) {
        if (!mSignalEvent.lock(60))
            plat::sleepMs(1);
        if (checkStopped(0)) {
            mTaskStopTimer.stop();
            mTaskStopMs.store(static_cast<double>(mTaskStopTimer.mSecs()));
            resetRefreshStateMachine();
            return;
        }
        // One request per pass: the open, local disable, time code mode and refresh that a reopen
        // queues need four passes.
        pass(popCommand());
    }
}

// ---- the front end -----------------------------------------------------------------

CSourceMachine::CSourceMachine(unsigned short machineID, const std::string& name,
                               const std::string& channel, short protocol, short attributes,
                               short serverType)
    : mDebugFlags(CProtocolDebugFlags(1ul << CProtocolDebugFlags::kErrors).bits()),
      mpSink(nullptr),
      mProtocolType(protocol),
      mProtocolAttributes(attributes),
      mServerType(serverType),
      mpProtocol(nullptr),
      mRecvTask(machineID),
      mName(name),
      mChannelText(channel),
      mIPAddress(0),
      mMachineID(machineID),
      mLastTransportMode(0),
      mTimecodeMode(4),
      mCurrentTimeCode(0),
      mIsOpen(false),
      mIsEnabled(false),
      mHoldOff(false),
      mTimeCodeCountdown(0),
      mHoldOffMs(0),
      mMutexName(name + "ProtocolMutex"),
      mReportFacility(nullptr),
      mLastCommand(""),
      mCommands(0),
      mUnbound(true) {}

// The private constructor sets everything up unbound and this one then binds the sink. Null names
// become empty strings.
CSourceMachine::CSourceMachine(CMachineStatusIF* sink, unsigned short machineID, const char* name,
                               const char* channelText, short protocolType, short attributes,
                               short serverType)
    : CSourceMachine(machineID, name ? name : "", channelText ? channelText : "", protocolType,
                     attributes, serverType) {
    mpSink.store(sink);
    // Cleared even if the sink is null. Such a machine fails in open(), whereas an unbound one
    // opens without a driver and records its commands.
    mUnbound = false;
}

CSourceMachine::CSourceMachine(CMachineStatusIF* sink, unsigned short machineID, const char* name,
                               const char* channelText, const char* serverText,
                               unsigned long address, unsigned long timecodeMode,
                               short protocolType, short attributes, short serverType)
    : CSourceMachine(sink, machineID, name, channelText, protocolType, attributes, serverType) {
    // Must come before open(), since makeProtocol() hands the address and time code mode to the
    // driver when it builds it.
    setServer(serverText, address, timecodeMode);
}

CSourceMachine::~CSourceMachine() {
    // close() still reports to the sink, so the sink has to outlive this object.
    close();
}

// Stores the values for the next driver that is built. A driver that already exists isn't told, so
// a change takes effect after close() and open().
void CSourceMachine::setServer(const char* serverText, unsigned long address,
                               unsigned long timecodeMode) {
    mServerText = serverText ? serverText : "";
    mIPAddress = address;
    mTimecodeMode = timecodeMode;
}

unsigned short CSourceMachine::getMachineID() const {
    // The stub form answered its own ID; keep that when no driver exists.
    CSrcMachineProtocolIF* p = mpProtocol.load();
    return p ? p->getMachineID() : mMachineID;
}

// A negative time waits without limit, any other for at most that many milliseconds. The comma
// expression makes the unlimited wait count as success. Call unlock() only after true; the mutex
// is recursive, so each successful lock needs its own unlock.
bool CSourceMachine::lock(long ms) const {
    const bool ok = ms < 0 ? (mProtocolMutex.lock(), true)
                           : mProtocolMutex.try_lock_for(std::chrono::milliseconds(ms));
    if (!ok)
        mReportFacility.report(kReportWarning, "Source Machine (%u): Unable to lock mutex '%s'.",
                               mMachineID, mMutexName.c_str());
    return ok;
}

void CSourceMachine::unlock() const {
    mProtocolMutex.unlock();
}

// Builds the driver for the configured type, not yet opened. The caller owns it: open() stores it
// in mpProtocol and closeDriver() deletes it. An unknown type gives null, which makes open() fail.
CSrcMachineProtocolIF* CSourceMachine::makeProtocol() {
    switch (mProtocolType) {
        case kVdcpEthernet: {
            auto* d = new CVDCPProtocol(this, mDebugFlags, mMachineID, mName.c_str(),
                                        mChannelText.c_str(), mIPAddress, mTimecodeMode,
                                        mProtocolAttributes, mServerType);
            d->setVideoRate(frameVideoRateHz());
            return d;
        }
        case kVdcpSerial: {
            auto* d = new CVDCPProtocol(this, mDebugFlags, mMachineID, mName.c_str(),
                                        mChannelText.c_str(), mProtocolAttributes, mServerType);
            d->setVideoRate(frameVideoRateHz());
            return d;
        }
        case kAmpEthernet: {
            auto* d = new CAMPEthernetClient(this, mMachineID, mName.c_str(), mChannelText.c_str(),
                                             "", mIPAddress, mTimecodeMode, mDebugFlags);
            return d;
        }
        case kAmpSerial:
            return new CAMPProtocol(this, mDebugFlags, mMachineID, mChannelText.c_str());
        case kBvw:
            return new CBVWProtocol(this, mDebugFlags, mMachineID);
        case kOdetics:
            return new COdeticsProtocol(this, mDebugFlags, mMachineID);
        default:
            return nullptr;
    }
}

// True means that the driver exists and its opening has been queued, not that the device has
// answered; isOpen() tells that later. When a driver is already there, neither it nor the task is
// built again and the open is just queued once more.
bool CSourceMachine::open() {
    CMachineStatusIF* sink = mpSink.load();
    if (!sink) {
        // Built unbound by the physical machine: it only records what it is
        // asked to do until a logical machine binds it.
        if (!mUnbound)
            return false;
        mIsOpen.store(true);
        mIsEnabled.store(true);
        return true;
    }
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    mOpenTimer.start();
    if (!mpProtocol.load()) {
        CSrcMachineProtocolIF* p = makeProtocol();
        if (!p) {
            mOpenTimer.stop();
            return false;
        }
        mpProtocol.store(p);
        // A serial driver can't work without a port and its parameters, and port number -1 stands
        // for none. Ethernet types use the stored address instead and skip the check.
        if (!isEthernet(mProtocolType) &&
            (sink->getPortNumber() == -1 || sink->getSerialPortParams() == nullptr)) {
            mOpenTimer.stop();
            return false;
        }
        CSignalingEvent started;
        if (mRecvTask.start(this, p, mProtocolType, started) == 0 ||
            !started.blockUntilComplete()) {
            mReportFacility.report(kReportError,
                                   "Source Machine (%u): Timecode Sense could not be started!",
                                   mMachineID);
            mOpenTimer.stop();
            return false;
        }
    }
    // Enabled before the protocol opens, so that its first status counts.
    mIsEnabled.store(true);
    // The task does the real opening later, so the time measured here covers building the driver
    // and starting the task, but not the connection.
    reOpenProtocol();
    mOpenTimer.stop();
    if (mOpenTimer.mSecs() >= kProtocolTimingThresholdmSecs)
        mReportFacility.report(kReportError, "Source Machine (%u): Open time: %5.3f msec",
                               mMachineID, static_cast<double>(mOpenTimer.mSecs()));
    return true;
}

// The order matters: the open has to be taken from the fifo before the list requests, since pass()
// drops those while the driver is closed.
void CSourceMachine::reOpenProtocol() {
    ProtocolOpen();
    refreshClipListAndFolderList();
    // At 0 the first time code after the reopen is passed on at once instead of being skipped by
    // the countdown.
    mTimeCodeCountdown.store(0);
}

// Called by the task for a queued open. A serial port is asked for from the sink each time, so a
// changed port or changed parameters are picked up by a reopen.
void CSourceMachine::openProtocol() {
    CMachineStatusIF* sink = mpSink.load();
    // Bounded, so a close that holds the lock while it stops this task is
    // never waited on for good.
    if (!lock(1000))
        return;
    CSrcMachineProtocolIF* p = mpProtocol.load();
    if (p && (isEthernet(mProtocolType) ||
              (sink && sink->getPortNumber() != -1 && sink->getSerialPortParams()))) {
        if (isEthernet(mProtocolType))
            p->open();
        else
            p->open(sink->getPortNumber(), sink->getTimecodeMode(), sink->getSerialPortParams());
        // Open only when the driver really opened.
        mIsOpen.store(p->isOpen());
    } else {
        mIsOpen.store(false);
    }
    unlock();
}

// Closes the connection but keeps the driver and the task, so a queued open can bring the machine
// back. closeDriver() is the one that removes them.
void CSourceMachine::closeProtocol() {
    if (!lock(1000))
        return;
    if (CSrcMachineProtocolIF* p = mpProtocol.load())
        p->close();
    mIsOpen.store(false);
    unlock();
}

void CSourceMachine::close() {
    // Disabled first, and told once the driver has stopped: a status it
    // reports while it stops must not bring the machine back on line.
    mIsEnabled.store(false);
    mRecvTask.clearFolderList();
    // After this there is no driver, and the next open() builds one from the values then stored.
    closeDriver();
    mIsOpen.store(false);
    notifyAvailStatusChange(CMachineStatusIF::kAvailNoResponse);
}

void CSourceMachine::closeDriver() {
    // Held until the driver is deleted, so no command made under this mutex can be inside the
    // driver at that moment.
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    if (CSrcMachineProtocolIF* p = mpProtocol.load()) {
        mStopTimer.start();
        if (mRecvTask.CThread::isRunning()) {
            CSignalingEvent stopped;
            mRecvTask.stop(stopped);
            if (!stopped.blockUntilComplete())
                mReportFacility.report(kReportError,
                                       "Source Machine (%u): Timecode Sense could not be stopped!",
                                       mMachineID);
            mRecvTask.CThread::stop();
        }
        mStopTimer.stop();
        if (mStopTimer.mSecs() >= kProtocolTimingThresholdmSecs) {
            mReportFacility.report(kReportError, "Source Machine (%u): Stop time: %5.3f msec",
                                   mMachineID, static_cast<double>(mStopTimer.mSecs()));
            mReportFacility.report(kReportError, "Source Machine (%u): Task stop time: %5.3f msec",
                                   mMachineID, mRecvTask.getStopTime());
        }
        mCloseTimer.start();
        p->close();
        // Cleared before the delete, so whoever loads the pointer from here on finds null and not
        // a deleted driver.
        mpProtocol.store(nullptr);
        delete p;
        mCloseTimer.stop();
        if (mCloseTimer.mSecs() >= kProtocolTimingThresholdmSecs)
            mReportFacility.report(kReportError, "Source Machine (%u): Close time: %5.3f msec",
                                   mMachineID, static_cast<double>(mCloseTimer.mSecs()));
    }
}

// An unbound machine has no driver and answers from its own flag. A bound one needs both the
// driver and the flag, so it counts as closed as soon as disable() clears the flag, even though
// the driver closes some passes later.
bool CSourceMachine::isOpen() const {
    if (mUnbound && !mpSink.load())
        return mIsOpen.load();
    CSrcMachineProtocolIF* p = mpProtocol.load();
    return p && p->isOpen() && mIsOpen.load();
}

void CSourceMachine::disable() {
    // Disabled first: a status the driver reports before it has taken the
    // queued disable must not bring the machine back on line.
    mIsOpen.store(false);
    mIsEnabled.store(false);
    mRecvTask.clearFolderList();
    notifyAvailStatusChange(CMachineStatusIF::kAvailNoResponse);
    {
        std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
        // The driver stays built and only its connection is closed, so a later open() can reuse it
        // and the running task.
        if (mpProtocol.load())
            queue(kRequestProtocolDisable, "ProtocolDisable");
    }
}

// Callable from any thread: it just leaves the request for the task. The error report means that
// older requests had to make way; this request itself is in the fifo.
void CSourceMachine::queue(eRequest request, const char* operation) {
    if (!mRecvTask.pushCommand(request))
        mReportFacility.report(kReportError,
                               "Source Machine (%u): %s - Data not ready and cannot be pushed to Q",
                               mMachineID, operation);
}

void CSourceMachine::refreshClipList() {
    {
        std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
        // Names arrive one by one and are appended, so the old list is emptied before the first
        // name is asked for. Until the answers come, readers see an empty or partial list.
        mClipList.clear();
    }
    queue(kRequestFirstClip, "refreshClipList");
}

void CSourceMachine::refreshClipListAndFolderList() {
    LocalDisable();
    TimeCodeModePresetRequest();
    // Started when the request is queued, so the load time reported in notify() includes the wait
    // in the fifo.
    mListTimer.start();
    queue(kRequestRefresh, "refreshClipListAndFolderList");
}

namespace {
unsigned long frames(unsigned long fields) {
    // Two fields make a frame and an odd field is dropped: 301 fields give 150 frames.
    return fields / 2;
}
}  // namespace

// Holds the protocol mutex during the driver call and returns its result from the enclosing
// function, or 0 without a driver. The expression must use the name p, which the macro declares.
// Nothing written after the macro is reached.
#define WITH_DRIVER(expr)                                                 \
    do {                                                                  \
        std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex); \
        if (CSrcMachineProtocolIF* p = mpProtocol.load())                 \
            return (expr);                                                \
        return 0;                                                         \
    } while (false)

int CSourceMachine::playClip() {
    WITH_DRIVER(p->Play());
}

// The sign picks the direction and the driver gets the size: -0.5 becomes reverse play at 0.5, and
// 0 counts as forward. The result is 0 with or without a driver.
int CSourceMachine::playClip(float speed) {
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    if (CSrcMachineProtocolIF* p = mpProtocol.load())
        speed >= 0 ? p->VariablePlayFwd(speed) : p->VariablePlayRev(-speed);
    return 0;
}

int CSourceMachine::shuttleClip(float speed) {
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    if (CSrcMachineProtocolIF* p = mpProtocol.load())
        speed >= 0 ? p->ShuttleFwd(speed) : p->ShuttleRev(-speed);
    return 0;
}

int CSourceMachine::stopClip() {
    WITH_DRIVER(p->Stop());
}

int CSourceMachine::rewind() {
    WITH_DRIVER(p->Rewind());
}

int CSourceMachine::fastForward() {
    WITH_DRIVER(p->FastForward());
}

int CSourceMachine::jogForward() {
    WITH_DRIVER(p->StepFwd());
}

int CSourceMachine::jogReverse() {
    WITH_DRIVER(p->StepBkwd());
}

int CSourceMachine::record() {
    WITH_DRIVER(p->Record());
}

int CSourceMachine::record(unsigned long duration) {
    // The duration goes to the driver as given, without the halving that cue positions get.
    WITH_DRIVER(p->Record(duration));
}

int CSourceMachine::ejectClip(unsigned short mode) {
    WITH_DRIVER(p->Eject(mode));
}

int CSourceMachine::deleteClip(char* name, unsigned short mode) {
    WITH_DRIVER(p->DeleteClip(name, mode));
}

// Returns 1 even when there is no driver; the name is then still stored and shown. The text lock
// is released before the protocol mutex is taken.
int CSourceMachine::loadClip(char* name) {
    {
        std::lock_guard<std::mutex> text(mTextLock);
        // Stored before the driver is called, so when RefreshClipNameDisplay() compares the name
        // below it usually finds no change, and no trace line is written.
        mCurrentClipName = trimClipname(name ? name : "");
    }
    {
        std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
        if (CSrcMachineProtocolIF* p = mpProtocol.load())
            p->LoadClipName(name);
    }
    RefreshClipNameDisplay(name);
    return 1;
}

// The position comes in fields and is passed on in frames: 300 becomes 150.
int CSourceMachine::loadAndCueClip(char* name, unsigned long position, bool dropFrame) {
    {
        std::lock_guard<std::mutex> text(mTextLock);
        mCurrentClipName = trimClipname(name ? name : "");
    }
    {
        std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
        if (CSrcMachineProtocolIF* p = mpProtocol.load())
            p->LoadAndCueClipName(name, frames(position), dropFrame);
    }
    RefreshClipNameDisplay(name);
    return 1;
}

int CSourceMachine::loadAndCueClipForRecord(char* name, unsigned long duration) {
    {
        std::lock_guard<std::mutex> text(mTextLock);
        mCurrentClipName = trimClipname(name ? name : "");
    }
    {
        std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
        if (CSrcMachineProtocolIF* p = mpProtocol.load())
            p->LoadAndCueClipForRecord(name, duration);
    }
    RefreshClipNameDisplay(name);
    return 1;
}

int CSourceMachine::loadFolder(char* name) {
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    if (CSrcMachineProtocolIF* p = mpProtocol.load()) {
        {
            // The text lock is taken inside the protocol mutex. Code that needs both has to keep
            // this order, or two threads can block each other. It is released before the driver is
            // called.
            std::lock_guard<std::mutex> text(mTextLock);
            mCurrentFolder = name ? name : "";
        }
        p->LoadFolder(name);
    }
    return 1;
}

int CSourceMachine::cueToTimeCode(unsigned long position) {
    // All ones means "the end" and passes unchanged.
    const unsigned long f = position == 0xFFFFFFFFul ? position : frames(position);
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    if (CSrcMachineProtocolIF* p = mpProtocol.load())
        p->CueToTimeCode(f);
    return 1;
}

int CSourceMachine::cueToTimeCodeMarkIn(unsigned long position) {
    // Keeps the all-ones value as it is; halved, it would become 0x7FFFFFFF and look like an
    // ordinary position.
    const unsigned long f = position == 0xFFFFFFFFul ? position : frames(position);
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    if (CSrcMachineProtocolIF* p = mpProtocol.load())
        p->CueToTimeCodeMarkIn(f);
    return 1;
}

// The driver gets the frame after the one given: 200 fields are frame 100 and are sent as 101.
// Zero stays 0, and so does a single field, because it halves to 0.
int CSourceMachine::setMarkOutTimeCode(unsigned long position) {
    const unsigned long f = frames(position);
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    if (CSrcMachineProtocolIF* p = mpProtocol.load())
        p->SetMarkOutTimeCode(f ? f + 1 : 0);
    return 1;
}

int CSourceMachine::setLoop(bool on) {
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    if (CSrcMachineProtocolIF* p = mpProtocol.load())
        p->setLoop(on);
    return 0;
}

int CSourceMachine::setAudioMute(bool on) {
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    if (CSrcMachineProtocolIF* p = mpProtocol.load())
        p->setAudioMute(on);
    return 0;
}

int CSourceMachine::setServerGangID(unsigned short id) {
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    if (CSrcMachineProtocolIF* p = mpProtocol.load())
        p->setServerGangID(id);
    return 0;
}

// The last time code that got past the countdown in the notify methods, so it can be up to four
// reports old.
unsigned long CSourceMachine::getCurrentTimeCode() const {
    return static_cast<unsigned long>(mCurrentTimeCode.load());
}

// Sends the last known mode to the sink again, for a holder that has not heard it yet. Repeating
// the same mode can't look like the end of a recording, so no refresh follows.
int CSourceMachine::activateDevice() {
    notifyXportMode(mLastTransportMode.load());
    return 1;
}

unsigned short CSourceMachine::getServerID() {
    WITH_DRIVER(p->getServerID());
}

unsigned short CSourceMachine::assignServerGangId() {
    WITH_DRIVER(p->assignServerGangId());
}

void CSourceMachine::releaseServerGangId(unsigned short id) {
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    if (CSrcMachineProtocolIF* p = mpProtocol.load())
        p->releaseServerGangId(id);
}

void CSourceMachine::holdOffStatusRequests(unsigned long ms) {
    // A value of 0 is stored but doesn't end a hold-off that is already running.
    mHoldOffMs.store(ms);
    if (ms > 0) {
        mHoldOff.store(true);
        mRecvTask.holdOffStatusRequests(ms);
    }
}

// The pointer comes from the driver and the mutex is released on return, so don't keep it across
// close(), which deletes the driver.
const CClipData* CSourceMachine::getClipData() const {
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    CSrcMachineProtocolIF* p = mpProtocol.load();
    return p ? p->getClipData() : nullptr;
}

// Runs an operation by name. The name is noted first, so an unbound machine or an unknown name
// still leaves a record; an unknown name does nothing else. The name must not be null, as strcmp
// reads it.
void CSourceMachine::command(const char* operation) {
    noteCommand(operation);
    for (const NamedOperation& op : kNamedOperations) {
        if (std::strcmp(op.name, operation) == 0) {
            (this->*op.call)();
            return;
        }
    }
    if (std::strcmp(operation, "refreshClipListAndFolderList") == 0)
        refreshClipListAndFolderList();
    else if (std::strcmp(operation, "refreshClipList") == 0)
        refreshClipList();
}

// ---- callbacks of the driver -------------------------------------------------------

void CSourceMachine::notifyXportMode(uint32_t mode) {
    // The exchange stores the new mode and gives the old one in a single step, so two reports at
    // the same time can't both see the end of one recording.
    const uint32_t last = mLastTransportMode.exchange(mode & 0xFFFF);
    // Leaving record may mean that the device has a new clip, so the lists are loaded again.
    // Record followed by stop refreshes; record followed by record doesn't.
    const bool refresh = last == kXportRecord && mode != kXportRecord;
    // During a hold-off the sink hears nothing, but the mode has already been stored, so the end
    // of a recording is still noticed.
    if (!mHoldOff.load())
        if (CMachineStatusIF* sink = mpSink.load())
            sink->notifyTransportModeChange(mode);
    if (refresh)
        refreshClipListAndFolderList();
}

void CSourceMachine::notifyStatus(const CSourceDeviceStatus& status) {
    CMachineStatusIF* sink = mpSink.load();
    // Reports that arrive while the machine is disabled are dropped; otherwise a late one would
    // show it on line again.
    if (!sink || !mIsEnabled.load())
        return;
    sink->notifyAvailStatusChange(status.IsOffline() ? CMachineStatusIF::kAvailOffline
                                                     : CMachineStatusIF::kAvailOnline);
    sink->notifyLoopStatusChange(status.IsLoopMode());
    sink->notifyCueStatusChange(status.IsClipCued());
    sink->notifyAudioMuteStatusChange(status.IsAudioMuted());
}

// Moves names that were kept while the list was busy into the list, in the order they came. The
// caller must hold the protocol mutex, since mClipList changes here.
void CSourceMachine::flushPendingNames() {
    std::lock_guard<std::mutex> hold(mPendingLock);
    mClipList.insert(mClipList.end(), mPendingNames.begin(), mPendingNames.end());
    mPendingNames.clear();
}

// Takes one clip name of a list being loaded. An empty name marks the end of the list: the sink
// gets a copy and the refresh moves on.
void CSourceMachine::notify(std::string& name, bool more) {
    if (name.empty()) {
        std::vector<std::string> copy;
        // The wait is limited because this can run on the task, and closeDriver() holds the mutex
        // while it waits for the task to stop.
        if (lock(100)) {
            flushPendingNames();
            copy = mClipList;
            unlock();
        } else {
            std::lock_guard<std::mutex> hold(mPendingLock);
            copy = mPendingNames;
        }
        if (CMachineStatusIF* sink = mpSink.load())
            sink->notifyClipListChange(copy);
        mListTimer.stop();
        if (!more && !isEthernet(mProtocolType))
            mReportFacility.report(kReportInformation,
                                   "Source Machine (%u) \"%s\": Loaded list of %d clips in %5.3f "
                                   "msec!",
                                   mMachineID, mName.c_str(), static_cast<int>(copy.size()),
                                   static_cast<double>(mListTimer.mSecs()));
        // If the list was asked for outside a refresh, the state doesn't match and this just
        // leaves the machine idle.
        mRecvTask.nextRefreshState(CMsgRecvTask::kRefreshClipList);
        return;
    }
    if (lock(100)) {
        // Kept names are older than this one, so they go in first and the list stays in the order
        // of arrival.
        flushPendingNames();
        mClipList.push_back(name);
        unlock();
    } else {
        // Kept, and taken into the list by the next append.
        mReportFacility.report(kReportError, "Source Machine (%u): notify name - can't get lock.",
                               mMachineID);
        std::lock_guard<std::mutex> hold(mPendingLock);
        mPendingNames.push_back(name);
    }
    mRecvTask.resetStateTimoutTimer();
    // The driver gives one name per request, so the next one is asked for only after this one has
    // been stored.
    if (more)
        queue(kRequestNextClip, "notify");
}

void CSourceMachine::notifyTime(CTimeCode tc, unsigned long value) {
    // Lets one report in five through: after a pass the counter is 5, the next four bring it to 1
    // and are dropped, and the fifth brings it to 0. notifyTimeCodeChange() uses the same counter,
    // so calls to both count together.
    if (mTimeCodeCountdown.fetch_sub(1) - 1 > 0)
        return;
    mCurrentTimeCode.store(tc.GetTimeCode());
    mTimeCodeCountdown.store(5);
    if (CMachineStatusIF* sink = mpSink.load()) {
        // The sink gets the given value in a copy that keeps the other settings of tc, while
        // getCurrentTimeCode() answers with the value of tc itself.
        CTimeCode copy(tc);
        copy.SetTimeCode(static_cast<long>(value));
        sink->notifyTimeCodeChange(copy);
    }
}

void CSourceMachine::notifyTimeCodeChange(CTimeCode tc) {
    if (mTimeCodeCountdown.fetch_sub(1) - 1 > 0)
        return;
    mCurrentTimeCode.store(tc.GetTimeCode());
    mTimeCodeCountdown.store(5);
    if (CMachineStatusIF* sink = mpSink.load())
        sink->notifyTimeCodeChange(tc);
}

void CSourceMachine::notifyAvailStatusChange(int status) {
    if (CMachineStatusIF* sink = mpSink.load()) {
        sink->notifyAvailStatusChange(status);
        // A device that doesn't respond has no known mode, so the holder's last one is cleared as
        // well. mLastTransportMode keeps its value.
        if (status == CMachineStatusIF::kAvailNoResponse)
            sink->notifyTransportModeChange(kXportNoMode);
    }
}

void CSourceMachine::setInPointAndOutPoint(unsigned long in, unsigned long out) {
    if (CMachineStatusIF* sink = mpSink.load())
        sink->setInPointAndOutPoint(in, out);
}

void CSourceMachine::notifyMachineCtrlResult(unsigned short requestID, unsigned short code) {
    if (CMachineStatusIF* sink = mpSink.load())
        sink->notifyMachineCtrlResult(requestID, code);
}

// Replaces the whole list at once, for drivers that deliver it complete. The sink gets a copy
// after this method has released the mutex.
void CSourceMachine::notifyClipListChange(const std::vector<std::string>& list) {
    std::vector<std::string> copy;
    {
        std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
        mClipList = list;
        copy = mClipList;
    }
    if (CMachineStatusIF* sink = mpSink.load())
        sink->notifyClipListChange(copy);
    mRecvTask.nextRefreshState(CMsgRecvTask::kRefreshClipList);
}

// Keeps what follows the last slash: "news/day/clip1" gives "clip1", a name without a slash stays
// as it is, and one that ends in a slash gives an empty string.
std::string CSourceMachine::trimClipname(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Both sides are compared without their folders, so "a/clip1" is found when the list holds
// "b/clip1". Upper and lower case count as different.
bool CSourceMachine::isClipInList(std::string name) {
    if (name.empty())
        return false;
    const std::string want = trimClipname(name);
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    for (const std::string& entry : mClipList)
        if (trimClipname(entry) == want)
            return true;
    return false;
}

std::size_t CSourceMachine::clipListSize() const {
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    return mClipList.size();
}

std::string CSourceMachine::getClipNameFromList(unsigned short index) {
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    // An index past the end gives an empty string, so a caller may count up from 0 until it gets
    // one.
    return index < mClipList.size() ? mClipList[index] : std::string();
}

std::vector<std::string> CSourceMachine::getClipList() const {
    std::lock_guard<std::recursive_timed_mutex> hold(mProtocolMutex);
    return mClipList;
}

std::string CSourceMachine::getCurrentClipName() const {
    std::lock_guard<std::mutex> text(mTextLock);
    return mCurrentClipName;
}

void CSourceMachine::RefreshClipNameDisplay(const char* name) {
    const std::string trimmed = trimClipname(name ? name : "");
    {
        std::lock_guard<std::mutex> text(mTextLock);
        // Only a changed name is traced and stored, but the sink below is told in each case. It
        // gets the name with its folders, while the stored one is trimmed.
        if (trimmed != mCurrentClipName) {
            if (srcMachRxEnabled())
                dbout->report(kDbgSrcMachRx, kSeverityInfo, __FILE__, __LINE__,
                              "Machine %d changed loaded clip, new clip [%s], old clip = [%s]",
                              static_cast<int>(mMachineID), trimmed.c_str(),
                              mCurrentClipName.c_str());
            mCurrentClipName = trimmed;
        }
    }
    if (CMachineStatusIF* sink = mpSink.load())
        sink->notifyLoadedClipNameChange(name ? name : "");
}

void CSourceMachine::notifyLoadedFolderNameChange(const char* name) {
    {
        const std::string folder = name ? name : "";
        std::lock_guard<std::mutex> text(mTextLock);
        if (folder != mCurrentFolder) {
            if (srcMachRxEnabled())
                dbout->report(kDbgSrcMachRx, kSeverityInfo, __FILE__, __LINE__,
                              "Machine %d changed folders, new folder [%s], old folder = [%s]",
                              static_cast<int>(mMachineID), folder.c_str(), mCurrentFolder.c_str());
            mCurrentFolder = folder;
        }
    }
    if (CMachineStatusIF* sink = mpSink.load())
        sink->notifyLoadedFolderNameChange(name ? name : "");
}

// Takes a batch of folder names and asks for the next one. With done set, names is ignored: the
// list gathered so far goes to the sink and the refresh moves on to the current folder.
void CSourceMachine::addToFolderList(const std::list<std::string>& names, bool done) {
    if (done) {
        if (CMachineStatusIF* sink = mpSink.load())
            sink->notifyFolderListChange(mRecvTask.getFolderList());
        folderListDone();
        return;
    }
    mRecvTask.appendFolderList(names);
    queue(kRequestNextFolder, "addToFolderList");
}

void CSourceMachine::notifyDeviceTypeChange(unsigned short type) {
    if (CMachineStatusIF* sink = mpSink.load())
        sink->notifyDeviceTypeChange(type);
}

void CSourceMachine::notifyTimeCodeModeChange(unsigned short mode) {
    if (CMachineStatusIF* sink = mpSink.load())
        sink->notifyTimeCodeModeChange(mode);
}

void CSourceMachine::notifyGangStatusResponse(unsigned short a, unsigned short b) {
    if (CMachineStatusIF* sink = mpSink.load())
        sink->notifyGangStatusResponse(a, b);
}

void CSourceMachine::setStatusMessage(const std::string& text, int seconds) {
    // Without a system agent the message is dropped.
    if (CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite))
        agent->setStatusMessage(kBothSuites, text, static_cast<short>(seconds),
                                static_cast<eMessagePriority>(0));
}

void CSourceMachine::folderListDone() {
    mRecvTask.nextRefreshState(CMsgRecvTask::kRefreshFolderList);
}

// Unlike disable(), this leaves the machine enabled, so the task reconnects an Ethernet device
// once the retry interval has passed.
void CSourceMachine::ProtocolDisable() {
    queue(kRequestProtocolDisable, "ProtocolDisable");
}

void CSourceMachine::ProtocolStop() {
    queue(kRequestProtocolStop, "ProtocolStop");
}

void CSourceMachine::ProtocolOpen() {
    queue(kRequestProtocolOpen, "ProtocolOpen");
}

// Like the other requests below, this has no effect if the driver is closed when the task takes it
// from the fifo.
void CSourceMachine::LocalDisable() {
    queue(kRequestLocalDisable, "LocalDisable");
}

void CSourceMachine::TimeCodeModePresetRequest() {
    queue(kRequestTimeCodeMode, "TimeCodeModePresetRequest");
}

void CSourceMachine::RequestCurrentClipName() {
    queue(kRequestCurrentClip, "RequestCurrentClipName");
}

void CSourceMachine::RequestCurrentFolderName() {
    queue(kRequestCurrentFolder, "RequestCurrentFolderName");
}

// The old folder names stay readable until the task takes this request; the list is cleared then,
// not here.
void CSourceMachine::refreshFolderList() {
    queue(kRequestFirstFolder, "refreshFolderList");
}
