// The master E-MEM's panel events and register commands: every event runs
// under the suite's command mutex, shows 19 on "EMemCmdStatus" while it
// runs and leaves its outcome there; the commands add the master's own
// header values and wait for the field on which the levels carry them out.
#include <cstdio>

#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/MasterEMem.h"
#include "emem/MemoryCheck.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {

// Serves twice: as the upper end of the ids isEventEnjoyable claims outright and as the id
// enjoyPanelEvent treats as a mark. Changing it moves both.
constexpr int kEIDMark = 115;

}  // namespace

// Every connected panel's entry: the status changes that no panel asked for.
void CFrFeatureMasterEMem::setPanelStatus(short status) {
    cmdStatusParam() = status;
}

// Ids from kEIDSetCursorTime up to and including 115 are claimed here without asking further. For
// the others, 116 for example, the register parser's answer is returned.
bool CFrFeatureMasterEMem::isEventEnjoyable(EIDType eid) {
    const int e = static_cast<int>(eid);
    if (e >= kEIDSetCursorTime && e <= kEIDMark)
        return true;
    return CEMemCPLRegParser::isEventEnjoyable(eid);
}

void CFrFeatureMasterEMem::enjoyPanelEvent(CpiEventData& event) {
    const short cpid = event.getControlPointID();
    // Posted before the mutex is taken, so a panel queued behind another command already sees its
    // event as in progress.
    setCmdStatus(cpid, kEMemCmdInProgress, false);
    // Held until the method returns, so the final status and the history entry are written before
    // another event can start work.
    CSyncLock hold(*mpCmdMutex);
    debugRecordEventHistory(static_cast<EIDType>(event.getEid()));
    eEMemCmdStatus status = kEMemCmdDone;
    if (event.getEid() == kEIDMark) {
        // A mark is refused while an effect runs: its data is not looked at and the panel gets the
        // effect running status instead of done.
        if (isEffectRunning()) {
            status = kEMemCmdEffectRunning;
        } else {
            // Both the pointer and the size must be checked before data[0] is read, since an event
            // may carry no extra data.
            const unsigned char* data = event.getVal(nullptr);
            if (!data || event.getExtraDataSize() == 0)
                reportLine(kReportError, "E-Mem: Invalid data pointer from CpiEventData!\n");
            else if (data[0] == 1)
                std::printf("E-MEM: mark hold.\n");
            else if (data[0] == 2)
                std::printf("E-MEM: mark block.\n");
            else if (data[0] == 3)
                std::printf("E-MEM: mark clear all.\n");
            else
                std::printf("E-MEM: mark.\n");
        }
    } else if (enjoyTimelineEvent(event, status)) {
        // Reached when enjoyTimelineEvent has taken the event; an event it declines goes to the
        // register parser and leaves the levels' surface as it was.
        setLevelsSurfaceID(event.getSurfaceIdx());
    } else {
        // Not a timeline edit, or no E-MEM register to edit: the register
        // parser's.
        localEnjoyEvent(event, status);
    }
    // These steps follow whichever branch ran, the mark included, and come before the outcome is
    // posted. A return added in a branch above would skip them and leave the panel showing its
    // command in progress.
    submitHeldEditStartID();
    CEMemLevel::finishGroupStepsOfThisThread();
    if (CMemoryCheck* check = CMemoryCheck::getInstance())
        check->computeAvailMemory();
    // Counted: the panel hears the outcome even when it is the last one.
    setCmdStatus(cpid, static_cast<short>(status), true);
    // Closes the history entry opened right after the mutex was taken, so the two calls must stay
    // paired.
    debugRecordEventComplete();
}

// ---- The bracket around every register command

void CFrFeatureMasterEMem::commandBefore() {
    // Must be paired with commandAfter or an equivalent unwinding, or status updates and timeline
    // refreshes stay off. That is why learnRegCmd and recallRegCmd turn away an unspecified
    // register before they call this.
    resetSeqMachine();
    allowUpdateStatus(false);
    getMasterTimeline().inhibitRefresh(true);
}

// Undoes commandBefore in reverse: refreshing is enabled first so that the refresh can take place,
// and the status is worked out last, from the refreshed timeline. Learn and recall pass true for
// full; put, get and a register clear pass false.
void CFrFeatureMasterEMem::commandAfter(bool full) {
    getMasterTimeline().enableRefresh();
    getMasterTimeline().refresh(true, full);
    allowUpdateStatus(true);
    updateStatus();
}

// ---- Register commands

void CFrFeatureMasterEMem::learnRegCmd(const CEMemRegisterID& reg, bool effDisOn,
                                       const CSecFrames& rate, bool fromPanel, bool holdDown,
                                       bool) {
    if (reg.isUnspecifiedRegister())
        return;
    commandBefore();
    mEffDisLearned = CBoolean(effDisOn);
    // The rate is stored in the parameter first and read back from it for the base class. Should
    // the parameter adjust the value, the master's header and the levels still learn the same
    // duration.
    mCurrEffDisRate.setDurationInSeconds(rate.getDurationInSeconds());
    CSecFrames learned;
    learned.setDurationInSeconds(mCurrEffDisRate.getDurationInSeconds());
    CEMemPortal::learnRegCmd(reg, effDisOn, learned, fromPanel, holdDown, true);
    commandAfter(true);
}

// An empty register is still recalled; emptiness just decides the returned status. That status is
// fixed before the wait, so how the wait ends does not change it.
eEMemCmdStatus CFrFeatureMasterEMem::recallRegCmd(const CEMemRegisterID& reg, bool sequence,
                                                  bool effDis, bool autoRun,
                                                  CtrlSurfaceIndex surface, bool) {
    if (reg.isUnspecifiedRegister())
        return kEMemCmdRegOutOfRange;
    commandBefore();
    const unsigned long id = localRecallRegCmd(reg, sequence, effDis, autoRun, isRunInReverse(),
                                               true, surface, getExternalEMemPortal(), false);
    commandAfter(true);
    // The external group is optional. When present it publishes its timeline after the master's
    // own has been refreshed and before the start ID is submitted.
    if (CEMemGroupExternalPortalIF* external = getExternalEMemPortal())
        external->publishTimeline();
    // An id of 0 means the recall produced nothing to start, so nothing is submitted.
    if (id != 0)
        submitStartIDReady(id);
    const eEMemCmdStatus result = isEmpty(reg) ? kEMemCmdRegEmpty : kEMemCmdDone;
    // The start ID may have been submitted after this field took the ready
    // ones: while fields run, the recall is done only after the next one.
    const unsigned long submittedIn = getEMemFieldCount();
    // With submittedIn at 500, a count of 500 passes, 501 holds the recall back and 502 passes.
    // Letting 500 through keeps the command from hanging on this condition when no fields are
    // running.
    waitForSynchronousOp("recall", [&] {
        const unsigned long fields = getEMemFieldCount();
        return fields <= submittedIn || fields >= submittedIn + 2;
    });
    // Placed after the wait so that the enables are handled once the levels have had their chance
    // to carry out the recall.
    postRecallRegisterEnables();
    return result;
}

void CFrFeatureMasterEMem::putRegCmd(const CEMemRegisterID& reg) {
    commandBefore();
    CEMemPortal::putRegCmd(reg);
    commandAfter(false);
}

void CFrFeatureMasterEMem::getRegCmd(const CEMemRegisterID& reg, bool& flag) {
    commandBefore();
    // The caller's value of flag is overwritten here, before the base class gets it: true for the
    // master portal, false for another one.
    flag = getPortalID() == kMasterPortal;
    CEMemPortal::getRegCmd(reg, flag);
    commandAfter(false);
}

void CFrFeatureMasterEMem::clearWBCmd(eClearWorkBuffer mode, bool flag) {
    commandBefore();
    localClearWBCmd(mode, flag, getExternalEMemPortal());
    // Unwinds the bracket by hand instead of calling commandAfter, because the status has to be
    // worked out after the wait. commandAfter would update it while the levels may still be
    // clearing.
    getMasterTimeline().enableRefresh();
    getMasterTimeline().refresh(true, false);
    allowUpdateStatus(true);
    waitForSynchronousOp("clear work buffer");
    updateStatus();
}

void CFrFeatureMasterEMem::addLinkCmd(const CEMemRegisterID& reg, const CEMemRegisterID& next,
                                      float delaySeconds) {
    resetSeqMachine();
    // A register without a slot has no header values to write, but the base class still receives
    // the link.
    if (reg.hasSlot()) {
        mNextRegister[reg] =
            mNextRegister.legalOrDefault(static_cast<unsigned short>(next.getRegister()));
        mSeqDelay[reg] = mSeqDelay.legalOrDefault(delaySeconds);
        // Linking to the unspecified register stores the sequence as not learned, so the flag
        // follows the target and not the mere fact that a link was made.
        mSeqLearned[reg] = CBoolean(!next.isUnspecifiedRegister());
    }
    CEMemPortal::addLinkCmd(reg, next, delaySeconds);
}

void CFrFeatureMasterEMem::removeLinkCmd(const CEMemRegisterID& reg) {
    resetSeqMachine();
    // The stored delay is left alone; the next register and the learned flag are enough to undo
    // the link.
    if (reg.hasSlot()) {
        mNextRegister[reg] = CEMemRegisterID::kUnspecified;
        mSeqLearned[reg] = CBoolean(false);
    }
    CEMemPortal::removeLinkCmd(reg);
}

namespace {

// first to last, wrapping past 999 to 0 when first is the greater; only
// user registers.
template <class Fn>
void forEachInRange(const CEMemRegisterID& first, const CEMemRegisterID& last, Fn&& fn) {
    const uint32_t a = first.getRegister();
    const uint32_t b = last.getRegister();
    // A range with either end above 999 is dropped whole, not trimmed: 990 to 1005 visits nothing.
    if (a > 999 || b > 999)
        return;
    if (a <= b) {
        for (uint32_t r = a; r <= b; ++r)
            fn(CEMemRegisterID(r));
        return;
    }
    // For 998 to 1 this visits 998 and 999, and the loop below then visits 0 and 1.
    for (uint32_t r = a; r <= 999; ++r)
        fn(CEMemRegisterID(r));
    for (uint32_t r = 0; r <= b; ++r)
        fn(CEMemRegisterID(r));
}

}  // namespace

void CFrFeatureMasterEMem::clearRegSeqCmd(const CEMemRegisterID& first,
                                          const CEMemRegisterID& last) {
    resetSeqMachine();
    forEachInRange(first, last, [&](const CEMemRegisterID& r) {
        mNextRegister[r] = CEMemRegisterID::kUnspecified;
        mSeqLearned[r] = CBoolean(false);
    });
    const CEMemRegisterID cur = getRegNum();
    // The loop changed stored values, so the current register's pair is recalled again from cell 0
    // to bring the live parameters into line. This happens even when the current register lies
    // outside the range.
    if (cur.hasSlot()) {
        mNextRegister.recallRegister(CKfCellID(cur, 0));
        mSeqLearned.recallRegister(CKfCellID(cur, 0));
    }
    CEMemPortal::clearRegSeqCmd(first, last);
}

// A clear that is not internal shows status messages and touches levels whose primary enable is
// on. An internal one is silent, takes the levels whatever their enables say and also clears
// sublevels that have no level.
void CFrFeatureMasterEMem::clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                       bool internal) {
    if (!internal) {
        std::string text = "Clearing Registers ...";
        setStatusMessage(text, 60);
    }
    // Decided once and kept, so that the bracket opened here is closed below even if the clear
    // changes what the current register looks like.
    const bool current = curRegInRange(first, last);
    if (current)
        commandBefore();
    mpLevelEnables->clear(first, last);
    startClearStep(kClrLevels, "Levels");
    std::vector<CEMemGroupLevelIF*> chosen;
    for (auto& e : mpLevelEnables->walk()) {
        if (!internal && !(e.second && e.second->isPrimaryEnabled()))
            continue;
        const eEMemLevels level = CEMemEnables::translateKey(e.first);
        // These levels have a clear of their own and are not added to chosen, so they get no post
        // step.
        if (CEMemLevelInfo::isEDPMLevel(level)) {
            clearEDPMMode300Regs(first, last, level);
            continue;
        }
        if (CEMemGroupLevelIF* l = lookup(level)) {
            l->groupClearRegister(first, last, true);
            chosen.push_back(l);
        }
    }
    if (internal)
        clearSublevelsWithoutLevelAssignment(first, last);
    stopClearStep(kClrLevels);
    startClearStep(kClrLevelsPost, "Levels Post");
    // A second pass, begun after the clear has been issued to all the chosen levels.
    for (CEMemGroupLevelIF* l : chosen)
        l->groupClearRegisterPost();
    stopClearStep(kClrLevelsPost);
    startClearStep(kClrCleanup, "Cleanup");
    markRegsDirty(first, last);
    updateStatus();
    // A range past 999 wraps to 0, as the levels clear it; the names above
    // the user registers stay.
    if (first.getRegister() > last.getRegister()) {
        clearNameInfo(first, CEMemRegisterID(999));
        clearNameInfo(CEMemRegisterID(0), last);
    } else {
        clearNameInfo(first, last);
    }
    if (current) {
        // The cursors return to time zero before commandAfter, so its refresh and status already
        // reflect the new position.
        setAllTimeCursors(CEMemSnapTime(0.0f), false);
        commandAfter(false);
    }
    stopClearStep(kClrCleanup);
    if (!internal) {
        std::string text = "Clear Registers complete";
        setStatusMessage(text, 4);
    }
}

void CFrFeatureMasterEMem::lockRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                      eEMemRegLockCmd request) {
    // The change is worked out on a local copy. It is written to the parameter when something
    // changed and isEmpty() is false; the lock status is updated in either case.
    bool lock = static_cast<bool>(mRegLock.getVal());
    const bool changed = performLockChange(lock, first, last, request, true);
    if (changed && !isEmpty())
        mRegLock = lock;
    updateLockStatus();
}

void CFrFeatureMasterEMem::runEffCmd(CtrlSurfaceIndex surface, bool flag) {
    // Makes the run command a toggle: pressing it during an effect cancels that effect, and
    // surface and flag then play no part.
    if (isEffectRunning())
        CEMemPortal::cancelRunCmd();
    else
        CEMemPortal::runEffCmd(surface, flag);
}

void CFrFeatureMasterEMem::cancelSeqCmd() {
    CEMemGroupOfLevels::cancelSeqCmd();
}

void CFrFeatureMasterEMem::cancelEffDisCmd() {
    localCancelEffDisCmd(getExternalEMemPortal());
}

void CFrFeatureMasterEMem::allstop() {
    resetSeqMachine();
    localAllstop(getExternalEMemPortal());
}

// The suite's status line, through the suite state feature.
void CFrFeatureMasterEMem::setStatusMessage(const std::string& text, long seconds) {
    // Without a system agent the text is dropped and the calling command carries on, since the
    // message is for display alone.
    CAgent* agent = CFeatureBase::getSysAgentPtr(getFeatureSuiteID());
    if (!agent)
        return;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(1);
    msg.setTargetDID(CDeviceID(static_cast<eSystemComponents>(2), getFeatureSuiteID(),
                               static_cast<eCopySwapObjID>(0)));
    msg.setSenderDID(getDevice());
    msg.setParamVal1(text);
    msg.setParamVal2(static_cast<long long>(seconds));
    agent->deliver(getFeatureSuiteID(), msg, kSurfaceA);
}
