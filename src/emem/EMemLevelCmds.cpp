// The register commands of a level: the single-level forms a panel reaches
// through the parser, and the group steps with their Post steps that a
// group of levels runs around one pass over the enabled sublevels.
#include <algorithm>
#include <cstdio>
#include <string>

#include "emem/EMemLevel.h"
#include "emem/EMemLevelMappedSublevels.h"
#include "runtime/SecFrames.h"

namespace {

// Only user registers and the user default hold E-MEM data a command may
// address; the undo, clipboard and copy/swap registers are the store's own.
bool addressable(const CEMemRegisterID& reg) {
    return reg.isEMemRegister();
}

// The full learn passes keep as true and the header modification passes false; the other
// constructor arguments are the same for both.
CKfLearnSubOp learnOp(const CKfCellID& cell, bool keep) {
    return CKfLearnSubOp(CKfLearnSubOp::kSubOpLearn, cell, true, keep, CKfCellID::mUnspecified);
}

}  // namespace

// Learn

// The learn both forms share: the register becomes current, unlocked and
// unscaled, and the level's values and header are learned into it.
void CEMemLevel::learnCurrentRegister(const CEMemRegisterID& reg, bool effDisOn,
                                      float dissolveSeconds) {
    // Expects the caller to hold the field lock already. On return mpSublevelCmd still points at
    // mLearnRegCmd: this method handles only the level's own part, and the sublevels learn when
    // that command is run. The caller has to clear the pointer afterwards.
    mParams.mCurRegNum = static_cast<unsigned short>(reg.getRegister());
    mParams.mReg.mEffDisOn = effDisOn;
    mParams.mReg.mDissolveRate = dissolveSeconds;
    const CKfCellID cell(reg);
    mLearnRegCmd.mCell = cell;
    // The command object is shared with groupModifyHeader, which sets this flag to true, so a full
    // learn has to put it back each time.
    mLearnRegCmd.mHeaderOnly = false;
    mpSublevelCmd = &mLearnRegCmd;
    CKfLearnSubOp op = learnOp(cell, true);
    op.setLearnHeaderDataOn(true);
    op.setLearnModOn(true);
    mTimeline.changeRegister(reg);
    // The lock and the duration scaling are reset before learnRegister, so the learn sees the
    // unlocked, unscaled state and not what the previous register left behind.
    mParams.mRegisterLock = false;
    mParams.mReg.mForcedDurScaler = 1.0f;
    mParams.mForcedDurationOn = false;
    learnRegister(op);
    mpSublevelTickCmd = nullptr;
}

// Runs the whole learn in one call: lock, level part, sublevels through runPendingCommand, dirty
// mark, status, unlock. The sequence machine is reset even when the register is then refused. The
// three unnamed flags have no effect here.
void CEMemLevel::learnRegCmd(const CEMemRegisterID& reg, bool effDisOn,
                             const CSecFrames& dissolveRate, bool, bool, bool) {
    resetSeqMachine();
    if (!addressable(reg))
        return;
    disallowFieldProcessing("learnRegCmd");
    learnCurrentRegister(reg, effDisOn, dissolveRate.getDurationInSeconds());
    runPendingCommand();
    setRegDirty(reg);
    updateStatus();
    mMaster.updateStatus();
    // Cleared only after runPendingCommand has used it, and while the field lock is still held.
    mpSublevelCmd = nullptr;
    allowFieldProcessing();
}

// First half of a group learn. If it gets past both checks it returns with the field lock held and
// mLearnRegCmd pending, so the pass over the sublevels can run before groupLearnRegisterPost ends
// it. A level enabled for 300 mode has its sequence machine reset but learns nothing.
void CEMemLevel::groupLearnRegister(const CEMemRegisterID& reg, bool effDisOn,
                                    float dissolveSeconds, bool mode300) {
    if (!addressable(reg))
        return;
    resetSeqMachine();
    if (mMaster.isLevelEnabledFor300Mode(mLevelID, mode300))
        return;
    disallowFieldProcessing("groupLearnRegister");
    // Records that this level took the lock. The early returns above leave without taking it, so
    // the flag must be set only after disallowFieldProcessing.
    mGroupLockTaken = true;
    noteGroupGate();
    learnCurrentRegister(reg, effDisOn, dissolveSeconds);
}

// The command is dropped before the lock is released, so field processing does not resume with the
// learn still pending.
void CEMemLevel::groupLearnRegisterPost() {
    mpSublevelCmd = nullptr;
    releaseGroupLock();
}

// Recall

eEMemCmdStatus CEMemLevel::recallRegCmd(const CEMemRegisterID& reg, bool sequenceOn,
                                        bool effDisOn, bool autoRun, CtrlSurfaceIndex surface,
                                        bool reverse) {
    // The surface is remembered even when the register is refused below.
    mLastSurface = surface;
    if (!addressable(reg))
        return kEMemCmdRegOutOfRange;
    mStartID = mMaster.getStartID();
    CEMemQuietBreaks::note();
    resetSeqMachine();
    // The field tick must not see the level half recalled.
    disallowFieldProcessing("recallRegCmd");
    // Has to be read before mCurRegNum is overwritten, or the previous register would be the one
    // now being recalled.
    mPreviousRegister = getRegNum();
    mParams.mCurRegNum = static_cast<unsigned short>(reg.getRegister());
    mSequenceOn = sequenceOn;
    mEffDisForced = effDisOn;
    mParams.mAutoRun = autoRun;
    mTimeline.changeRegister(reg);
    // An empty register still becomes the current one and the call still returns kEMemCmdDone, but
    // no values are recalled and no command is given to the sublevels.
    if (!isEmpty(reg)) {
        const CKfCellID cell(reg);
        recallRegister(cell);
        mRecallRegCmd.mCell = cell;
        // The dissolve applies if the caller forces it or if the register has it on. The
        // register's flag is read after recallRegister, so that it belongs to the register just
        // recalled.
        mRecallRegCmd.mEffDis = mEffDisForced || static_cast<bool>(mParams.mReg.mEffDisOn.getVal());
        mRecallRegCmd.setSurfaceID(surface);
        mpSublevelCmd = &mRecallRegCmd;
        mOwnEndOfEffect = true;
        // Clamped at zero before the cast: a result of -1 would otherwise wrap to the largest
        // unsigned long and give a practically endless effect.
        mPreCalcEffectDurFields = static_cast<unsigned long>(std::max(
            0L, preCalcuRegSeqDurations(reg, mParams.mReg.mSeqNextRegister, mRegDurations,
                                        mStartID)));
        if (mpSequencer)
            mpSequencer->recallReg(reverse);
        runPendingCommand();
        mMaster.submitStartIDReady(mStartID);
    }
    updateStatus();
    mMaster.updateStatus();
    mpSublevelCmd = nullptr;
    allowFieldProcessing();
    return kEMemCmdDone;
}

// Shared by the normal and the proxy group recall. It makes the register current and stores the
// recall's options, but takes no lock and recalls no values. mPreviousRegister is read before
// mCurRegNum changes.
void CEMemLevel::preProcessGroupRecallReg(const CEMemRegisterID& reg, bool sequenceOn,
                                          bool effDisOn, bool autoRun, unsigned long startID) {
    mStartID = startID;
    CEMemQuietBreaks::note();
    resetSeqMachine();
    mPreviousRegister = getRegNum();
    mTimeline.changeRegister(reg);
    mParams.mCurRegNum = static_cast<unsigned short>(reg.getRegister());
    mSequenceOn = sequenceOn;
    mEffDisForced = effDisOn;
    mParams.mAutoRun = autoRun;
}

// Returns true only when the level was recalled and the field lock is still held for the Post
// step. Both false returns come before the lock and before preProcessGroupRecallReg, so a refused
// or empty register leaves the current register as it was.
bool CEMemLevel::groupRecallRegister(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                     bool autoRun, bool reverse, unsigned long startID, bool,
                                     CtrlSurfaceIndex surface) {
    mLastSurface = surface;
    if (!addressable(reg) || getNumberOfSublevels() == 0)
        return false;
    mpCurrentOp = "Prep1";
    // The empty bits are brought up to date first, because the isEmpty test below decides whether
    // this level takes part at all.
    recalculateEmptyRegisters();
    if (isEmpty(reg))
        return false;
    mpCurrentOp = "Rcll-!MT Prep";
    // Held until the Post step: the field tick must not see the level half
    // recalled.
    disallowFieldProcessing("groupRecallRegister");
    mGroupLockTaken = true;
    noteGroupGate();
    preProcessGroupRecallReg(reg, sequenceOn, effDisOn, autoRun, startID);
    // From here to the sequencer the order matters: recallRegister loads the level's values, and
    // the dissolve flag and the duration calculation that follow read mParams.mReg.
    const CKfCellID cell(reg);
    recallRegister(cell);
    const bool effDis = mEffDisForced || static_cast<bool>(mParams.mReg.mEffDisOn.getVal());
    mRecallRegCmd.mCell = cell;
    mRecallRegCmd.mEffDis = effDis;
    mRecallRegCmd.setSurfaceID(surface);
    mpSublevelCmd = &mRecallRegCmd;
    mpCurrentOp = "Rcll-preCalcuRegSeqDur";
    mPreCalcEffectDurFields = static_cast<unsigned long>(std::max(
        0L, preCalcuRegSeqDurations(reg, mParams.mReg.mSeqNextRegister, mRegDurations,
                                    mStartID)));
    mOwnEndOfEffect = true;
    mpCurrentOp = "Rcll-Seq.EffDis";
    if (mpSequencer) {
        // The sequencer gets the dissolve setting and the rate, converted to fields for this
        // register, before recallReg starts the recall with them.
        mpSequencer->setEffectsDissolve(effDis, getDissolveRateInFields(reg));
        mpCurrentOp = "Rcll- Seq.recallReg()";
        mpSequencer->recallReg(reverse);
    }
    mRecallAwaitsField = true;
    CEMemQuietBreaks::note();
    mpCurrentOp = "Rcll- Done";
    return true;
}

// The external DPM's proxy levels

bool CEMemLevel::groupRecallProxyRegister(const CEMemRegisterID& reg, bool sequenceOn,
                                          bool effDisOn, unsigned long dissolveFields,
                                          bool autoRun, bool reverse, unsigned long startID,
                                          unsigned long maxDurationFields,
                                          unsigned long startDelayFields) {
    // Unlike groupRecallRegister, this takes no field lock itself, and the register becomes
    // current before the empty test, so an empty one is current even though false is returned.
    if (!addressable(reg))
        return false;
    mpCurrentOp = "RcallPrx - preProcessGroupRecallReg()";
    preProcessGroupRecallReg(reg, sequenceOn, effDisOn, autoRun, startID);
    if (isEmpty(reg)) {
        mpCurrentOp = "isEmpty";
        checkForEDPMFileLoad(reg);
        return false;
    }
    mpCurrentOp = "!isEmpty(reg)";
    const CKfCellID cell(reg);
    recallRegister(cell);
    mRecallRegCmd.mCell = cell;
    // The caller's flag is used as it stands; the register's own dissolve setting is not combined
    // with it as in the other recalls.
    mRecallRegCmd.mEffDis = effDisOn;
    mpSublevelCmd = &mRecallRegCmd;
    // The limit only ever shortens: with a maximum of 300 fields, 500 becomes 300 and 200 stays
    // 200.
    if (mPreCalcEffectDurFields > maxDurationFields)
        mPreCalcEffectDurFields = maxDurationFields;
    unsigned long startDelay = 0;
    // The start delay applies only to a forward auto run. With a delay of 30 fields, a forward
    // auto run waits 30, while a reverse run or a recall without auto run gets 0. Auto run also
    // clears mOwnEndOfEffect; without it the flag keeps its value.
    if (autoRun) {
        mOwnEndOfEffect = false;
        if (!reverse)
            startDelay = startDelayFields;
    }
    if (mpSequencer) {
        mpSequencer->setEffectsDissolve(effDisOn, dissolveFields);
        mpCurrentOp = "mSequencer.recallReg";
        // Set on every recall, zero included, so a delay from an earlier recall does not carry
        // over. It has to precede recallReg.
        mpSequencer->setProxyStartDelay(startDelay);
        mpSequencer->recallReg(reverse);
    }
    return true;
}

// Does nothing on a level that is not an EDPM level. Otherwise it asks the master to load the
// register's file and reports, for register 12, "EDPM Reg 12 is empty". The result tells whether a
// load was requested.
bool CEMemLevel::checkForEDPMFileLoad(const CEMemRegisterID& reg) {
    if (!isEDPMLevel())
        return false;
    mMaster.forceEdpmFileLoad(reg);
    setStatusMessage("EDPM Reg " + std::to_string(reg.getRegister()) + " is empty", 4);
    return true;
}

void CEMemLevel::setStatusMessage(const std::string& text, long code) {
    mMaster.setStatusMessage(getDevice(), text, code);
}

bool CEMemLevel::eligibleForProxyTimeline(CEMemProxyPortalIF& portal) {
    // The portal's flag is read and then cleared whatever the outcome, so asking has a side
    // effect: a second call returns false unless the flag has been raised again in between.
    const bool notLoaded = portal.timelineNotLoaded(mLevelID);
    portal.resetTimelineNotLoaded(mLevelID);
    if (!notLoaded)
        return false;
    // An ordinary level qualifies only when it has no sublevels. The two proxy levels qualify when
    // no sublevel is of another type, which also holds when there are none.
    if (mLevelID != kEMemLevelEDpmProxyPri && mLevelID != kEMemLevelEDpmProxySec)
        return getNumberOfSublevels() == 0;
    bool eligible = true;
    forEachSublevel([&](CEMemSublevel& s) {
        if (s.getType() != kSublevelEdpmLevelProxy)
            eligible = false;
    });
    return eligible;
}

bool CEMemLevel::createProxyTimeline(const CEMemRegisterID& reg, bool effDisOn,
                                     const CSecFrames& rate, CEMemProxyPortalIF& portal) {
    // The register is tested first on purpose: for one that is not addressable the eligibility
    // test is skipped, and the portal's not-loaded flag survives.
    if (!addressable(reg) || !eligibleForProxyTimeline(portal))
        return false;
    disallowFieldProcessing("groupPutRegister");
    // The user defaults are the starting point, and the dissolve flag and rate are written over
    // them. Copying later would overwrite both values.
    xferRegister(CEMemRegisterID::mUserDefaultReg, reg);
    forEachSublevel([&](CEMemSublevel& s) { s.createProxyTimeline(reg); });
    mParams.mReg.mEffDisOn[reg] = effDisOn;
    auto& dissolve = mParams.mReg.mDissolveRate;
    dissolve[reg] = dissolve.legalOrDefault(rate.getDurationInSeconds());
    allowFieldProcessing();
    mMaster.updateEnabled(mLevelID, reg, true);
    return true;
}

// Put and get

void CEMemLevel::copyRegisterCmd(const CEMemRegisterID& from, const CEMemRegisterID& to,
                                 const CEMemRegisterID& previous, const char* op) {
    // Copies the level's own values and those of the sublevels under one lock, so the field tick
    // does not meet a register that is only partly copied. The callers check that both registers
    // are addressable.
    disallowFieldProcessing(op);
    mPreviousRegister = previous;
    xferRegister(from, to);
    forEachSublevel([&](CEMemSublevel& s) { s.xferRegister(from, to); });
    updateStatus();
    mMaster.updateStatus();
    allowFieldProcessing();
}

void CEMemLevel::putRegCmd(const CEMemRegisterID& reg) {
    resetSeqMachine();
    const CEMemRegisterID current = getRegNum();
    // Copying from no register would wipe the target.
    if (!addressable(reg) || !addressable(current))
        return;
    // The current register is the source and reg the target. The target is also recorded as the
    // previous register, whereas getRegCmd records the current one.
    copyRegisterCmd(current, reg, reg, "putRegCmd");
}

void CEMemLevel::groupPutRegister(const CEMemRegisterID& src, const CEMemRegisterID& dst,
                                  bool mode300) {
    resetSeqMachine();
    CEMemRegisterID from = src;
    // A level enabled for 300 mode stores from the register number the master holds for it, not
    // from the group's source. The replacement is made before the check, so the mapped number is
    // checked too.
    if (mMaster.isLevelEnabledFor300Mode(mLevelID, mode300))
        from = mMaster.get300ModeRegNumber(mLevelID);
    if (!addressable(from) || !addressable(dst))
        return;
    // The lock stays held on return, and no status is updated here, unlike in copyRegisterCmd.
    disallowFieldProcessing("groupPutRegister");
    mGroupLockTaken = true;
    noteGroupGate();
    mPreviousRegister = getRegNum();
    xferRegister(from, dst);
    forEachSublevel([&](CEMemSublevel& s) { s.xferRegister(from, dst); });
}

void CEMemLevel::getRegCmd(const CEMemRegisterID& reg, bool& mode300) {
    resetSeqMachine();
    // In 300 mode the level does not take part in a get. The flag is passed by reference but is
    // not changed here.
    if (mMaster.isLevelEnabledFor300Mode(mLevelID, mode300))
        return;
    const CEMemRegisterID current = getRegNum();
    if (!addressable(reg) || !addressable(current))
        return;
    // The reverse of putRegCmd: reg is copied into the current register, which is therefore the
    // one overwritten.
    copyRegisterCmd(reg, current, current, "getRegCmd");
}

// The flag for 300 mode is ignored, and the target comes from the caller and need not be the
// current register. The field lock is still held on return.
void CEMemLevel::groupGetRegister(const CEMemRegisterID& src, const CEMemRegisterID& dst, bool) {
    resetSeqMachine();
    if (!addressable(src) || !addressable(dst))
        return;
    disallowFieldProcessing("groupGetRegister");
    mGroupLockTaken = true;
    noteGroupGate();
    mPreviousRegister = getRegNum();
    xferRegister(src, dst);
    forEachSublevel([&](CEMemSublevel& s) { s.xferRegister(src, dst); });
}

// Work buffer

// The features clear their work buffers here and now, under the field
// lock: the field tick would otherwise never see this command, and 1001
// would be marked changed although nothing changed.
bool CEMemLevel::clearWorkBufferNow(eClearWorkBuffer mode) {
    const unsigned long startID = mMaster.getStartID();
    resetSeqMachine();
    mClrWBCmd.mMode = mode;
    // Zeroed before the run so that a nonzero count afterwards can only come from this command;
    // that is how the result is decided.
    mClrWBNowCmd.mTaken = 0;
    mpSublevelCmd = &mClrWBNowCmd;
    // For these three modes the sequencer's work buffer is left alone.
    if (mode != kClearWBAllLevels && mode != kClearWBSrcMemAllLevels && mode != kClearWBME &&
        mpSequencer)
        mpSequencer->clearWorkBuffer();
    disallowFieldProcessing("clearWBCmd");
    runPendingCommand();
    allowFieldProcessing();
    const bool acted = mClrWBNowCmd.mTaken != 0;
    // Only the two modes that rewrite the user defaults mark that register as changed, and only if
    // something acted on the command.
    if (acted && (mode == kUserDefaultsToFactoryDefaults || mode == kUserDefaultsToCurrentWB))
        setRegDirty(CEMemRegisterID::mUserDefaultReg);
    mMaster.submitStartIDReady(startID);
    updateStatus();
    mMaster.updateStatus();
    mpSublevelCmd = nullptr;
    return acted;
}

// Only queues the clear: the same command is set as the sublevel command and as the tick command,
// and nothing is cleared before this returns. clearWorkBufferNow, by contrast, runs its command at
// once.
void CEMemLevel::groupClearWB(eClearWorkBuffer mode, unsigned long startID) {
    mStartID = startID;
    CEMemQuietBreaks::note();
    resetSeqMachine();
    mClrWBCmd.mMode = mode;
    mpSublevelCmd = &mClrWBCmd;
    setTickCmd(&mClrWBCmd);
}

void CEMemLevel::restoreWorkBufferAtCursor() {
    resetSeqMachine();
    // Starts from a fresh command so that no setting of an earlier interpolation remains, then
    // aims it at the current register at the time under the cursor.
    mInterpolateCmd = CEMemSublevelInterpolateCmd();
    mInterpolateCmd.mCell = CKfCellID(getRegNum());
    mInterpolateCmd.mTime = mTimeline.getTimeCursor();
    // Raised only once the cell and the time are filled in. The interpolation itself is not run
    // here.
    mInterpolatePending = true;
    CEMemQuietBreaks::note();
    if (mpSequencer)
        mpSequencer->restoreWorkBuffer();
}

// The start ID is fetched before the restore and submitted straight after it, when the
// interpolation has only been marked as pending.
void CEMemLevel::restoreWBCmd() {
    const unsigned long startID = mMaster.getStartID();
    restoreWorkBufferAtCursor();
    mMaster.submitStartIDReady(startID);
    mpSublevelCmd = nullptr;
}

// The group's start ID is kept in mStartID and not submitted here, as restoreWBCmd does with its
// own.
void CEMemLevel::groupRestoreWB(unsigned long startID) {
    mStartID = startID;
    CEMemQuietBreaks::note();
    restoreWorkBufferAtCursor();
    mpSublevelCmd = nullptr;
}

// Sequence links

void CEMemLevel::setLinkOf(const CEMemRegisterID& reg, const CEMemRegisterID& next) {
    // Writes the stored link of one register, not the working value. Callers remove a link by
    // passing mUnspecified, and legalOrDefault settles what is stored for a number outside the
    // legal range.
    auto& link = mParams.mReg.mSeqNextRegister;
    link[reg] = link.legalOrDefault(static_cast<unsigned short>(next.getRegister()));
}

// The level works with a recalled copy of the current register's link and delay. After the stored
// values change, that copy has to be recalled again, or the running level would go on using the
// old link.
void CEMemLevel::recallLinkIfCurrent(const CEMemRegisterID& reg) {
    if (reg != getRegNum())
        return;
    mParams.mReg.mSeqNextRegister.recallRegister(CKfCellID(reg));
    mParams.mReg.mSeqDelay.recallRegister(CKfCellID(reg));
}

// from is both input and output: on an EDPM level a mapped call replaces it with the level's own
// number. If 5 maps to 12, addLinkCmd marks 12 as dirty, the register really changed. An
// unspecified target is reported but still stored, which ends the sequence there.
bool CEMemLevel::linkRegister(CEMemRegisterID& from, CEMemRegisterID to, float delay, bool mapped) {
    if (mapped && isEDPMLevel()) {
        from = mMaster.get300ModeRegNumber(mLevelID, from);
        to = mMaster.get300ModeRegNumber(mLevelID, to);
        if (to.isUnspecifiedRegister())
            std::printf("EDPM Level next sequnce register not exist, EDPM sequence ends here!\n");
    }
    resetSeqMachine();
    // Checked after the mapping, since the mapped number is the one that will be written.
    if (!addressable(from))
        return false;
    setLinkOf(from, to);
    auto& wait = mParams.mReg.mSeqDelay;
    wait[from] = wait.legalOrDefault(delay);
    recallLinkIfCurrent(from);
    return true;
}

// Removes only the link; the stored delay is left as it was.
bool CEMemLevel::unlinkRegister(const CEMemRegisterID& reg) {
    resetSeqMachine();
    if (!addressable(reg))
        return false;
    setLinkOf(reg, CEMemRegisterID::mUnspecified);
    recallLinkIfCurrent(reg);
    return true;
}

// Always asks for mapping, which linkRegister applies only on an EDPM level. The register is
// marked dirty only if the link was written.
void CEMemLevel::addLinkCmd(const CEMemRegisterID& reg, const CEMemRegisterID& next, float delay) {
    CEMemRegisterID from = reg;
    if (linkRegister(from, next, delay, true))
        setRegDirty(from);
}

// Differs from addLinkCmd in that mapping follows the group's mode and no register is marked dirty
// here.
void CEMemLevel::groupAddLink(const CEMemRegisterID& reg, const CEMemRegisterID& next,
                              float delay, bool mode300) {
    CEMemRegisterID from = reg;
    linkRegister(from, next, delay, mode300);
}

void CEMemLevel::removeLinkCmd(const CEMemRegisterID& reg) {
    if (unlinkRegister(reg))
        setRegDirty(reg);
}

void CEMemLevel::groupRemoveLink(const CEMemRegisterID& reg, bool) {
    unlinkRegister(isEDPMLevel() ? mMaster.get300ModeRegNumber(mLevelID, reg) : reg);
}

// Clear registers

bool CEMemLevel::resetIfCurrentCleared() {
    // Relies on isEmpty, so recalculateEmptyRegisters must have run since the clear. Having no
    // current register counts as cleared too. The result is true when the cursor went back to zero
    // and the lock was dropped.
    const CEMemRegisterID current = getRegNum();
    if (!current.isUnspecifiedRegister() && !isEmpty(current))
        return false;
    mTimeline.setTimeCursor(CEMemSnapTime(0.0f));
    mParams.mRegisterLock = false;
    return true;
}

bool CEMemLevel::clearRegisterRange(const CEMemRegisterID& first, const CEMemRegisterID& last) {
    // Both bounds must be user registers: 999 passes, 1000 is refused. This is narrower than
    // addressable, which also admits the user default.
    if (first.getRegister() > 999 || last.getRegister() > 999)
        return false;
    resetSeqMachine();
    disallowFieldProcessing("clearRegCmd");
    mpCurrentOp = "ClrRg - LfpM";
    // A cleared register keeps no definitions either, or it would stay
    // taken on the level with nothing in it.
    mpMappedSublevels->clearRegister(first, last);
    mpCurrentOp = "ClearReg - SubMutux";
    forEachSublevel([&](CEMemSublevel& s) { s.clearRegister(first, last); });
    mpCurrentOp = "ClearReg - Sub cleared";
    // The bits after the clear: clearing the current register resets its
    // cursor and lock at once.
    recalculateEmptyRegisters();
    if (resetIfCurrentCleared())
        mpCurrentOp = "ClearReg - Local cleared";
    updateStatus();
    mMaster.updateStatus();
    mpCurrentOp = "ClearReg - Master Updated";
    allowFieldProcessing();
    mpCurrentOp = "ClearReg - Done";
    return true;
}

// A bound that is no user register has no defined walk: an unspecified one
// would walk on into the special registers.
bool CEMemLevel::groupClearRegister(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                    bool) {
    if (first.getRegister() > 999 || last.getRegister() > 999)
        return false;
    // The sequence machine is reset only if the current register is about to be cleared, so
    // clearing other registers does not disturb it. The single-level form resets it in any case.
    if (curRegInRange(first, last)) {
        resetSeqMachine();
        mpCurrentOp = "groupClear - SeqMachine reset";
    }
    // Reached only with valid bounds; a false return has taken no lock. After a true return the
    // lock stays held until groupClearRegisterPost.
    disallowFieldProcessing("grpClrReg");
    mGroupLockTaken = true;
    noteGroupGate();
    mpMappedSublevels->clearRegister(first, last);
    mpCurrentOp = "grpClr - DefineMap Cleared";
    mpCurrentOp = "grpClr - Clr Subs";
    forEachSublevel([&](CEMemSublevel& s) { s.clearRegister(first, last); });
    recalculateEmptyRegisters();
    mpCurrentOp = "grpClr - Subs Clred";
    mpCurrentOp = "grpClr - Pre Crsr";
    resetIfCurrentCleared();
    mpCurrentOp = "grpClr - Wait Pst";
    return true;
}

void CEMemLevel::groupClearRegisterPost() {
    releaseGroupLock();
    mpCurrentOp = "grpClr - Done";
}

bool CEMemLevel::clearRegSeqRange(const CEMemRegisterID& first, const CEMemRegisterID& last) {
    if (first.getRegister() > 999 || last.getRegister() > 999)
        return false;
    resetSeqMachine();
    disallowFieldProcessing("clearRegSeqCmd");
    // Each register in the range is marked dirty, whether or not it had a link.
    forEachInRange(first, last, [&](const CEMemRegisterID& r) {
        setLinkOf(r, CEMemRegisterID::mUnspecified);
        setRegDirty(r);
    });
    // Refreshes the working link from the store. If the current register lies outside the range,
    // this simply reads back its unchanged stored link. The hasSlot test keeps a register without
    // storage from being used as a cell.
    const CEMemRegisterID current = getRegNum();
    if (current.hasSlot())
        mParams.mReg.mSeqNextRegister.recallRegister(CKfCellID(current));
    allowFieldProcessing();
    return true;
}

bool CEMemLevel::groupClearRegSeq(const CEMemRegisterID& first, const CEMemRegisterID& last) {
    if (first.getRegister() > 999 || last.getRegister() > 999)
        return false;
    resetSeqMachine();
    disallowFieldProcessing("groupClearRegSeq");
    mGroupLockTaken = true;
    noteGroupGate();
    // Only the stored links are changed here; no register is marked dirty, and the field lock is
    // still held on return.
    forEachInRange(first, last,
                   [&](const CEMemRegisterID& r) { setLinkOf(r, CEMemRegisterID::mUnspecified); });
    return true;
}

// Locks

bool CEMemLevel::lockRegisterRange(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                   int request) {
    // Of the four requests, 1 and 3 lock the range while 0 and 2 unlock it; anything else is
    // refused before any state changes.
    if (request < 0 || request > 3 || first.getRegister() > 999 || last.getRegister() > 999)
        return false;
    resetSeqMachine();
    setRegLockDirty(first, last, request == 1 || request == 3);
    mMaster.updateLockStatus();
    return true;
}

bool CEMemLevel::groupLockRegister(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                   bool lock) {
    if (first.getRegister() > 999 || last.getRegister() > 999)
        return false;
    resetSeqMachine();
    // Sets the locks without the dirty marking and the master's lock update that lockRegisterRange
    // performs.
    setRegLock(first, last, lock);
    return true;
}

// Header modification

void CEMemLevel::groupModifyHeader(const CEMemRegisterID& reg, bool effDisOn, bool setRate,
                                   float dissolveSeconds) {
    // Acts only if reg is the level's current register, because the header is changed in the
    // working values and then learned from there. Any other level returns untouched and without
    // the lock.
    const CEMemRegisterID current = getRegNum();
    if (!addressable(current) || current != reg)
        return;
    resetSeqMachine();
    disallowFieldProcessing("groupModifyHeader");
    mGroupLockTaken = true;
    noteGroupGate();
    mParams.mReg.mEffDisOn = effDisOn;
    // Without setRate the working dissolve rate stays, and that value is what gets stored with the
    // header.
    if (setRate)
        mParams.mReg.mDissolveRate = dissolveSeconds;
    const CKfCellID cell(current);
    mLearnRegCmd.mCell = cell;
    // Restricts the pending sublevel command to the header. learnCurrentRegister sets the flag
    // back to false for the next full learn.
    mLearnRegCmd.mHeaderOnly = true;
    mpSublevelCmd = &mLearnRegCmd;
    // The header values are stored too: a modify that stored nothing would
    // leave the register as it was.
    CKfLearnSubOp op = learnOp(cell, false);
    op.setLearnModOn(true);
    op.setLearnHeaderDataOn(true);
    learnRegister(op);
    mpSublevelTickCmd = nullptr;
}

// Ends the step begun by groupModifyHeader: the command must stay set until the sublevel pass is
// over, and it is dropped before field processing may resume.
void CEMemLevel::groupModifyHeaderPost() {
    mpSublevelCmd = nullptr;
    releaseGroupLock();
}
