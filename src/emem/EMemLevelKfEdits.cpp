// Keyframe edits on a level: each group step fills one of the level's
// command objects for the current register and learns the level's own
// header values for the edit; the delegated sublevels then execute the
// command and the Post step clears it.
#include "emem/EMemLevel.h"
#include "emem/KeyframeTimeline.h"
#include "emem/KfClipboard.h"

bool CEMemLevel::adoptEditRegister(const CEMemRegisterID& reg) {
    if (getRegNum() == CEMemRegisterID::mUnspecified && reg != CEMemRegisterID::mUnspecified)
        mParams.mCurRegNum = static_cast<unsigned short>(reg.getRegister());
    return getRegNum() != CEMemRegisterID::mUnspecified;
}

// The sublevels redraw the edited register at the cursor on the first field
// after every level of the start is ready.
void CEMemLevel::leaveInterpolation(unsigned long startID) {
    mStartID = startID;
    CEMemQuietBreaks::note();
    mInterpolateCmd = CEMemSublevelInterpolateCmd();
    mInterpolateCmd.mCell = CKfCellID(getRegNum(), 0);
    mInterpolateCmd.mTime = mTimeline.getTimeCursor();
    mInterpolateCmd.mForced = true;
    setTickCmd(&mInterpolateCmd);
}

int CEMemLevel::groupAddKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause,
                           float shift, float duration) {
    if (!adoptEditRegister(reg))
        return 0;
    disallowFieldProcessing("groupAddKf");
    mKfGateTaken = true;
    noteGroupGate();
    const CEMemRegisterID cur = getRegNum();
    mAddKfCmd.mCell = CKfCellID(cur, 0);
    mAddKfCmd.mTime = time;
    mAddKfCmd.mPauseState = pause;
    mAddKfCmd.mShift = shift;
    mAddKfCmd.mDuration = duration;
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, mAddKfCmd.mCell, false, false,
                     CKfCellID::mUnspecified);
    mpSublevelCmd = &mAddKfCmd;
    // An effect's first keyframe also stores the register's header values.
    if (isEmpty(cur))
        op.setLearnHeaderDataOn(true);
    learnRegister(op);
    mpSublevelTickCmd = nullptr;
    return 0;
}

void CEMemLevel::groupAddKfPost() {
    mpSublevelCmd = nullptr;
    if (mKfGateTaken) {
        mKfGateTaken = false;
        allowFieldProcessing();
    }
    if (!mGroupLockTaken)
        forgetGroupGate();
}

int CEMemLevel::groupModifyKf(const CEMemRegisterID& reg, CEMemSnapTime time,
                              eKfPauseState pause, bool flag, bool modKfDuration, float duration,
                              bool modAll, bool absolute, float modAllDuration) {
    if (!adoptEditRegister(reg))
        return 0;
    disallowFieldProcessing("groupModifyKf");
    mKfGateTaken = true;
    noteGroupGate();
    mModKfCmd.mCell = CKfCellID(getRegNum(), 0);
    mModKfCmd.mTime = time;
    mModKfCmd.mPauseState = pause;
    mModKfCmd.mFlag = flag;
    mModKfCmd.mModKfDuration = modKfDuration;
    mModKfCmd.mDuration = duration;
    mModKfCmd.mModAll = modAll;
    mModKfCmd.mAbsolute = absolute;
    mModKfCmd.mModAllDuration = modAllDuration;
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, mModKfCmd.mCell, false, false,
                     CKfCellID::mUnspecified);
    op.setModAll(modAll);
    op.setAbsolute(absolute);
    op.setModifyAllDuration(modAllDuration);
    mpSublevelCmd = &mModKfCmd;
    learnRegister(op);
    mpSublevelTickCmd = nullptr;
    return 0;
}

void CEMemLevel::groupModifyKfPost() { groupAddKfPost(); }

void CEMemLevel::groupDeleteKf(const CEMemRegisterID&, unsigned long startID, CEMemSnapTime time,
                               float duration) {
    if (getRegNum() == CEMemRegisterID::mUnspecified)
        return;
    // The delete frees the keyframe's page: the field, which holds the
    // record's pages through a feature's interpolation, must not run beside
    // it. Released in the Post step, as an add's.
    disallowFieldProcessing("groupDeleteKf");
    mKfGateTaken = true;
    noteGroupGate();
    mStartID = startID;
    CEMemQuietBreaks::note();
    mDelKfCmd.mCell = CKfCellID(getRegNum(), 0);
    mDelKfCmd.mTime = time;
    mDelKfCmd.mDuration = duration;
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpDeleteKf, mDelKfCmd.mCell, false, false,
                     CKfCellID::mUnspecified);
    mpSublevelCmd = &mDelKfCmd;
    learnRegister(op);
    leaveInterpolation(startID);
}

int CEMemLevel::groupDoClipboardOp(CKfCopyKfOpBase& op, CEMemSnapTime time, float f1, float f2,
                                   const std::map<float, CKfPendingKf*>& pending, bool flag,
                                   unsigned long startID) {
    if (getRegNum() == CEMemRegisterID::mUnspecified)
        return 0;
    disallowFieldProcessing("groupDoClipboardOp");
    mKfGateTaken = true;
    noteGroupGate();
    delete mClipboardCmd.mpOp;
    mClipboardCmd.mpOp = op.getClone();
    mClipboardCmd.mpOp->setCurrentReg(CKfCellID(getRegNum(), 0));
    mClipboardCmd.mTime = time;
    mClipboardCmd.mFloat1 = f1;
    mClipboardCmd.mFloat2 = f2;
    // The sublevels only read the pending keyframes.
    mClipboardCmd.mpPending = const_cast<std::map<float, CKfPendingKf*>*>(&pending);
    mClipboardCmd.mFlag = flag;
    mpSublevelCmd = &mClipboardCmd;
    if (op.interpolateIsNeeded())
        leaveInterpolation(startID);
    else
        mpSublevelTickCmd = nullptr;
    return 0;
}

void CEMemLevel::groupDoClipboardOpPost() {
    mpSublevelCmd = nullptr;
    delete mClipboardCmd.mpOp;
    mClipboardCmd.mpOp = nullptr;
    mClipboardCmd.mpPending = nullptr;
    if (mKfGateTaken) {
        mKfGateTaken = false;
        allowFieldProcessing();
    }
    if (!mGroupLockTaken)
        forgetGroupGate();
}

void CEMemLevel::groupMoveKeyframes(CEMemSnapTime from, float offset) {
    forEachSublevel([&](CEMemSublevel& s) {
        if (s.isSublevelDelegated())
            if (CKeyframeTimeline* t = s.getTimeline())
                t->moveKeyframes(from, offset);
    });
}

void CEMemLevel::groupStartTime(CEMemSnapTime time, bool flag) {
    forEachSublevel([&](CEMemSublevel& s) {
        if (s.isSublevelDelegated())
            if (CKeyframeTimeline* t = s.getTimeline())
                t->setStartTime(time, flag);
    });
}

void CEMemLevel::groupSetTimeCursor(CEMemSnapTime time, bool interpolate) {
    mTimeline.setTimeCursor(time);
    // The field's lever path comes here without the gate, maybe while a
    // status pass rebuilds the projection: never wait, and leave the
    // numbering to the next tick that holds the gate.
    if (mpLevelsFieldMutex->lock(0)) {
        mKfNumberStale = false;
        mTimeline.updateKfNumber();
        mpLevelsFieldMutex->unlock();
    } else {
        mKfNumberStale = true;
        CEMemQuietBreaks::note();
    }
    if (interpolate) {
        mInterpolatePending = true;
        CEMemQuietBreaks::note();
    }
}

void CEMemLevel::groupSetProxyTimeCursor(CEMemSnapTime time, bool interpolate) {
    const float duration = mTimeline.getEffectDuration();
    if (time.getTime() > duration)
        time = CEMemSnapTime(duration);
    groupSetTimeCursor(time, interpolate);
}

bool CEMemLevel::isPauseOnKf() const {
    if (mTimeline.isPauseOnKf())
        return true;
    return mpKfPortal && mMaster.isLevelEnabled(mLevelID) && mpKfPortal->isPauseOnKf(mLevelID);
}

bool CEMemLevel::isStopNextKfOn() const { return mpKfPortal && mpKfPortal->isStopNextKfOn(); }
