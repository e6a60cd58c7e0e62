/*
 * Tracks, for each E-MEM level of a suite, which sublevels can be defined there, and keeps that
 * level's list of definable sublevels in step. The suite's machine passes a change to its level
 * objects; each finds the sublevel's status object through a flat index, moves its state and then
 * updates its list. The same event can therefore give different states on different levels, since
 * each status compares the event's level with its own. The WithoutListUpdate calls move states
 * only, so a run of them has to end with rebuildDefinableList. The eDPM levels keep no list and
 * skip many of the changes.
 */
#include "emem/DefEMemLevelStatus.h"

#include <cstdio>

#include "ids/FrameDimensions.h"

namespace {

eEMemSublevelType T(int v) {
    return static_cast<eEMemSublevelType>(v);
}

// The part boundaries and level proxies of the M/Es ME1, ME2, ME3, PGM, ME4
// and eDPM, by M/E position.
constexpr int kMEs = kNumSuiteMEsAndEDPM;
// Both tables are indexed by M/E position, so their order must stay the same. The proxy type
// cannot be computed from the boundary type: it is 8 higher for the first five (128 and 136) but 9
// higher for the last (208 and 217).
constexpr int kPartBoundryTypes[kMEs] = {128, 144, 160, 176, 192, 208};
constexpr int kLevelProxyTypes[kMEs] = {136, 152, 168, 184, 200, 217};
// The eDPM part boundary has no define status.
constexpr int kStatusPartBoundries = kNumSuiteMEs;

// Tells how an index inside a row becomes a type: a plain row names its type itself, while the
// other two kinds look it up by M/E position in the tables above and leave the row's type at 0.
enum eRowKind { kPlain, kPartBoundry, kLevelProxy };

// The status objects by index. A plain row holds IDs firstID.. upward, or one
// status that answers for any ID.
struct sStatusRow {
    // Both ends are inclusive, so a row holds end - start + 1 objects.
    long start;
    long end;
    eRowKind kind;
    int type;
    unsigned short firstID;
    bool anyID;
};

using S = CDefEMemLevelStatus;
// Read in both directions: statusIndex goes from type and ID to index, normalizeSublevelIndex from
// index to type and ID. The ranges must not overlap, because the first row containing an index
// wins, and a gap would end early the loops that stop at the first index without a status.
constexpr sStatusRow kRows[] = {
    {S::kAuxStartIndex, S::kAuxEndIndex, kPlain, kSublevelAux, 0, false},
    {S::kGPIStartIndex, S::kGPIEndIndex, kPlain, kSublevelGpi, 0, false},
    {S::kPBus2StartIndex, S::kPBus2EndIndex, kPlain, kSublevelPBus, 0, false},
    {S::kSSOutputStartIndex, S::kSSOutputEndIndex, kPlain, kSublevelIStore, 1, false},
    {S::kSolvexStartIndex, S::kSolvexEndIndex, kPlain, kSublevelDev, 1, false},
    {S::kBkgdGenStartIndex, S::kBkgdGenEndIndex, kPlain, kSublevelBkgdGen, 0, false},
    {S::kMacroStartIndex, S::kMacroEndIndex, kPlain, kSublevelMacro, 0, true},
    {S::kRMemStartIndex, S::kRMemEndIndex, kPlain, kSublevelRMem, 0, true},
    {S::kMatchDefStartIndex, S::kMatchDefEndIndex, kPlain, kSublevelMatchDef, 0, false},
    {S::kSetDefStartIndex, S::kSetDefEndIndex, kPlain, kSublevelSetDef, 0, false},
    {S::kPartBoundryStartIndex, S::kPartBoundryEndIndex, kPartBoundry, 0, 0, true},
    {S::kCueStartIndex, S::kCueEndIndex, kPlain, kSublevelCue, 0, true},
    {S::kExtLevelProxyStartIndex, S::kExtLevelProxyEndIndex, kLevelProxy, 0, 0, false},
    {S::kCameraStartIndex, S::kCameraEndIndex, kPlain, kSublevelCameraConfig, 0, false},
    {S::kBusLinkStartIndex, S::kBusLinkEndIndex, kPlain, kSublevelBusLinkConfig, 0, false},
};

// The index of a sublevel's status, -1 when it has none.
long statusIndex(eEMemSublevelType type, unsigned short id) {
    // Part boundaries and level proxies are tried first, because their types are not in the rows
    // and the plain search below would miss them.
    unsigned short position = 0;
    // The ID plays no part for a boundary. Type 160 gives position 2 and so the third boundary
    // status.
    if (CDefEMemLevelStatus::translateSublevelTypeIDToIndex(type, position))
        return position < kStatusPartBoundries ? S::kPartBoundryStartIndex + position : -1;
    // Asking for partition 0 gives the even position of the M/E's pair, and the ID, 0 or 1, then
    // picks the partition. Type 152 with ID 1 gives 2 + 1 = 3; a larger ID would run into the next
    // M/E's pair and is refused.
    if (CDefEMemLevelStatus::translateSublevelTypeIDToIndex(type, static_cast<eMEPartitionType>(0),
                                                            position))
        return id <= 1 ? S::kExtLevelProxyStartIndex + position + id : -1;
    for (const sStatusRow& row : kRows) {
        if (row.kind != kPlain || row.type != type)
            continue;
        // One status stands for all IDs of such a type, so a change to any one of them is a change
        // to all.
        if (row.anyID)
            return row.start;
        const long count = row.end - row.start + 1;
        // The lower bound is checked first so that the difference cannot be negative. In a row
        // whose IDs start at 1, ID 0 has no status and ID 1 is the row's first.
        if (id < row.firstID || id - row.firstID >= count)
            return -1;
        return row.start + (id - row.firstID);
    }
    return -1;
}

bool isEdpmLevel(eEMemLevels level) {
    return level == kEMemLevelEDPMPri || level == kEMemLevelEDPMSec;
}

}  // namespace

// ---- one sublevel

CDefEMemSublevelStatus::CDefEMemSublevelStatus(eEMemLevels level, eEMemSublevelType type,
                                               unsigned short id)
    : mLevel(level), mType(type), mID(id), mState(kUndefinable) {}

// The state as seen from this object's own level. Delegation counts only when that level is the
// definer; for a definition elsewhere the flag is dropped.
eDefineSublevelState CDefEMemSublevelStatus::stateFor(eEMemLevels level, bool delegated) const {
    if (level == mLevel)
        return delegated ? kDefinedDelegated : kDefinedUndelegated;
    if (level == kEMemLevelNoLevel)
        return kDefinable;
    return kDefinedInOther;
}

// Shares kUndefinable with sublevelNotAvailable, so the state alone does not tell an assigned
// sublevel from an unavailable one.
eDefineSublevelState CDefEMemSublevelStatus::sublevelAssigned() {
    return mState = kUndefinable;
}
eDefineSublevelState CDefEMemSublevelStatus::sublevelNotAvailable() {
    return mState = kUndefinable;
}
eDefineSublevelState CDefEMemSublevelStatus::sublevelDefined(eEMemLevels level, bool delegated) {
    return mState = stateFor(level, delegated);
}
eDefineSublevelState CDefEMemSublevelStatus::sublevelUndefinedToAnyLevel() {
    return mState = kDefinable;
}
// Enabling counts as delegated: the enabled level itself gets kDefinedDelegated and other levels
// get kDefinedInOther.
eDefineSublevelState CDefEMemSublevelStatus::sublevelEnabled(eEMemLevels level) {
    return mState = stateFor(level, true);
}
eDefineSublevelState CDefEMemSublevelStatus::sublevelDisabled() {
    return mState = kDefinable;
}
// Moves only between the two states of a sublevel defined on this level. In any other state
// nothing changes, and the current state is returned.
eDefineSublevelState CDefEMemSublevelStatus::sublevelDelegated() {
    if (mState == kDefinedUndelegated)
        mState = kDefinedDelegated;
    return mState;
}
eDefineSublevelState CDefEMemSublevelStatus::sublevelUndelegated() {
    if (mState == kDefinedDelegated)
        mState = kDefinedUndelegated;
    return mState;
}

const char* CDefEMemSublevelStatus::getCStrStatus(eDefineSublevelState state) {
    switch (state) {
        case kDefinedDelegated:
            return "Defined & Delegated";
        case kDefinedUndelegated:
            return "Defined & Undelegated";
        case kDefinedInOther:
            return "Defined In Other";
        case kDefinable:
            return "Definable";
        case kUndefinable:
            return "Undefinable";
    }
    return "unknown";
}

bool CDefEMemSublevelStatus::getSublevelDisplayStr(std::string& out, int) const {
    // Replaces the text rather than adding to it, so a caller can reuse one string from call to
    // call.
    out = CDeviceID::longName(mType, 0xFFFF) + " " + std::to_string(mID) + " " +
          getCStrStatus(mState);
    return true;
}

// ---- one level

CDefEMemLevelStatus::CDefEMemLevelStatus(eEMemLevels level, CDeviceID did)
    : mLevel(level), mDID(did), mList(mDID) {
    mStatus.reserve(kStatusCount);
    // Objects are created in index order, because statusIndex results are used directly as
    // positions in mStatus.
    for (long index = 0; index < kStatusCount; ++index) {
        eEMemSublevelType type = kSublevelNoRole;
        unsigned short id = 0;
        // The result is not checked: an index without a type still gets an object, with
        // kSublevelNoRole and ID 0, so that later positions do not shift.
        normalizeSublevelIndex(index, type, id);
        // A part boundary's status records its M/E position.
        if (index >= kPartBoundryStartIndex && index <= kPartBoundryEndIndex)
            id = static_cast<unsigned short>(index - kPartBoundryStartIndex);
        // The level owns these objects and its destructor deletes them; pointers from
        // getSublevelStatus must not outlive it.
        mStatus.push_back(new CDefEMemSublevelStatus(level, type, id));
    }
}

CDefEMemLevelStatus::~CDefEMemLevelStatus() {
    for (CDefEMemSublevelStatus* status : mStatus)
        delete status;
}

// Decides how a change behaves on an eDPM level. Calls through changeListed succeed without
// touching the state, sublevelDefined returns false, and calls straight through changeStatus still
// move the state but skip the list.
bool CDefEMemLevelStatus::keepsNoList() const {
    return isEdpmLevel(mLevel);
}

CDefEMemSublevelStatus* CDefEMemLevelStatus::getSublevelStatus(eEMemSublevelType type,
                                                               unsigned short id) {
    // The IDs of this type start at 1. ID 0 is reported here and then gets null from the lookup
    // like any other unknown sublevel.
    if (type == kSublevelDev && id == 0)
        std::printf("getSublevelStatus() kEMemSublevelDev:%u OUT OF RANGE\n", id);
    const long index = statusIndex(type, id);
    return index < 0 ? nullptr : mStatus[index];
}

// The reverse of statusIndex. The outputs are cleared first, so after an index outside the table
// they hold kSublevelNoRole and 0.
bool CDefEMemLevelStatus::normalizeSublevelIndex(long index, eEMemSublevelType& type,
                                                 unsigned short& id) {
    type = kSublevelNoRole;
    id = 0;
    for (const sStatusRow& row : kRows) {
        if (index < row.start || index > row.end)
            continue;
        const unsigned short offset = static_cast<unsigned short>(index - row.start);
        switch (row.kind) {
            case kPlain:
                type = T(row.type);
                // A row with one status for all IDs always reports ID 0; otherwise the third index
                // of a row starting at ID 1 gives ID 3.
                id = row.anyID ? 0 : static_cast<unsigned short>(row.firstID + offset);
                return true;
            case kPartBoundry:
                // The ID stays 0 here; only the constructor puts the M/E position in its place.
                return translateIndexToSublevelTypeID(offset, type);
            case kLevelProxy: {
                eMEPartitionType partition{};
                if (!translateIndexToSublevelTypeID(offset, type, partition))
                    return false;
                // A proxy's partition serves as its ID: offset 3 gives type 152 with ID 1, the
                // same pair that statusIndex turns back into offset 3.
                id = static_cast<unsigned short>(partition);
                return true;
            }
        }
    }
    return false;
}

// Translates the index to type and ID and then looks the status up again by that pair. Loops over
// the sublevels take the null result as their end.
CDefEMemSublevelStatus* CDefEMemLevelStatus::getIndexedSublevel(long index, eEMemSublevelType& type,
                                                                unsigned short& id) {
    if (!normalizeSublevelIndex(index, type, id))
        return nullptr;
    return getSublevelStatus(type, id);
}

// Position 3 gives type 176. The eDPM position 5 is accepted and gives 208, although statusIndex
// has no status for that type.
bool CDefEMemLevelStatus::translateIndexToSublevelTypeID(unsigned short index,
                                                         eEMemSublevelType& type) {
    if (index >= kMEs)
        return false;
    type = T(kPartBoundryTypes[index]);
    return true;
}

// Each M/E has two neighbouring positions, partition 0 on the even one and partition 1 on the odd
// one. Index 11 gives type 217 with partition 1.
bool CDefEMemLevelStatus::translateIndexToSublevelTypeID(unsigned short index,
                                                         eEMemSublevelType& type,
                                                         eMEPartitionType& partition) {
    if (index >= 2 * kMEs)
        return false;
    type = T(kLevelProxyTypes[index / 2]);
    partition = static_cast<eMEPartitionType>(index % 2);
    return true;
}

bool CDefEMemLevelStatus::translateSublevelTypeIDToIndex(eEMemSublevelType type,
                                                         unsigned short& index) {
    for (int me = 0; me < kMEs; ++me) {
        if (kPartBoundryTypes[me] == type) {
            index = static_cast<unsigned short>(me);
            return true;
        }
    }
    // An unknown type sets the index to 0, which is also a valid position, so callers must go by
    // the return value.
    index = 0;
    return false;
}

// Type 184 with partition 1 gives 2 * 3 + 1 = 7. Unlike the overload without a partition, a
// failure leaves the index as it was.
bool CDefEMemLevelStatus::translateSublevelTypeIDToIndex(eEMemSublevelType type,
                                                         eMEPartitionType partition,
                                                         unsigned short& index) {
    const int p = static_cast<int>(partition);
    if (p < 0 || p > 1)
        return false;
    for (int me = 0; me < kMEs; ++me) {
        if (kLevelProxyTypes[me] == type) {
            index = static_cast<unsigned short>(2 * me + p);
            return true;
        }
    }
    return false;
}

// Passes the state already stored in the status, so the change has to be made before this call.
void CDefEMemLevelStatus::updateDefinableSublevelList(CDefEMemSublevelStatus* status,
                                                      eEMemSublevelType type, unsigned short id) {
    if (keepsNoList() || !status)
        return;
    mList.updateSublevelListState(status->getState(), type, id);
}

// Common path of the state changes. The change callback returns whether the list should follow,
// while the function's own result says only whether the sublevel has a status, not whether its
// state moved.
template <typename Change>
bool CDefEMemLevelStatus::changeStatus(eEMemSublevelType type, unsigned short id, Change change) {
    CDefEMemSublevelStatus* status = getSublevelStatus(type, id);
    if (!status)
        return false;
    if (change(*status))
        updateDefinableSublevelList(status, type, id);
    return true;
}

// For changes that matter only to a level with a list. An eDPM level answers true without looking
// the sublevel up, so true does not prove that it exists.
template <typename Change>
bool CDefEMemLevelStatus::changeListed(eEMemSublevelType type, unsigned short id, Change change) {
    if (keepsNoList())
        return true;
    return changeStatus(type, id, change);
}

// Delegation moves only a sublevel of this level.
bool CDefEMemLevelStatus::delegateOnOwnLevel(eEMemLevels level, eEMemSublevelType type,
                                             unsigned short id, bool delegated) {
    return changeListed(type, id, [&](CDefEMemSublevelStatus& s) {
        // Returning false keeps the list untouched; the outer call still reports true, because the
        // sublevel was found.
        if (level != mLevel)
            return false;
        if (delegated)
            s.sublevelDelegated();
        else
            s.sublevelUndelegated();
        return true;
    });
}

// The level argument selects the change: kEMemLevelNoLevel frees the sublevel and
// kEMemLevelUnassignable withdraws it, both answering true even for an unknown sublevel. With any
// other level the sublevel becomes kUndefinable here, also when that level is this object's own.
bool CDefEMemLevelStatus::sublevelAssigned(eEMemLevels level, eEMemSublevelType type,
                                           unsigned short id) {
    if (level == kEMemLevelNoLevel) {
        sublevelDefinable(type, id);
        return true;
    }
    if (level == kEMemLevelUnassignable) {
        sublevelNotAssignable(type, id);
        return true;
    }
    return changeStatus(type, id, [](CDefEMemSublevelStatus& s) {
        s.sublevelAssigned();
        return true;
    });
}

// Goes straight to changeStatus, so the state moves on an eDPM level too; only the list update is
// skipped there.
bool CDefEMemLevelStatus::sublevelNotAssignable(eEMemSublevelType type, unsigned short id) {
    return changeStatus(type, id, [](CDefEMemSublevelStatus& s) {
        s.sublevelNotAvailable();
        return true;
    });
}

bool CDefEMemLevelStatus::sublevelDefinable(eEMemSublevelType type, unsigned short id) {
    return changeListed(type, id, [](CDefEMemSublevelStatus& s) {
        s.sublevelUndefinedToAnyLevel();
        return true;
    });
}

bool CDefEMemLevelStatus::sublevelDefined(eEMemLevels level, eEMemSublevelType type,
                                          unsigned short id, bool delegated) {
    // Answers false where changeListed would answer true, so a caller can tell that an eDPM level
    // recorded nothing.
    if (keepsNoList())
        return false;
    return changeStatus(type, id, [&](CDefEMemSublevelStatus& s) {
        s.sublevelDefined(level, delegated);
        return true;
    });
}

bool CDefEMemLevelStatus::sublevelUndefinedToAnyLevel(eEMemLevels, eEMemSublevelType type,
                                                      unsigned short id) {
    // The level is ignored: freeing a sublevel has the same effect whichever level had defined it.
    return sublevelDefinable(type, id);
}

bool CDefEMemLevelStatus::sublevelEnabled(eEMemLevels level, eEMemSublevelType type,
                                          unsigned short id) {
    return changeListed(type, id, [&](CDefEMemSublevelStatus& s) {
        // Enabling does not make a sublevel that is not definable definable.
        if (!s.isSublevelDefinable())
            return false;
        s.sublevelEnabled(level);
        return true;
    });
}

// Unlike enabling, this has no condition: the sublevel becomes definable from whatever state it
// was in, and the level is not looked at.
bool CDefEMemLevelStatus::sublevelDisabled(eEMemLevels, eEMemSublevelType type, unsigned short id) {
    return changeListed(type, id, [](CDefEMemSublevelStatus& s) {
        s.sublevelDisabled();
        return true;
    });
}

bool CDefEMemLevelStatus::sublevelDelegated(eEMemLevels level, eEMemSublevelType type,
                                            unsigned short id) {
    return delegateOnOwnLevel(level, type, id, true);
}

bool CDefEMemLevelStatus::sublevelUndelegated(eEMemLevels level, eEMemSublevelType type,
                                              unsigned short id) {
    return delegateOnOwnLevel(level, type, id, false);
}

// For batches: the callback's false keeps changeStatus away from the list, which stays out of step
// until rebuildDefinableList runs. The result still tells whether the sublevel was found.
bool CDefEMemLevelStatus::sublevelAssignedWithoutListUpdate(eEMemSublevelType type,
                                                            unsigned short id) {
    return changeStatus(type, id, [](CDefEMemSublevelStatus& s) {
        s.sublevelAssigned();
        return false;
    });
}

bool CDefEMemLevelStatus::sublevelNotAssignableWithoutListUpdate(eEMemSublevelType type,
                                                                 unsigned short id) {
    return changeStatus(type, id, [](CDefEMemSublevelStatus& s) {
        s.sublevelNotAvailable();
        return false;
    });
}

bool CDefEMemLevelStatus::sublevelDefinableWithoutListUpdate(eEMemSublevelType type,
                                                             unsigned short id) {
    // Looks the status up itself instead of using changeStatus, so that a missing sublevel can be
    // printed. Unlike sublevelDefinable, it also moves the state on an eDPM level.
    CDefEMemSublevelStatus* status = getSublevelStatus(type, id);
    if (!status) {
        std::printf("sublevelDefinableWO() Sublevel: %s%u NOT FOUND!\n",
                    CDeviceID::longName(type, 0xFFFF).c_str(), id);
        return false;
    }
    status->sublevelUndefinedToAnyLevel();
    return true;
}

// Unlike sublevelEnabled, this does not require the sublevel to be definable first, and it takes
// the delegation as an argument.
void CDefEMemLevelStatus::sublevelEnabledWithoutListUpdate(eEMemLevels level,
                                                           eEMemSublevelType type,
                                                           unsigned short id, bool delegated) {
    changeStatus(type, id, [&](CDefEMemSublevelStatus& s) {
        s.sublevelEnabled(level);
        // On the other levels the state is already settled by sublevelEnabled, and delegation has
        // no meaning there.
        if (level != mLevel)
            return false;
        // sublevelEnabled has just set kDefinedDelegated on this level, so only a false flag still
        // changes something, moving it to kDefinedUndelegated.
        if (delegated)
            s.sublevelDelegated();
        else
            s.sublevelUndelegated();
        return false;
    });
}

bool CDefEMemLevelStatus::rebuildDefinableList() {
    if (keepsNoList())
        return true;
    // Held across the clear and the appends: no reader sees a half-built list.
    CParamListLock hold(*mList.getList());
    // The lock is already held by this function, so the list is cleared and refilled through the
    // WithoutWait calls.
    mList.clearSublevelsFromListWithoutWait();
    eEMemSublevelType type = kSublevelNoRole;
    unsigned short id = 0;
    // Has no upper bound of its own; the first index without a status ends it.
    for (long index = 0;; ++index) {
        CDefEMemSublevelStatus* status = getIndexedSublevel(index, type, id);
        if (!status)
            break;
        // Only definable sublevels enter the list, in index order.
        if (status->isSublevelDefinable())
            mList.addSublevelToListWithoutWait(type, id, status->getState());
    }
    return true;
}

// Uses the call that updates the list, so the list follows entry by entry and no rebuild is
// needed. On an eDPM level the states stay as they are.
bool CDefEMemLevelStatus::setAllSublevelsUnassigned() {
    eEMemSublevelType type = kSublevelNoRole;
    unsigned short id = 0;
    for (long index = 0; getIndexedSublevel(index, type, id); ++index)
        sublevelDefinable(type, id);
    return true;
}

void CDefEMemLevelStatus::displayAllSublevels(int) {
    std::printf("-Sublevel Status Objects\n");
    std::string text;
    // Walks mStatus directly rather than through getIndexedSublevel, so objects without a usable
    // type are shown as well.
    for (long index = 0; index < kStatusCount; ++index) {
        mStatus[index]->getSublevelDisplayStr(text, 0);
        std::printf("\t%ld) %s", index, text.c_str());
        // Prints two entries to a line, and ends the last line even when the count is odd.
        if (index % 2 == 1 || index + 1 == kStatusCount)
            std::printf("\n");
    }
}

void CDefEMemLevelStatus::displayDefinableSublevels(int) {
    std::printf("-Definable Sublevel List\n");
    eEMemSublevelType type = kSublevelNoRole;
    unsigned short id = 0;
    unsigned short position = 0;
    std::string text;
    // Walks the sublevels and asks the list about each, so the output is in index order whatever
    // the order of the list. For a type with one status for all IDs, only ID 0 is asked about.
    for (long index = 0; getIndexedSublevel(index, type, id); ++index) {
        if (!mList.isSublevelInList(type, id, position))
            continue;
        mList.getSublevelStr(text, type, id);
        std::printf("  %s\n", text.c_str());
    }
}

// ---- the suite's machine

CDefEMemSublevelsStateMachine* CDefEMemSublevelsStateMachine::mpDefEMemStateMachines[kSuites] = {};

CDefEMemSublevelsStateMachine::CDefEMemSublevelsStateMachine() {
    mLevels.fill(nullptr);
}

// The machine owns the level objects handed to addLevelStatusObj.
CDefEMemSublevelsStateMachine::~CDefEMemSublevelsStateMachine() {
    for (CDefEMemLevelStatus*& status : mLevels) {
        delete status;
        status = nullptr;
    }
}

// Gives each suite one machine: a second call returns the existing one. A suite out of range gets
// null.
CDefEMemSublevelsStateMachine* CDefEMemSublevelsStateMachine::createDefEMemStateMachine(
    SuiteIDType suite) {
    const int s = static_cast<int>(suite);
    if (s < 0 || s >= kSuites)
        return nullptr;
    if (!mpDefEMemStateMachines[s])
        mpDefEMemStateMachines[s] = new CDefEMemSublevelsStateMachine();
    return mpDefEMemStateMachines[s];
}

// Never creates a machine, so the result is null until createDefEMemStateMachine has run for the
// suite.
CDefEMemSublevelsStateMachine* CDefEMemSublevelsStateMachine::getDefEMemStateMachine(
    SuiteIDType suite) {
    const int s = static_cast<int>(suite);
    return s < 0 || s >= kSuites ? nullptr : mpDefEMemStateMachines[s];
}

// On success the machine takes ownership and deletes the object it replaces. On false, for a null
// status or a level out of range, ownership stays with the caller.
bool CDefEMemSublevelsStateMachine::addLevelStatusObj(CDefEMemLevelStatus* status) {
    if (!status)
        return false;
    const int level = static_cast<int>(status->getLevelID());
    if (level < 0 || level >= CEMemLevelInfo::kLevels) {
        std::printf(
            "CDefEMemSublevelsStateMachine::addLevelStatusObj() LevelID(%d) out of range "
            ">= %d\n",
            level, CEMemLevelInfo::kLevels);
        return false;
    }
    // Adding the same object again must not delete it, since the slot would then keep a dangling
    // pointer.
    if (mLevels[level] != status)
        delete mLevels[level];
    mLevels[level] = status;
    return true;
}

// Null means either a level out of range or one for which no status object has been added.
CDefEMemLevelStatus* CDefEMemSublevelsStateMachine::getLevelStatusObj(eEMemLevels level) const {
    const int l = static_cast<int>(level);
    return l < 0 || l >= CEMemLevelInfo::kLevels ? nullptr : mLevels[l];
}

void CDefEMemSublevelsStateMachine::allSublevelsUnassigned() {
    forEachLevel([](CDefEMemLevelStatus& s) { s.setAllSublevelsUnassigned(); });
}
// The former level is not needed: the sublevel becomes definable again on the levels as a whole.
void CDefEMemSublevelsStateMachine::sublevelUnassigned(eEMemLevels, eEMemSublevelType type,
                                                       unsigned short id) {
    sublevelDefinable(type, id);
}
// The level goes along because each level object reads its two special values, no level and
// unassignable, as other changes.
void CDefEMemSublevelsStateMachine::sublevelAssigned(eEMemLevels level, eEMemSublevelType type,
                                                     unsigned short id) {
    forEachLevel([&](CDefEMemLevelStatus& s) { s.sublevelAssigned(level, type, id); });
}
void CDefEMemSublevelsStateMachine::sublevelNotAssignable(eEMemSublevelType type,
                                                          unsigned short id) {
    forEachLevel([&](CDefEMemLevelStatus& s) { s.sublevelNotAssignable(type, id); });
}
void CDefEMemSublevelsStateMachine::sublevelDefinable(eEMemSublevelType type, unsigned short id) {
    forEachLevel([&](CDefEMemLevelStatus& s) { s.sublevelDefinable(type, id); });
}
// The states move at once but the lists do not; finish a batch with this machine's
// rebuildDefinableList.
void CDefEMemSublevelsStateMachine::sublevelAssignedWithoutListUpdate(eEMemSublevelType type,
                                                                      unsigned short id) {
    forEachLevel([&](CDefEMemLevelStatus& s) { s.sublevelAssignedWithoutListUpdate(type, id); });
}
void CDefEMemSublevelsStateMachine::sublevelNotAssignableWithoutListUpdate(eEMemSublevelType type,
                                                                           unsigned short id) {
    forEachLevel(
        [&](CDefEMemLevelStatus& s) { s.sublevelNotAssignableWithoutListUpdate(type, id); });
}
void CDefEMemSublevelsStateMachine::sublevelDefinableWithoutListUpdate(eEMemSublevelType type,
                                                                       unsigned short id) {
    forEachLevel([&](CDefEMemLevelStatus& s) { s.sublevelDefinableWithoutListUpdate(type, id); });
}
void CDefEMemSublevelsStateMachine::rebuildDefinableList() {
    forEachLevel([](CDefEMemLevelStatus& s) { s.rebuildDefinableList(); });
}
// Each level derives its own view: after a delegated definition, the defining level holds
// kDefinedDelegated and the others kDefinedInOther. The eDPM levels record nothing.
void CDefEMemSublevelsStateMachine::sublevelDefined(eEMemLevels level, eEMemSublevelType type,
                                                    unsigned short id, bool delegated) {
    forEachLevel([&](CDefEMemLevelStatus& s) { s.sublevelDefined(level, type, id, delegated); });
}
void CDefEMemSublevelsStateMachine::sublevelUndefined(eEMemLevels level, eEMemSublevelType type,
                                                      unsigned short id) {
    forEachLevel([&](CDefEMemLevelStatus& s) { s.sublevelUndefinedToAnyLevel(level, type, id); });
}
// Each level checks for itself that the sublevel is definable, so the change can take hold on one
// level and be refused on another.
void CDefEMemSublevelsStateMachine::sublevelEnabled(eEMemLevels level, eEMemSublevelType type,
                                                    unsigned short id) {
    forEachLevel([&](CDefEMemLevelStatus& s) { s.sublevelEnabled(level, type, id); });
}
void CDefEMemSublevelsStateMachine::sublevelEnabledWithoutListUpdate(eEMemLevels level,
                                                                     eEMemSublevelType type,
                                                                     unsigned short id,
                                                                     bool delegated) {
    forEachLevel([&](CDefEMemLevelStatus& s) {
        s.sublevelEnabledWithoutListUpdate(level, type, id, delegated);
    });
}
void CDefEMemSublevelsStateMachine::sublevelDisabled(eEMemLevels level, eEMemSublevelType type,
                                                     unsigned short id) {
    forEachLevel([&](CDefEMemLevelStatus& s) { s.sublevelDisabled(level, type, id); });
}
// Offered to the levels alike, but only the one whose own level matches acts on it.
void CDefEMemSublevelsStateMachine::sublevelDelegated(eEMemLevels level, eEMemSublevelType type,
                                                      unsigned short id) {
    forEachLevel([&](CDefEMemLevelStatus& s) { s.sublevelDelegated(level, type, id); });
}
void CDefEMemSublevelsStateMachine::sublevelUndelegated(eEMemLevels level, eEMemSublevelType type,
                                                        unsigned short id) {
    forEachLevel([&](CDefEMemLevelStatus& s) { s.sublevelUndelegated(level, type, id); });
}
