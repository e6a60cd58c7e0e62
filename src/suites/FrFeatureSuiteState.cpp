/*
 * Keeps a suite's disk statuses, operator texts, assignment status and hold-inputs flag, and
 * serves them on two paths. Panel requests come in by PID through getParamValue and setParamValue,
 * internal ones as frame messages through processMsg; on both, the owned preview bus gets its
 * share, but it exists only after completeInstantiation. A status text for all control points is
 * queued and shown later, one for each call of checkStatusMessageQueue, while the other texts are
 * written at once. Text writes and the discard count are guarded by mpMutex, and an atomic copy of
 * the queue length lets an idle check return without locking.
 */
#include "suites/FrFeatureSuiteState.h"

#include "ids/SuiteID.h"
#include "suites/FrFeaturePreviewBus.h"

#include <cstdio>

#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/IssueMgrTask.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

const long long kUsPerSecond = 1000000;

unsigned short pid(PIDType p) {
    return static_cast<unsigned short>(p);
}

// The display time in microseconds, false for a text without a time-out:
// 0 or less, or a time whose microseconds do not fit in 64 bits (callers pass
// the largest value to keep a text).
bool displayTimeUs(long long seconds, long long& us) {
    // The limit is divided instead of the seconds being multiplied, so the test cannot overflow
    // and the product below never exceeds kNoTimeoutUs. 5 seconds give 5000000.
    if (seconds <= 0 || seconds > CFrFeatureSuiteState::kNoTimeoutUs / kUsPerSecond)
        return false;
    us = seconds * kUsPerSecond;
    return true;
}

// One control point's text by the timed-text rule. A text without a
// time-out is given a lifetime that never runs out, so it stays however
// long an earlier text was meant to last.
void setTimedText(CParamStringSenile& p, const std::string& text, long long seconds) {
    long long us = 0;
    // Three cases: a timed text starts its own timer; a lasting text on a parameter that already
    // has the endless lifetime needs only the new value; otherwise the endless lifetime must
    // replace the finite one left by an earlier text.
    if (displayTimeUs(seconds, us))
        p.setValWTimer(text, us);
    else if (p.getLifetimeUs() == CFrFeatureSuiteState::kNoTimeoutUs)
        p = text;
    else
        p.setValWTimer(text, CFrFeatureSuiteState::kNoTimeoutUs);
}

// Callers hold mpMutex here and in setOneText, so two writers cannot interleave their texts across
// the control points.
void setAllTexts(CCPIDParamStringSenile& param, const std::string& text, long long seconds) {
    param.forEachInstance([&](short, CParamStringSenile& p) { setTimedText(p, text, seconds); });
}

// Only the control point's own instance; one that is not connected has none
// and nothing is written.
void setOneText(CCPIDParamStringSenile& param, short cpid, const std::string& text,
                long long seconds) {
    param.forEachInstance([&](short id, CParamStringSenile& p) {
        if (id == cpid)
            setTimedText(p, text, seconds);
    });
}

std::string readText(const CCPIDParamStringSenile& param, short cpid) {
    std::string text;
    // The const_cast is needed because the walk is not used through a const object; the lambda
    // only reads. A control point without an instance gives an empty string.
    const_cast<CCPIDParamStringSenile&>(param).forEachInstance(
        [&](short id, CParamStringSenile& p) {
            if (id == cpid) {
                // Held while the string is copied, so the caller gets a copy of its own that needs
                // no lock.
                CParamStringLock lock;
                text = p.hcGetVal();
            }
        });
    return text;
}

// The same five PIDs as in CFrFeaturePreviewBus. A PID added there must be added here too, or
// lookup and setAbs will not pass it on to the bus.
bool isPreviewBusPID(unsigned short p) {
    return p == kPIDIsXptOverride || p == kPIDIsBusHeld || p == kPIDPreview || p == kPIDPvwPri ||
           p == kPIDIsPvwPriActive;
}

// The file type a panel aborts by setting a disk status to "Aborting";
// -1 for the statuses that abort nothing.
int abortFileType(unsigned short p) {
    // These numbers are cast to eFileTypes and sent in the abort message, so they must match that
    // enumeration; they have gaps and do not follow the order of the PIDs. The user remote aux
    // status has no entry, so setting it to "Aborting" only stores the value.
    switch (p) {
        case kPIDSystemConfigDiskStatus:
            return 0;
        case kPIDUserConfigDiskStatus:
            return 1;
        case kPIDEMemDiskStatus:
            return 2;
        case kPIDSuiteConfigDiskStatus:
            return 3;
        case kPIDSourceMemDiskStatus:
            return 4;
        case kPIDRMemDiskStatus:
            return 5;
        case kPIDEventListDiskStatus:
            return 6;
        case kPIDUserTransitionsDiskStatus:
            return 7;
        case kPIDMacroDiskStatus:
            return 13;
        case kPIDPanelConfigDiskStatus:
            return 14;
        case kPIDCMemDiskStatus:
            return 15;
        case kPIDSourceRulesDiskStatus:
            return 16;
        case kPIDEdpmDiskStatus:
            return 17;
        case kPIDSourceTableDiskStatus:
            return 19;
        default:
            return -1;
    }
}

}  // namespace

CFrFeatureSuiteState::CFrFeatureSuiteState(CDeviceID did, SuiteIDType suite, CCPIDMgrIF& cpidMgr)
    : CFeatureBase(did, suite, kSurfaceA),
      mDiskStatusMessage(cpidMgr, pid(kPIDDiskStatusMessage), ""),
      mStatusMessage(cpidMgr, pid(kPIDStatusMessage), ""),
      mSystemConfigDiskStatus(pid(kPIDSystemConfigDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mUserConfigDiskStatus(pid(kPIDUserConfigDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mPanelConfigDiskStatus(pid(kPIDPanelConfigDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mUserTransitionsDiskStatus(pid(kPIDUserTransitionsDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mUserRemoteAuxDiskStatus(pid(kPIDUserRemoteAuxDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mSuiteConfigDiskStatus(pid(kPIDSuiteConfigDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mEMemDiskStatus(pid(kPIDEMemDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mEdpmDiskStatus(pid(kPIDEdpmDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mRMemDiskStatus(pid(kPIDRMemDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mCMemDiskStatus(pid(kPIDCMemDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mMacroDiskStatus(pid(kPIDMacroDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mSourceMemDiskStatus(pid(kPIDSourceMemDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mSourceRulesDiskStatus(pid(kPIDSourceRulesDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mSourceTableDiskStatus(pid(kPIDSourceTableDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mEventListDiskStatus(pid(kPIDEventListDiskStatus), kCPLWritable, 4, 0, 5, ""),
      mSuiteAssignStatus(pid(kPIDSuiteAssignStatus), kCPLWritable, 0, 0, kSuiteAssignStatusLast,
                         ""),
      mHoldInputs(pid(kPIDHoldInputs), kCPLWritable, CBoolean(false), ""),
      mDiscardedMessages(0),
      mpMutex(nullptr),
      mpPreviewBus(nullptr) {
    mClassName = "CFrFeatureSuiteState";
    char name[40];
    // The device ID in hex makes the name differ from device to device: ID 0x1a2 gives
    // "SuiteStateMutex1a2". The 15 letters and 8 hex digits of a 32-bit ID fit the buffer.
    std::snprintf(name, sizeof name, "SuiteStateMutex%x", static_cast<unsigned>(did.getID()));
    mpMutex = new CSyncMutex(false, name);
}

CFrFeatureSuiteState::~CFrFeatureSuiteState() {
    // The sum is static and outlives this object, so messages still counted here would keep it
    // above zero for good.
    setQueuedCount(0);  // its messages leave the sum with it
    delete mpPreviewBus;
    delete mpMutex;
}

// Creates the preview bus once; a repeated call changes nothing. Until it has run, the preview
// PIDs resolve to null, and sets on them return -1.
void CFrFeatureSuiteState::completeInstantiation() {
    if (mpPreviewBus == nullptr)
        mpPreviewBus = new CFrFeaturePreviewBus(getDevice(), getFeatureSuiteID());
}

const char* CFrFeatureSuiteState::getDiskStatusString(eDiskStatus status) {
    switch (status) {
        case kDiskIdle:
            return "Idle";
        case kDiskExitedWithError:
            return "Exited With Error";
        case kDiskLoading:
            return "Loading";
        case kDiskSaving:
            return "Saving";
        case kDiskInitialBootValue:
            return "Initial Boot Value";
        case kDiskAborting:
            return "Aborting";
        // Reached when a stored number matches no enumerator, which can happen because
        // featureTests casts the raw parameter value.
        default:
            return "Not a legal value!!!";
    }
}

// Both lookup and setAbs end here after trying their other PIDs, so null means that the suite
// state does not know the PID. A new disk status needs a case here to be visible to panels at all.
CParamCountedState* CFrFeatureSuiteState::getDiskStatusParam(unsigned short p) {
    switch (p) {
        case kPIDSystemConfigDiskStatus:
            return &mSystemConfigDiskStatus;
        case kPIDUserConfigDiskStatus:
            return &mUserConfigDiskStatus;
        case kPIDPanelConfigDiskStatus:
            return &mPanelConfigDiskStatus;
        case kPIDUserTransitionsDiskStatus:
            return &mUserTransitionsDiskStatus;
        case kPIDUserRemoteAuxDiskStatus:
            return &mUserRemoteAuxDiskStatus;
        case kPIDSuiteConfigDiskStatus:
            return &mSuiteConfigDiskStatus;
        case kPIDEMemDiskStatus:
            return &mEMemDiskStatus;
        case kPIDEdpmDiskStatus:
            return &mEdpmDiskStatus;
        case kPIDRMemDiskStatus:
            return &mRMemDiskStatus;
        case kPIDCMemDiskStatus:
            return &mCMemDiskStatus;
        case kPIDMacroDiskStatus:
            return &mMacroDiskStatus;
        case kPIDSourceMemDiskStatus:
            return &mSourceMemDiskStatus;
        case kPIDSourceRulesDiskStatus:
            return &mSourceRulesDiskStatus;
        case kPIDSourceTableDiskStatus:
            return &mSourceTableDiskStatus;
        case kPIDEventListDiskStatus:
            return &mEventListDiskStatus;
        default:
            return nullptr;
    }
}

// ==== Panel side

CParam* CFrFeatureSuiteState::lookup(unsigned short p, short cpid) {
    // Serves reads, and knows more PIDs than setAbs does: the two text PIDs resolve here for a
    // connected control point, but an absolute set on them returns -1, since texts are changed by
    // messages.
    if (isPreviewBusPID(p))
        return mpPreviewBus ? mpPreviewBus->getTargetObjPtr(p, 0, cpid) : nullptr;
    if (p == kPIDStatusMessage)
        return mStatusMessage.getAppParamObject(cpid);
    if (p == kPIDDiskStatusMessage)
        return mDiskStatusMessage.getAppParamObject(cpid);
    if (p == kPIDSuiteAssignStatus)
        return &mSuiteAssignStatus;
    if (p == kPIDHoldInputs)
        return &mHoldInputs;
    return getDiskStatusParam(p);
}

CParam* CFrFeatureSuiteState::getAppParamObject(unsigned short p, unsigned long, short cpid) {
    return lookup(p, cpid);
}

CParam* CFrFeatureSuiteState::getAppParamObject(unsigned short p, unsigned long did, short cpid,
                                                CtrlSurfaceIndex, CDebugLogCPL*) {
    return getAppParamObject(p, did, cpid);
}

// Returns 0 when the PID was found and -1 when not, the reverse sense of setParamValue, where 0 is
// the failure.
int CFrFeatureSuiteState::getParamValue(CPISetData& data) {
    CParam* param = lookup(static_cast<unsigned short>(data.getPID()), data.getControlPointID());
    if (!param)
        return -1;
    param->getValue(data);
    return 0;
}

int CFrFeatureSuiteState::setParamValue(CPISetData& data) {
    return setParamValue(data, false, kSurfaceA, nullptr);
}

// Returns 1 when a handler knew the PID and 0 otherwise. As the handlers report a refused value in
// the set result and not by -1, a 1 does not prove that the value changed.
int CFrFeatureSuiteState::setParamValue(CPISetData& data, bool, CtrlSurfaceIndex, CDebugLogCPL*) {
    short result;
    switch (data.getSetCmdType()) {
        case kCpl2Absolute:
            result = setAbs(data);
            break;
        case kCpl2Relative:
            result = setRel(data);
            break;
        case kCpl2Detent:
            result = setDetent(data);
            break;
        case kCpl2Default:
        case kCpl2TMGDefault:
            result = setToFactoryDefault(data);
            break;
        case kCpl2Toggle:
            result = setToggle(data);
            break;
        default:
            reportLine(kReportError, "ERROR: %s::setParamValue() invalid set type %d\n",
                       getClassName().c_str(), static_cast<int>(data.getSetCmdType()));
            return 0;
    }
    return result != -1 ? 1 : 0;
}

short CFrFeatureSuiteState::setAbs(CPISetData& msg) {
    const unsigned short p = static_cast<unsigned short>(msg.getPID());
    if (isPreviewBusPID(p))
        return mpPreviewBus ? mpPreviewBus->setAbs(msg) : -1;
    // The remaining PIDs are tried in turn, with the disk statuses last; a null after that is an
    // unknown PID and leaves the message's set result alone.
    CParam* param = nullptr;
    if (p == kPIDSuiteAssignStatus)
        param = &mSuiteAssignStatus;
    else if (p == kPIDHoldInputs)
        param = &mHoldInputs;
    else
        param = getDiskStatusParam(p);
    if (!param)
        return -1;
    msg.setSetResult(param->setAbs(msg));
    // The status is read back from the parameter and not taken from the message, so the abort
    // follows what was really stored. For example, kPIDEMemDiskStatus set to kDiskAborting gives
    // type 2 and sends an abort with the panel's control point. The pointer cannot be null,
    // because a disk status PID without a parameter has already returned -1.
    int type = abortFileType(p);
    if (type >= 0 && getDiskStatusParam(p)->getVal() == kDiskAborting)
        abortFileOperations(static_cast<eFileTypes>(type), msg.getControlPointID());
    return 0;
}

short CFrFeatureSuiteState::setRel(CPISetData& msg) {
    // Only the preview bus answers relative sets.
    return mpPreviewBus ? mpPreviewBus->setRel(msg) : -1;
}

// Detent, default and toggle sets are refused for every PID, the preview bus's included;
// setParamValue turns the -1 into 0.
short CFrFeatureSuiteState::setDetent(CPISetData&) {
    return -1;
}

short CFrFeatureSuiteState::setToFactoryDefault(CPISetData&) {
    return -1;
}

short CFrFeatureSuiteState::setToggle(CPISetData&) {
    return -1;
}

// ==== Internal messages

eIOCReturnType CFrFeatureSuiteState::processMsg(CFrameMsg& msg) {
    // The preview bus is offered every message first; a suite assignment
    // is the suite state's as well.
    if (mpPreviewBus) {
        // A suite assignment must go on to processCommonMsgs even though the bus has handled it,
        // or the bus would move to the new suite and the suite state would not. Anything else the
        // bus answers, a failure included, ends here.
        const eIOCReturnType r = mpPreviewBus->processMsg(msg);
        if (r != kIOCOpTypeNotSupported && msg.getOperationType() != kIOCOpTypeSuiteAssign)
            return r;
    }
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);

    // From here on the action picks the work. Text and all-status actions have their own cases; an
    // action for a single status only selects its parameter in the inner switch and is stored
    // after it.
    const short action = msg.getOpAction();
    std::string text;
    long long seconds = 0;
    short status = 0;
    switch (action) {
        case kSetAllDiskStatus:
            msg.getParamVal(status);
            setAllDiskStatus(status);
            break;
        // Only this text goes through the queue. The variants below write straight to the
        // parameters, so a text for one control point can appear before an older one that is still
        // queued, and is then overwritten by it.
        case kSetStatusMessage:
            msg.getParamVal(text);
            msg.getParamVal2(seconds);
            setStatusMessage(text, seconds);
            break;
        case kSetCPIDStatusMessage:
            msg.getParamVal(text);
            msg.getParamVal2(seconds);
            setStatusMessage(msg.getControlPointID(), text, seconds);
            break;
        case kSetDiskStatusMessage:
            msg.getParamVal(text);
            msg.getParamVal2(seconds);
            setDiskStatusMessage(text, seconds);
            break;
        case kSetCPIDDiskStatusMessage:
            msg.getParamVal(text);
            msg.getParamVal2(seconds);
            setDiskStatusMessage(msg.getControlPointID(), text, seconds);
            break;
        // Accepted and answered with success, but no status is stored for it.
        case kSuiteAccessDiskStatus:
            break;
        default: {
            CParamCountedState* param = nullptr;
            switch (action) {
                case kSystemConfigDiskStatus:
                    param = &mSystemConfigDiskStatus;
                    break;
                case kUserConfigDiskStatus:
                    param = &mUserConfigDiskStatus;
                    break;
                case kUserTransitionsDiskStatus:
                    param = &mUserTransitionsDiskStatus;
                    break;
                case kSuiteConfigDiskStatus:
                    param = &mSuiteConfigDiskStatus;
                    break;
                case kEMemDiskStatus:
                    param = &mEMemDiskStatus;
                    break;
                case kRMemDiskStatus:
                    param = &mRMemDiskStatus;
                    break;
                case kSourceMemDiskStatus:
                    param = &mSourceMemDiskStatus;
                    break;
                case kEventListDiskStatus:
                    param = &mEventListDiskStatus;
                    break;
                case kUserRemoteAuxDiskStatus:
                    param = &mUserRemoteAuxDiskStatus;
                    break;
                case kMacroDiskStatus:
                    param = &mMacroDiskStatus;
                    break;
                case kPanelConfigDiskStatus:
                    param = &mPanelConfigDiskStatus;
                    break;
                case kCMemDiskStatus:
                    param = &mCMemDiskStatus;
                    break;
                case kSourceRulesDiskStatus:
                    param = &mSourceRulesDiskStatus;
                    break;
                case kEdpmDiskStatus:
                    param = &mEdpmDiskStatus;
                    break;
                case kSourceTableDiskStatus:
                    param = &mSourceTableDiskStatus;
                    break;
                default:
                    break;
            }
            // An unknown action changes nothing; the sender learns of it both from the success
            // flag and from the return value.
            if (!param) {
                reportLine(
                    kReportError,
                    "ERROR: %s::processMsg() called with un-supported kIOCOpTypeOpActionCustom "
                    "=%d\n",
                    getClassName().c_str(), static_cast<int>(action));
                msg.setOperationSuccess(false);
                return kIOCProcessMsgOpNotSupported;
            }
            // Stores the value without the abort step of setAbs, so kDiskAborting arriving by
            // message sends no abort to the file system side.
            msg.getParamVal1(status);
            *param = status;
            break;
        }
    }
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}

// Takes only mail addressed to this device's ID; other mail is left unprocessed and answered with
// kIOCFail.
int CFrFeatureSuiteState::deliverMail(CFrameMsg& msg, CtrlSurfaceIndex, CDebugLogCPL*) {
    if (msg.getTargetDID().getID() == getDevice().getID())
        return processMsg(msg);
    return kIOCFail;
}

// No address check, unlike deliverMail, and the result is dropped because a broadcast has no one
// to return it to.
void CFrFeatureSuiteState::broadcastMail(CFrameMsg& msg, CDebugLogCPL*) {
    processMsg(msg);
}

int CFrFeatureSuiteState::processMail(CFrameMsg& msg) {
    return processMsg(msg);
}

// ==== Texts

void CFrFeatureSuiteState::setStatusMessage(const std::string& text, long long seconds) {
    CSyncLock guard(*mpMutex);
    // A full queue gives up its oldest text so that the newest always gets in. The loss is only
    // counted here; checkStatusMessageQueue reports it later.
    if (mStatusMsgQueue.size() >= kMaxQueuedMessages) {
        mStatusMsgQueue.pop();
        ++mDiscardedMessages;
    }
    mStatusMsgQueue.push(CStatusMsgQueueItem(text, seconds));
    // Updated before the mutex is released, so the count matches the queue whenever mpMutex is
    // free.
    setQueuedCount(mStatusMsgQueue.size());
    // Released before the wake-up, so that the woken task does not run straight into a mutex this
    // thread still holds.
    guard.unlock();
    CIssueMgrTask::wakeResting();
}

// Sum of the queue lengths of all suite states, kept up to date by setQueuedCount alone.
std::atomic<long> CFrFeatureSuiteState::sQueuedAnywhere{0};

void CFrFeatureSuiteState::setQueuedCount(size_t n) {
    // The exchange hands back the previous length, so only the difference goes into the sum: going
    // from 3 to 5 adds 2, and the destructor's change from 5 to 0 takes off 5. Setting the length
    // any other way would make the sum drift.
    const size_t was = mQueuedCount.exchange(n);
    sQueuedAnywhere.fetch_add(static_cast<long>(n) - static_cast<long>(was));
}

void CFrFeatureSuiteState::setStatusMessage(short cpid, const std::string& text,
                                            long long seconds) {
    // Writes at once and replaces whatever text the control point shows; the queue is not looked
    // at.
    CSyncLock guard(*mpMutex);
    setOneText(mStatusMessage, cpid, text, seconds);
}

void CFrFeatureSuiteState::setDiskStatusMessage(const std::string& text, long long seconds) {
    CSyncLock guard(*mpMutex);
    setAllTexts(mDiskStatusMessage, text, seconds);
}

void CFrFeatureSuiteState::setDiskStatusMessage(short cpid, const std::string& text,
                                                long long seconds) {
    CSyncLock guard(*mpMutex);
    setOneText(mDiskStatusMessage, cpid, text, seconds);
}

void CFrFeatureSuiteState::checkStatusMessageQueue() {
    // A discard only happens on a push, so an empty queue has none to report.
    if (mQueuedCount.load(std::memory_order_acquire) == 0)
        return;
    unsigned long discarded = 0;
    CSyncLock guard(*mpMutex);
    {
        // The queue's own lock is held across the test, the scan and the pop, so all of them see
        // the same front item. It is taken after mpMutex; code that needs both must keep that
        // order to avoid a deadlock.
        CSyncLock queueGuard(mStatusMsgQueue.getLock());
        if (!mStatusMsgQueue.isEmpty()) {
            // The item is copied first because scan leaves it in the queue and pop then removes
            // it. One item is shown per call, so three queued texts need three calls, and each
            // replaces the one on display even if its time has not run out. The pace is therefore
            // set by the caller.
            CStatusMsgQueueItem item = mStatusMsgQueue.scan();
            mStatusMsgQueue.pop();
            setQueuedCount(mStatusMsgQueue.size());
            setAllTexts(mStatusMessage, item.getText(), item.getDisplaySeconds());
        }
    }
    if (mDiscardedMessages != 0) {
        // Taken and cleared under the mutex, so each discard is reported once; the line itself is
        // written after the unlock, so that setters do not wait for the output.
        discarded = mDiscardedMessages;
        mDiscardedMessages = 0;
    }
    guard.unlock();
    if (discarded != 0)
        reportLine(
            kReportWarning,
            "WARNING: Suite State status message queue overflow; %lu oldest msg discarded.\n",
            discarded);
}

// Gives the text now on display for the control point, or an empty string if it is not connected.
// A text still in the queue does not show here.
std::string CFrFeatureSuiteState::getStatusMessage(short cpid) const {
    return readText(mStatusMessage, cpid);
}

std::string CFrFeatureSuiteState::getDiskStatusMessage(short cpid) const {
    return readText(mDiskStatusMessage, cpid);
}

// ==== Statuses

void CFrFeatureSuiteState::setSuiteAssignEventStatus(eSuiteAssignEventStatus status) {
    CSyncLock guard(*mpMutex);
    mSuiteAssignStatus = static_cast<short>(status);
}

// Compares change counts and not values, with the last seen count kept by the caller, so several
// pollers can each notice the same change. With 4 remembered and 6 now, it returns true and stores
// 6; the next call returns false, so two changes between polls are seen as one.
bool CFrFeatureSuiteState::assignHasChanged(unsigned short& count) {
    unsigned short now = mSuiteAssignStatus.getChangeCount();
    bool changed = now != count;
    count = now;
    return changed;
}

// Like the single-status messages, this writes the parameters directly, so setting all of them to
// kDiskAborting sends no aborts.
void CFrFeatureSuiteState::setAllDiskStatus(short status) {
    // The user transitions and user remote aux statuses are not touched.
    for (CParamCountedState* p :
         {&mSystemConfigDiskStatus, &mUserConfigDiskStatus, &mPanelConfigDiskStatus,
          &mSuiteConfigDiskStatus, &mEMemDiskStatus, &mEdpmDiskStatus, &mRMemDiskStatus,
          &mCMemDiskStatus, &mMacroDiskStatus, &mSourceMemDiskStatus, &mSourceRulesDiskStatus,
          &mSourceTableDiskStatus, &mEventListDiskStatus})
        *p = status;
}

void CFrFeatureSuiteState::abortFileOperations(eFileTypes type, short cpid) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeUserAbortFileOp);
    msg.setParamVal(static_cast<short>(type));
    msg.setParamVal2(cpid);
    // The target names kSuite1, whichever suite this object belongs to, and the message goes out
    // through the system suite's agent; the panel's own suite is known to the receiver only from
    // the sender's device ID.
    msg.setTargetDID(
        CDeviceID(static_cast<eSystemComponents>(5), kSuite1, static_cast<eCopySwapObjID>(0)));
    msg.setSenderDID(getDevice());
    CAgent* agent = getSysAgentPtr(kSystemSuite);
    // A missing agent is turned into a delivery result, so both kinds of failure end in the one
    // report below. The caller is not told: the status stays at "Aborting" even if nobody received
    // the abort.
    int result = agent ? agent->deliver(msg) : static_cast<int>(kIOCTargetNotResolved);
    if (result != kIOCSuccess)
        reportLine(kReportError,
                   "ERROR: CFrFeatureSuiteState::abortFileOperations IOC returned result = %d\n",
                   result);
}

// ==== Debug menu

bool CFrFeatureSuiteState::featureTests(CMenuCallbacks* menu) {
    struct Entry {
        char key;
        const char* entry;
        const char* label;
        CParamCountedState* param;
    };
    // Each row ties a key to the live parameter, so every choice shows the value at that moment.
    // The statuses are only read, and those without a row cannot be shown from this menu.
    const Entry entries[] = {
        {'1', " [1] \tSystem Config\n", "System Config Disk Status = ", &mSystemConfigDiskStatus},
        {'2', " [2] \tPanel Preference\n",
         "Panel Preference Disk Status = ", &mPanelConfigDiskStatus},
        {'3', " [3] \tSuite Preference\n",
         "Suite Preference Disk Status = ", &mSuiteConfigDiskStatus},
        {'4', " [4] \tEMEM\n", "EMEM Disk Status = ", &mEMemDiskStatus},
        {'5', " [5] \tEDPM\n", "EDPM Disk Status = ", &mEdpmDiskStatus},
        {'6', " [6] \tRMEM\n", "RMEM Disk Status = ", &mRMemDiskStatus},
        {'7', " [7] \tCues\n", "Cue Disk Status = ", &mCMemDiskStatus},
        {'8', " [8]\tMacro\n", "Macro Disk Status = ", &mMacroDiskStatus},
        {'9', " [9]\tSource Rules\n", "Source Rules Disk Status = ", &mSourceRulesDiskStatus},
        {'A', " [A]\tSource Tables\n", "Source Tables Status = ", &mSourceTableDiskStatus},
    };
    if (!menu)
        return true;
    for (;;) {
        for (const Entry& e : entries)
            menu->writeString(e.entry);
        menu->writeString(" [x] \tExit \n\n");
        const int typed = console::key(menu, "Select Test", 7);
        // Compared as an int before the cast to char below, so the exit value cannot be confused
        // with a key.
        if (typed == console::kExit)
            return true;
        // 'A' is the only letter among the keys, so folding this one letter is enough to accept
        // both cases.
        const char key = typed == 'a' ? 'A' : static_cast<char>(typed);
        const Entry* chosen = nullptr;
        for (const Entry& e : entries)
            if (e.key == key)
                chosen = &e;
        // A key without a row ends the menu just as exit does, and the result is true either way.
        if (!chosen)
            return true;
        std::string line = std::string(chosen->label) +
                           getDiskStatusString(static_cast<eDiskStatus>(chosen->param->getVal())) +
                           "\n\n";
        menu->writeString(line.c_str());
    }
}
