// The per-field work of a level: step the effect sequencer, choose the one
// command the sublevels carry out this field, let them carry it out, retire
// it. The field thread only ever tries the level's field gate; a command
// that holds it makes the level skip the field, never wait.
#include <algorithm>
#include <bit>

#include "emem/EMemLevel.h"
#include "emem/KeyframeTimeline.h"
#include "runtime/SecFrames.h"

namespace {

// "EMemDiskLoad" while the boot-time load of the registers runs.
constexpr int kDiskLoadRunning = 1;

}  // namespace

// The gate

bool CEMemLevel::isFieldRateProcessingAllowed(const char* caller) {
    if (!mpLevelsFieldMutex->lock(0))
        return false;
    mpFieldLockHolder = caller;
    return true;
}

void CEMemLevel::allowFieldProcessing(bool unlock) {
    mpFieldLockHolder = "None";
    if (unlock)
        mpLevelsFieldMutex->unlock();
}

// The field

bool CEMemLevel::doTick(bool& jumped) {
    return tickStep(jumped, false, false, false);
}

bool CEMemLevel::doProxyTick(bool othersPaused, bool othersJumped) {
    bool jumped = false;
    return tickStep(jumped, true, othersPaused, othersJumped);
}

bool CEMemLevel::isQuietNow() const {
    return mSequencer.getStateID() == kStateEMemSeqIdle && mpSublevelTickCmd == nullptr &&
           mStartID == 0 && !mInterpolatePending &&
           !mKfNumberStale.load(std::memory_order_acquire) &&
           !mRecallAwaitsField.load(std::memory_order_acquire);
}

// Read without the gate. A command that holds the gate has either changed
// none of these yet (its level would skip this field on the busy gate all
// the same) or changed one, and the level takes the gate as before; every
// command that starts anything changes one of them.
bool CEMemLevel::standsQuiet() const {
    if (!mQuietKept || !sKeepQuietTicks.load(std::memory_order_relaxed) || !isQuietNow())
        return false;
    return mMEid < 0 ||
           std::bit_cast<uint32_t>(mTimeline.getTimeCursor().getTime()) == mQuietCursor;
}

bool CEMemLevel::isDiskLoadRunning() const {
    if (mDiskLoadMark.isMarked() || !sKeepQuietTicks.load(std::memory_order_relaxed))
        return mParams.mEMemDiskLoad.getVal() == kDiskLoadRunning;
    return mDiskLoadRunning;
}

bool CEMemLevel::diskLoadRunning() {
    // Taken before the read: a store meanwhile marks again.
    if (mDiskLoadMark.take() || !sKeepQuietTicks.load(std::memory_order_relaxed))
        mDiskLoadRunning = mParams.mEMemDiskLoad.getVal() == kDiskLoadRunning;
    return mDiskLoadRunning;
}

bool CEMemLevel::tickStep(bool& jumped, bool proxy, bool othersPaused, bool othersJumped) {
    if (mpTickMaster && diskLoadRunning())
        mParams.mEMemDiskLoad = static_cast<short>(mpTickMaster->getDiskLoadState());
    if (!proxy) {
        mQuietField = standsQuiet();
        if (mQuietField) {
            ++mQuietTicks;
            jumped = false;
            return false;
        }
        mQuietKept = false;
    }
    if (!isFieldRateProcessingAllowed(proxy ? "doProxyTick" : "doTick")) {
        if (!proxy)
            ++mDebugFieldLockMisses;
        return false;
    }
    if (mKfNumberStale.exchange(false))
        mTimeline.updateKfNumber();
    if (mpSublevelTickCmd) {
        if (!proxy)
            ++mDebugRunMisses;
        // The sublevels have not taken the last field's command; a rewind
        // meanwhile must reach them as a jump, those that took it too.
        if (mSequencer.getStateID() == kStateEMemSeqRewind) {
            if (mpSublevelTickCmd == &mInterpolateCmd && !mInterpolateCmd.mJump)
                mTickCmdGen.fetch_add(1);
            mInterpolateCmd.mJump = true;
        }
        allowFieldProcessing(true);
        return false;
    }
    if (!proxy) {
        mDebugFieldLockMisses = 0;
        mDebugRunMisses = 0;
    }
    if (mStartID != 0 && mpTickMaster && !mpTickMaster->areAllLevelsReady(mStartID)) {
        allowFieldProcessing(true);
        return false;
    }
    mRecallAwaitsField = false;
    // An idle sequencer's tick leaves it idle, no effect running: the
    // keyframe the cursor stood on is asked only of a running one.
    const bool idleBefore = mSequencer.getStateID() == kStateEMemSeqIdle;
    const long kfBefore = idleBefore ? 0 : getKfNumber();
    // Rebuilt in place: the field path allocates nothing.
    mInterpolateCmd = CEMemSublevelInterpolateCmd();
    bool jump = proxy ? othersJumped : false;
    bool start = false;
    mSequencer.doTick(jump, start);
    jumped = jump;
    mInterpolateCmd.mJump = jump;
    mInterpolateCmd.setSurfaceID(mLastSurface);

    switch (mSequencer.getOp()) {
        case kEMemSeqOpInterpolate:
        case kEMemSeqOpRestoreWB:
            mInterpolateCmd.mCell = CKfCellID(getRegNum());
            mInterpolateCmd.mTime = getTimeCursor();
            setTickCmd(&mInterpolateCmd);
            break;
        case kEMemSeqOpRecallReg:
            if (!getRegNum().isUnspecifiedRegister()) {
                mRecallRegCmd = CEMemSublevelRecallRegCmd();
                mRecallRegCmd.mCell = CKfCellID(getRegNum());
                mRecallRegCmd.setSurfaceID(mLastSurface);
                setTickCmd(&mRecallRegCmd);
            }
            break;
        default:
            break;
    }
    if (!mpSublevelTickCmd && mInterpolatePending) {
        mInterpolateCmd = CEMemSublevelInterpolateCmd();
        mInterpolateCmd.mCell = CKfCellID(getRegNum());
        mInterpolateCmd.mTime = getTimeCursor();
        mInterpolateCmd.mForced = true;
        mInterpolateCmd.setSurfaceID(mLastSurface);
        setTickCmd(&mInterpolateCmd);
        mInterpolatePending = false;
    }
    mSequencer.resetOp();
    // Outstanding from here to the Post step: a command waiting for this
    // field must not see its recall done before the sublevels took it.
    if (mpSublevelTickCmd)
        mTickCmdOutstanding = true;

    bool paused = false;
    if (mSequencer.isEffectRunning()) {
        mInterpolateCmd.mEffectRunning = true;
        if (proxy && !mOwnEndOfEffect) {
            // A proxy follows the levels it stands beside.
            if (!jump && othersPaused) {
                paused = true;
                pauseEffect(getTimeCursor());
            }
        } else {
            const long kfAfter = getKfNumber();
            const bool crossed = !idleBefore && kfAfter != kfBefore;
            if ((crossed && !jump) || start) {
                if (mTimeline.isPauseOnKf() || isStopNextKfOn()) {
                    paused = true;
                    pauseEffect(CEMemSnapTime(mSequencer.isInReverse()
                                                  ? mTimeline.getNextKeyframeTime()
                                                  : mTimeline.getPositionOfKeyframe(kfAfter)));
                }
            }
        }
    }
    if (!proxy && !paused && isQuietNow()) {
        mQuietKept = true;
        mQuietCursor = std::bit_cast<uint32_t>(mTimeline.getTimeCursor().getTime());
    }
    allowFieldProcessing(true);
    return paused;
}

bool CEMemLevel::tickCmdRunsNow() const {
    if (mStartID == 0)
        return true;
    const bool ready = !mpTickMaster || mpTickMaster->areAllLevelsReady(mStartID);
    return ready && mpSublevelTickCmd.load()->doFieldDominance() && isDominantField(0);
}

void CEMemLevel::doTick(CEMemSublevel& s) {
    if (!isFieldRateProcessingAllowed("doTick-sublevel")) {
        // A status pass holds the gate for a moment: the command stays for
        // this sublevel's next field rather than being retired unseen.
        mKeepTickCmd = true;
        return;
    }
    if (mpSublevelTickCmd && tickCmdRunsNow() && s.takeTickCmd(mTickCmdGen.load()))
        mpSublevelTickCmd.load()->doTick(s);
    allowFieldProcessing(true);
}

bool CEMemLevel::runSublevelsField() {
    // What every stand of the level is looked at against, read under the
    // gate a command holds while it changes the command (none: visits).
    CSublevelStand::CField f;
    unsigned gen = 0;
    if (CSublevelStand::isSkipping() && isFieldRateProcessingAllowed("runSublevelsField")) {
        if (mpSublevelTickCmd.load() == &mInterpolateCmd) {
            f = CSublevelStand::fieldOf(mInterpolateCmd, CSublevelStand::breaks());
            gen = mTickCmdGen.load();
        }
        allowFieldProcessing(true);
    }
    const auto member = [](CEMemLevelMemberIF& m) -> CSublevelMember& {
        return static_cast<CSublevelMember&>(m);
    };
    return mSublevels.tryForEachAhead(
        [&](CEMemLevelMemberIF& m) {
            CSublevelMember& sm = member(m);
            if (!sm.mStand.mSkipNow || !skipStandingSublevel(sm.mStand, gen)) {
                CFieldLinesAhead::CNoting noting(sm.mAhead);
                sm.mSublevel.doFieldRateEMemExecution();
            }
        },
        [&](CEMemLevelMemberIF& m) {
            CSublevelMember& sm = member(m);
            sm.mStand.mSkipNow = sm.mStand.skips(f);
            if (!sm.mStand.mSkipNow) {
                sm.mSublevel.prefetchFieldLines();
                sm.mAhead.prefetchRecord();
            }
        },
        [&](CEMemLevelMemberIF& m) {
            CSublevelMember& sm = member(m);
            if (!sm.mStand.mSkipNow) {
                sm.mSublevel.prefetchFieldTargets();
                sm.mAhead.prefetch();
            }
        });
}

bool CEMemLevel::skipStandingSublevel(CSublevelStand& stand, unsigned gen) {
    if (!isFieldRateProcessingAllowed("doTick-sublevel")) {
        mKeepTickCmd = true;
        return true;
    }
    const bool stands = mpSublevelTickCmd.load() == &mInterpolateCmd && mTickCmdGen.load() == gen;
    if (stands && tickCmdRunsNow() && stand.takeTickCmd(gen)) {
        stand.rideTicks();
        ++mStandingSkips;
    }
    allowFieldProcessing(true);
    return stands;
}

bool CEMemLevel::hasSublevelFieldWork() {
    if (mQuietField && mpSublevelTickCmd == nullptr)
        return false;
    if (!isFieldRateProcessingAllowed("hasSublevelFieldWork"))
        return true;
    const bool work = mpSublevelTickCmd != nullptr;
    allowFieldProcessing(true);
    return work;
}

void CEMemLevel::doTickPost() {
    if (mQuietField) {
        mQuietField = false;
        // Nothing came since the quiet tick: every step below would find
        // nothing to do.
        if (mpSublevelTickCmd == nullptr && mStartID == 0 && !mKeepTickCmd &&
            !mSequencer.isEndOfEffect()) {
            mTickCmdOutstanding = false;
            return;
        }
    }
    if (mpSublevelTickCmd == &mClrWBCmd && (mClrWBCmd.mMode == kUserDefaultsToFactoryDefaults ||
                                            mClrWBCmd.mMode == kUserDefaultsToCurrentWB))
        setRegDirty(CEMemRegisterID::mUserDefaultReg);
    if (isFieldRateProcessingAllowed("doTickPost")) {
        if (mpSublevelTickCmd && tickCmdRunsNow() && !mKeepTickCmd)
            mpSublevelTickCmd = nullptr;
        allowFieldProcessing(true);
    }
    mTickCmdOutstanding = mpSublevelTickCmd != nullptr;
    mKeepTickCmd = false;
    if (mStartID != 0 && (!mpTickMaster || mpTickMaster->areAllLevelsReady(mStartID)))
        mStartID = 0;
    if (mSequencer.isEndOfEffect())
        mSequencer.resetEndOfEffect();
}

int CEMemLevel::doProxyOperation(CEMemSublevel& s) {
    if (mpSublevelCmd)
        mpSublevelCmd->execute(s);
    return 0;
}

void CEMemLevel::pauseEffect(CEMemSnapTime t) {
    if (!mSequencer.isEffectRunning())
        return;
    mSequencer.pause();
    setTimeCursor(t);
    mInterpolateCmd.mTime = getTimeCursor();
}

// What the sequencer asks

bool CEMemLevel::isDominantField(unsigned short n) const {
    return !mpTickMaster || mpTickMaster->isDominantField(n);
}

bool CEMemLevel::isNextRegisterSpecified() const {
    return mSequenceOn &&
           mParams.mReg.mSeqNextRegister.getVal() != CEMemRegisterID::kUnspecified;
}

bool CEMemLevel::isDelayOn() const {
    return isNextRegisterSpecified() && mParams.mReg.mSeqDelay.getVal() != 0.0f;
}

unsigned long CEMemLevel::getDelay() const {
    const long fields = CSecFrames(mParams.mReg.mSeqDelay.getVal()).getDurationInFields();
    return fields < 0 ? 0 : static_cast<unsigned long>(fields);
}

void CEMemLevel::prepNextRegister() {
    if (!isNextRegisterSpecified())
        return;
    const CEMemRegisterID next(mParams.mReg.mSeqNextRegister.getVal());
    mCurCell = CKfCellID(next);
    mPreCalcEffectDurFields = 0;
    if (next.isEMemRegister()) {
        const long d = mRegDurations[next.getRegister()].mFields;
        mPreCalcEffectDurFields = d < 0 ? 0 : static_cast<unsigned long>(d);
    }
    if (mpTickMaster)
        mpTickMaster->signalRecallReg(*this);
}

float CEMemLevel::getPreCalcEffectDurInSecs() const {
    CSecFrames d;
    d.setDurationInFields(static_cast<long>(mPreCalcEffectDurFields));
    return d.getDurationInSeconds();
}

bool CEMemLevel::isEffectsDissolveOn(const CEMemRegisterID& reg) const {
    if (mEffDisForced)
        return true;
    return reg.hasSlot() && static_cast<bool>(mParams.mReg.mEffDisOn[reg]);
}

void CEMemLevel::publishRunState() {
    mParams.mSequenceState = mSequencer.isSequenceRunning();
    mParams.mEffDisState = mSequencer.isEffectsDissolveRunning();
    mParams.mEffectRunState = mSequencer.isEffectRunning();
}

void CEMemLevel::updateRunStatus(bool) {
    publishRunState();
    if (mMEid >= 0)
        mTimeline.updateKfNumber();
}

void CEMemLevel::updateRunStatusProxy() {
    publishRunState();
}

CEMemLevel::SRunRecord CEMemLevel::readRunRecord() {
    SRunRecord r;
    const float lastKf = mTimeline.getLastKfPosition().getTime();
    r.mSeq = mParams.mSequenceState;
    r.mEffDis = mParams.mEffDisState;
    r.mEffRun = mParams.mEffectRunState;
    r.mCursor = getTimeCursor();
    r.mOnOrAfterLast = getTimeCursor().getTime() >= lastKf;
    r.mReg = getRegNum();
    r.mDelegated = isDelegated();
    r.mHasDuration = r.mDelegated && !isEmpty();
    if (r.mHasDuration)
        r.mDuration = mTimeline.getEffectDuration();
    return r;
}

bool CEMemLevel::SRunRecord::sameAs(const SRunRecord& o) const {
    return mSeq == o.mSeq && mEffDis == o.mEffDis && mEffRun == o.mEffRun &&
           std::bit_cast<uint32_t>(mCursor.getTime()) ==
               std::bit_cast<uint32_t>(o.mCursor.getTime()) &&
           mOnOrAfterLast == o.mOnOrAfterLast && mReg == o.mReg && mDelegated == o.mDelegated &&
           mHasDuration == o.mHasDuration &&
           std::bit_cast<uint32_t>(mDuration) == std::bit_cast<uint32_t>(o.mDuration);
}

void CEMemLevel::foldRunRecord(const SRunRecord& r, CEMemRunStatus& status) {
    status.setRunState(r.mSeq, r.mEffDis, r.mEffRun, r.mCursor, r.mOnOrAfterLast);
    status.setCurrentRegister(r.mReg);
    status.setDelegation(r.mDelegated);
    if (r.mHasDuration)
        status.setDelegatedEffectDuration(r.mDuration);
}

void CEMemLevel::getRunStatus(CEMemRunStatus& status) {
    foldRunRecord(readRunRecord(), status);
}

uint32_t CEMemLevel::keepRunStatus(uint64_t pass) {
    if (pass == mRunRecordPass)
        return mRunRecordChanges;
    // Taken before the read: a store meanwhile marks again for the next
    // pass. Unmarked, every input of the record stood since the last read,
    // and so did the record, without a look at the pages it reads.
    const bool moved = mRunInputsMark.take();
    const bool first = mRunRecordPass == 0;
    mRunRecordPass = pass;
    if (!moved && !first && sKeepRunRecords.load(std::memory_order_relaxed))
        return mRunRecordChanges;
    ++mRunRecordReads;
    const SRunRecord r = readRunRecord();
    if (first || !r.sameAs(mRunRecord)) {
        mRunRecord = r;
        ++mRunRecordChanges;
    }
    return mRunRecordChanges;
}

void CEMemLevel::getKeptRunStatus(CEMemRunStatus& status) const {
    foldRunRecord(mRunRecord, status);
}

// Sequences

bool CEMemLevel::recallNextSequenceReg() {
    // The field tick holds the gate while its sequencer step signals this
    // thread; once it is ours the step is over and the state is settled.
    disallowFieldProcessing("recallNextSequenceReg");
    if (!mSequencer.isWaitingForRecallReg()) {
        allowFieldProcessing();
        return false;
    }
    const CEMemRegisterID reg = mCurCell.getRegister();
    mParams.mCurRegNum = static_cast<unsigned short>(reg.getRegister());
    const CKfCellID cell(reg);
    mRecallRegCmd = CEMemSublevelRecallRegCmd();
    mRecallRegCmd.mCell = cell;
    mRecallRegCmd.mEffDis = isEffectsDissolveOn(reg);
    mpSublevelCmd = &mRecallRegCmd;
    recallRegister(cell);
    mTimeline.changeRegister(reg);
    runPendingCommand();
    mMaster.updateStatus();
    mpSublevelCmd = nullptr;
    mSequencer.asyncRecallDone();
    allowFieldProcessing();
    return true;
}

float CEMemLevel::calcuTimelineDurationSecs(const CEMemRegisterID& reg) {
    float longest = 0.0f;
    forEachSublevel([&](CEMemSublevel& s) {
        if (s.isSublevelEnabled() && s.getTimeline())
            longest = std::max(longest, s.getTimeline()->getDuration(reg));
    });
    return longest;
}

long CEMemLevel::calcuTimelineDurationFields(const CEMemRegisterID& reg) {
    return CSecFrames(calcuTimelineDurationSecs(reg)).getDurationInFields();
}

long CEMemLevel::preCalcuRegSeqDurations(const CEMemRegisterID& reg,
                                         const CRegParamEMemRegister& next,
                                         sRegisterDurField* table, unsigned long stamp) {
    if (!reg.isEMemRegister())
        return 0;
    // A register already measured in this pass ends the walk: a looped
    // sequence is measured once.
    for (CEMemRegisterID r = reg; r.isEMemRegister() && table[r.getRegister()].mStamp != stamp;
         r = CEMemRegisterID(next[r])) {
        table[r.getRegister()].mFields = calcuTimelineDurationFields(r);
        table[r.getRegister()].mStamp = stamp;
    }
    return table[reg.getRegister()].mFields;
}
