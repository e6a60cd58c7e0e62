// Define E-MEM status: where every definable sublevel stands as each level
// sees it (defined here, delegated or not; defined in another level; free
// to define; not definable). One state machine per suite hands each define
// event to the level status of every level, which applies it from its own
// point of view and keeps its definable sublevel list (list 29) in step.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "emem/EMemLevelTypes.h"
#include "emem/EMemSublevelIF.h"
#include "emem/SublevelIDList.h"
#include "panellink/DefineSublevelState.h"

class CParamListBase;

class CDefEMemSublevelStatus {
public:
    CDefEMemSublevelStatus(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    virtual ~CDefEMemSublevelStatus() {}

    eDefineSublevelState getState() const { return mState; }
    void setState(eDefineSublevelState state) { mState = state; }
    bool isSublevelDefinable() const { return mState != kUndefinable; }
    eEMemSublevelType getSublevelType() const { return mType; }
    unsigned short getSublevelID() const { return mID; }

    // Each answers the new state.
    eDefineSublevelState sublevelAssigned();
    eDefineSublevelState sublevelNotAvailable();
    eDefineSublevelState sublevelDefined(eEMemLevels level, bool delegated);
    eDefineSublevelState sublevelUndefinedToAnyLevel();
    eDefineSublevelState sublevelEnabled(eEMemLevels level);
    eDefineSublevelState sublevelDisabled();
    eDefineSublevelState sublevelDelegated();
    eDefineSublevelState sublevelUndelegated();

    // "unknown" for a code outside 0 to 4.
    static const char* getCStrStatus(eDefineSublevelState state);
    bool getSublevelDisplayStr(std::string& out, int) const;

private:
    // Defined or enabled in level: here, in no level, or elsewhere.
    eDefineSublevelState stateFor(eEMemLevels level, bool delegated) const;

    eEMemLevels mLevel;
    eEMemSublevelType mType;
    unsigned short mID;
    eDefineSublevelState mState;
};

class CDefEMemLevelStatus {
public:
    // Index ranges of the status objects, in the order walks visit them.
    static constexpr long kAuxStartIndex = 0, kAuxEndIndex = 95;
    static constexpr long kGPIStartIndex = 96, kGPIEndIndex = 127;
    static constexpr long kPBus2StartIndex = 128, kPBus2EndIndex = 151;
    static constexpr long kSSOutputStartIndex = 152, kSSOutputEndIndex = 171;
    static constexpr long kSolvexStartIndex = 172, kSolvexEndIndex = 213;
    static constexpr long kBkgdGenStartIndex = 214, kBkgdGenEndIndex = 215;
    static constexpr long kMacroStartIndex = 216, kMacroEndIndex = 216;
    static constexpr long kRMemStartIndex = 217, kRMemEndIndex = 217;
    static constexpr long kMatchDefStartIndex = 218, kMatchDefEndIndex = 218;
    static constexpr long kSetDefStartIndex = 219, kSetDefEndIndex = 219;
    static constexpr long kPartBoundryStartIndex = 220, kPartBoundryEndIndex = 224;
    static constexpr long kCueStartIndex = 225, kCueEndIndex = 225;
    static constexpr long kExtLevelProxyStartIndex = 226, kExtLevelProxyEndIndex = 237;
    static constexpr long kCameraStartIndex = 238, kCameraEndIndex = 238;
    static constexpr long kBusLinkStartIndex = 239, kBusLinkEndIndex = 239;
    static constexpr long kStatusCount = 240;
    static constexpr long kDefinableSublevelCount = 242;

    CDefEMemLevelStatus(eEMemLevels level, CDeviceID did);
    virtual ~CDefEMemLevelStatus();
    CDefEMemLevelStatus(const CDefEMemLevelStatus&) = delete;
    CDefEMemLevelStatus& operator=(const CDefEMemLevelStatus&) = delete;

    eEMemLevels getLevelID() const { return mLevel; }
    CParamListBase* getList() { return mList.getList(); }
    CDeviceID getDID() const { return mDID; }

    CDefEMemSublevelStatus* getSublevelStatus(eEMemSublevelType type, unsigned short id);
    CDefEMemSublevelStatus* getIndexedSublevel(long index, eEMemSublevelType& type,
                                               unsigned short& id);
    // Type 255 (and false) for an index that names no status.
    static bool normalizeSublevelIndex(long index, eEMemSublevelType& type, unsigned short& id);

    // M/E position 0-5 to its part boundary type.
    static bool translateIndexToSublevelTypeID(unsigned short index, eEMemSublevelType& type);
    // 0-11 to the level proxy type of M/E index/2, partition index%2.
    static bool translateIndexToSublevelTypeID(unsigned short index, eEMemSublevelType& type,
                                               eMEPartitionType& partition);
    static bool translateSublevelTypeIDToIndex(eEMemSublevelType type, unsigned short& index);
    static bool translateSublevelTypeIDToIndex(eEMemSublevelType type, eMEPartitionType partition,
                                               unsigned short& index);

    // False when this level keeps no status for the sublevel.
    bool sublevelAssigned(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    bool sublevelNotAssignable(eEMemSublevelType type, unsigned short id);
    bool sublevelDefinable(eEMemSublevelType type, unsigned short id);
    bool sublevelDefined(eEMemLevels level, eEMemSublevelType type, unsigned short id,
                         bool delegated);
    bool sublevelUndefinedToAnyLevel(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    bool sublevelEnabled(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    bool sublevelDisabled(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    bool sublevelDelegated(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    bool sublevelUndelegated(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    // While the sublevels classify themselves; rebuildDefinableList then
    // publishes the result in one step.
    bool sublevelAssignedWithoutListUpdate(eEMemSublevelType type, unsigned short id);
    bool sublevelNotAssignableWithoutListUpdate(eEMemSublevelType type, unsigned short id);
    bool sublevelDefinableWithoutListUpdate(eEMemSublevelType type, unsigned short id);
    void sublevelEnabledWithoutListUpdate(eEMemLevels level, eEMemSublevelType type,
                                          unsigned short id, bool delegated);

    void updateDefinableSublevelList(CDefEMemSublevelStatus* status, eEMemSublevelType type,
                                     unsigned short id);
    bool rebuildDefinableList();
    bool setAllSublevelsUnassigned();

    void displayAllSublevels(int);
    void displayDefinableSublevels(int);
    bool unitTestDefEMemPortalStatus(unsigned short) { return false; }

private:
    // The two eDPM levels keep no definable list.
    bool keepsNoList() const;
    // Applies change to the sublevel's status; the definable list follows
    // when change says so. False when the level has no such sublevel.
    template <typename Change>
    bool changeStatus(eEMemSublevelType type, unsigned short id, Change change);
    // changeStatus where the level keeps a list; true where it keeps none.
    template <typename Change>
    bool changeListed(eEMemSublevelType type, unsigned short id, Change change);
    bool delegateOnOwnLevel(eEMemLevels level, eEMemSublevelType type, unsigned short id,
                            bool delegated);

    eEMemLevels mLevel;
    CDeviceID mDID;
    CDefinableSublevelStatusList mList;
    std::vector<CDefEMemSublevelStatus*> mStatus;  // owned, in index order
};

class CDefEMemSublevelsStateMachine {
public:
    static constexpr int kSuites = 2;

    CDefEMemSublevelsStateMachine();
    virtual ~CDefEMemSublevelsStateMachine();
    CDefEMemSublevelsStateMachine(const CDefEMemSublevelsStateMachine&) = delete;
    CDefEMemSublevelsStateMachine& operator=(const CDefEMemSublevelsStateMachine&) = delete;

    // Suites 0 and 1 only; a second call answers the machine made first.
    static CDefEMemSublevelsStateMachine* createDefEMemStateMachine(SuiteIDType suite);
    static CDefEMemSublevelsStateMachine* getDefEMemStateMachine(SuiteIDType suite);

    // The machine owns what it registers (a replaced entry is deleted); a
    // level above 32 is refused and stays the caller's.
    bool addLevelStatusObj(CDefEMemLevelStatus* status);
    CDefEMemLevelStatus* getLevelStatusObj(eEMemLevels level) const;

    void allSublevelsUnassigned();
    void sublevelUnassigned(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    void sublevelAssigned(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    void sublevelNotAssignable(eEMemSublevelType type, unsigned short id);
    void sublevelDefinable(eEMemSublevelType type, unsigned short id);
    void sublevelAssignedWithoutListUpdate(eEMemSublevelType type, unsigned short id);
    void sublevelNotAssignableWithoutListUpdate(eEMemSublevelType type, unsigned short id);
    void sublevelDefinableWithoutListUpdate(eEMemSublevelType type, unsigned short id);
    void rebuildDefinableList();
    void sublevelDefined(eEMemLevels level, eEMemSublevelType type, unsigned short id,
                         bool delegated);
    void sublevelUndefined(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    void sublevelEnabled(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    void sublevelEnabledWithoutListUpdate(eEMemLevels level, eEMemSublevelType type,
                                          unsigned short id, bool delegated);
    void sublevelDisabled(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    void sublevelDelegated(eEMemLevels level, eEMemSublevelType type, unsigned short id);
    void sublevelUndelegated(eEMemLevels level, eEMemSublevelType type, unsigned short id);

    void displayAllSublevels(int) {}
    bool getSublevelDisplayStr(long, std::string&, int) { return false; }

    static CDefEMemSublevelsStateMachine* mpDefEMemStateMachines[kSuites];

private:
    template <class F>
    void forEachLevel(F f) {
        for (CDefEMemLevelStatus* status : mLevels)
            if (status)
                f(*status);
    }

    std::array<CDefEMemLevelStatus*, CEMemLevelInfo::kLevels> mLevels;
};
