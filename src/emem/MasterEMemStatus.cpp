// The master E-MEM's status: the other groups of levels of its suite, the
// sublevel enables and delegation, the status parameters panels read, and
// the rules by which a register counts as valid, empty or locked.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "emem/EMemEnableLevel.h"
#include "emem/EMemEngine.h"
#include "emem/MasterEMem.h"
#include "runtime/InlineCopy.h"
#include "runtime/ReportLine.h"

// ---- Groups of levels

void CFrFeatureMasterEMem::registerGroupOfLevels(CEMemGroupOfLevels& group) {
    if (&group == static_cast<CEMemGroupOfLevels*>(this))
        return;
    CSyncLock hold(mGroupsLock);
    if (std::find(mGroups.begin(), mGroups.end(), &group) != mGroups.end()) {
        std::printf("CFrFeatureMasterEMem::registerGroupOfLevels(): duplicate group pointer!\n");
        return;
    }
    mGroups.push_back(&group);
    CEMemGroupOfLevels::noteRunStatusInput();
}

void CFrFeatureMasterEMem::unregisterGroupOfLevels(CEMemGroupOfLevels& group) {
    if (&group == static_cast<CEMemGroupOfLevels*>(this))
        return;
    CSyncLock hold(mGroupsLock);
    auto it = std::find(mGroups.begin(), mGroups.end(), &group);
    if (it != mGroups.end())
        mGroups.erase(it);
    CEMemGroupOfLevels::noteRunStatusInput();
}

size_t CFrFeatureMasterEMem::getNumberOfGroups() const {
    CSyncLock hold(mGroupsLock);
    return mGroups.size();
}

namespace {

// The groups as they are now: their work runs without the list's lock. A
// suite holds the 32 GPI inputs' groups, the editor's and its M/Es', all
// within the copy's own room, so the field's walks allocate nothing.
using GroupsCopy = CInlineCopy<CEMemGroupOfLevels*, 64>;
GroupsCopy snapshot(CSyncMutex& lock, const std::vector<CEMemGroupOfLevels*>& groups) {
    CSyncLock hold(lock);
    return GroupsCopy(groups);
}

// The register a level answers for reg: with translate, an external DPM
// level in 300 mode answers for its own.
CEMemRegisterID levelRegister(CFrFeatureMasterEMem& master, eEMemLevels level,
                              const CEMemRegisterID& reg, bool translate) {
    if (translate && CEMemLevelInfo::isEDPMLevel(level) &&
        master.isLevelEnabledFor300Mode(level, true))
        return master.get300ModeRegNumber(level);
    return reg;
}

}  // namespace

// ---- Assignments and definitions

void CFrFeatureMasterEMem::recomputeLevelAssignments() {
    CSyncLock hold(*mpCmdMutex);
    // No external DPM portal to register for the recompute.
    unassignAllSublevels();
    updateSublevelToLevelAssignments(false);
    updateStatus();
    updateDefineEMemSublevelStatus();
    rebuildSublevelDefinableList();
}

void CFrFeatureMasterEMem::applyRecalledSublevelDefinitions(unsigned long,
                                                            CEMemEnables& enables) {
    CSyncLock hold(*mpCmdMutex);
    // The recalled levels first take or give up the definable sublevels
    // their recalled maps name, so that the register's recall finds each
    // sublevel on the level it was learnt on.
    std::vector<eEMemLevels> recalled;
    for (const auto& entry : enables.walk())
        if (entry.second && static_cast<bool>(*entry.second))
            recalled.push_back(CEMemEnables::translateKey(entry.first));
    const SuiteIDType suite = getFeatureSuiteID();
    for (eEMemLevels id : recalled) {
        CEMemLevel* level = getLevelObject(id);
        if (!level)
            continue;
        for (CEMemSublevel* s : mSuiteSublevels)
            if (s->isDefinable(suite))
                level->applyRecalledSublevelDefinition(s);
    }
    updateDefineEMemSublevelStatus();
    forEachSuiteLevel([](CEMemMapLevelIF& l) {
        if (CEMemLevel* level = l.getLevel())
            level->recalculateEmptyRegisters();
    });
}

// ---- Enables and delegation

void CFrFeatureMasterEMem::updateDelegation(eEMemLevels level, bool on) {
    if (CEMemLevel* l = getLevelObject(level))
        l->updateDelegation(on);
    setPanelStatus(kEMemCmdDone);
}

bool CFrFeatureMasterEMem::isDelegated(eEMemLevels level) {
    CEMemLevel* l = getLevelObject(level);
    return l && l->isDelegated();
}

bool CFrFeatureMasterEMem::isDelegated(eEMemSublevelType type, unsigned short id) {
    CEMemSublevel* s = lookupSuiteSublevel(type, id);
    return s && s->isDelegated();
}

void CFrFeatureMasterEMem::updateSublevelEnableStatus(eEMemSublevelType type, unsigned short id,
                                                      bool on) {
    if (CEMemSublevel* s = lookupSuiteSublevel(type, id))
        updateSublevelRecalledStatus(*s, on);
    updateStatus();
    setPanelStatus(kEMemCmdDone);
}

void CFrFeatureMasterEMem::updateSublevelRecalledStatus(CEMemSublevel& sublevel, bool on) {
    sublevel.updateSublevelEnable(on);
    sublevel.updateDelegation(on);
    sublevel.updateTransitionWithEMemSublevelState();
    setPanelStatus(kEMemCmdDone);
}

bool CFrFeatureMasterEMem::isEnabled(eEMemSublevelType type, unsigned short id) const {
    return mpSublevelEnables && mpSublevelEnables->isEnabled(type, id);
}

void CFrFeatureMasterEMem::joinLevelEnables(eLogicalMEId me) {
    const int m = static_cast<int>(me);
    if (m < 0 || m > 4)
        return;
    mpLevelEnables->joinLevels(static_cast<eEMemLevels>(m), static_cast<eEMemLevels>(m + 25));
}

void CFrFeatureMasterEMem::splitLevelEnables(eLogicalMEId me) {
    const int m = static_cast<int>(me);
    if (m < 0 || m > 4)
        return;
    mpLevelEnables->splitLevels(static_cast<eEMemLevels>(m), static_cast<eEMemLevels>(m + 25));
}

// ---- Status

void CFrFeatureMasterEMem::updateStatus() {
    if (!mUpdateAllowed)
        return;
    updateLevelsStatus();
    for (CEMemGroupOfLevels* g : snapshot(mGroupsLock, mGroups))
        g->updateStatus();
    updateMasterTimeline();
    updateDefineEMemSublevelStatus();
}

void CFrFeatureMasterEMem::updateLockStatus() {
    if (!mUpdateAllowed)
        return;
    for (CEMemGroupOfLevels* g : snapshot(mGroupsLock, mGroups))
        g->updateLockStatus();
    CEMemGroupOfLevels::updateLockStatus();
    registerLockParam() = CEMemGroupOfLevels::isRegLocked() || static_cast<bool>(mRegLock.getVal());
}

void CFrFeatureMasterEMem::updateMasterTimeline() {
    CMasterTimeline& timeline = getMasterTimeline();
    timeline.preProjection();
    CEMemGroupOfLevels::updateStatus();
    const CEMemRegisterID r = getRegNum();
    registerLockParam() = CEMemGroupOfLevels::isRegLocked() || static_cast<bool>(mRegLock.getVal());
    // The group's free registers: those no enabled level holds.
    CEMemGroupOfLevels::updateNextAvailableRegister();
    bool differ = false;
    bool allEmpty = true;
    if (!r.isUnspecifiedRegister()) {
        forEachEnabledLevel([&](CEMemLevel& level) {
            timeline.projectTimeline(level.getTimeline());
            if (level.getRegNum() != r)
                differ = true;
            if (!level.isEmpty(CEMemRegisterID(1002)))
                allEmpty = false;
        });
    }
    mRegDiff = differ;
    timeline.postProjection(allEmpty);
}

CFrFeatureMasterEMem::SRunStatusKey CFrFeatureMasterEMem::runStatusKey(bool follow) const {
    const CSuiteRegistry* registry = getSuiteRegistry();
    return SRunStatusKey{CEMemGroupOfLevels::runStatusInputs(),
                         CEMemLevel::runInputChanges(getFeatureSuiteID()),
                         CEMemEnables::getChanges(),
                         registry ? registry->getLevelChanges() : 0,
                         registry,
                         getRegNum().getRegister(),
                         CEMemPortal::cursorMoves(getFeatureSuiteID()),
                         mSequencer.isSequenceRunning(),
                         mSequencer.isEffectsDissolveRunning(),
                         mSequencer.isEffectRunning(),
                         follow};
}

void CFrFeatureMasterEMem::updateRunStatus(bool) {
    if (!mUpdateAllowed)
        return;
    const bool follow = isFollowingRun();
    // Only the field's passes keep: a command's pass reads everything.
    const bool field = CEMemGroupOfLevels::CRunStatusPass::current() != 0;
    // Read before the pass: a store meanwhile moves a count past it.
    const SRunStatusKey key = field ? runStatusKey(follow) : SRunStatusKey{};
    if (field) {
        // The last field pass was whole and nothing it reads moved since:
        // each of its counted stores moves a key count, so it stored none,
        // and over what it showed this one would store the values it finds
        // and set the cursors where they stand (a field's reset pass after
        // the last field's, all through a run), whoever holds the command
        // mutex.
        if (mRunStatusStood && key == mRunStatusKey &&
            sKeepRunStatusPasses.load(std::memory_order_relaxed)) {
            ++mRunStatusPassesKept;
            return;
        }
        mRunStatusStood = false;
    }
    // A command sets a group's current register and goes on to use it; the
    // field task must not put back the levels' older one meanwhile. The
    // command refreshes the groups itself when it is done. The master's own
    // run status moves the master timeline's cursor over its projection,
    // which a command's status pass rebuilds: not while a command runs
    // either; the next field catches up.
    CSyncLock hold(*mpCmdMutex, 0);
    if (!hold.held())
        return;
    for (CEMemGroupOfLevels* g : snapshot(mGroupsLock, mGroups))
        g->fieldRunStatus(follow);
    CEMemRunStatus status(getRegNum(), CEMemSnapTime(kNoTimeCursor),
                          mSequencer.isSequenceRunning(), mSequencer.isEffectsDissolveRunning(),
                          mSequencer.isEffectRunning());
    CEMemPortal::updateRunStatus(status, false);
    if (!field)
        return;
    mRunStatusStood = true;
    mRunStatusKey = key;
    // The cursors as this pass left them: a command's store of one waits
    // for the command mutex this pass holds.
    mRunStatusKey.cursors = CEMemPortal::cursorMoves(getFeatureSuiteID());
}

bool CFrFeatureMasterEMem::getLookupVersion(const void*& source, uint64_t& changes) {
    const CSuiteRegistry* registry = getSuiteRegistry();
    if (!registry)
        return false;
    source = registry;
    changes = registry->getLevelChanges();
    return true;
}

bool CFrFeatureMasterEMem::getRunRecordsVersion(uint64_t pass, uint64_t& sum) {
    const CSuiteRegistry* registry = getSuiteRegistry();
    if (pass == 0 || !registry)
        return false;
    // Every level of the registry is read once a pass, before any group
    // compares the sum: each level's count only ever moves up. While no
    // input of any level's record moved and the list stands, every record
    // is as the last walk read it, and so is the sum.
    if (pass != mRunRecordsPass) {
        // Read before the walk: a store meanwhile moves it past this value.
        const uint32_t inputs = CEMemLevel::runInputChanges(getFeatureSuiteID());
        const uint64_t levels = registry->getLevelChanges();
        if (!mRunRecordsWalked || inputs != mRunRecordsInputs ||
            registry != mRunRecordsRegistry || levels != mRunRecordsLevels) {
            uint64_t total = 0;
            forEachFieldLevel([&](int, CEMemLevel& level) { total += level.keepRunStatus(pass); });
            mRunRecordsSum = total;
            mRunRecordsWalked = true;
            mRunRecordsInputs = inputs;
            mRunRecordsRegistry = registry;
            mRunRecordsLevels = levels;
            ++mRunRecordsWalks;
        }
        mRunRecordsPass = pass;
    }
    sum = mRunRecordsSum;
    return true;
}

void CFrFeatureMasterEMem::getLevelsRunStatus(CEMemRunStatus& status, bool) {
    CEMemGroupOfLevels::getLevelsRunStatus(status, false);
    const CEMemRegisterID r = status.getCurrentRegister();
    if (r.isEMemRegister() && curRegNumParam().getVal() != r.getRegister())
        curRegNumParam() = static_cast<unsigned short>(r.getRegister());
}

void CFrFeatureMasterEMem::recalculateEmptyRegisters() {
    for (auto& e : mpLevelEnables->walk()) {
        const eEMemLevels level = CEMemEnables::translateKey(e.first);
        if (static_cast<int>(level) == kEMemLevelNoLevel)
            continue;
        if (CEMemLevel* l = getLevelObject(level))
            l->recalculateEmptyRegisters();
    }
    CEMemGroupOfLevels::recalculateEmptyRegisters();
}

void CFrFeatureMasterEMem::accumulateEmptyBits(CEMemGroupLevelIF& level) {
    if (!CEMemLevelInfo::isEDPMLevel(level.getLevelIDValue()))
        CEMemGroupOfLevels::accumulateEmptyBits(level);
}

void CFrFeatureMasterEMem::updateNextAvailableRegister() {
    CEMemGroupOfLevels::updateNextAvailableRegister();
}

bool CFrFeatureMasterEMem::isEmpty() const {
    const CEMemRegisterID cur = getRegNum();
    return !cur.isUnspecifiedRegister() && isEmpty(cur);
}

bool CFrFeatureMasterEMem::isEmpty(const CEMemRegisterID& reg) const {
    return CEMemGroupOfLevels::isEmpty(reg);
}

bool CFrFeatureMasterEMem::isMasterRegEmpty(const CEMemRegisterID& reg) const {
    return !reg.hasSlot() || mMasterEmpty.test(reg.getRegister());
}

// ---- Validity and locks

bool CFrFeatureMasterEMem::isRegLocked(const CEMemRegisterID& reg) const {
    if (!reg.isEMemRegister()) {
        reportLine(kReportError,
                   "CFrFeatureMasterEMem::isRegLocked(reg): specified register is invalid!\n");
        return true;
    }
    return CEMemGroupOfLevels::isRegLocked(reg) ||
           static_cast<bool>(const_cast<CEMemRegParamBool&>(mRegLock)[reg]);
}

bool CFrFeatureMasterEMem::isRegValid_EmptyOK(const CEMemRegisterID& reg, bool translate) const {
    auto* self = const_cast<CFrFeatureMasterEMem*>(this);
    for (auto& e : mpLevelEnables->walk()) {
        const eEMemLevels level = CEMemEnables::translateKey(e.first);
        const CEMemRegisterID r = levelRegister(*self, level, reg, translate);
        if (!CEMemLevelInfo::isEDPMLevel(level) && r.isUnspecifiedRegister())
            return false;
    }
    return true;
}

bool CFrFeatureMasterEMem::isRegValid(const CEMemRegisterID& reg, bool translate) const {
    if (!reg.hasSlot())
        return false;
    auto* self = const_cast<CFrFeatureMasterEMem*>(this);
    for (auto& e : mpLevelEnables->walk()) {
        const eEMemLevels level = CEMemEnables::translateKey(e.first);
        const CEMemRegisterID r = levelRegister(*self, level, reg, translate);
        if (r.isUnspecifiedRegister())
            continue;
        if (!mpLevelEnables->isEnabled(level, CKfCellID(reg)))
            continue;
        CEMemLevel* l = getLevelObject(level);
        if (l && !l->isEmpty(r))
            return true;
    }
    return false;
}

// ---- Sequence answers

bool CFrFeatureMasterEMem::isNextRegisterSpecified() const {
    return wasLastRecallSequence() &&
           !CEMemRegisterID(mNextRegister.getVal()).isUnspecifiedRegister();
}

bool CFrFeatureMasterEMem::isDelayOn() const {
    return isNextRegisterSpecified() && mSeqDelay.getVal() != 0.0f;
}

unsigned long CFrFeatureMasterEMem::getDelay() const {
    const long fields = CSecFrames(mSeqDelay.getVal()).getDurationInFields();
    return fields > 0 ? static_cast<unsigned long>(fields) : 0;
}
