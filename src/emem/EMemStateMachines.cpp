#include "emem/EMemStateMachines.h"

#include <cstdio>

#include "runtime/Fieldinterrupt.h"
#include "runtime/PelagorReportFacility.h"

namespace {

const unsigned long gRecallRegDelay = 6;

const char* const kStateNames[kStateEMemSeqCount] = {
    "CEMem SeqIdle",
    "CEMem Delay",
    "CEMem SeqDelayRunEff",
    "CEMem DelayStartRunEff",
    "CEMem DelayStartAutoRunEff",
    "CEMem SeqDelayRunEMem",
    "CEMem SeqStart",
    "CEMem SeqEffDis",
    "CEMem SeqRunEff",
    "CEMem SeqDelay",
    "CEMem SeqEndOfEffect",
    "CEMem SeqManEffRun",
    "CEMem SeqRecallReg",
    "CEMem SeqPause",
    "CEMem SeqRewind",
};

// Beyond this the cursor counts as at the end of the effect.
constexpr float kEndTolerance = 0.0001f;

}  // namespace

const CSecFrames CEMemSeqShared::mNextRegDelay(0, 0, gRecallRegDelay);

// ---------------------------------------------------------------- states

const char* CStateEMemSeq::getStateIDStr(eStateEMemSeq id) {
    return id >= 0 && id < kStateEMemSeqCount ? kStateNames[id] : "none";
}

void CStateEMemSeq::displayLastRunCritria() const {
    const CSecFrames end(mLastRunEndTime);
    std::printf("Ticks In Run:%u Cursor End of Run:%f fields:%ld Current Kf:%ld\n",
                static_cast<unsigned>(mLastRunTicks), static_cast<double>(mLastRunEndTime),
                end.getDurationInFields(), mpShared->mLevelState.getKfNumber());
}

CStateEMemSeq* CStateEMemSeq::goIdle() {
    mpShared->reset();
    return &mpShared->mIdle;
}

CStateEMemSeq* CStateEMemSeq::recallReg(bool) {
    return this;
}
CStateEMemSeq* CStateEMemSeq::clearWorkBuffer() {
    return this;
}
CStateEMemSeq* CStateEMemSeq::restoreWorkBuffer() {
    return this;
}
CStateEMemSeq* CStateEMemSeq::doTick(bool&, bool&) {
    return this;
}
CStateEMemSeq* CStateEMemSeq::resetEndOfEffect() {
    return this;
}
CStateEMemSeq* CStateEMemSeq::pause() {
    return goIdle();
}
CStateEMemSeq* CStateEMemSeq::cancelSeq() {
    return goIdle();
}
CStateEMemSeq* CStateEMemSeq::cancelDissolve() {
    return goIdle();
}
CStateEMemSeq* CStateEMemSeq::cancelRun() {
    return goIdle();
}
CStateEMemSeq* CStateEMemSeq::runEffect(bool) {
    return goIdle();
}
CStateEMemSeq* CStateEMemSeq::rewindEffect(bool reverse, float time) {
    CEMemSeqShared& s = *mpShared;
    s.reset();
    s.mReverse = reverse;
    s.mLevelState.setTimeCursor(CEMemSnapTime(reverse ? time : 0.0f));
    return &s.mRewind;
}

// Every start from idle waits for its field afresh: a wait cut short by a
// cancel must not make the next start pass on the wrong field.
CStateEMemSeq* CEMemSeqIdle::recallReg(bool reverse) {
    CEMemSeqShared& s = *mpShared;
    if (s.mLevelState.isSequenceOn())
        s.mSequenceRunning = true;
    s.mReverse = reverse;
    s.mDelayTickCount = 0;
    return &s.mDelayRunEMem;
}

CStateEMemSeq* CEMemSeqIdle::runEffect(bool reverse) {
    CEMemSeqShared& s = *mpShared;
    s.mReverse = reverse;
    s.mDelayTickCount = 0;
    if (s.mProxyStartDelay != 0)
        return &s.mDelayStartRunEff;
    return &s.mDelayRunEff;
}

CStateEMemSeq* CEMemSeqIdle::clearWorkBuffer() {
    mpShared->mPendingOp = kEMemSeqOpClearWB;
    mpShared->mDelayTickCount = 0;
    return &mpShared->mDelay;
}

CStateEMemSeq* CEMemSeqIdle::restoreWorkBuffer() {
    mpShared->mPendingOp = kEMemSeqOpRestoreWB;
    mpShared->mDelayTickCount = 0;
    return &mpShared->mDelay;
}

CStateEMemSeq* CEMemDelay::doTick(bool&, bool&) {
    CEMemSeqShared& s = *mpShared;
    if (!s.alignField(0, "CEMemDelay::doTick() TIMEOUT"))
        return this;
    s.mOp = s.mPendingOp;
    return &s.mIdle;
}

CStateEMemSeq* CEMemSeqDelayRunEff::doTick(bool&, bool&) {
    CEMemSeqShared& s = *mpShared;
    if (!s.alignField(1, "CEMemSeqDelayRunEff::doTick() TIMEOUT"))
        return this;
    return s.startManualRun();
}

CStateEMemSeq* CEMemDelayStartRunEff::doTick(bool&, bool&) {
    CEMemSeqShared& s = *mpShared;
    if (s.mProxyStartDelay != 0) {
        --s.mProxyStartDelay;
        return this;
    }
    if (!s.alignField(1, "CEMemDelayStartRunEff::doTick() TIMEOUT"))
        return this;
    return s.startManualRun();
}

CStateEMemSeq* CEMemDelayStartAutoRunEff::doTick(bool&, bool& start) {
    CEMemSeqShared& s = *mpShared;
    if (s.mProxyStartDelay != 0) {
        --s.mProxyStartDelay;
        return this;
    }
    // The proxy delay stands for the field alignment.
    s.calcEndFieldOfRun(CEMemSeqShared::now(), false);
    start = true;
    return &s.mRunEff;
}

CStateEMemSeq* CEMemSeqDelayRunEMem::doTick(bool&, bool&) {
    CEMemSeqShared& s = *mpShared;
    if (!s.alignField(0, "CEMemSeqDelayRunEMem::doTick() TIMEOUT"))
        return this;
    // The recall itself is the next field's.
    return &s.mStart;
}

bool CEMemSeqDelayRunEMem::isEffectRunning() const {
    return mpShared->mLevelState.isAutoRunOn();
}

CStateEMemSeq* CEMemSeqStart::doTick(bool& jump, bool& start) {
    CEMemSeqShared& s = *mpShared;
    CEMemSeqOwnerIF& level = s.mLevelState;
    const uint32_t now = CEMemSeqShared::now();
    if (s.mEffectsDissolveOn) {
        s.mStartField = now;
        s.mEndField = now + s.mEffectsDissolveFields;
        level.setFirstField(true);
        s.mOp = kEMemSeqOpInterpolate;
        level.setEffDis(true);
        return &s.mEffDis;
    }
    s.mOp = kEMemSeqOpRecallReg;
    if (level.isAutoRunOn()) {
        if (s.mProxyStartDelay != 0)
            return &s.mDelayStartAutoRunEff;
        s.calcEndFieldOfRun(now, false);
        start = true;
        return &s.mRunEff;
    }
    if (CStateEMemSeq* next = s.continueSequence(jump, start))
        return next;
    return goIdle();
}

bool CEMemSeqStart::isEffectRunning() const {
    return mpShared->mLevelState.isAutoRunOn();
}

CStateEMemSeq* CEMemSeqEffDis::doTick(bool& jump, bool& start) {
    CEMemSeqShared& s = *mpShared;
    CEMemSeqOwnerIF& level = s.mLevelState;
    const uint32_t now = CEMemSeqShared::now();
    const bool done = CEMemSeqShared::fieldsUntil(s.mEndField) <= 0;
    const int32_t span = static_cast<int32_t>(s.mEndField - s.mStartField);
    // A dissolve of no fields has only its last field: it is all the way in.
    // A field the level skipped does not carry the ratio past the end.
    float ratio = 1.0f;
    if (span > 0 && !done)
        ratio = static_cast<float>(static_cast<int32_t>(now - s.mStartField)) /
                static_cast<float>(span);
    level.setRatio(ratio);
    if (done)
        level.setLastField(true);
    s.mOp = kEMemSeqOpInterpolate;
    level.setEffDis(true);
    if (!done)
        return this;
    if (s.mAbortSeq) {
        s.mSeqAborted = true;
        return goIdle();
    }
    if (CStateEMemSeq* next = s.continueSequence(jump, start))
        return next;
    return goIdle();
}

CStateEMemSeq* CEMemSeqEffDis::cancelSeq() {
    mpShared->mSequenceRunning = false;
    mpShared->mAbortSeq = true;
    return this;
}

CStateEMemSeq* CEMemSeqRunEff::doTick(bool& jump, bool& start) {
    CEMemSeqShared& s = *mpShared;
    CEMemSeqOwnerIF& level = s.mLevelState;
    const uint32_t now = CEMemSeqShared::now();
    const int32_t span = static_cast<int32_t>(s.mEndField - s.mStartField);
    if (span > 0 && CEMemSeqShared::fieldsUntil(s.mEndField) >= 0) {
        ++s.mTicksInRun;
        const float t = s.mRunStartTime +
                        CEMemSeqShared::fieldsToSecs(static_cast<int32_t>(now - s.mStartField));
        const float last = level.getPreCalcEffectDurInSecs();
        level.setTimeCursor(CEMemSnapTime(t > last - kEndTolerance ? last : t));
        s.mOp = kEMemSeqOpInterpolate;
        return this;
    }
    if (s.mAbortSeq) {
        s.mSeqAborted = true;
        s.reset();
        return &s.mEndOfEffect;
    }
    if (CStateEMemSeq* next = s.continueSequence(jump, start))
        return next;
    mLastRunTicks = s.mTicksInRun;
    mLastRunEndTime = level.getTimeCursor().getTime();
    s.reset();
    return &s.mEndOfEffect;
}

CStateEMemSeq* CEMemSeqRunEff::pause() {
    mpShared->reset();
    return &mpShared->mPause;
}

CStateEMemSeq* CEMemSeqRunEff::cancelSeq() {
    mpShared->mSequenceRunning = false;
    mpShared->mAbortSeq = true;
    return this;
}

CStateEMemSeq* CEMemSeqDelay::doTick(bool& jump, bool& start) {
    CEMemSeqShared& s = *mpShared;
    if (CEMemSeqShared::fieldsUntil(s.mWakeField) > 0)
        return this;
    CEMemSeqOwnerIF& level = s.mLevelState;
    if (!level.isNextRegisterSpecified())
        return goIdle();
    // Cleared before the recall is started, so a completion that comes
    // before this step ends is kept.
    s.mAsyncRecallDone.store(false, std::memory_order_release);
    level.prepNextRegister();
    s.mWakeField = CEMemSeqShared::now() + CEMemSeqShared::nextRegDelayFields();
    return s.mRecallReg.doTick(jump, start);
}

CStateEMemSeq* CEMemSeqEndOfEffect::resetEndOfEffect() {
    return &mpShared->mIdle;
}

void CEMemSeqManEffRun::displayLastRunCritria() const {
    CStateEMemSeq::displayLastRunCritria();
    std::printf(" mStartField:%u", static_cast<unsigned>(mLastRunStartField));
    std::printf("mEndField:%u", static_cast<unsigned>(mLastRunEndField));
    std::printf(" LastFieldCount:%u\n", static_cast<unsigned>(mLastRunFieldCount));
    std::printf("Effect Durration: %f\n", static_cast<double>(mpShared->mEffectDuration));
}

CStateEMemSeq* CEMemSeqManEffRun::doTick(bool& jump, bool&) {
    CEMemSeqShared& s = *mpShared;
    CEMemSeqOwnerIF& level = s.mLevelState;
    if (s.mJumpPending) {
        jump = true;
        s.mJumpPending = false;
    }
    const uint32_t now = CEMemSeqShared::now();
    s.mLastFieldCount = now;
    const int32_t span = static_cast<int32_t>(s.mEndField - s.mStartField);
    if (span > 0 && CEMemSeqShared::fieldsUntil(s.mEndField) >= 0) {
        ++s.mTicksInRun;
        float e = CEMemSeqShared::fieldsToSecs(static_cast<int32_t>(now - s.mStartField));
        if (s.mReverse)
            e = -e;
        const float t = s.mRunStartTime + e;
        // No lower bound: in reverse the last field may pass 0 by less than
        // a field.
        level.setTimeCursor(
            CEMemSnapTime(t > s.mEffectDuration - kEndTolerance ? s.mEffectDuration : t));
        s.mOp = kEMemSeqOpInterpolate;
        return this;
    }
    mLastRunFieldCount = s.mLastFieldCount;
    mLastRunEndField = s.mEndField;
    mLastRunStartField = s.mStartField;
    mLastRunTicks = s.mTicksInRun;
    mLastRunEndTime = level.getTimeCursor().getTime();
    s.reset();
    return &s.mEndOfEffect;
}

CStateEMemSeq* CEMemSeqManEffRun::pause() {
    mpShared->reset();
    return &mpShared->mPause;
}

CStateEMemSeq* CEMemSeqRecallReg::doTick(bool& jump, bool& start) {
    CEMemSeqShared& s = *mpShared;
    if (CEMemSeqShared::fieldsUntil(s.mWakeField) > 0)
        return this;
    // The next register was not recalled in time: the sequence ends.
    if (!s.mAsyncRecallDone.exchange(false, std::memory_order_acq_rel))
        return goIdle();
    return s.mStart.doTick(jump, start);
}

CStateEMemSeq* CEMemSeqPause::doTick(bool&, bool&) {
    return goIdle();
}

CStateEMemSeq* CEMemSeqRewind::doTick(bool& jump, bool&) {
    CEMemSeqShared& s = *mpShared;
    s.reset();
    jump = true;
    s.mOp = kEMemSeqOpInterpolate;
    return &s.mIdle;
}

// ---------------------------------------------------------- shared record

CEMemSeqShared::CEMemSeqShared(CEMemSeqOwnerIF& level)
    : mIdle(*this),
      mDelay(*this),
      mDelayRunEff(*this),
      mDelayStartRunEff(*this),
      mDelayStartAutoRunEff(*this),
      mDelayRunEMem(*this),
      mStart(*this),
      mEffDis(*this),
      mRunEff(*this),
      mSeqDelay(*this),
      mEndOfEffect(*this),
      mManEffRun(*this),
      mRecallReg(*this),
      mPause(*this),
      mRewind(*this),
      mLevelState(level),
      mStates{&mIdle,
              &mDelay,
              &mDelayRunEff,
              &mDelayStartRunEff,
              &mDelayStartAutoRunEff,
              &mDelayRunEMem,
              &mStart,
              &mEffDis,
              &mRunEff,
              &mSeqDelay,
              &mEndOfEffect,
              &mManEffRun,
              &mRecallReg,
              &mPause,
              &mRewind} {}

void CEMemSeqShared::reset() {
    mWakeField = 0;
    mSequenceRunning = false;
    mAbortSeq = false;
    mJumpPending = false;
    mProxyStartDelay = 0;
}

uint32_t CEMemSeqShared::now() {
    return static_cast<uint32_t>(CFieldInterrupt::getFieldCount());
}

float CEMemSeqShared::fieldsToSecs(long fields) {
    CSecFrames d;
    d.setDurationInFields(fields);
    return d.getDurationInSeconds();
}

uint32_t CEMemSeqShared::nextRegDelayFields() {
    const long fields = mNextRegDelay.getDurationInFields();
    return fields > 0 ? static_cast<uint32_t>(fields) : 0;
}

void CEMemSeqShared::calcEndFieldOfRun(unsigned long startField, bool fromCursor) {
    mStartField = static_cast<uint32_t>(startField);
    mRunStartTime = mLevelState.getTimeCursor().getTime();
    mTicksInRun = 0;
    const float full = fieldsToSecs(static_cast<long>(mLevelState.getPreCalcEffectDurInFields()));
    float remaining = full;
    if (mReverse && fromCursor) {
        if (mRunStartTime > 0.0f)
            remaining = mRunStartTime;  // the way back to time 0
    } else if (remaining > mRunStartTime) {
        remaining -= mRunStartTime;
    }
    // Rounded up to whole fields, so the run covers the remaining time.
    long fields = CSecFrames(remaining).getDurationInFields();
    if (fieldsToSecs(fields) < remaining)
        ++fields;
    mEndField = mStartField + static_cast<uint32_t>(fields);
}

bool CEMemSeqShared::alignField(unsigned short n, const char* timeoutText) {
    const bool dominant = mLevelState.isDominantField(n);
    if (!dominant && mDelayTickCount == 0) {
        mDelayTickCount = 1;
        return false;
    }
    // Two fields in a row that were not the one waited for: a field was lost.
    if (!dominant && gpReportFacility)
        gpReportFacility->report(kReportWarning, "%s", timeoutText);
    mDelayTickCount = 0;
    return true;
}

CStateEMemSeq* CEMemSeqShared::startManualRun() {
    const float end = mLevelState.getPreCalcEffectDurInSecs();
    const CEMemSnapTime cursor = mLevelState.getTimeCursor();
    // A run that starts at the far end starts over from the other end.
    if (mReverse) {
        if (cursor <= CEMemSnapTime(0.0f)) {
            mLevelState.setTimeCursor(CEMemSnapTime(end));
            mJumpPending = true;
        }
    } else if (cursor >= CEMemSnapTime(end)) {
        mLevelState.setTimeCursor(CEMemSnapTime(0.0f));
        mJumpPending = true;
    }
    calcEndFieldOfRun(now(), true);
    mEffectDuration = mLevelState.getEffectDuration();
    return &mManEffRun;
}

CStateEMemSeq* CEMemSeqShared::continueSequence(bool& jump, bool& start) {
    const uint32_t field = now();
    if (mLevelState.isDelayOn()) {
        // The next register comes the larger of the delay and the recall
        // lead time after this field.
        const int64_t wait = static_cast<int64_t>(mLevelState.getDelay()) -
                             static_cast<int64_t>(nextRegDelayFields());
        mWakeField = field + static_cast<uint32_t>(wait);
        return mSeqDelay.doTick(jump, start);
    }
    if (mLevelState.isNextRegisterSpecified()) {
        mAsyncRecallDone.store(false, std::memory_order_release);
        mLevelState.prepNextRegister();
        mWakeField = field + nextRegDelayFields();
        return mRecallReg.doTick(jump, start);
    }
    return nullptr;
}

// ---------------------------------------------------------------- history

void CDebugStateMachineEvent::record(char const* label, eStateEMemSeq oldState,
                                     eStateEMemSeq newState, bool aborted) {
    mLabel = label ? label : "";
    mOldState = oldState;
    mNewState = newState;
    mFieldCount = static_cast<uint32_t>(CFieldInterrupt::getFieldCount());
    mAborted = aborted;
    mValid = true;
}

void CDebugStateMachineEvent::print(eEMemLevels level) const {
    if (!mValid)
        return;
    const char* owner = level == kEMemLevelNoLevel ? "Master" : CEMemLevelInfo::getCStr(level);
    std::printf("%d. FldCnt:%u %s(%d) %s : %s -> %s%s\n", mIndex,
                static_cast<unsigned>(mFieldCount), owner, static_cast<int>(level), mLabel,
                CStateEMemSeq::getStateIDStr(mOldState), CStateEMemSeq::getStateIDStr(mNewState),
                mAborted ? " AbortSeq" : "");
}

// ------------------------------------------------------------- sequencer

CEMemSeqSM::CEMemSeqSM(CEMemSeqOwnerIF& level, eEMemLevels id)
    : CEMemSeqShared(level), mpCurrentState(&mIdle), mLevel(id) {
    DEBUG_initEvents(kStateEMemSeqIdle);
}

CEMemSeqSM::~CEMemSeqSM() {
    DEBUG_deleteEvents();
}

void CEMemSeqSM::enter(CStateEMemSeq* next, char const* label) {
    const bool moved = current() != next;
    mpCurrentState.store(next, std::memory_order_release);
    if (moved)
        CEMemQuietBreaks::note();
    DEBUG_MonitorStateChanges(label);
}

void CEMemSeqSM::reset() {
    CEMemSeqShared::reset();
    enter(&mIdle, "Reset");
    mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::doTick(bool& jump, bool& start) {
    enter(current()->doTick(jump, start), "Tick");
    mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::recallReg(bool reverse) {
    enter(current()->recallReg(reverse), "Recall");
    mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::runEffect(bool reverse) {
    enter(current()->runEffect(reverse), "RunEffect");
    mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::rewindEffect(bool reverse, float time) {
    enter(current()->rewindEffect(reverse, time), "RewindEffect");
    mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::pause() {
    enter(current()->pause(), "Pause");
    mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::cancelRun() {
    enter(current()->cancelRun(), "CancelRun");
    mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::cancelSeq() {
    enter(current()->cancelSeq(), "CancelSeq");
    mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::cancelDissolve() {
    enter(current()->cancelDissolve(), "CancelDissolve");
    mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::clearWorkBuffer() {
    enter(current()->clearWorkBuffer(), "CWB");
    mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::restoreWorkBuffer() {
    enter(current()->restoreWorkBuffer(), "RestoreWB");
    mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::resetEndOfEffect() {
    enter(current()->resetEndOfEffect(), "resetEndOfEffect");
    mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::cancelRunProxy() {
    const eStateEMemSeq before = getStateID();
    enter(current()->cancelRun(), "CancelRun");
    if (before == kStateEMemDelayStartRunEff || before == kStateEMemDelayStartAutoRunEff)
        mLevelState.updateRunStatusProxy();
    else
        mLevelState.updateRunStatus(false);
}

void CEMemSeqSM::setEffectsDissolve(bool on, unsigned long fields) {
    mEffectsDissolveOn = on;
    mEffectsDissolveFields = static_cast<uint32_t>(fields);
}

void CEMemSeqSM::setProxyStartDelay(unsigned long fields) {
    mProxyStartDelay = static_cast<uint32_t>(fields);
}

bool CEMemSeqSM::isSynchronousOpComplete() const {
    switch (getStateID()) {
        case kStateEMemDelay:
        case kStateEMemSeqDelayRunEff:
        case kStateEMemSeqDelayRunEMem:
        case kStateEMemSeqStart:
        // A rewind is done once its field has taken it: a run sent in
        // between would find the rewind state and only reset to idle.
        case kStateEMemSeqRewind:
            return false;
        default:
            return true;
    }
}

void CEMemSeqSM::displayLastRunCritria() const {
    std::printf("Last AutoRun:");
    mRunEff.displayLastRunCritria();
    std::printf("\nLast ManualRun:");
    mManEffRun.displayLastRunCritria();
}

void CEMemSeqSM::DEBUG_initEvents(eStateEMemSeq initial) {
    for (int i = 0; i < kHistorySize; ++i) {
        mEvents[i].setIndex(static_cast<short>(i));
        mEvents[i].clear();
    }
    mEventIndex = 0;
    mLastLoggedState = initial;
}

CDebugStateMachineEvent* CEMemSeqSM::DEBUG_getEmptyEvent() {
    CDebugStateMachineEvent* ev = &mEvents[mEventIndex];
    mEventIndex = static_cast<short>((mEventIndex + 1) % kHistorySize);
    return ev;
}

void CEMemSeqSM::DEBUG_MonitorStateChanges(char const* label) {
    const eStateEMemSeq now = getStateID();
    if (now != mLastLoggedState) {
        CDebugStateMachineEvent* ev = DEBUG_getEmptyEvent();
        ev->record(label, mLastLoggedState, now, mSeqAborted);
        mSeqAborted = false;
        if (mMonitoring)
            ev->print(mLevel);
    }
    mLastLoggedState = now;
}

const CDebugStateMachineEvent* CEMemSeqSM::DEBUG_getEarliestEvent() const {
    const CDebugStateMachineEvent* ev = &mEvents[(mEventIndex + 1) % kHistorySize];
    return ev->isValid() ? ev : &mEvents[0];
}

const CDebugStateMachineEvent* CEMemSeqSM::DEBUG_getNextEvent(
    const CDebugStateMachineEvent* ev) const {
    const int next = (ev->getIndex() + 1) % kHistorySize;
    // The slot to be written next holds the oldest change: the newest has
    // been passed. Field counts alone would walk round a ring of changes
    // made in one field for ever.
    if (next == mEventIndex)
        return nullptr;
    const CDebugStateMachineEvent* n = &mEvents[next];
    if (!n->isValid() || n->getFieldCount() < ev->getFieldCount())
        return nullptr;
    return n;
}

void CEMemSeqSM::DEBUG_PrintEventHistory() const {
    for (const CDebugStateMachineEvent* ev = DEBUG_getEarliestEvent(); ev;
         ev = DEBUG_getNextEvent(ev)) {
        if (!ev->isValid())
            continue;
        if (ev->getOldState() == kStateEMemSeqIdle)
            std::printf("\n");
        ev->print(mLevel);
    }
}

void CEMemSeqSM::DEBUG_ClearEventHistory() {
    mEventIndex = 0;
    for (CDebugStateMachineEvent& ev : mEvents)
        ev.clear();
}
