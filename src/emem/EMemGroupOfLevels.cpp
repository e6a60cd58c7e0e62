/*
 * Carries E-MEM register commands out on the levels switched on by the group's enables, and holds
 * the group's own published state: current register, run flags, lock and per-panel command status.
 * A panel event enters through enjoyEvent under the master's command mutex, and the parser base
 * turns it into a command. The command walks the enables, gives the chosen levels a step and then
 * a post step, and marks registers dirty or refreshes status through the master where needed. The
 * public run, rewind, clear and restore commands wrap a local form without a wait, then wait for
 * the levels and give the mutex up meanwhile.
 */
#include "emem/EMemGroupOfLevels.h"

#include <cfloat>
#include <cstdio>

#include "api/cpi/CPIDParamRegistry.h"
#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "emem/EMemLevel.h"
#include "emem/EMemParams.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

CCPIDMgrIF& statusCPIDMgr(CCPIDMgrIF* given) {
    if (CCPIDMgrIF* agents = CAgent::getInstance()->getCPIDMgrIF())
        return *agents;
    if (given)
        return *given;
    // Without a resource manager no panel connects: the spare entry serves.
    static CCPIDParamRegistry spare;
    // The spare is static because the group keeps using the returned manager: it outlives this
    // call, and all groups that get this far share the one entry.
    return spare;
}

}  // namespace

CEMemGroupOfLevels::CEMemGroupOfLevels(CEMemGroupMasterIF* master, CEMemEnables& enables,
                                       CDeviceID did, SuiteIDType, ObjMap* map,
                                       CCPIDMgrIF* cpidMgr)
    : CEMemGroupOfLevels(master, enables, did, map, cpidMgr) {}

// The current register starts at 1023, outside the 0 to 999 range that markRegsDirty wraps in, so
// it names no register until a learn or recall sets it. The first number of each parameter is the
// id under which the destructor takes it out of the object map.
CEMemGroupOfLevels::CEMemGroupOfLevels(CEMemGroupMasterIF* master, CEMemEnables& enables,
                                       CDeviceID did, ObjMap* map, CCPIDMgrIF* cpidMgr)
    : mpMaster(master),
      mEnables(enables),
      mCurRegNum(5007, kCPLReadOnly, kNoRegister, 0, 65535),
      mSequenceState(5011, kCPLReadOnly, false),
      mEffDisState(5010, kCPLReadOnly, false),
      mEffectRunState(5012, kCPLReadOnly, false),
      mCurRegValid(5014, kCPLReadOnly, CBoolean(false), ""),
      mRegisterLock(5013, kCPLReadOnly, CBoolean(false), ""),
      mEMemCmdStatus(statusCPIDMgr(cpidMgr), 5017, kCPLReadOnly, 0, 0, 24),
      mNextAvailEMemReg(this, 5016, kCPLWritable, kNoRegister, 0, 65535),
      mForcedDurationOn(5923, kCPLReadOnly, CBoolean(false), ""),
      mEditDelegationIsOn(5925, kCPLReadOnly, CBoolean(false), ""),
      mDelegatedEffectDuration(5926, kCPLReadOnly, 0.0f, -FLT_MAX, FLT_MAX, 1.0f, ""),
      mDeviceID(did),
      mpObjMap(map) {
    // Nothing has been read from the levels yet, so each register starts out as empty.
    mEmptyBits.set();
    // One store into any of the six fields below sets this group's mark and also moves the
    // process-wide count. A new field that the run status shows needs the mark too; without it a
    // field pass would take the group as unchanged and leave the field stale.
    mRunFieldsMark.alsoCount(&sRunStatusInputs);
    mCurRegNum.setChangeMark(&mRunFieldsMark);
    mSequenceState.setChangeMark(&mRunFieldsMark);
    mEffDisState.setChangeMark(&mRunFieldsMark);
    mEffectRunState.setChangeMark(&mRunFieldsMark);
    mEditDelegationIsOn.setChangeMark(&mRunFieldsMark);
    mDelegatedEffectDuration.setChangeMark(&mRunFieldsMark);
    registerParams();
}

// Publishes the parameters under the group's device ID. Without an object map they still work as
// plain members, but nothing outside can find them by id.
void CEMemGroupOfLevels::registerParams() {
    if (!mpObjMap)
        return;
    // These are the same eleven parameters as the ids in the destructor. One added only here would
    // leave the map with a reference to a destroyed member.
    CParam* params[] = {&mCurRegNum,       &mSequenceState,    &mEffDisState,
                        &mEffectRunState,  &mRegisterLock,     &mEMemCmdStatus,
                        &mCurRegValid,     &mNextAvailEMemReg, &mForcedDurationOn,
                        &mEditDelegationIsOn, &mDelegatedEffectDuration};
    for (CParam* p : params)
        mpObjMap->registerParamDocRef(mDeviceID, p, this);
}

CEMemGroupOfLevels::~CEMemGroupOfLevels() {
    // The master goes first, while the group is still whole. This call is made whether or not
    // registerAsGroupOfLevels ever ran, and the master must outlive the group.
    if (mpMaster)
        mpMaster->unregisterGroupOfLevels(*this);
    if (!mpObjMap)
        return;
    const unsigned short pids[] = {5007, 5011, 5010, 5012, 5013, 5017,
                                   5014, 5016, 5923, 5925, 5926};
    for (unsigned short pid : pids)
        mpObjMap->unregisterAppObjRef(pid, mDeviceID);
}

// The constructors do not call this, so the owner decides when the master starts to see the group,
// which can be after a derived class is fully built.
void CEMemGroupOfLevels::registerAsGroupOfLevels() {
    if (mpMaster)
        mpMaster->registerGroupOfLevels(*this);
}

unsigned long CEMemGroupOfLevels::translate(eLogicalMEId me) {
    const int m = static_cast<int>(me);
    // Adding one keeps 0 free for "no portal". M/E 5 gives 6, the portal isMasterPortal tests for;
    // 10 gives 7, the one with its own dirty marks and file context; 6 or -1 gives 0.
    if (m >= 0 && m <= 5)
        return static_cast<unsigned long>(m) + 1;
    return m == 10 ? 7 : 0;
}

const std::string& CEMemGroupOfLevels::getClassName() const {
    static const std::string name("CEMemGroupOfLevels");
    return name;
}

// The middle pass of a command, between the levels' steps and their post steps. The commands here
// ignore the count it returns.
int CEMemGroupOfLevels::executeEnabledSublevelsEMemCmds(CEMemEnables& enables) {
    return mpMaster ? mpMaster->iterateEnabledSublevels(enables) : 0;
}

int CEMemGroupOfLevels::executeDelegatedSublevelsEMemCmds(CEMemEnables& enables) {
    return mpMaster ? mpMaster->iterateDelegatedSublevels(enables) : 0;
}

void CEMemGroupOfLevels::setRegDirty(const CEMemRegisterID& reg) {
    if (!mpMaster)
        return;
    // Portal 7 keeps its registers in a separate eDPM file, so its changes must be marked there.
    // isEMemRegLoading makes the same choice, and the two have to agree.
    if (getPortalID() == 7)
        mpMaster->setEdpmRegDirty(reg, true);
    else
        mpMaster->setRegDirty(reg, true);
}

void CEMemGroupOfLevels::markRegsDirty(const CEMemRegisterID& first, const CEMemRegisterID& last) {
    const uint32_t a = first.getRegister();
    const uint32_t b = last.getRegister();
    // A first register above the last means the range wraps: 998 to 1 marks 998 and 999 in the
    // first loop below and 0 and 1 in the second. Equal ends mark just one register.
    if (a <= b) {
        for (uint32_t r = a; r <= b; ++r)
            setRegDirty(CEMemRegisterID(r));
        return;
    }
    for (uint32_t r = a; r <= 999; ++r)
        setRegDirty(CEMemRegisterID(r));
    for (uint32_t r = 0; r <= b; ++r)
        setRegDirty(CEMemRegisterID(r));
}

bool CEMemGroupOfLevels::isNVLoadOfEMemsDone() const {
    // With no master there is nothing to load, so callers are told the load is done and do not
    // hold back.
    return mpMaster ? mpMaster->isNVLoadOfEMemsDone() : true;
}

bool CEMemGroupOfLevels::isEMemRegLoading(const CEMemRegisterID& reg) const {
    if (!mpMaster)
        return false;
    return mpMaster->isEMemRegLoading(
        reg, getPortalID() == 7 ? kEMemEDPMFileContext : kEMemRegisterFileContext);
}

void CEMemGroupOfLevels::setLevelsSurfaceID(CtrlSurfaceIndex surface) {
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.setSurfaceID(surface); });
}

bool CEMemGroupOfLevels::enjoyEvent(CpiEventData& event) {
    if (!mpMaster)
        return false;
    // Held until the return, so events of different panels do not mix their passes. A command that
    // waits for its levels releases the mutex during each wait, so group state can change across
    // such a wait.
    CSyncLock hold(mpMaster->getCmdMutex());
    // An event whose handling sets no other status is reported as done.
    eEMemCmdStatus status = kEMemCmdDone;
    localEnjoyEvent(event, status);
    // This comes before the status is issued and while the mutex is still held, so the panel gets
    // its answer only after the thread's group steps are finished.
    CEMemLevel::finishGroupStepsOfThisThread();
    setCmdStatus(event.getControlPointID(), static_cast<short>(status), true);
    return true;
}

short CEMemGroupOfLevels::getCmdStatus(short cpid) const {
    return mEMemCmdStatus[cpid]->getVal();
}

void CEMemGroupOfLevels::setCmdStatus(short cpid, short status, bool force) {
    const auto entry = mEMemCmdStatus[cpid];
    // The entry is a const handle: the assignment writes the value it refers to and leaves the
    // handle itself alone, so the forced count below lands on the same entry.
    entry = status;
    if (force)
        entry->forceChangeCount();
}

// ---- Learn

void CEMemGroupOfLevels::learnRegCmd(const CEMemRegisterID& reg, bool effDisOn,
                                     const CSecFrames& dissolveRate, bool, bool holdDown,
                                     bool last) {
    // Checked before the timers begin, so a learn with nothing enabled leaves the last learn's
    // timings, the current register and the dirty marks as they were.
    if (!mpMaster || !mEnables.isAnyEnabled())
        return;
    mLearnTimers.begin();
    mLearnTimers.start(kLrnPrep);
    mCurRegNum = static_cast<unsigned short>(reg.getRegister());
    setDissolveRate(dissolveRate);
    // With the button held down the sublevel enables stay as the operator has them; otherwise they
    // are narrowed to the assigned sublevels before any level is walked, because the passes below
    // go by them.
    if (!holdDown) {
        enableOnlyAssignedSublevels();
        // The enables' status update takes the levels' register, which is
        // still the old one: the learn's register must name the register.
        mCurRegNum = static_cast<unsigned short>(reg.getRegister());
    }
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(reg), true, true,
                     CKfCellID::mUnspecified);
    op.setLearnHeaderDataOn(true);
    op.setLearnModOn(true);
    // The default name and comment go into the operation before learnRegister receives it. Both
    // are hooks that do nothing in this class.
    learnDefaultRegNameComment(op);
    learnRegister(op);
    mLearnTimers.stop(kLrnPrep);
    const float seconds = dissolveRate.getDurationInSeconds();
    mLearnTimers.start(kLrnLevels);
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.groupLearnRegister(reg, effDisOn, seconds, last); });
    mLearnTimers.stop(kLrnLevels);
    mLearnTimers.start(kLrnSublevels);
    executeEnabledSublevelsEMemCmds(mEnables);
    mLearnTimers.stop(kLrnSublevels);
    mLearnTimers.start(kLrnLevelsPost);
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupLearnRegisterPost(); });
    mLearnTimers.stop(kLrnLevelsPost);
    // Marked only after levels, sublevels and post steps have all run, so the mark covers the
    // whole learn. The status update follows for the same reason: it has to see the new contents.
    setRegDirty(reg);
    mLearnTimers.start(kLrnUpdateStatus);
    mpMaster->updateStatus();
    mLearnTimers.stop(kLrnUpdateStatus);
    mLearnTimers.end();
}

// ---- Work buffer

void CEMemGroupOfLevels::clearWBCmd(eClearWorkBuffer mode, bool allLevels) {
    // The work is in the local form so that a caller can bring in an external portal or do its own
    // waiting; this form has no external portal.
    localClearWBCmd(mode, allLevels, nullptr);
    waitForSynchronousOp("clear work buffer");
}

void CEMemGroupOfLevels::restoreWBCmd() {
    localRestoreWBCmd(nullptr);
    waitForSynchronousOp("restore work buffer");
}

void CEMemGroupOfLevels::localClearWBCmd(eClearWorkBuffer mode, bool allLevels,
                                         CEMemGroupExternalPortalIF* external) {
    if (!mpMaster)
        return;
    const unsigned long id = mpMaster->getStartID();
    // Resetting the user defaults reaches every level, enabled or not.
    const bool everyEntry = allLevels || mode == kUserDefaultsToFactoryDefaults ||
                            mode == kUserDefaultsToCurrentWB;
    // Unlike rule A this walk does not ask isOkToProcess. An entry without an enable object counts
    // as off, and is visited only when every entry is wanted.
    auto eachEntry = [&](bool every, auto&& fn) {
        for (auto& e : mEnables.walk()) {
            if (!every && !(e.second && static_cast<bool>(*e.second)))
                continue;
            if (CEMemGroupLevelIF* l = mpMaster->lookup(CEMemEnables::translateKey(e.first)))
                fn(*l);
        }
    };
    eachEntry(everyEntry, [&](CEMemGroupLevelIF& l) { l.groupClearWB(mode, id); });
    if (external)
        external->groupClearWB(mode, id, mEnables);
    executeEnabledSublevelsEMemCmds(mEnables);
    if (external)
        external->iterateEnabledSublevels(mEnables);
    eachEntry(allLevels, [&](CEMemGroupLevelIF& l) { l.groupClearWBPost(mode); });
    if (external)
        external->groupClearWBPost(mode, mEnables);
    // The status pass first: see localRecallRegCmd.
    mpMaster->updateStatus();
    // An ID of 0 means the master gave none, so there is nothing to submit. The other commands
    // that take a start ID test it the same way.
    if (id != 0)
        mpMaster->submitStartIDReady(id);
}

void CEMemGroupOfLevels::localRestoreWBCmd(CEMemGroupExternalPortalIF* external) {
    if (!mpMaster)
        return;
    // One ID is shared by the levels and the external portal, and it is submitted only after both
    // have had their post steps.
    const unsigned long id = mpMaster->getStartID();
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.groupRestoreWB(id); });
    if (external)
        external->groupRestoreWB(id, mEnables);
    executeEnabledSublevelsEMemCmds(mEnables);
    if (external)
        external->iterateEnabledSublevels(mEnables);
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupRestoreWBPost(); });
    if (external)
        external->groupRestoreWBPost(mEnables);
    if (id != 0)
        mpMaster->submitStartIDReady(id);
}

// ---- Links, clears, locks

void CEMemGroupOfLevels::addLinkCmd(const CEMemRegisterID& reg, const CEMemRegisterID& next,
                                    float delay) {
    if (!mpMaster)
        return;
    const bool master = isMasterPortal();
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.groupAddLink(reg, next, delay, master); });
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupAddLinkPost(); });
    // Only the register the link starts from is marked, not the one it leads to. Links take no
    // start ID and have no sublevel pass, since they start no activity.
    setRegDirty(reg);
    mpMaster->updateStatus();
}

void CEMemGroupOfLevels::removeLinkCmd(const CEMemRegisterID& reg) {
    if (!mpMaster)
        return;
    const bool master = isMasterPortal();
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.groupRemoveLink(reg, master); });
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupRemoveLinkPost(); });
    setRegDirty(reg);
    mpMaster->updateStatus();
}

void CEMemGroupOfLevels::clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                     bool allLevels) {
    if (!mpMaster)
        return;
    const bool master = isMasterPortal();
    startClearStep(kClrLevels, "Levels");
    // Rule C goes by the primary enable alone, or takes every entry when allLevels is set, and
    // does not ask isOkToProcess. Step and post step must be given the same allLevels, so that
    // each level which had the first also gets the second.
    forEachRuleC(allLevels,
                 [&](CEMemGroupLevelIF& l) { l.groupClearRegister(first, last, master); });
    stopClearStep(kClrLevels);
    startClearStep(kClrLevelsPost, "Levels Post");
    forEachRuleC(allLevels, [](CEMemGroupLevelIF& l) { l.groupClearRegisterPost(); });
    stopClearStep(kClrLevelsPost);
    startClearStep(kClrCleanup, "Cleanup");
    // The range is marked even if no level cleared anything, because the levels' answers are not
    // looked at.
    markRegsDirty(first, last);
    mpMaster->updateStatus();
    stopClearStep(kClrCleanup);
}

void CEMemGroupOfLevels::clearRegSeqCmd(const CEMemRegisterID& first,
                                        const CEMemRegisterID& last) {
    if (!mpMaster)
        return;
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.groupClearRegSeq(first, last); });
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupClearRegSeqPost(); });
    markRegsDirty(first, last);
}

bool CEMemGroupOfLevels::performLockChange(bool& lockState, const CEMemRegisterID& first,
                                           const CEMemRegisterID& last, eEMemRegLockCmd request,
                                           bool checkCurrent) {
    if (!mpMaster)
        return false;
    // Taken now because the answer must describe the state before the change.
    const bool inRange = curRegInRange(first, last);
    lockState = false;
    switch (request) {
    case kEMemRegLock:
    case kEMemRegLockSet:
        lockState = true;
        break;
    case kEMemRegUnlock:
        break;
    case kEMemRegLockToggle:
        // A toggle over several registers has no single state to flip, so it always unlocks: 10 to
        // 12 unlocks all three.
        if (first.getRegister() != last.getRegister()) {
            lockState = false;
        } else if (checkCurrent) {
            const CEMemRegisterID cur = getRegNum();
            // The toggle locks if at least one enabled level holds the current register unlocked
            // and not empty. With one level locked, one unlocked and one empty it locks; once the
            // second is locked too, the next toggle unlocks. If the register is empty on all of
            // them, the result is unlock.
            lockState = anyRuleA([&](CEMemGroupLevelIF& l) {
                return !l.isEmpty(cur) && !l.isRegLocked(cur);
            });
        } else {
            lockState = true;
        }
        break;
    default:
        printf("E-MEM: lockRegister() received bogus lock request: '%d'.\n",
               static_cast<int>(request));
        // An unknown request leaves before any level is touched or register marked, with lockState
        // false.
        return false;
    }
    const bool lock = lockState;
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.groupLockRegister(first, last, lock); });
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupLockRegisterPost(); });
    markRegsDirty(first, last);
    return inRange;
}

void CEMemGroupOfLevels::lockRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                    eEMemRegLockCmd request) {
    if (!mpMaster)
        return;
    // The lock change has run every level's post step and marked the range:
    // a second post step would release a hold the level took only once.
    bool lockState = false;
    performLockChange(lockState, first, last, request, true);
    // Only the lock status is refreshed here; the full status pass of a clear or learn is not run.
    mpMaster->updateLockStatus();
}

// ---- Run, rewind, cancels

void CEMemGroupOfLevels::runEffCmd(CtrlSurfaceIndex surface, bool) {
    // The direction comes from the group's isRunInReverse hook, which answers false in this class,
    // and not from the bool argument.
    localRunEffCmd(surface, isRunInReverse(), nullptr);
    mRunTimers.start(kRunWaitForSync);
    waitForSynchronousOp("run");
    mRunTimers.stop(kRunWaitForSync);
    mRunTimers.end();
}

void CEMemGroupOfLevels::rewindEffCmd(bool) {
    localRewindEffCmd(isRunInReverse(), nullptr);
    mRewindTimers.start(kRwdWaitForSync);
    waitForSynchronousOp("rewind");
    mRewindTimers.stop(kRwdWaitForSync);
    mRewindTimers.end();
}

void CEMemGroupOfLevels::localRunEffCmd(CtrlSurfaceIndex surface, bool reverse,
                                        CEMemGroupExternalPortalIF* external) {
    if (!mpMaster)
        return;
    mRunTimers.begin();
    mRunTimers.start(kRunPrep);
    mFollowRun = true;
    // The follow flag is a plain member without a change mark, so the count must be moved by hand.
    // Otherwise a field pass could find nothing changed and skip a group that now has a run to
    // follow.
    noteRunStatusInput();
    const unsigned long id = mpMaster->getStartID();
    mRunTimers.stop(kRunPrep);
    groupRunLevels(surface, reverse, id, external);
    mRunTimers.start(kRunSublevels);
    executeEnabledSublevelsEMemCmds(mEnables);
    if (external)
        external->iterateEnabledSublevels(mEnables);
    mRunTimers.stop(kRunSublevels);
    mRunTimers.start(kRunLevelsPost);
    groupRunLevelsPost(external);
    // Submitted after the post steps of the levels and the external portal, so that no level can
    // start while another is still being set up.
    if (id != 0)
        mpMaster->submitStartIDReady(id);
    mRunTimers.stop(kRunLevelsPost);
    mRunTimers.end();
}

void CEMemGroupOfLevels::groupRunLevels(CtrlSurfaceIndex surface, bool reverse,
                                        unsigned long startID,
                                        CEMemGroupExternalPortalIF* external) {
    mRunTimers.start(kRunLevels);
    // A copy, so that each level is given the same cursor even if mTimeCursor is set again during
    // the walk.
    const CEMemSnapTime cursor = mTimeCursor;
    // This and the two timers after it run inside the kRunLevels span, so their times are part of
    // that step and must not be added to it.
    mRunTimers.start(kRunSetCursor);
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.setTimelineForRun(cursor, false, startID); });
    if (external)
        external->setTimelineForRun(cursor, false, startID, mEnables);
    mRunTimers.stop(kRunSetCursor);
    mRunTimers.start(kRunGetRunStatus);
    // The fold starts from no time cursor and all flags false. It has to come after the timelines
    // are set, because the levels' place relative to their last keyframe depends on the cursor
    // they were just given.
    CEMemRunStatus status(getRegNum(), CEMemSnapTime(kNoTimeCursor), false, false, false);
    getLevelsRunStatus(status, false);
    mOnOrAfterLastKfs = status.getOnOrAfterLastKfs();
    mRunTimers.stop(kRunGetRunStatus);
    // Each level receives the group's combined answer, not its own, so that levels of different
    // lengths treat the run alike.
    const bool after = mOnOrAfterLastKfs;
    mRunTimers.start(kRunRunEff);
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.groupRunEff(surface, reverse, after); });
    if (external)
        external->groupRunEffProxy(reverse, after, mEnables);
    mRunTimers.stop(kRunRunEff);
    mRunTimers.stop(kRunLevels);
}

void CEMemGroupOfLevels::groupRunLevelsPost(CEMemGroupExternalPortalIF* external) {
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupRunEffPost(); });
    if (external)
        external->groupRunEffProxyPost(mEnables);
}

// Drives the group's own levels only; an external portal passed in takes no part in this form.
void CEMemGroupOfLevels::localRewindEffCmd(bool reverse, CEMemGroupExternalPortalIF*) {
    if (!mpMaster)
        return;
    mRewindTimers.begin();
    mRewindTimers.start(kRwdPrep);
    const unsigned long id = mpMaster->getStartID();
    mRewindTimers.stop(kRwdPrep);
    mRewindTimers.start(kRwdLevels);
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.groupRewindEff(reverse, id); });
    mRewindTimers.stop(kRwdLevels);
    mRewindTimers.start(kRwdSublevels);
    executeEnabledSublevelsEMemCmds(mEnables);
    mRewindTimers.stop(kRwdSublevels);
    mRewindTimers.start(kRwdLevelsPost);
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupRewindEffPost(); });
    mRewindTimers.stop(kRwdLevelsPost);
    mRewindTimers.start(kRwdCleanup);
    if (id != 0)
        mpMaster->submitStartIDReady(id);
    mRewindTimers.stop(kRwdCleanup);
    mRewindTimers.end();
}

void CEMemGroupOfLevels::cancelRunCmd() {
    if (!mpMaster)
        return;
    const unsigned long id = mpMaster->getStartID();
    // The cancels return once the steps are handed out; unlike run and rewind they do not wait for
    // the levels to complete.
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.groupCancelRun(id); });
    executeEnabledSublevelsEMemCmds(mEnables);
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupCancelRunPost(); });
    if (id != 0)
        mpMaster->submitStartIDReady(id);
}

void CEMemGroupOfLevels::cancelSeqCmd() {
    if (!mpMaster)
        return;
    // A sequence cancel takes no start ID, so nothing is submitted after the post steps.
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupCancelSeq(); });
    executeEnabledSublevelsEMemCmds(mEnables);
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupCancelSeqPost(); });
}

void CEMemGroupOfLevels::cancelEffDisCmd() {
    if (!mpMaster)
        return;
    const unsigned long id = mpMaster->getStartID();
    forEachRuleA([&](CEMemGroupLevelIF& l) { l.groupCancelDissolve(id); });
    executeEnabledSublevelsEMemCmds(mEnables);
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupCancelDissolvePost(); });
    if (id != 0)
        mpMaster->submitStartIDReady(id);
}

void CEMemGroupOfLevels::allstop() {
    if (!mpMaster)
        return;
    // An all-stop is the shortest command: no start ID, no sublevel pass and no wait, just the two
    // level passes.
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupAllstop(); });
    forEachRuleA([](CEMemGroupLevelIF& l) { l.groupAllstopPost(); });
}

// ---- Waiting for the levels

bool CEMemGroupOfLevels::isSynchronousOpComplete() {
    if (!mpMaster)
        return true;
    bool complete = true;
    // The walk goes on after the first incomplete level, so that each level run by no field gets
    // reported and monitoring prints every level still pending. Levels that isOkToProcess kept out
    // of the command are asked as well.
    for (auto& e : mEnables.walk()) {
        if (!e.second || !static_cast<bool>(*e.second))
            continue;
        CEMemGroupLevelIF* l = mpMaster->lookup(CEMemEnables::translateKey(e.first));
        if (!l || l->isSynchronousOpComplete())
            continue;
        if (!l->isRunByField()) {
            // Its command would never complete: it is left out, said once.
            const int id = static_cast<int>(l->getLevelIDValue());
            // One bit per level ID, so ID 5 uses 0x20. An ID outside 0 to 63 gets no bit, because
            // the shift would be undefined, and such a level is left out of the wait without a
            // message.
            const uint64_t bit = id >= 0 && id < 64 ? uint64_t{1} << id : 0;
            if (bit != 0 && !(mUnrunLevelsReported & bit)) {
                mUnrunLevelsReported |= bit;
                reportLine(
                    kReportError,
                    "ERROR: E-MEM: level %s is run by no field; commands do not wait for it\n",
                    l->getLevelCStr());
            }
            continue;
        }
        complete = false;
        if (mDebugMonitoring)
            printf("\nisSynchronousOpComplete() Level:%sState: %s\n", l->getLevelCStr(),
                   l->getSeqStateText());
    }
    return complete;
}

// The caller must hold the command mutex, since each wait releases it and takes it again. At 200
// waits of at most 16 ms, a command is given up after about 3.2 seconds of waiting.
bool CEMemGroupOfLevels::waitForSynchronousOp(const char* command) {
    return waitForSynchronousOp(command, [] { return true; });
}

void CEMemGroupOfLevels::reportIncompleteOp(const char* command) {
    std::string levels;
    // Uses the same tests as isSynchronousOpComplete, so the names are those of the levels that
    // held the command up. Needs a master, which waitForSynchronousOp has checked before it gets
    // here.
    for (auto& e : mEnables.walk()) {
        if (!e.second || !static_cast<bool>(*e.second))
            continue;
        CEMemGroupLevelIF* l = mpMaster->lookup(CEMemEnables::translateKey(e.first));
        if (!l || l->isSynchronousOpComplete() || !l->isRunByField())
            continue;
        levels += std::string(" ") + l->getLevelCStr() + " (" + l->getSeqStateText() + ")";
    }
    reportLine(kReportError,
               "ERROR: E-MEM: %s not complete after %d waits for the levels, given up:%s\n",
               command, kSynchronousOpWaits, levels.empty() ? " (the fields)" : levels.c_str());
}

// ---- Recall

unsigned long CEMemGroupOfLevels::localRecallRegCmd(const CEMemRegisterID& reg, bool sequenceOn,
                                                    bool effDisOn, bool autoRun, bool reverse,
                                                    bool master, CtrlSurfaceIndex surface,
                                                    CEMemGroupExternalPortalIF* external,
                                                    bool submitStart) {
    if (!mpMaster)
        return 0;
    mRecallTimers.begin();
    mRecallTimers.start(kRclPrep);
    mSurface = surface;
    const unsigned long id = mpMaster->getStartID();
    // Kept so that the current register can be put back if no level takes the recall.
    const unsigned short before = mCurRegNum.getVal();
    mCurRegNum = static_cast<unsigned short>(reg.getRegister());
    mLastRecallSequence = sequenceOn;
    mLastRecallEffDis = effDisOn;
    setAutoRun(autoRun);
    if (autoRun) {
        mFollowRun = true;
        noteRunStatusInput();
    }
    mLastRecalled = getRegNum();

    const CKfCellID cell(reg);
    mRecallTimers.stop(kRclPrep);
    mRecallTimers.start(kRclAutoRecallEnables);
    // The recalled enables come before everything that walks levels, because the passes below go
    // by whatever the enables then say.
    recallRegisterEnables(cell);
    mRecallTimers.stop(kRclAutoRecallEnables);
    mDefsRecallLoop.begin();
    mDefsApplyLoop.begin();
    mRecallTimers.start(kRclSublevelDefs);
    mDefsRecallLoop.start();
    recallSublevelDefines(cell);
    mDefsRecallLoop.stop();
    mRecallTimers.stop(kRclSublevelDefs);
    mRecallTimers.start(kRclApplyDefs);
    mDefsApplyLoop.start();
    // The definitions must have been recalled before this applies them, and be applied before the
    // levels are recalled, so that the sublevel pass works with the new ones.
    mpMaster->applyRecalledSublevelDefinitions(getPortalID(), mEnables);
    mDefsApplyLoop.stop();
    recallRegister(cell);
    doRecallRegOp();
    mRecallTimers.stop(kRclApplyDefs);

    mRecallTimers.start(kRclGroupOfLevels);
    mRecallTimers.start(kRclLevels);
    const bool recalled = groupRecallLevels(reg, sequenceOn, effDisOn, autoRun, reverse, id,
                                            master, surface, external);
    mRecallTimers.stop(kRclLevels);
    mRecallTimers.start(kRclSublevels);
    executeEnabledSublevelsEMemCmds(mEnables);
    if (external)
        external->iterateEnabledSublevels(mEnables);
    mRecallTimers.stop(kRclSublevels);
    mRecallTimers.start(kRclLevelsPost);
    groupRecallLevelsPost(external);
    // A pass of its own after all post steps, so that changes are published only when every level
    // has finished its recall.
    publishSublevelTimelineChanges(external);
    mRecallTimers.stop(kRclLevelsPost);
    mRecallTimers.stop(kRclGroupOfLevels);
    mRecallTimers.start(kRclDefineEMemList);
    mpMaster->updateDefineEMemSublevelStatus();
    mpMaster->rebuildSublevelDefinableList();
    mRecallTimers.stop(kRclDefineEMemList);
    // With register 12 current and a recall of 40 that no level accepts, the current register
    // returns to 12 while mLastRecalled stays at 40. This comes before the status update, which
    // would otherwise run with 40.
    if (!recalled)
        mCurRegNum = before;
    mRecallTimers.start(kRclMasterUpdateStatus);
    mpMaster->updateStatus();
    mRecallTimers.stop(kRclMasterUpdateStatus);
    if (id != 0 && submitStart)
        mpMaster->submitStartIDReady(id);
    mRecallTimers.end();
    // A caller that passed submitStart as false has to submit this ID itself, unless it is 0.
    return id;
}

bool CEMemGroupOfLevels::groupRecallLevels(const CEMemRegisterID& reg, bool sequenceOn,
                                           bool effDisOn, bool autoRun, bool reverse,
                                           unsigned long startID, bool master,
                                           CtrlSurfaceIndex surface,
                                           CEMemGroupExternalPortalIF* external) {
    mSurface = surface;
    bool any = false;
    // Rule B skips a level the suite does not have. The lookup of rule A would answer level 0 for
    // it, and level 0 would be recalled in its place.
    forEachRuleB([&](CEMemGroupLevelIF& l) {
        mLevelBeingRecalled = static_cast<int>(l.getLevelIDValue());
        if (l.groupRecallRegister(reg, sequenceOn, effDisOn, autoRun, reverse, startID, master,
                                  surface))
            any = true;
    });
    // Back to the value it holds outside the pass, so that levelBeingRecalled does not go on
    // naming the last level visited.
    mLevelBeingRecalled = 33;
    // The external portal is recalled even when a level has already answered true. Its own true is
    // enough to count as a recall and keep the new current register.
    if (external && external->groupRecallProxyRegister(reg, sequenceOn, effDisOn, autoRun,
                                                       reverse, startID, mEnables))
        any = true;
    return any;
}

void CEMemGroupOfLevels::groupRecallLevelsPost(CEMemGroupExternalPortalIF* external) {
    // The same rule as in groupRecallLevels, so the post step reaches the levels that had the
    // recall step, including those that answered false.
    forEachRuleB([](CEMemGroupLevelIF& l) { l.groupRecallRegisterPost(); });
    if (external)
        external->groupRecallProxyRegisterPost(mEnables);
}

void CEMemGroupOfLevels::publishSublevelTimelineChanges(CEMemGroupExternalPortalIF* external) {
    forEachRuleB([](CEMemGroupLevelIF& l) { l.publishSublevelTimelineChanges(); });
    if (external)
        external->publishSublevelTimelineChanges(mEnables);
}
