/*
 * Joins the primary and secondary level of one M/E into a portal that a suite's master can drive.
 * Panel events are sorted by one table: most first choose the enabled levels from the event's
 * delegation byte, then run the common group command, then refresh registers and status. The
 * enables map mGroupEnables is the shared state that delegation, select-all and the sequencer
 * questions all go through. The level pointers are set by suiteAssign with a master and cleared by
 * suiteRelease, so code that follows them tests for null. An external DPM group works differently:
 * it ignores delegation bytes, owns two level proxies and learns its enables with the register.
 */
#include "emem/MEGroup.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/EMemLevel.h"
#include "emem/EMemPortalMap.h"
#include "emem/ExternalLevelProxy.h"
#include "emem/MESplitModeIF.h"
#include "emem/MasterEMem.h"
#include "ids/PidMap.h"
#include "panellink/CpiEventData.h"

namespace {

// What the group does with each panel event it takes. One table: the
// events the group handles are exactly the ones it says it enjoys.
enum eMEGroupEventKind : unsigned char {
    kEventRun,         // run, stop, rewind, all stop
    kEventRegister,    // register commands
    kEventTimeline,    // the master timeline's keyframe editing
    kEventDelegation,  // Pri/Sec delegation only
};

struct SMEGroupEvent {
    int eid;
    eMEGroupEventKind kind;
};

// Each event number may stand here once only, because findEvent stops at the first match and a
// second row would never be reached.
constexpr SMEGroupEvent kEvents[] = {
    {2, kEventRun},        {3, kEventRun},        {4, kEventRun},           {70, kEventRun},
    {16, kEventRegister},  {64, kEventRegister},  {65, kEventRegister},     {85, kEventRegister},
    {86, kEventRegister},  {87, kEventRegister},  {88, kEventRegister},     {89, kEventRegister},
    {90, kEventRegister},  {92, kEventRegister},  {93, kEventRegister},     {94, kEventRegister},
    {95, kEventRegister},  {116, kEventRegister}, {107, kEventTimeline},    {108, kEventTimeline},
    {109, kEventTimeline}, {110, kEventTimeline}, {111, kEventTimeline},    {112, kEventTimeline},
    {113, kEventTimeline}, {114, kEventTimeline}, {1240, kEventDelegation},
};

// Null means the group does not take the event. isEventEnjoyable and handlePanelEvent both ask
// here, so what is announced and what is handled cannot drift apart.
const SMEGroupEvent* findEvent(int eid) {
    for (const SMEGroupEvent& e : kEvents) {
        if (e.eid == eid)
            return &e;
    }
    return nullptr;
}

// Must stay a timeline row in kEvents: handlePanelEvent looks for it inside that case, to pass on
// the surface index before the edit runs.
constexpr int kEIDCursorTime = 107;

// Called while the base classes are being built, so it works from the device ID alone and reads
// nothing of the group.
std::string enablesName(const CDeviceID& did) {
    return "MEGroup" + did.displayName();
}

// decode fills four values at once and only the M/E is wanted here; the others are scratch.
eLogicalMEId logicalOf(const CDeviceID& did) {
    eLogicalMEId me = kLogicalMENone;
    eEMemLevel field{};
    eFieldPresent present{};
    eMEPartitionType partition{};
    did.decode(me, field, present, partition);
    return me;
}

// The level field of the group's own ID is carried into the primary, secondary and proxy device
// IDs, which then differ from one another by partition.
eEMemLevel levelFieldOf(const CDeviceID& did) {
    eLogicalMEId me = kLogicalMENone;
    eEMemLevel field{};
    eFieldPresent present{};
    eMEPartitionType partition{};
    did.decode(me, field, present, partition);
    return field;
}

// Both level enables share one PID, so the level number is what keeps their tags apart. It counts
// from 1 in the tag: a level of value 0 ends in "_1", a level of value 1 in "_2".
std::string enableTag(eEMemLevels level) {
    return CPidMap::getMapString(static_cast<PIDType>(CMEGroup::kPidEnableGroup)) + "_" +
           std::to_string(static_cast<int>(level) + 1);
}

}  // namespace

// The portal ID is translated twice on purpose: the CEMemPortal base needs it before the member
// mPortalID has been initialised. The body creates the two enables before registerParams, which
// hands their raw pointers to the map.
CMEGroup::CMEGroup(CDeviceID did, ObjMap* map, SuiteIDType suite, CAppObj* parent)
    : CMEGroupFeaturePart(did, suite, static_cast<CtrlSurfaceIndex>(0)),
      CMEGroupHolder(enablesName(did)),
      CEMemPortal(&mMasterLink, mGroupEnables, did, suite, map, mCPID,
                  static_cast<eEMemPortals>(translate(logicalOf(did)))),
      mLogicalME(logicalOf(did)),
      mPortalID(translate(mLogicalME)),
      mPriLevelDID(mLogicalME, levelFieldOf(did), static_cast<eFieldPresent>(1),
                   static_cast<eMEPartitionType>(0)),
      mSecLevelDID(mLogicalME, levelFieldOf(did), static_cast<eFieldPresent>(1),
                   static_cast<eMEPartitionType>(1)),
      mPriLevelID(CEMemLevel::getEMemLevel(mLogicalME, static_cast<eMEPartitionType>(0))),
      mSecLevelID(CEMemLevel::getEMemLevel(mLogicalME, static_cast<eMEPartitionType>(1))),
      mSelectAll(kPidEnableGroup, kCPLWritable, CBoolean(false), ""),
      mPriCurReg(kPidCurRegNum, kCPLReadOnly, kNoRegister, 0, 65535),
      mSecCurReg(kPidCurRegNum, kCPLReadOnly, kNoRegister, 0, 65535),
      mAutoRecall(kPidAutoRecall, kCPLWritable, CBoolean(true), ""),
      mAutoRun(kPidAutoRun, kCPLWritable, CBoolean(false), ""),
      mEffDisLearned(kPidEffDisLearned, kCPLReadOnly, false, "Efx_Disolve_On"),
      mpMap(map) {
    mGroupEnables.setSuiteID(suite);
    mpPriEnable.reset(new CEnableGrpParamBool(mGroupEnables, mPriLevelID, kPidEnableGroup, true));
    mpSecEnable.reset(new CEnableGrpParamBool(mGroupEnables, mSecLevelID, kPidEnableGroup, true));
    mpPriEnable->getTag() = enableTag(mPriLevelID);
    mpSecEnable->getTag() = enableTag(mSecLevelID);
    // The master portal finds its sub-portals in the suite's portal registry.
    CPortalRegistry::registerPortal(&asSubPortal(), suite);
    registerParams(parent);
    // The timeline keeps a pointer into this group from here on; the destructor takes it back.
    getMasterTimeline().setEditPortal(&mEditPortal);
    updateSelectAllState();
    updateLevelAutoRun(isAutoRunOn());
    // Asking for both does not force the secondary on: updatePriSecEnables drops it unless the M/E
    // is split, and a group with no M/E yet counts as unsplit.
    updatePriSecEnables(true, true);
    if (isEDPM()) {
        splitLevelEnables();
        fillNamesList();
        // Index 0 is the primary partition and index 1 the secondary; getLevelProxy and
        // assignExternalEMemPortal rely on that order.
        for (int p = 0; p < 2; ++p)
            mpProxy[p] = std::make_unique<CExternalLevelProxy>(
                CDeviceID(mLogicalME, true, static_cast<eMEPartitionType>(p), levelFieldOf(did)),
                *this, suite, map);
    } else {
        joinLevelEnables();
        updatePriSecEnables(true, false);
    }
}

// Order matters: links to the master go first, then the proxies, then the timeline's pointers, and
// last the map and registry entries that point at members of this object.
CMEGroup::~CMEGroup() {
    // The master's engine must not walk a sub-portal that is gone; a
    // master that went first is only forgotten.
    releasePortal();
    // suiteRelease calls into the link's target, so a target that is no longer the suite's current
    // master has to be dropped before that call.
    CEMemPortalMasterIF* live = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID());
    if (mMasterLink.getTarget() != live)
        mMasterLink.setTarget(nullptr);
    suiteRelease();
    // Only after suiteRelease, which still calls the proxies to release their suite.
    for (auto& proxy : mpProxy)
        proxy.reset();
    getMasterTimeline().setEditPortal(nullptr);
    getMasterTimeline().setEditMaster(nullptr);
    mGroupEnables.removeAllLevels();
    unregisterParams();
    CPortalRegistry* registry = CPortalRegistry::getSwitcherRegistry(getFeatureSuiteID());
    const auto id = static_cast<eEMemPortals>(mPortalID);
    // Removes the entry only while it still names this group, so another portal registered since
    // under the same ID keeps its place.
    if (registry && registry->find(id) == &asSubPortal())
        registry->remove(id);
}

// Entries are keyed by PID and device ID together. The enable PID is used three times, for
// select-all and for each level, and only the device ID tells them apart. Each entry added here
// needs its counterpart in unregisterParams. Without a map nothing is registered.
void CMEGroup::registerParams(CAppObj* parent) {
    if (!mpMap)
        return;
    const CDeviceID did = getDeviceID();
    mParentEntries = parent != nullptr;
    // Panel sets of these reach the M/E feature, which passes them on.
    auto panelEntry = [&](const CDeviceID& d, CParam* p) {
        if (parent)
            mpMap->registerAppObjRef(d, p, parent);
        else
            mpMap->registerParamRef(d, p, this);
    };
    // The current registers are read-only for the panel, so they go to this group directly even
    // when there is a parent.
    mpMap->registerParamRef(mPriLevelDID, &mPriCurReg, this);
    mpMap->registerParamRef(mSecLevelDID, &mSecCurReg, this);
    panelEntry(did, &mSelectAll);
    panelEntry(did, &mAutoRun);
    panelEntry(mPriLevelDID, mpPriEnable.get());
    panelEntry(mSecLevelDID, mpSecEnable.get());
    mpMap->registerParamRef(did, &mAutoRecall, this);
    mpMap->registerParamRef(did, &regNameParam(), this);
    mpMap->registerParamRef(did, &regCommentParam(), this);
    mpMap->registerParamRef(did, &mEffDisLearned, this);
    // Only the external DPM group keeps its own names list.
    if (!isEDPM())
        return;
    namesList().setOwner(this);
    mpMap->registerList(&namesList(), this);
    // With an M/E over it, the M/E takes the device's events and routes them.
    CAgent* agent = CAgent::getInstance();
    if (!parent && agent && agent->isPrintRegistry()) {
        mpMap->regEventObjRef(did.getID(), this);
        // Remembered because the conditions above are not tested again on the way out;
        // unregisterParams undoes the event entry only when this is set.
        mEventObjRegistered = true;
    }
}

// Has to run while the parameters still exist, since the map was given their addresses. The
// register name and comment are removed by PID here, though they were registered through their
// parameter objects.
void CMEGroup::unregisterParams() {
    if (!mpMap)
        return;
    const CDeviceID did = getDeviceID();
    mpMap->unregisterAppObjRef(kPidCurRegNum, mPriLevelDID);
    mpMap->unregisterAppObjRef(kPidEnableGroup, mPriLevelDID);
    mpMap->unregisterAppObjRef(kPidEnableGroup, did);
    mpMap->unregisterAppObjRef(kPidCurRegNum, mSecLevelDID);
    mpMap->unregisterAppObjRef(kPidEnableGroup, mSecLevelDID);
    mpMap->unregisterAppObjRef(kPidAutoRecall, did);
    mpMap->unregisterAppObjRef(kPidAutoRun, did);
    mpMap->unregisterAppObjRef(static_cast<unsigned short>(kPIDCurRegName), did);
    mpMap->unregisterAppObjRef(static_cast<unsigned short>(kPIDRegComment), did);
    mpMap->unregisterAppObjRef(kPidEffDisLearned, did);
    if (!isEDPM())
        return;
    mpMap->unregisterList(&namesList());
    if (mEventObjRegistered)
        mpMap->unregEventObjRef(did.getID());
}

// ---- Suite assignment

void CMEGroup::suiteAssign(SuiteIDType suite) {
    suiteAssign(CFrFeatureMasterEMem::getMaster(suite));
}

// Moving to another suite first releases the old one, so the former master does not keep this
// group among its portals. The link is set before the group registers with the master, and the
// levels are looked up only after that.
void CMEGroup::suiteAssign(CEMemPortalMasterIF* master) {
    if (isAssigned())
        suiteRelease();
    // An earlier call without a master leaves both levels in the map, so it is emptied before they
    // are added again.
    mGroupEnables.removeAllLevels();
    mGroupEnables.addLevel(mPriLevelID, *mpPriEnable);
    mGroupEnables.setEnabled(mPriLevelID, true);
    mGroupEnables.addLevel(mSecLevelID, *mpSecEnable);
    mGroupEnables.setEnabled(mSecLevelID, true);
    // With no master the enables stand ready, but no link, level or proxy is set up.
    if (!master)
        return;
    mMasterLink.setTarget(master);
    master->registerGroupOfLevels(*this);
    // Null when the master offers only the portal interface; the external DPM part at the end is
    // then skipped.
    auto* full = dynamic_cast<CFrFeatureMasterEMem*>(master);
    setMasterEmem(full);
    // The timeline's edits need the master's lock, load and run state.
    getMasterTimeline().setEditMaster(dynamic_cast<CTimelineEditMasterIF*>(master));
    addLevel(lookupLevel(mPriLevelID));
    addLevel(lookupLevel(mSecLevelID));
    // Kept for direct calls such as setAutoRun and updateDelegation, and for the sequencer
    // questions.
    mpPriLevel = realLevel(lookupLevel(mPriLevelID));
    mpSecLevel = realLevel(lookupLevel(mSecLevelID));
    // The levels have only just been found, so the call made in the constructor could not have
    // reached them through these pointers.
    updateLevelAutoRun(isAutoRunOn());
    // Both levels start enabled, split or not; the next delegation byte
    // applies the split rule. The external DPM takes none.
    updateSelectAllState();
    if (!mpProxy[0] || !full)
        return;
    // The proxies get their suite before the master is handed them as the external portal's
    // levels.
    for (auto& proxy : mpProxy)
        proxy->suiteAssign(getFeatureSuiteID());
    full->assignExternalEMemPortal(this, mpProxy[0].get(), mpProxy[1].get());
}

// Gives null for a partition other than 0 or 1, and also for a group that is not an external DPM,
// since its proxies are never created.
CExternalLevelProxy* CMEGroup::getLevelProxy(int partition) const {
    return partition == 0 || partition == 1 ? mpProxy[partition].get() : nullptr;
}

// Undoes suiteAssign. The external portal goes first, while the full master can still be reached,
// and the link is cleared only after the group has been unregistered and its levels released
// through it. With no link target that middle step is skipped and the rest simply clears state.
void CMEGroup::suiteRelease() {
    if (CFrFeatureMasterEMem* full = fullMaster(); full && mpProxy[0]) {
        for (auto& proxy : mpProxy)
            proxy->suiteRelease(getFeatureSuiteID());
        full->releaseExternalEMemPortal();
    }
    if (CEMemPortalMasterIF* master = mMasterLink.getTarget()) {
        master->unregisterGroupOfLevels(*this);
        releaseLevel(mPriLevelID);
        releaseLevel(mSecLevelID);
    }
    mMasterLink.setTarget(nullptr);
    setMasterEmem(nullptr);
    getMasterTimeline().setEditMaster(nullptr);
    mGroupEnables.removeAllLevels();
    mpPriLevel = nullptr;
    mpSecLevel = nullptr;
}

// Without an M/E the answer is false, which keeps the secondary off in updatePriSecEnables.
bool CMEGroup::isMESplit() const {
    return mpME != nullptr && mpME->isMESplit();
}

// ---- Frame messages

eIOCReturnType CMEGroup::processMsg(CFrameMsg& msg) {
    // The ready message is dealt with here entirely; all others go to the common handler.
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet) {
        // The master reaches the external DPM levels only through the
        // external DPM portal, which ticks them: the eDPM group stays out
        // of the master's sub-portals, and its proxies' sublevels join the
        // suite.
        if (!isEDPM())
            registerPortal();
        for (auto& proxy : mpProxy)
            if (proxy)
                proxy->processMsg(msg);
        return static_cast<eIOCReturnType>(0);
    }
    return processCommonMsgs(msg);
}

// ---- Panel events

bool CMEGroup::isEventEnjoyable(EIDType eid) {
    return findEvent(static_cast<int>(eid)) != nullptr;
}

// An event for an unassigned group or another device is dropped before it enters the history.
// Accepted ones are recorded first and marked complete at the end, whatever their kind.
void CMEGroup::handlePanelEvent(CpiEventData& event) {
    if (!isAssigned()) {
        std::printf("CMEGroup is not assigned to a suite, event ignored!\n");
        return;
    }
    if (event.getDevice() != getDeviceID().getID()) {
        std::printf("CMEGroup %s can't handle event %u for %s\n",
                    getDeviceID().displayName().c_str(), static_cast<unsigned>(event.getEid()),
                    CDeviceID(event.getDevice()).displayName().c_str());
        return;
    }
    debugRecordEventHistory(static_cast<EIDType>(event.getEid()));
    const SMEGroupEvent* row = findEvent(event.getEid());
    if (!row) {
        // Kept open in the history: it never completes.
        std::printf("CMEGroup %s can't handle EID %u\n", getDeviceID().displayName().c_str(),
                    static_cast<unsigned>(event.getEid()));
        return;
    }
    // The passes before and after the command rebuild the suite's shared
    // status and timelines, which the suite's other command threads (the
    // recall thread, file operations) rebuild too: each runs under the
    // command mutex, as the command does. Held once at a time, so that the
    // command's field waits still let it go.
    CSyncMutex& cmd = mMasterLink.getCmdMutex();
    // Run and register events share one frame: delegation, command, refresh. They differ in the
    // last step: a run event updates the keyframe number, a register event the master's status.
    switch (row->kind) {
        case kEventRun:
            {
                CSyncLock hold(cmd);
                // Comes before the command so that it acts on the levels this event's delegation
                // byte selects, not on those of the previous event.
                updatePriSecDelegation(event);
            }
            CEMemGroupOfLevels::enjoyEvent(event);
            {
                CSyncLock hold(cmd);
                // The command may have changed the group's register, so the numbers shown per
                // level are taken afterwards.
                updatePriSecCurrentRegisters();
                updateKfNumber();
            }
            break;
        case kEventRegister:
            {
                CSyncLock hold(cmd);
                updatePriSecDelegation(event);
            }
            CEMemGroupOfLevels::enjoyEvent(event);
            {
                CSyncLock hold(cmd);
                updatePriSecCurrentRegisters();
                mMasterLink.updateStatus();
            }
            break;
        case kEventTimeline:
            if (event.getEid() == kEIDCursorTime)
                setLevelsSurfaceID(event.getSurfaceIdx());
            runTimelineEvent(event);
            break;
        case kEventDelegation: {
            // No command follows here, so a single hold covers the whole case.
            CSyncLock hold(cmd);
            updatePriSecDelegation(event);
            break;
        }
    }
    debugRecordEventComplete();
}

// The in-progress status is posted before waiting for the command mutex, so it does not have to
// wait for another thread's command. The final status is posted with the mutex held, ahead of the
// passes that rebuild the timeline.
void CMEGroup::runTimelineEvent(CpiEventData& event) {
    setCmdStatus(event.getControlPointID(), kEMemCmdInProgress, false);
    {
        CSyncLock hold(mMasterLink.getCmdMutex());
        eEMemCmdStatus status = kEMemCmdDone;
        // When the group's register is not an E-MEM register nothing is edited, and the status
        // stays at done.
        if (getRegNum().isEMemRegister())
            getMasterTimeline().localEnjoyEvent(event, status, mEventTrace);
        CEMemLevel::finishGroupStepsOfThisThread();
        // Counted: the panel hears the outcome even when it is the last one.
        setCmdStatus(event.getControlPointID(), static_cast<short>(status), true);
        // Still under the command mutex: the status pass rebuilds the
        // master's timeline, which another command thread may be rebuilding.
        updateKfNumber();
        mMasterLink.updateStatus();
        submitHeldEditStartID();
    }
}

// ---- Delegation and enables

void CMEGroup::updatePriSecDelegation(const CpiEventData& event) {
    // An event without extra data leaves the enables as they were. The external DPM group returns
    // as well, since its enables come from learned registers and not from delegation.
    const unsigned long size = event.getExtraDataSize();
    if (size == 0 || isEDPM())
        return;
    // Only the last byte counts: 0 selects the primary, 1 the secondary, 2 both, and any other
    // value neither. With 2 on a split M/E both levels are enabled; on an unsplit one the
    // secondary is dropped and only the primary is on.
    const unsigned char last = event.getVal(nullptr)[size - 1];
    updatePriSecEnables(last == 0 || last == 2, last == 1 || last == 2);
}

void CMEGroup::updatePriSecEnables(bool pri, bool sec) {
    mGroupEnables.setEnabled(mPriLevelID, pri);
    mGroupEnables.setEnabled(mSecLevelID, isMESplit() && sec);
    updateSelectAllState();
}

// A disabled level keeps the number it last showed. If register 5 is recalled on both and then 8
// on the primary alone, the primary shows 8 and the secondary still 5.
void CMEGroup::updatePriSecCurrentRegisters() {
    const unsigned short reg = static_cast<unsigned short>(getRegNum().getRegister());
    if (mGroupEnables.isEnabled(mPriLevelID))
        mPriCurReg = reg;
    if (mGroupEnables.isEnabled(mSecLevelID))
        mSecCurReg = reg;
}

// Select-all and the two level enables arrive under the same PID. The group's own device ID means
// select-all was pressed; another one means a level enable changed, and select-all only has to
// follow.
void CMEGroup::processParamChange(short pid, const CDeviceID& did) {
    if (pid == static_cast<short>(kPidAutoRun)) {
        updateLevelAutoRun(isAutoRunOn());
    } else if (pid == static_cast<short>(kPidEnableGroup)) {
        if (did == getDeviceID())
            processSelectAllEnableChange();
        else
            updateSelectAllState();
    }
}

// Works as a toggle driven by the map, not by the value the panel sent. With the primary on and
// the secondary off, the first press enables both; the next finds none disabled and turns both
// off.
void CMEGroup::processSelectAllEnableChange() {
    mGroupEnables.setEnabled(mGroupEnables.isAnyDisabled());
    updateSelectAllState();
}

// The size test matters for an empty map: it has no disabled level, and would otherwise show as
// all selected.
void CMEGroup::updateSelectAllState() {
    mSelectAll = CBoolean(mGroupEnables.size() != 0 && !mGroupEnables.isAnyDisabled());
}

// Levels are null until a suite with a master is assigned; suiteAssign calls this again to catch
// up.
void CMEGroup::updateLevelAutoRun(bool on) {
    for (CEMemLevel* l : {mpPriLevel, mpSecLevel}) {
        if (l)
            l->setAutoRun(on);
    }
}

// Sets the parameter and passes it to the levels itself, the same step processParamChange takes
// for a change from the panel.
void CMEGroup::setAutoRun(bool on) {
    mAutoRun = CBoolean(on);
    updateLevelAutoRun(on);
}

// ---- Registers

void CMEGroup::learnRegister(CKfLearnSubOp& op) {
    learnRegisterEnables(op);
    mEffDisLearned.learnRegister(op);
    CEMemPortal::learnRegister(op);
}

void CMEGroup::learnRegisterEnables(CKfLearnSubOp& op) {
    if (!op.isLearnModOn())
        return;
    if (static_cast<bool>(mAutoRecall.getVal()) && isEDPM()) {
        // The same op goes on to further learners after this, so its header flag is forced on for
        // the two enables only and then put back as it was.
        const bool header = op.isLearnHeaderDataOn();
        op.setLearnHeaderDataOn(true);
        mpPriEnable->learnRegister(op);
        mpSecEnable->learnRegister(op);
        op.setLearnHeaderDataOn(header);
    }
    learnRegisterSublevelEnables(op);
}

// Uses the same auto-recall and external DPM condition as the learning side, so enables are
// restored only where they would be learned. Each recalled value is passed to its level at once.
// The sublevel enables and the status update follow whatever that condition says.
void CMEGroup::recallRegisterEnables(const CKfCellID& cell) {
    if (static_cast<bool>(mAutoRecall.getVal()) && isEDPM()) {
        mpPriEnable->recallRegister(cell);
        if (mpPriLevel)
            mpPriLevel->updateDelegation(static_cast<bool>(*mpPriEnable));
        mpSecEnable->recallRegister(cell);
        if (mpSecLevel)
            mpSecLevel->updateDelegation(static_cast<bool>(*mpSecEnable));
        updateSelectAllState();
    }
    recallRegisterSublevelEnables(cell);
    updateStatus();
}

// The external DPM group was split in its constructor and stays so; the others follow the current
// split state of their M/E.
void CMEGroup::postRecallRegisterEnables() {
    if (isEDPM())
        return;
    if (isMESplit())
        splitLevelEnables();
    else
        joinLevelEnables();
}

// A plain enables map joins and splits nothing: the master's join and split
// are the ones that take effect.
void CMEGroup::joinLevelEnables() {
    mGroupEnables.joinLevels(mPriLevelID, mSecLevelID);
}

void CMEGroup::splitLevelEnables() {
    mGroupEnables.splitLevels(mPriLevelID, mSecLevelID);
}

// ---- Sequencer questions

template <class Fn>
bool CMEGroup::anyEnabledLevel(Fn&& fn) const {
    const std::pair<eEMemLevels, CEMemLevel*> levels[] = {{mPriLevelID, mpPriLevel},
                                                          {mSecLevelID, mpSecLevel}};
    // Asks the primary first and stops at the first true answer, so the secondary may not be
    // asked. Missing and disabled levels are passed over, and with none left the result is false.
    for (const auto& l : levels) {
        if (l.second && mGroupEnables.isEnabled(l.first) && fn(*l.second))
            return true;
    }
    return false;
}

bool CMEGroup::isEffectsDissolveOn(const CEMemRegisterID& reg) const {
    if (!isAssigned()) {
        std::printf("CMEGroup is not assigned to a suite!\n");
        return false;
    }
    std::printf("CMEGroup::isEffectsDissolveOn() ");
    // An unspecified register gives false without asking a level.
    if (reg.isUnspecifiedRegister())
        return false;
    return anyEnabledLevel([&](const CEMemLevel& l) { return l.isEffectsDissolveOn(reg); });
}

bool CMEGroup::isDelayOn() const {
    if (!isAssigned()) {
        std::printf("CMEGroup is not assigned to a suite!\n");
        return false;
    }
    return anyEnabledLevel([](const CEMemLevel& l) { return l.isDelayOn(); });
}

// Gives the longest delay among the enabled levels that have their delay switched on, or 0 when
// there is none. With 10 on the primary and 25 on the secondary the answer is 25; with the
// secondary's delay switched off it is 10.
unsigned long CMEGroup::getDelay() const {
    if (!isAssigned()) {
        std::printf("CMEGroup is not assigned to a suite!\n");
        return 0;
    }
    unsigned long delay = 0;
    anyEnabledLevel([&](const CEMemLevel& l) {
        if (l.isDelayOn() && l.getDelay() > delay)
            delay = l.getDelay();
        // False on purpose: a true answer would end the walk at the primary and leave out a longer
        // delay on the secondary.
        return false;
    });
    return delay;
}

bool CMEGroup::isNextRegisterSpecified() const {
    if (!isAssigned()) {
        std::printf("CMEGroup is not assigned to a suite!\n");
        return false;
    }
    std::printf("CMEGroup::isNextRegisterSpecified() ");
    // Whether any enabled level exists, whatever the levels answer.
    return anyEnabledLevel([](const CEMemLevel&) { return true; });
}

void CMEGroup::prepNextRegister() {
    std::printf("CMEGroup::prepNextRegister() Should not happen\n");
}
