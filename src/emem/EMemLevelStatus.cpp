// The level's panel events and the questions its parser asks of it.
#include "emem/EMemLevel.h"

#include <bitset>
#include <set>

#include "emem/DefEMemLevelStatus.h"
#include "emem/EMemLevelMappedSublevels.h"
#include "emem/EMemStateMachines.h"
#include "emem/MemoryCheck.h"

namespace {

// Shown while a panel event is being handled.
constexpr short kCmdStatusInProgress = kEMemCmdInProgress;

}  // namespace

void CEMemLevel::enjoyEvent(CpiEventData& event) {
    // Set before the mutex is taken, so the status already reads as in progress while this thread
    // waits for another command to end. The final status is written after the handler returns,
    // with the mutex still held.
    mParams.mEMemCmdStatus = kCmdStatusInProgress;
    CSyncLock hold(getCmdMutex());
    eEMemCmdStatus status = kEMemCmdDone;
    localEnjoyEvent(event, status);
    if (CMemoryCheck* check = CMemoryCheck::getInstance())
        check->computeAvailMemory();
    mParams.mEMemCmdStatus = static_cast<short>(status);
}

// Run, stop, rewind, clear work buffer, learn, recall and all stop are not
// the level's to take; the parser answers for the rest.
bool CEMemLevel::isEventEnjoyable(EIDType eid) {
    switch (static_cast<int>(eid)) {
        case kEIDRun:
        case kEIDStop:
        case kEIDRewind:
        case kEIDClearWorkingBuffer:
        case kEIDLearn:
        case kEIDRecall:
        case kEIDAllstop:
            return false;
        default:
            return CEMemCPLRegParser::isEventEnjoyable(eid);
    }
}

bool CEMemLevel::isTimelineEmpty() const {
    return mTimeline.isEmpty();
}

CEMemRegisterID CEMemLevel::getNextAvailableRegID() {
    return CEMemRegisterID(mParams.mNextAvailEMemReg.getVal());
}

CEMemRegisterID CEMemLevel::findNextAvailableRegister(const CEMemRegisterID& from) const {
    // A start at or past kLastEntry has no bit to begin from, so the search falls back to register
    // 0. A negative result means no empty register was found and is returned as mUnspecified,
    // which callers must check for.
    const uint32_t start = from.getRegister() < CEMemRegisterID::kLastEntry ? from.getRegister() : 0;
    const int r = mEmptyRegisters.findNextSet(start, true);
    return r < 0 ? CEMemRegisterID::mUnspecified : CEMemRegisterID(static_cast<uint32_t>(r));
}

CEMemRegisterID CEMemLevel::findNextAvailableRegister() const {
    const CEMemRegisterID current = getRegNum();
    return findNextAvailableRegister(current.isUnspecifiedRegister() ? CEMemRegisterID(0u)
                                                                     : current);
}

bool CEMemLevel::isNVLoadOfEMemsDone() const {
    return mParams.mEMemDiskLoad.getVal() == 0;
}

CSecFrames CEMemLevel::getMinSeqDelay() const {
    return CEMemSeqShared::getMinSeqDelay();
}

// Each pass restarts the search, because a successful release changes the list. A pass either
// takes a sublevel off the list or puts it in kept, so the loop ends once every definable sublevel
// left is in kept. The mutex is held throughout and is taken again by the walks inside.
void CEMemLevel::releaseDefinedSublevels() {
    CSyncLock hold(mSublevels.getMutex());
    // A sublevel whose release failed stays in the list; looking for it again
    // would never end.
    std::set<CEMemSublevel*> kept;
    for (;;) {
        CEMemSublevel* found = nullptr;
        forEachSublevel([&](CEMemSublevel& s) {
            if (!found && kept.count(&s) == 0 && s.isDefinable(getFeatureSuiteID()))
                found = &s;
        });
        if (!found)
            break;
        // Type and ID are read up front because the state machine is told of them after the
        // sublevel has been undefined.
        const eEMemSublevelType type = found->getType();
        const unsigned short id = found->getID();
        mpMappedSublevels->excludeSublevel(type, id);
        // The sublevel leaves this list as it unregisters.
        if (!found->undefineFromEMemLevel(mLevelID, getFeatureSuiteID())) {
            kept.insert(found);
            continue;
        }
        if (CDefEMemSublevelsStateMachine* m =
                CDefEMemSublevelsStateMachine::getDefEMemStateMachine(getFeatureSuiteID()))
            m->sublevelDefinable(type, id);
    }
}

// Status and definable sublevels

namespace {

// The internal DPM sublevels of the five M/Es and the external DPM's keyer.
bool isInternalDpm(eEMemSublevelType type) {
    switch (static_cast<int>(type)) {
        case 135:
        case 151:
        case 167:
        case 183:
        case 199:
        case 215:
            return true;
        default:
            return false;
    }
}

// The register bits of a sublevel, ANDed into the level's empty set.
// Most sublevels hold no register (every bit set): they change nothing, and
// a level recalculates once per sublevel it registers.
void andAvailable(CEmptyBits& empty, const std::bitset<CEMemRegisterID::kLastEntry>& bits) {
    if (bits.all())
        return;
    // A register stays empty only if every sublevel leaves it available. With bits 3 and 7 clear,
    // those two are reset in empty and the others keep whatever earlier sublevels left there.
    for (uint32_t r = 0; r < CEMemRegisterID::kLastEntry; ++r)
        if (!bits.test(r))
            empty.reset(r);
}

}  // namespace

// Tells whether a sublevel lets updateStatus keep its "only assigned sublevels enabled" flag. One
// still definable for this suite fails at once. Internal DPM types with an ID above 5, and
// sublevels without a role, pass whatever their enable state: type 135 with ID 6 passes even when
// disabled, while ID 5 must be enabled.
bool CEMemLevel::isSublevelAssignedEnabled(CEMemSublevel& s) {
    if (s.isDefinable(getFeatureSuiteID()))
        return false;
    const eEMemSublevelType type = s.getType();
    if (isInternalDpm(type) && s.getID() > 5)
        return true;
    if (type == kSublevelNoRole)
        return true;
    return s.isSublevelEnabled();
}

void CEMemLevel::recalculateEmptyRegisters() {
    // Written under the sublevels mutex: the field's reassignment and a
    // status pass both rebuild these bits.
    CSyncLock hold(mSublevels.getMutex());
    // Built in a local starting with every bit set, then narrowed, so setEmptyRegisters receives
    // only the finished set. With no sublevels registered, the result is just what the mapped
    // sublevels leave available.
    CEmptyBits empty;
    empty.set();
    forEachSublevel([&](CEMemSublevel& s) { andAvailable(empty, s.getAvailableRegisters()); });
    empty &= mpMappedSublevels->getAvailableRegisters();
    setEmptyRegisters(empty);
}

CEMemLevel::CStatusFieldGate::CStatusFieldGate(CEMemLevel& level) : mLevel(level) {
    mLevel.mpLevelsFieldMutex->lock(-1);
    countGate(true);
    // The previous holder's name is saved so the destructor can give it back to an enclosing
    // holder.
    mpHolder = mLevel.mpFieldLockHolder;
    mLevel.mpFieldLockHolder = "updateStatus";
}

CEMemLevel::CStatusFieldGate::~CStatusFieldGate() {
    // The name goes back while the mutex is still held; after the unlock it could overwrite the
    // name set by the next holder. The gate count drops only when the unlock reports success.
    mLevel.mpFieldLockHolder = mpHolder;
    if (mLevel.mpLevelsFieldMutex->unlock())
        countGate(false);
}

// Rebuilds the timeline projection, the empty registers, the enabled flag and the current
// register's validity in one pass. Every projectTimeline call must fall between preProjection and
// postProjection. When the current register is not an E-MEM register, no sublevel timeline is
// projected and mCurRegValid ends up false.
void CEMemLevel::updateStatus() {
    // A field meanwhile skips this level rather than read a half-built
    // projection.
    CStatusFieldGate gate(*this);
    const CEMemRegisterID reg = getRegNum();
    const bool userReg = reg.isEMemRegister();
    mTimeline.preProjection();
    bool allAssignedEnabled = true;
    {
        // Gate, then sublevels mutex: the order commands use.
        CSyncLock hold(mSublevels.getMutex());
        CEmptyBits empty;
        empty.set();
        // One walk gathers all three results, so they describe the same set of sublevels. A single
        // failing sublevel clears the flag; an empty list leaves it true.
        forEachSublevel([&](CEMemSublevel& s) {
            andAvailable(empty, s.getAvailableRegisters());
            if (userReg && s.isSublevelEnabled() && s.getTimeline())
                mTimeline.projectTimeline(isDelegated(), *s.getTimeline());
            if (!isSublevelAssignedEnabled(s))
                allAssignedEnabled = false;
        });
        empty &= mpMappedSublevels->getAvailableRegisters();
        setEmptyRegisters(empty);
    }
    mParams.mOnlyAssignedSublevelsEnbaled = allAssignedEnabled;
    mTimeline.postProjection();
    updateNextAvailableRegister();
    mParams.mCurRegValid = userReg && !isEmpty(reg);
}

void CEMemLevel::unassignAllSublevels() {
    // Clearing the sublevels does not touch the assigned list, so that list is emptied separately.
    mSublevels.clear();
    mpAssignedList->clearSublevelsFromList();
}

void CEMemLevel::enabledAssignedSublevels() {
    forEachSublevel([this](CEMemSublevel& s) {
        if (!s.isDefinable(getFeatureSuiteID()))
            s.setSublevelEnable(true);
    });
}

bool CEMemLevel::enableOnlyAssignedSublevels() {
    // Releasing comes first, so the enable step works on what is left. The value returned is the
    // flag updateStatus writes, read after both steps.
    releaseDefinedSublevels();
    enabledAssignedSublevels();
    return static_cast<bool>(mParams.mOnlyAssignedSublevelsEnbaled);
}

void CEMemLevel::updateDefineEMemSublevelStatus() {
    CDefEMemSublevelsStateMachine* machine =
        CDefEMemSublevelsStateMachine::getDefEMemStateMachine(getFeatureSuiteID());
    if (!machine)
        return;
    // Each sublevel refreshes its own status before the machine rebuilds its definable list.
    forEachSublevel(
        [this](CEMemSublevel& s) { s.updateDefineEMemSublevelStatus(getFeatureSuiteID()); });
    machine->rebuildDefinableList();
}

bool CEMemLevel::excludeDefinableSublevel(eEMemSublevelType type, unsigned short id,
                                          const CEMemRegisterID& reg) {
    // Only the current register's mapping can be edited here; a request for another register
    // returns false and changes nothing.
    if (reg != getRegNum())
        return false;
    return mpMappedSublevels->excludeSublevel(type, id);
}

bool CEMemLevel::includeDefinableSublevel(eEMemSublevelType type, unsigned short id,
                                          const CEMemRegisterID& reg) {
    if (reg != getRegNum())
        return false;
    return mpMappedSublevels->includeSublevel(type, id, true);
}

// Brings the sublevels in line with the mapping: included entries are defined to this level, the
// others undefined from it. The result is true if at least one entry succeeded, so one define
// among several refusals still gives true.
bool CEMemLevel::applySublevelDefinitions() {
    const SuiteIDType suite = getFeatureSuiteID();
    CDefEMemSublevelsStateMachine* machine =
        CDefEMemSublevelsStateMachine::getDefEMemStateMachine(suite);
    if (!machine)
        return false;
    bool moved = false;
    forEachDefinitionEntry([&](eEMemSublevelType type, unsigned short id) {
        const bool included = mpMappedSublevels->isIncluded(type, id);
        CEMemSublevel* s = mMaster.lookupSublevel(type, id);
        if (!s)
            return;
        if (included) {
            // Enabling and telling the machine both wait for the define to succeed, so a refused
            // sublevel keeps its state.
            if (s->defineToEMemLevel(this, suite)) {
                s->setSublevelEnable(true);
                machine->sublevelDefined(mLevelID, type, id, s->isSublevelDelegated());
                moved = true;
            }
        } else if (s->undefineFromEMemLevel(mLevelID, suite)) {
            machine->sublevelDefinable(type, id);
            moved = true;
        }
    });
    return moved;
}

// Does for one sublevel what applySublevelDefinitions does per entry, but without telling the
// state machine, which here only has to exist. The result is that of the define or undefine.
bool CEMemLevel::applyRecalledSublevelDefinition(CEMemSublevel* s) {
    const SuiteIDType suite = getFeatureSuiteID();
    if (!s || !CDefEMemSublevelsStateMachine::getDefEMemStateMachine(suite))
        return false;
    if (!mpMappedSublevels->isIncluded(s->getType(), s->getID()))
        return s->undefineFromEMemLevel(mLevelID, suite);
    if (!s->defineToEMemLevel(this, suite))
        return false;
    s->setSublevelEnable(true);
    return true;
}

void CEMemLevel::groupRecallSublevelDefines(const CEMemRegisterID& reg) {
    mpMappedSublevels->recallRegister(CKfCellID(reg));
}
