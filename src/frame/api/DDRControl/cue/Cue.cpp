/*
 * Stores and restores whole machine set-ups by register number, driven by panel sets, events and
 * frame messages. A learn event picks a register, copies the live flags, slots and machine data
 * into it and marks it changed for the next save. A recall runs the other way: flags, then slots,
 * then machines, then gangs, and last the play. mStoreMutex guards the registers, while mGangMutex
 * guards the gang and play masks that recallRegister fills and triggerPlay empties. An empty
 * register is not recalled at once but has its file requested first.
 */
#include "frame/api/DDRControl/cue/Cue.h"

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/FrameMsgValue.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemFrameIF.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/DDRControl/cue/CurrentMachineEMemSubLevel.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

#include <cstdio>

namespace {

// Machine 1 is bit 0 and machine 42 is bit 41, so the mask needs 64 bits. Callers check the range
// first, because machine 0 would give a negative shift.
std::uint64_t cueBit(unsigned short machine) {
    return std::uint64_t{1} << (machine - 1);
}

bool isCueMachine(unsigned short machine) {
    return machine >= 1 && machine <= CCue::kNumMachines;
}

const char* trueOrFalse(bool on) {
    return on ? "True" : "False";
}

}  // namespace

// Panel changes of the cue, when the "Cues" debug events are on.
#define cueDebug(...)                                                                     \
    do {                                                                                  \
        if (dbout && dbout->isEnabled(kDbgCues, kSeverityDebug))                          \
            dbout->report(kDbgCues, kSeverityDebug, "frame/api/DDRControl/logicaldevice/Cue", \
                          __LINE__, __VA_ARGS__);                                         \
    } while (0)

// ---- gang status monitors

void CCue::GangStatusMonitor::addDeviceToGang(unsigned short machine, unsigned short type) {
    // Machine 50 is accepted although it is outside 1 to 42; it gets bit 49 like the others. A
    // rejected number leaves the monitor as it was.
    if (!isCueMachine(machine) && machine != 50)
        return;
    // Zero stands for "no device yet", so the first device is taken whatever its number. Adding 7
    // and then 3 gives lowest 3 and expected 0x44.
    if (lowest == 0 || machine < lowest)
        lowest = machine;
    if (machine <= 64)
        expected |= std::uint64_t{1} << (machine - 1);
    gangType = type;
}

void CCue::GangStatusMonitor::updateGangStatus(unsigned short machine, unsigned short status) {
    // Statuses 1 and 2 tick off just the reporting machine.
    if (status == 1 || status == 2) {
        if (machine >= 1 && machine <= 64)
            reported |= std::uint64_t{1} << (machine - 1);
        reportedFlag = true;
    } else {
        // Any other status ends the wait for the whole gang: with reported equal to expected,
        // isGangSetupComplete answers true. reportedFlag then tells this apart from machines that
        // reported one by one.
        reported = expected;
        reportedFlag = false;
    }
}

// ---- the cue

CDeviceID CCue::cueDID() {
    // The ID names suite 1 whichever suite the cue serves; the real suite goes to CFeature as a
    // separate argument.
    return CDeviceID(static_cast<eCueObjectType>(0), kSuite1, static_cast<eEMemLevel>(0));
}

CCue::CCue(ObjMap* map, SuiteIDType suite)
    : CFeature(cueDID(), suite, "Cue", "", kSurfaceA),
      mpObjMap(map),
      mActive(kPIDCueActiveDeviceSelect, 0, 0, 6, "CueActiveDeviceSelect"),
      mMap(kPIDCueAssignmentMap, 0, 0, 0xFFFFFFFFul, "CueAssignmentMap"),
      mLink(kPIDCueLinkEnable, false, "CueLinkEnable"),
      mGang(kPIDCueGangEnable, false, "CueGangEnable"),
      mPlay(kPIDCuePlayEnable, false, "CuePlayEnable"),
      mModuleID(kPIDCueModuleID, 0, 0, 0xFFFF, "CueModuleID"),
      mRegs(map, this) {
    mClassName = "CCue";
    // The array starts out false, which would mean "in use", so each register has to be marked
    // empty before anything can look for a free one.
    mEmpty.fill(true);
    for (auto& c : mChanged)
        c.store(0);
    // Slots and machine data receive a reference to a cue still under construction, so their
    // constructors must not rely on members set up further down, such as the sublevel.
    for (unsigned short s = 1; s <= kNumSlots; ++s)
        mpSlots[s - 1] = std::make_unique<CCueAssignment>(s, map, suite, *this);
    for (unsigned short m = 1; m <= kNumMachines; ++m)
        mpData[m - 1] =
            std::make_unique<CCueData>(CPhysicalSrcMachine::logicalDID(m), map, suite, *this);
    const CDeviceID did = getDevice();
    for (CParam* p : {static_cast<CParam*>(&mActive), static_cast<CParam*>(&mMap),
                      static_cast<CParam*>(&mLink), static_cast<CParam*>(&mGang),
                      static_cast<CParam*>(&mPlay)})
        mRegs.feature(did, *p);
    mRegs.direct(did, mModuleID);
    mRegs.events(did);
    mRegs.mailbox(did, this);
    mpSublevel = std::make_unique<CCurrentMachineEMemSubLevel>(did, this, map, suite);
}

void CCue::setCurrentRegisterNumber(short reg) {
    mCurrentRegister.store(reg);
    // The number is kept here and passed on to the sublevel, so both agree on the current
    // register. The sublevel is the last thing the constructor makes, hence the test.
    if (mpSublevel)
        mpSublevel->setCurrentRegisterNumber(reg);
}

// Both the panel managers and the machines hold pointers into this object, and these have to be
// cut before the members go. A machine is only reset if it still points at this cue's data, so one
// that was given other data keeps it.
CCue::~CCue() {
    for (CMachineControlPanelManager* mgr : mpPanelMgrs)
        if (mgr)
            mgr->setCue(nullptr);
    // The machines outlive the cue: they hand it nothing more.
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
        for (unsigned short m = 1; m <= kNumMachines; ++m)
            if (CLogicalSrcMachine* machine = mgr->getLogicalSrcMachine(m))
                if (machine->getCueData() == mpData[m - 1].get())
                    machine->setCueData(nullptr);
}

// Null for numbers outside 1 to 42, including 0 for an unassigned slot; callers rely on this
// instead of checking the range themselves.
CCueData* CCue::getCueData(unsigned short machine) const {
    return isCueMachine(machine) ? mpData[machine - 1].get() : nullptr;
}

CCueAssignment* CCue::getAssignment(unsigned short slot) const {
    return slot >= 1 && slot <= kNumSlots ? mpSlots[slot - 1].get() : nullptr;
}

int CCue::surfaceOf(short cpid) const {
    const CAgent* agent = getConstAgentPtr(getFeatureSuiteID());
    const int id = agent ? static_cast<int>(agent->getSurfaceMapID(cpid)) : 2;
    // Even map IDs give surface 0 and odd ones surface 1: 2 gives 0, 3 gives 1, 4 gives 0. Without
    // an agent the ID is taken as 2, so the request counts as surface 0.
    return ((id - 2) % 4) & 1;
}

// ---- panel sets and events

short CCue::setAbs(CPISetData& set) {
    switch (set.getPID()) {
        case kPIDCueActiveDeviceSelect: {
            const int s = surfaceOf(set.getControlPointID());
            // The old value is read before the set, because only a change into slot 1 hands over
            // to the aux row. Setting 1 while it is already 1 goes to activateGang.
            const unsigned short old = mActive.hcGetVal();
            mActive.setAbs(set);
            cueDebug("Cue active device set to %d.", static_cast<int>(mActive.hcGetVal()));
            CMachineControlPanelManager* mgr = mpPanelMgrs[s];
            // Under SDel slot 1's gang is the one the aux row's machine is in.
            if (mActive.hcGetVal() == 1 && old != 1 && mgr && mgr->isSDel())
                mgr->activateAuxGang(CMachineControlPanelManager::kAuxMapper);
            else
                activateGang(s);
            return kCPLSetSuccess;
        }
        case kPIDCueLinkEnable:
            mLink.setAbs(set);
            cueDebug("Cue link flag set to %s.", trueOrFalse(mLink.hcGetVal()));
            return kCPLSetSuccess;
        case kPIDCueGangEnable:
            mGang.setAbs(set);
            cueDebug("Cue gang flag set to %s.", trueOrFalse(mGang.hcGetVal()));
            return kCPLSetSuccess;
        case kPIDCuePlayEnable:
            mPlay.setAbs(set);
            cueDebug("Cue play flag set to %s.", trueOrFalse(mPlay.hcGetVal()));
            return kCPLSetSuccess;
        case kPIDCueAssignmentMap:
            mMap.setAbs(set);
            cueDebug("Cue assignment map set to 0x%08x.", static_cast<unsigned>(mMap.hcGetVal()));
            return kCPLSetSuccess;
        // Unknown parameters change nothing and are still answered with success.
        default:
            return kCPLSetSuccess;
    }
}

// These are the same four events that enjoyEvent acts on, so a new one has to be added in both
// places.
bool CCue::isEventEnjoyable(EIDType eid) {
    return eid == kEIDClearAllSelectAssignments || eid == kEIDLearn || eid == kEIDRecall ||
           eid == kEIDExtDevClearAllEvents;
}

void CCue::enjoyEvent(CpiEventData& event) {
    const EIDType eid = static_cast<EIDType>(event.getEid());
    if (eid == kEIDClearAllSelectAssignments) {
        // Only the map is zeroed; the slots keep their machine numbers.
        mMap = 0ul;
        return;
    }
    if (eid == kEIDExtDevClearAllEvents) {
        mpSublevel->clearAllEvents();
        return;
    }
    if (eid != kEIDLearn && eid != kEIDRecall)
        return;
    // The register is one big-endian word; anything shorter is refused.
    const unsigned char* data = event.getVal(nullptr);
    if (data == nullptr || event.getExtraDataSize() < 2) {
        reportLine(kReportError, "CUE: Invalid data pointer from CpiEventData!\n");
        return;
    }
    // Bytes 0x03 0xFF make 1023, which is kUnspecifiedRegister.
    unsigned short reg = static_cast<unsigned short>(data[0] << 8 | data[1]);
    if (eid == kEIDLearn) {
        // The search starts at the current register itself, so that one is used if it is free. The
        // initial current value of 1023 makes the search start at 0. When all registers are in use
        // the search returns 1023 again, and the range check below then drops the learn.
        if (reg == kUnspecifiedRegister) {
            const short current = getCurrentRegisterNumber();
            reg = findNextAvailableRegister(current < 0 ? 0 : static_cast<unsigned short>(current));
        }
        if (reg >= kNumCueRegisters)
            return;
        // A register named in the event is overwritten even if it is in use.
        learnRegister(reg);
        setCurrentRegisterNumber(static_cast<short>(reg));
        return;
    }
    // The range test is needed with isEmpty, which answers false for numbers past the end. This
    // path leaves the current register unchanged.
    if (reg < kNumRegisters && isEmpty(reg)) {
        // Recalled once the file has loaded, when there is one.
        mPendingRecall.store(reg);
        if (CEMemFrameIF* frame = CServiceRegistry::instance().find<CEMemFrameIF>())
            frame->forceFileLoad(kFileTypeCueMem, getFeatureSuiteID(), reg);
        return;
    }
    if (reg >= kNumCueRegisters)
        return;
    recallRegister(reg);
    setCurrentRegisterNumber(static_cast<short>(reg));
}

// ---- registers

CCue::Stored CCue::stored(unsigned short reg) const {
    // Returned by value, so the caller holds a consistent copy after the lock is released. A
    // number past the end gives the defaults: empty map, flags off, no active slot.
    std::lock_guard<std::recursive_mutex> hold(mStoreMutex);
    return reg < kNumRegisters ? mStored[reg] : Stored();
}

// A number past the end counts as not empty, so false alone does not prove that the register
// exists; callers must check the range too.
bool CCue::isEmpty(unsigned short reg) const {
    if (reg >= kNumRegisters)
        return false;
    std::lock_guard<std::recursive_mutex> hold(mStoreMutex);
    return mEmpty[reg];
}

unsigned short CCue::findNextAvailableRegister(unsigned short reg) const {
    std::lock_guard<std::recursive_mutex> hold(mStoreMutex);
    const unsigned short start = reg >= kNumCueRegisters ? 0 : reg;
    for (unsigned short i = 0; i < kNumCueRegisters; ++i) {
        // Wraps round once: with start 998 and both 998 and 999 in use, the next one tried is 0.
        // Registers 1000 to 1003 are never offered.
        const unsigned short r = static_cast<unsigned short>((start + i) % kNumCueRegisters);
        if (mEmpty[r])
            return r;
    }
    return kUnspecifiedRegister;
}

void CCue::setRegDirty(unsigned short reg) {
    if (reg < kNumRegisters)
        mChanged[reg].store(1);
}

bool CCue::isCMemRegisterChanged(unsigned short reg) const {
    return reg < kNumRegisters && mChanged[reg].load() != 0;
}

// Returns the data's raw value, which may be the kGangPrimary marker;
// CCueAssignment::getPrimaryGangDevice is the one that turns the marker into a machine number. 0
// means no such machine.
unsigned short CCue::getPrimaryGangDevice(unsigned short machine, unsigned short reg) const {
    const CCueData* data = getCueData(machine);
    return data ? data->getPrimaryGangDevice(reg) : 0;
}

void CCue::setSelectEnable(unsigned short reg, unsigned short machine, bool on) {
    if (CCueData* data = getCueData(machine))
        data->setSelectEnable(reg, on);
}

void CCue::learnRegister(unsigned short reg) {
    if (reg >= kNumCueRegisters)
        return;
    // Held for the whole learn, so that stored() and isEmpty() cannot see a register that is half
    // written.
    std::lock_guard<std::recursive_mutex> hold(mStoreMutex);
    const unsigned long map = mMap.hcGetVal();
    const bool link = mLink.hcGetVal();
    bool gang = false;
    std::uint64_t gangMask = 0;
    for (unsigned short i = 1; i <= kNumSlots; ++i) {
        // Bit 0 is slot 1, so a map of 0x5 learns slots 1 and 3.
        if ((map >> (i - 1) & 1u) == 0)
            continue;
        mpSlots[i - 1]->learnRegister(reg, link, false);
        const unsigned short p = mpSlots[i - 1]->getPrimaryGangDevice(0xFFFF);
        // Gathers the primaries of the gangs that the chosen slots belong to. Two slots in the
        // same gang set the same bit, so that gang is handled once below.
        if (isCueMachine(p)) {
            gangMask |= cueBit(p);
            gang = true;
        }
    }
    // The stored flag comes from the gangs actually found, and the panel's own gang flag is
    // overwritten with the result.
    mGang = gang;
    mStored[reg] = Stored{map, link, gang, mPlay.hcGetVal(), mActive.hcGetVal()};
    // Every machine is learned, whether or not a slot holds it.
    for (unsigned short m = 1; m <= kNumMachines; ++m)
        mpData[m - 1]->learnRegister(reg, false, false);
    // A second pass learns the gang part for each primary and for the machines that name it. With
    // primary 3 and member 7, gangMask is 0x4 and machines 3 and 7 are learned again with the last
    // argument true.
    if (gang) {
        for (unsigned short k = 1; k <= kNumMachines; ++k) {
            if ((gangMask & cueBit(k)) == 0)
                continue;
            for (unsigned short l = 1; l <= kNumMachines; ++l)
                if (l == k || mpData[l - 1]->getPrimaryGangDevice() == k)
                    mpData[l - 1]->learnRegister(reg, false, true);
        }
    }
    // The register counts as filled only once all its parts are written. The changed mark comes
    // last, so a save that took the mark during this learn finds it set again.
    mEmpty[reg] = false;
    setRegDirty(reg);
}

void CCue::recallRegister(unsigned short reg) {
    // Emptiness is not tested here; enjoyEvent does that beforehand.
    if (reg >= kNumCueRegisters)
        return;
    bool play = false;
    {
        std::lock_guard<std::recursive_mutex> hold(mStoreMutex);
        std::uint64_t gangMask = 0;
        std::uint64_t playMask = 0;
        // Drops what an earlier recall was still waiting for. Monitors are indexed by machine
        // number, so entry 0 stays unused.
        for (auto& m : mMonitors)
            m.resetMonitor();
        const Stored s = mStored[reg];
        mMap = s.map;
        mLink = s.link;
        mGang = s.gang;
        mPlay = s.play;
        mActive = s.active;
        play = s.play;
        for (unsigned short i = 1; i <= kNumSlots; ++i) {
            if ((s.map >> (i - 1) & 1u) == 0)
                continue;
            CCueAssignment& slot = *mpSlots[i - 1];
            // The slot must get its machine back first, because the gang and machine lookups below
            // read the slot's live assignment.
            slot.recallRegister(reg);
            const unsigned short p = s.gang ? slot.getPrimaryGangDevice(reg) : 0;
            // A ganged slot is entered under its primary, any other slot under its own machine.
            // Slot machine 7 with primary 3 sets bit 2 of gangMask; without a gang it sets bit 6
            // of playMask.
            if (isCueMachine(p))
                gangMask |= cueBit(p);
            else if (isCueMachine(slot.getMachineAssignment()))
                playMask |= cueBit(slot.getMachineAssignment());
        }
        // All machines are recalled, with or without a slot. One whose recall returns true joins
        // the play mask, unless it is a primary and so already in gangMask.
        for (unsigned short j = 1; j <= kNumMachines; ++j)
            if (mpData[j - 1]->recallRegister(reg, false, false) && (gangMask & cueBit(j)) == 0)
                playMask |= cueBit(j);
        // mGangMutex is taken while mStoreMutex is held. Code that holds mGangMutex must not go on
        // to take mStoreMutex, or it could deadlock with a recall.
        std::lock_guard<std::mutex> gangHold(mGangMutex);
        mGangMask = gangMask;
        mPlayMask = playMask;
        if (s.gang) {
            for (unsigned short k = 1; k <= kNumMachines; ++k) {
                if ((gangMask & cueBit(k)) == 0)
                    continue;
                // Primaries and members are recalled again for their gang part, and each is
                // entered in the primary's monitor. With primary 3 and member 7, mMonitors[3]
                // expects 0x44.
                mpData[k - 1]->recallRegister(reg, false, true);
                mMonitors[k].addDeviceToGang(k, 5);
                mMonitors[k].primary = k;
                for (unsigned short l = 1; l <= kNumMachines; ++l) {
                    if (l == k || mpData[l - 1]->getPrimaryGangDevice(reg) != k)
                        continue;
                    mpData[l - 1]->recallRegister(reg, false, true);
                    mMonitors[k].addDeviceToGang(l, 5);
                }
            }
        }
    }
    // Done after the block, because triggerPlay locks mGangMutex itself and that mutex is not
    // recursive; calling it inside would lock it twice.
    if (play)
        triggerPlay();
}

// Neither mEmpty nor the changed mark is touched; the clear message sets mEmpty itself afterwards.
// With the stored map at 0, a later recall puts no slot back.
void CCue::clearRegister(unsigned short reg) {
    if (reg >= kNumRegisters)
        return;
    std::lock_guard<std::recursive_mutex> hold(mStoreMutex);
    mStored[reg] = Stored();
    for (unsigned short i = 1; i <= kPanelSlots; ++i)
        mpSlots[i - 1]->clearRegister(reg);
    for (auto& d : mpData)
        d->clearRegister(reg);
}

// ---- play and gangs

void CCue::playClip(unsigned short machine) {
    if (!isCueMachine(machine))
        return;
    // Without a suite manager or the machine itself, the request is dropped silently.
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
        if (CLogicalSrcMachine* m = mgr->getLogicalSrcMachine(machine))
            m->playClip(false, 0);
}

void CCue::triggerPlay() {
    std::lock_guard<std::mutex> hold(mGangMutex);
    // A machine in both masks is started once. The lock stays held during the starts, so a gang
    // status arriving from another thread waits until the masks are cleared.
    const std::uint64_t both = mGangMask | mPlayMask;
    if (both == 0)
        return;
    for (unsigned short m = 1; m <= kNumMachines; ++m)
        if ((both & cueBit(m)) != 0)
            playClip(m);
    // Emptying the masks makes the start a one-time event: a second trigger, such as a late
    // timeout, finds nothing to start.
    mGangMask = 0;
    mPlayMask = 0;
}

// Starts whatever is still waiting without asking whether the gangs are complete. If the play has
// already run, only the warning is written.
void CCue::triggerGangSetupTimeout() {
    reportLine(kReportWarning, "CUE: Gang setup timeout.\n");
    triggerPlay();
}

void CCue::updateGangStatus(unsigned short machine, unsigned short status, unsigned short) {
    if (!isCueMachine(machine))
        return;
    std::lock_guard<std::mutex> hold(mGangMutex);
    // Statuses count only while a gang is waiting and the play flag is on.
    if (mGangMask == 0 || !mPlay.hcGetVal())
        return;
    // Finds the monitor that the report belongs to. Machine 7 with primary 3 reports to
    // mMonitors[3]; machine 3 itself carries the kGangPrimary marker, which is replaced by its own
    // number and leads to the same monitor.
    unsigned short p = mpData[machine - 1]->getPrimaryGangDevice();
    if (p == CCueData::kGangPrimary)
        p = machine;
    if (isCueMachine(p) && (mGangMask & cueBit(p)) != 0)
        mMonitors[p].updateGangStatus(machine, status);
}

// Checks only the gangs still in the mask, so the answer is true when none is waiting.
bool CCue::isGangAllSetupComplete() const {
    std::lock_guard<std::mutex> hold(mGangMutex);
    for (unsigned short m = 1; m <= kNumMachines; ++m)
        if ((mGangMask & cueBit(m)) != 0 && !mMonitors[m].isGangSetupComplete())
            return false;
    return true;
}

void CCue::setGangSpec(unsigned short primary, std::uint64_t devices, int surface, bool enable) {
    const unsigned short a = mActive.hcGetVal();
    // Under SDel slot 1 follows the aux row, so a gang set from elsewhere is ignored.
    if (a == 1) {
        CMachineControlPanelManager* mgr = mpPanelMgrs[surface & 1];
        if (mgr && mgr->isSDel())
            return;
    }
    if (a >= 1 && a <= kPanelSlots)
        mpSlots[a - 1]->setGangSpec(primary, devices, surface, enable);
}

void CCue::activateGang(int surface) {
    // 0 means that no slot is active, and then there is nothing to set up.
    const unsigned short a = mActive.hcGetVal();
    if (a < 1 || a > kPanelSlots)
        return;
    mpSlots[a - 1]->setActiveDevice(surface);
    mpSlots[a - 1]->activateGang(surface);
}

void CCue::updateSDelChanged(int surface, bool on) {
    // Only slot 1 depends on SDel. Switching it off goes back to the slot's own gang; switching it
    // on takes over the gang of the aux row's machine.
    if (mActive.hcGetVal() != 1)
        return;
    if (!on) {
        activateGang(surface);
        return;
    }
    if (CMachineControlPanelManager* mgr = mpPanelMgrs[surface & 1])
        mgr->activateAuxGang(CMachineControlPanelManager::kAuxMapper);
}

void CCue::setMCPanelMgr(int index, CMachineControlPanelManager* manager) {
    if (index != 0 && index != 1)
        return;
    // The manager being replaced is told to let go of the cue first, so it does not keep a pointer
    // to a cue that no longer knows it. Setting the same manager again skips this, and null just
    // empties the place.
    if (mpPanelMgrs[index] && mpPanelMgrs[index] != manager)
        mpPanelMgrs[index]->setCue(nullptr);
    mpPanelMgrs[index] = manager;
    if (manager)
        manager->setCue(this);
}

// Only the cue's own pointers are cleared; the manager is not called back, since it is on its way
// out.
void CCue::forgetMCPanelMgr(const CMachineControlPanelManager* manager) {
    for (CMachineControlPanelManager*& slot : mpPanelMgrs)
        if (slot == manager)
            slot = nullptr;
}

void CCue::setCurrentMachine() {
    // Surface A's aux row is the one E-MEM registers command.
    if (CMachineControlPanelManager* mgr = mpPanelMgrs[0])
        mgr->setCurrentEMemSubLevel(CMachineControlPanelManager::kAuxMapper, mpSublevel.get());
}

void CCue::clearSelectAssignments(short cpid) {
    for (auto& slot : mpSlots) {
        // The select is switched off first, while the slot still holds the machine number needed
        // to find the data.
        if (CCueData* data = getCueData(slot->getMachineAssignment()))
            data->setSelectEnable(kUnspecifiedRegister, false);
        // The zero goes through the slot's setAbs with the caller's control point, so that the
        // slot also drops its active gang on the surface the request came from.
        CPISetData set(kPIDCueMachineAssignment, slot->getDevice().getID(), kCpl2Absolute, true);
        set.setVal(static_cast<unsigned short>(0));
        set.setControlPointID(cpid);
        slot->setAbs(set);
    }
}

// ---- frame messages

eIOCReturnType CCue::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeTestNVDirtyFlag: {
            // A missing register number becomes -1 and is answered as "not changed".
            const long reg = integerParamVal2(msg, -1);
            msg.setParamVal1(reg >= 0 && reg < kNumRegisters &&
                             isCMemRegisterChanged(static_cast<unsigned short>(reg)));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave: {
            XMLNode* node = msg.getXmlNode();
            if (node == nullptr || node->isEmpty()) {
                msg.setOperationSuccess(false);
                return kIOCSuccess;
            }
            const unsigned short reg = registerOf(*node);
            if (reg >= kNumRegisters || isEmpty(reg)) {
                // The file layer takes this as "nothing to keep".
                msg.setParamVal2(true);
                msg.setOperationSuccess(false);
                return kIOCSuccess;
            }
            // Taken before the write: a learn meanwhile marks it again.
            const bool wasChanged = mChanged[reg].exchange(0) != 0;
            *node << *this;
            SectionHeaderXML written(*node, "Cue", getFeatureFileOps().getTag());
            *node >> written;
            const bool ok = !written.getNode().isEmpty();
            // A failed save puts the mark back, so the register is still reported as changed. If
            // it was not marked before, it stays unmarked.
            if (!ok && wasChanged)
                setRegDirty(reg);
            msg.setOperationSuccess(ok);
            return kIOCSuccess;
        }
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad: {
            XMLNode* node = msg.getXmlNode();
            if (node == nullptr) {
                msg.setOperationSuccess(false);
                return kIOCSuccess;
            }
            // Set only for the length of this load, so that loading can tell a user file from the
            // regular one.
            mUserLoad = msg.getOperationType() == kIOCOpTypeUserLoad;
            *node >> *this;
            mUserLoad = false;
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpTypeIOCReadySet:
            setCurrentMachine();
            return mpSublevel->processMsg(msg);
        case kIOCOpClearRegister: {
            long first = -1;
            long last = -1;
            msg.getParamVal1(first);
            msg.getParamVal2(last);
            // Both ends are included and the whole range must fit: 1000 to 1003 is cleared, 1000
            // to 1004 is refused entirely. The message reports success either way.
            if (first >= 0 && last >= first && last < kNumRegisters) {
                for (long r = first; r <= last; ++r) {
                    clearRegister(static_cast<unsigned short>(r));
                    // clearRegister has released its own lock by now, so it is taken again for the
                    // empty mark.
                    std::lock_guard<std::recursive_mutex> hold(mStoreMutex);
                    mEmpty[r] = true;
                }
            }
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpIsRegisterEmpty: {
            long reg = -1;
            msg.getParamVal1(reg);
            msg.setParamVal2(reg >= 0 && reg < kNumRegisters &&
                             isEmpty(static_cast<unsigned short>(reg)));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        default:
            return processCommonMsgs(msg);
    }
}

bool CCue::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return false;
    char text[64];
    // Shows 1023 until a register has been set as current.
    std::snprintf(text, sizeof text, "\nCue Tests  Register:%2d ", getCurrentRegisterNumber());
    menu->writeString(text);
    return featureInfo(menu);
}
