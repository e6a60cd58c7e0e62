// How a feature outside E-MEM asks a suite's master E-MEM for work: one
// internal message per request, delivered synchronously through an agent to
// the master's device ID (E-MEM 1) in the suite; the answer is the reply
// code of the delivery.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/IOCMailBox.h"
#include "ids/DeviceID.h"
#include "ids/IdTypes.h"
#include "runtime/SynchronizationObject.h"

class CAgent;
class CEMemGroupOfLevels;
class CEMemLevel;
class CEMemRegisterID;
class CEMemSublevel;
class CExternalLevelProxy;
class CFrFeatureMasterEMem;
class CGroupEnableMask;
class CMEGroup;
class ObjMap;
class XMLNode;

namespace EMem {

// The master's stored copy of a register's level data.
struct LevelData {
    bool mValid;
    uint32_t mRegister;
    float mValue1;
    bool mFlag1;
    float mValue2;
    bool mFlag2;
    std::string mName;
    std::string mComment;
};

}  // namespace EMem

class CMasterEMemFrameTier {
public:
    // The op actions the master answers (operation type 9).
    static constexpr short kActionUpdateSublevelAssignments = 0;
    static constexpr short kActionSetMELevelData = 3;
    static constexpr short kActionSetLevelData = 4;
    static constexpr short kActionEnjoyEvent = 5;
    static constexpr short kActionTakeCmdMutex = 6;
    static constexpr short kActionReleaseCmdMutex = 7;
    static constexpr short kActionLookupLevel = 8;
    static constexpr short kActionGetEnables = 9;
    static constexpr short kActionSaveSuitePrefs = 10;
    static constexpr short kActionLoadSuitePrefs = 11;
    static constexpr short kActionRegisterGroupOfLevels = 12;
    static constexpr short kActionUnregisterGroupOfLevels = 13;
    static constexpr short kActionUpdateStatus = 14;
    static constexpr short kActionUpdateSublevelDefinitions = 15;
    static constexpr short kActionJoinLevelEnables = 16;
    static constexpr short kActionSplitLevelEnables = 17;
    static constexpr short kActionAssignExternalEMemPortal = 18;
    static constexpr short kActionReleaseExternalEMemPortal = 19;
    static constexpr short kActionRecallCwbAfterLoadingNV = 20;
    static constexpr short kActionCopySwapSaveLevel = 30;
    static constexpr short kActionCopySwapLoadLevel = 31;

    // Op action 8: the master fills in the level (none for a level it does
    // not hold).
    struct LevelLookup {
        explicit LevelLookup(eEMemLevels level) : mLevelID(level) {}
        eEMemLevels mLevelID;
        CEMemLevel* mpLevel = nullptr;
    };
    // Op action 4: the suite's level data; op action 3: one M/E's.
    struct LevelData {
        uint32_t mRegister;
        float mValue1;
        bool mFlag1;
        float mValue2;
        bool mFlag2;
        const std::string* mpName;
        const std::string* mpComment;
    };
    struct MELevelData {
        eLogicalMEId mME;
        LevelData mData;
    };
    // Op actions 12 and 13: the group, and the master that took it.
    struct GroupRegistration {
        CEMemGroupOfLevels* mpGroup;
        CFrFeatureMasterEMem* mpMaster = nullptr;
    };
    // Op action 18. A pointer does not fit a message's 32-bit value slots,
    // so the three travel together by the message's untyped pointer.
    struct ExternalPortal {
        CMEGroup* mpGroup;
        CExternalLevelProxy* mpFirst;
        CExternalLevelProxy* mpSecond;
    };

    explicit CMasterEMemFrameTier(const CAgent& agent) : mAgent(agent) {}

    // Every request names its suite last and answers the reply code unless
    // said otherwise.

    // Recompute (or, from the preferences, resynchronise) the suite's
    // sublevel to level assignments.
    int updateSublevelToLevelAssignments(bool update, bool fromPrefs, SuiteIDType suite) const;
    int updateSublevelToLevelAssignments(CDeviceID sender, bool update, bool fromPrefs,
                                         SuiteIDType suite) const;
    // A define map's change of one sublevel's include flag for a register.
    int updateSublevelDefinitions(const CDeviceID& sender, unsigned long sublevelDID, bool included,
                                  const CEMemRegisterID& reg, SuiteIDType suite) const;
    int joinLevelEnables(CDeviceID sender, eLogicalMEId me, SuiteIDType suite) const;
    int splitLevelEnables(CDeviceID sender, eLogicalMEId me, SuiteIDType suite) const;
    // The suite's "EMEMCmdMutex", held by the calling thread between the two;
    // the release must come from the thread that took it.
    int takeCmdMutex(CDeviceID sender, SuiteIDType suite) const;
    int releaseCmdMutex(CDeviceID sender, SuiteIDType suite) const;
    // The level, or none (also when the suite has no master).
    CEMemLevel* lookupLevel(CDeviceID sender, eEMemLevels level, SuiteIDType suite) const;
    int getEnables(CDeviceID sender, CGroupEnableMask& mask, SuiteIDType suite) const;
    // True when the master took the request.
    bool saveSuitePrefs(CDeviceID sender, XMLNode& node, SuiteIDType suite) const;
    bool saveSuitePrefs(XMLNode& node, SuiteIDType suite) const;
    bool loadSuitePrefs(XMLNode& node, SuiteIDType suite) const;
    bool loadSuitePrefs(short cpid, XMLNode& node, SuiteIDType suite) const;
    // master is the suite's master on success, otherwise none.
    int registerGroupOfLevels(CDeviceID sender, CEMemGroupOfLevels& group,
                              CFrFeatureMasterEMem*& master, SuiteIDType suite) const;
    int unregisterGroupOfLevels(CDeviceID sender, CEMemGroupOfLevels& group,
                                SuiteIDType suite) const;
    int updateStatus(CDeviceID sender, SuiteIDType suite) const;
    int suiteAssignExternalEMemPortal(CMEGroup* group, CExternalLevelProxy* first,
                                      CExternalLevelProxy* second, CDeviceID sender,
                                      SuiteIDType suite) const;
    int suiteReleaseExternalEMemPortal(CDeviceID sender, SuiteIDType suite) const;
    int recallCwbAfterLoadingNV(SuiteIDType suite) const;

private:
    int send(CFrameMsg& msg, SuiteIDType suite) const;

    const CAgent& mAgent;
};
