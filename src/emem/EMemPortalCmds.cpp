// The portal's register commands and keyframe edits. Each runs in the
// common passes over its level set: the levels' step, the sublevel pass
// (routed through the suite's master portal), the levels' post step. A
// command that starts level activity does so under one start ID; a
// synchronous one then waits for the field task to finish it.
#include <map>
#include <vector>

#include "emem/EMemLevel.h"
#include "emem/EMemParams.h"
#include "emem/EMemPortal.h"
#include "emem/KfClipboard.h"

// ---- Waiting for the field task

void CEMemPortal::waitForFieldTask(const char* command) {
    waitForSynchronousOp(command);
}

// ---- Learn and recall

void CEMemPortal::learnRegCmd(const CEMemRegisterID& reg, bool effDisOn,
                              const CSecFrames& dissolveRate, bool from, bool holdDown, bool last) {
    CEMemGroupOfLevels::learnRegCmd(reg, effDisOn, dissolveRate, from, holdDown, last);
    mMasterTimeline.refresh(true, true);
}

eEMemCmdStatus CEMemPortal::recallRegCmd(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                         bool autoRun, CtrlSurfaceIndex surface, bool) {
    if (!mpPortalMaster)
        return kEMemCmdDone;
    mMasterTimeline.inhibitRefresh(true);
    CEMemGroupExternalPortalIF* external = getExternalEMemPortal();
    localRecallRegCmd(reg, sequenceOn, effDisOn, autoRun, isRunInReverse(), isMasterPortal(),
                      surface, external);
    const unsigned long submittedIn = mpPortalMaster->getEMemFieldCount();
    mMasterTimeline.enableRefresh();
    mMasterTimeline.refresh(true, true);
    if (external)
        external->publishTimeline();
    // The start ID may have been submitted after the running field took the
    // ready ones: the levels then start in the next field, so while fields
    // run the recall is done only after that one.
    waitForSynchronousOp("recall", [&] {
        const unsigned long fields = mpPortalMaster->getEMemFieldCount();
        return fields <= submittedIn || fields >= submittedIn + 2;
    });
    postRecallRegisterEnables();
    return kEMemCmdDone;
}

// ---- Put and get

void CEMemPortal::putRegCmd(const CEMemRegisterID& dest) {
    if (!mpPortalMaster)
        return;
    const CEMemRegisterID current = getRegNum();
    const bool isMaster = isMasterPortal();
    mRegName.xferRegister(current, dest);
    mRegComment.xferRegister(current, dest);
    forEachEnabledLevel([&](CEMemLevel& l) { l.groupPutRegister(current, dest, isMaster); });
    forEachEnabledLevel([](CEMemLevel& l) { l.groupPutRegisterPost(); });
    setRegDirty(dest, true);
    mpPortalMaster->updateStatus();
}

void CEMemPortal::getRegCmd(const CEMemRegisterID& src, bool& isMaster) {
    isMaster = isMasterPortal();
    if (!mpPortalMaster)
        return;
    const CEMemRegisterID current = getRegNum();
    const bool master = isMaster;
    mRegName.xferRegister(src, current);
    mRegComment.xferRegister(src, current);
    forEachEnabledLevel([&](CEMemLevel& l) { l.groupGetRegister(src, current, master); });
    forEachEnabledLevel([](CEMemLevel& l) { l.groupGetRegisterPost(); });
    setRegDirty(current, true);
    mpPortalMaster->updateStatus();
}

// ---- Work buffer

void CEMemPortal::clearWBCmd(eClearWorkBuffer mode, bool flag) {
    if (!mpPortalMaster)
        return;
    localClearWBCmd(mode, flag, getExternalEMemPortal());
    waitForFieldTask("clear work buffer");
}

void CEMemPortal::restoreWBCmd() {
    if (!mpPortalMaster)
        return;
    localRestoreWBCmd(getExternalEMemPortal());
    waitForFieldTask("restore work buffer");
}

// ---- Run, rewind, cancels, all stop

void CEMemPortal::runEffCmd(CtrlSurfaceIndex surface, bool) {
    if (!mpPortalMaster)
        return;
    localRunEffCmd(surface, isRunInReverse(), getExternalEMemPortal());
    mRunTimers.start(kRunWaitForSync);
    waitForFieldTask("run");
    mRunTimers.stop(kRunWaitForSync);
    mRunTimers.end();
}

void CEMemPortal::rewindEffCmd(bool) {
    if (!mpPortalMaster)
        return;
    localRewindEffCmd(isRunInReverse(), getExternalEMemPortal());
    mRewindTimers.start(kRwdWaitForSync);
    waitForFieldTask("rewind");
    mRewindTimers.stop(kRwdWaitForSync);
    mRewindTimers.end();
}

void CEMemPortal::localRewindEffCmd(bool reverse, CEMemGroupExternalPortalIF* external) {
    if (!mpPortalMaster)
        return;
    mRewindTimers.begin();
    mRewindTimers.start(kRwdPrep);
    mMasterTimeline.setTimeCursor(
        CEMemSnapTime(isRunInReverse() ? mMasterTimeline.getEffectDuration() : 0.0f));
    const unsigned long id = mpPortalMaster->getStartID();
    mRewindTimers.stop(kRwdPrep);
    mRewindTimers.start(kRwdLevels);
    forEachEnabledLevel([&](CEMemLevel& l) { l.groupRewindEff(reverse, id); });
    if (external)
        external->groupRewindEffProxy(reverse, id, mEnables);
    mRewindTimers.stop(kRwdLevels);
    mRewindTimers.start(kRwdSublevels);
    executeEnabledSublevelsEMemCmds(mEnables);
    if (external)
        external->iterateEnabledSublevels(mEnables);
    mRewindTimers.stop(kRwdSublevels);
    mRewindTimers.start(kRwdLevelsPost);
    forEachEnabledLevel([](CEMemLevel& l) { l.groupRewindEffPost(); });
    if (external)
        external->groupRewindEffProxyPost(mEnables);
    mRewindTimers.stop(kRwdLevelsPost);
    mRewindTimers.start(kRwdCleanup);
    mpPortalMaster->submitStartIDReady(id);
    mRewindTimers.stop(kRwdCleanup);
    mRewindTimers.end();
}

void CEMemPortal::cancelRunCmd() {
    localCancelRunCmd(getExternalEMemPortal());
}

void CEMemPortal::localCancelRunCmd(CEMemGroupExternalPortalIF* external) {
    if (!mpPortalMaster)
        return;
    const unsigned long id = mpPortalMaster->getStartID();
    forEachEnabledLevel([&](CEMemLevel& l) { l.groupCancelRun(id); });
    if (external)
        external->groupCancelProxyRun(id, mEnables);
    executeEnabledSublevelsEMemCmds(mEnables);
    if (external)
        external->iterateEnabledSublevels(mEnables);
    forEachEnabledLevel([](CEMemLevel& l) { l.groupCancelRunPost(); });
    if (external)
        external->groupCancelProxyRunPost(mEnables);
    mpPortalMaster->submitStartIDReady(id);
}

void CEMemPortal::cancelEffDisCmd() {
    localCancelEffDisCmd(getExternalEMemPortal());
}

void CEMemPortal::localCancelEffDisCmd(CEMemGroupExternalPortalIF* external) {
    if (!mpPortalMaster)
        return;
    const unsigned long id = mpPortalMaster->getStartID();
    forEachEnabledEntry([&](CEMemGroupLevelIF& l) { l.groupCancelDissolve(id); });
    if (external)
        external->groupCancelDissolve(id, mEnables);
    executeEnabledSublevelsEMemCmds(mEnables);
    if (external)
        external->iterateEnabledSublevels(mEnables);
    forEachEnabledEntry([](CEMemGroupLevelIF& l) { l.groupCancelDissolvePost(); });
    if (external)
        external->groupCancelDissolvePost(mEnables);
    mpPortalMaster->submitStartIDReady(id);
}

void CEMemPortal::allstop() {
    localAllstop(getExternalEMemPortal());
}

void CEMemPortal::localAllstop(CEMemGroupExternalPortalIF* external) {
    if (!mpPortalMaster)
        return;
    forEachEnabledEntry([](CEMemGroupLevelIF& l) { l.groupAllstop(); });
    if (external)
        external->groupAllstop(mEnables);
    forEachEnabledEntry([](CEMemGroupLevelIF& l) { l.groupAllstopPost(); });
    if (external)
        external->groupAllstopPost(mEnables);
}

// ---- Keyframe edits on the delegated levels

namespace {

CKfLearnSubOp editOp(CKfLearnSubOp::eSubOp sub, const CEMemRegisterID& reg) {
    return CKfLearnSubOp(sub, CKfCellID(reg), true, false, CKfCellID::mUnspecified);
}

}  // namespace

int CEMemPortal::addKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause,
                       float shift, float duration) {
    if (reg.isUnspecifiedRegister())
        return 0;
    const auto timer = [this](CMasterTimeline::eInsertKfTimer t) -> CStampedTimer& {
        return mMasterTimeline.insertKfTimer(t);
    };
    timer(CMasterTimeline::kInsertLearn).start("Learn");
    CKfLearnSubOp op = editOp(CKfLearnSubOp::kSubOpLearn, reg);
    learnRegister(op);
    timer(CMasterTimeline::kInsertLearn).stop(true);
    int levels = 0;
    bool refused = false;
    timer(CMasterTimeline::kInsertLevels).start("Levels");
    forEachDelegatedLevel([&](CEMemLevel& l) {
        ++levels;
        if (l.groupAddKf(reg, time, pause, shift, duration) != 0)
            refused = true;
    });
    timer(CMasterTimeline::kInsertLevels).stop(true);
    timer(CMasterTimeline::kInsertSublevels).start("Sublevels");
    executeDelegatedSublevelsEMemCmds(mEnables);
    timer(CMasterTimeline::kInsertSublevels).stop(true);
    timer(CMasterTimeline::kInsertLevelsPost).start("Levels Post");
    forEachDelegatedLevel([](CEMemLevel& l) { l.groupAddKfPost(); });
    timer(CMasterTimeline::kInsertLevelsPost).stop(true);
    return (levels > 0 && !refused) ? 0 : -1;
}

int CEMemPortal::modifyKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause,
                          bool partKf, bool kfDurChanged, float kfDur, bool modAll, bool modAbs,
                          float modAllDur) {
    mLastModifyKf.mReg = reg;
    mLastModifyKf.mTime = time.getTime();
    mLastModifyKf.mPause = static_cast<int>(pause);
    mLastModifyKf.mPartKf = partKf;
    mLastModifyKf.mKfDurChanged = kfDurChanged;
    mLastModifyKf.mKfDur = kfDur;
    mLastModifyKf.mModAll = modAll;
    mLastModifyKf.mModAbs = modAbs;
    mLastModifyKf.mModAllDur = modAllDur;
    if (reg.isUnspecifiedRegister())
        return 0;
    mModKfTimers.begin();
    mModKfTimers.start(kEditPrep);
    CKfLearnSubOp op = editOp(CKfLearnSubOp::kSubOpModify, reg);
    op.setModAll(modAll);
    op.setAbsolute(modAbs);
    op.setModifyAllDuration(modAllDur);
    learnRegister(op);
    mModKfTimers.stop(kEditPrep);
    // A level that refuses ends the edit: the levels after it get no step
    // and the sublevels no pass, but every level that had its step gets its
    // post step, so none is left holding its field processing back.
    std::vector<CEMemLevel*> stepped;
    bool refused = false;
    mModKfTimers.start(kEditLevels);
    forEachDelegatedLevel([&](CEMemLevel& l) {
        if (refused)
            return;
        stepped.push_back(&l);
        if (l.groupModifyKf(reg, time, pause, partKf, kfDurChanged, kfDur, modAll, modAbs,
                            modAllDur) != 0)
            refused = true;
    });
    mModKfTimers.stop(kEditLevels);
    mModKfTimers.start(kEditSublevels);
    if (!refused)
        executeDelegatedSublevelsEMemCmds(mEnables);
    mModKfTimers.stop(kEditSublevels);
    mModKfTimers.start(kEditLevelsPost);
    for (CEMemLevel* l : stepped)
        l->groupModifyKfPost();
    mModKfTimers.stop(kEditLevelsPost);
    mModKfTimers.end();
    return refused ? -1 : 0;
}

void CEMemPortal::modifyHeader(const CEMemRegisterID& reg, eClientType client, bool effDisOn,
                               bool setRate, float dissolveSeconds) {
    mModHeaderTimers.begin();
    mModHeaderTimers.start(kEditPrep);
    CKfLearnSubOp op = editOp(CKfLearnSubOp::kSubOpLearn, reg);
    op.setLearnModOn(true);
    op.setClient(client);
    learnRegister(op);
    mModHeaderTimers.stop(kEditPrep);
    mModHeaderTimers.start(kEditLevels);
    forEachDelegatedLevel(
        [&](CEMemLevel& l) { l.groupModifyHeader(reg, effDisOn, setRate, dissolveSeconds); });
    mModHeaderTimers.stop(kEditLevels);
    mModHeaderTimers.start(kEditSublevels);
    executeDelegatedSublevelsEMemCmds(mEnables);
    mModHeaderTimers.stop(kEditSublevels);
    mModHeaderTimers.start(kEditLevelsPost);
    forEachDelegatedLevel([](CEMemLevel& l) { l.groupModifyHeaderPost(); });
    mModHeaderTimers.stop(kEditLevelsPost);
    mModHeaderTimers.end();
}

void CEMemPortal::deleteKf(const CEMemRegisterID& reg, CEMemSnapTime time, float duration) {
    if (reg.isUnspecifiedRegister() || !mpPortalMaster)
        return;
    CKfLearnSubOp op = editOp(CKfLearnSubOp::kSubOpDeleteKf, reg);
    learnRegister(op);
    const unsigned long id = mpPortalMaster->getStartID();
    forEachDelegatedLevel([&](CEMemLevel& l) { l.groupDeleteKf(reg, id, time, duration); });
    executeDelegatedSublevelsEMemCmds(mEnables);
    forEachDelegatedLevel([](CEMemLevel& l) { l.groupDeleteKfPost(); });
    holdEditStartID(id);
}

void CEMemPortal::holdEditStartID(unsigned long id) {
    // Never strand one: an edit that was not followed by its submit.
    submitHeldEditStartID();
    mHeldEditStartID = id;
}

void CEMemPortal::submitHeldEditStartID() {
    const unsigned long id = mHeldEditStartID;
    mHeldEditStartID = 0;
    if (id != 0 && mpPortalMaster)
        mpPortalMaster->submitStartIDReady(id);
}

int CEMemPortal::doClipboardOp(CKfCopyKfOpBase& op, CEMemSnapTime time, float a, float b,
                               const std::map<float, CKfPendingKf*>& pending, bool flag) {
    if (!mpPortalMaster || op.getCurrentReg() == CKfCellID::mUnspecified)
        return 0;
    const unsigned long id = mpPortalMaster->getStartID();
    int levels = 0;
    bool refused = false;
    forEachDelegatedLevel([&](CEMemLevel& l) {
        ++levels;
        if (l.groupDoClipboardOp(op, time, a, b, pending, flag, id) != 0)
            refused = true;
    });
    executeDelegatedSublevelsEMemCmds(mEnables);
    forEachDelegatedLevel([](CEMemLevel& l) { l.groupDoClipboardOpPost(); });
    holdEditStartID(id);
    return (levels > 0 && !refused) ? 0 : -1;
}

void CEMemPortal::moveKeyframes(CEMemSnapTime time, float duration) {
    forEachDelegatedLevel([&](CEMemLevel& l) { l.groupMoveKeyframes(time, duration); });
}

void CEMemPortal::setStartTime(CEMemSnapTime time, bool flag) {
    if (!mpPortalMaster)
        return;
    forEachDelegatedLevel([&](CEMemLevel& l) { l.groupStartTime(time, flag); });
}

void CEMemPortal::deleteAllKfs(const CEMemRegisterID&) {
    mMasterTimeline.deleteAllKfs();
}

void CEMemPortal::setNaturalDuration() {
    if (!mpPortalMaster)
        return;
    mMasterTimeline.inhibitRefresh(true);
    forEachDelegatedLevel([](CEMemLevel& l) { l.setNaturalDuration(); });
    mMasterTimeline.enableRefresh();
    mMasterTimeline.refresh(true, false);
}

void CEMemPortal::setForcedDuration(float duration) {
    if (!mpPortalMaster)
        return;
    mMasterTimeline.inhibitRefresh(true);
    const float current =
        isEditDelegationOn() ? getDelegatedEffectDuration() : mMasterTimeline.getEffectDuration();
    forEachDelegatedLevel([&](CEMemLevel& l) {
        if (current > 0.0f)
            l.setForcedDuration(duration, current);
    });
    mMasterTimeline.enableRefresh();
    mMasterTimeline.refresh(true, false);
}

// ---- Projection of the master timeline

void CEMemPortal::updateMasterTimeline() {
    if (!mpPortalMaster || !isUpdateAllowed())
        return;
    mMasterTimeline.preProjection();
    CEMemGroupOfLevels::updateStatus();
    const bool specified = !getRegNum().isUnspecifiedRegister();
    bool clipboardEmpty = true;
    const CEMemRegisterID clipboard(1002);  // the clipboard register
    for (auto& e : mEnables.walk()) {
        CEMemMapLevelIF* entry = lookupLevel(CEMemEnables::translateKey(e.first));
        CEMemGroupLevelIF* group = groupLevel(entry);
        CEMemLevel* level = realLevel(entry);
        if (!group || !level)
            continue;
        accumulateEmptyBits(*group);
        const bool enabled = e.second && static_cast<bool>(*e.second);
        if (enabled && specified)
            mMasterTimeline.projectTimeline(level->getTimeline());
        if (clipboardEmpty && group->isOkToProcess(mEnables) && !level->isEmpty(clipboard))
            clipboardEmpty = false;
    }
    mMasterTimeline.postProjection(clipboardEmpty);
}
