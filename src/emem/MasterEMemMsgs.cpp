// The master E-MEM's frame messages: what other parts of the frame ask of
// a suite's master, by operation type and, for custom operations, by op
// action.
#include <bitset>
#include <cstdio>

#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/EMemEnableLevel.h"
#include "emem/EMemInterpRun.h"
#include "emem/EMemLevelMappedSublevels.h"
#include "emem/MasterEMem.h"
#include "emem/MasterEMemFrameTier.h"
#include "emem/SublevelEnables.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

using Tier = CMasterEMemFrameTier;

// Both ranges include their ends and lean on the order of the operation types: a type inserted
// between two ends would be routed to processFileOpMsg as well.
bool CFrFeatureMasterEMem::isFileOpType(int type) {
    return (type >= kIOCOpTypeTestNVDirtyFlag && type <= kIOCOpTypeUserLoad) ||
           (type >= kIOCOpTypeEdpmEMemSave && type <= 36);
}

// The first test that matches decides. The ready message answers success whatever the levels and
// the timeline return.
eIOCReturnType CFrFeatureMasterEMem::processMsg(CFrameMsg& msg) {
    const eIOCOpType type = msg.getOperationType();
    if (type == kIOCOpTypeOpActionCustom)
        return processOpAction(msg);
    if (type == kIOCOpTypeIOCReadySet) {
        // Every feature has built its interpolation runs by now.
        CEMemInterpRun::makeRooms();
        createLevels();
        // Each level once, however its enables are joined.
        std::bitset<kLevels> passed;
        // Several entries can translate to one level. With two entries for level 2, the first sets
        // bit 2 and passes the message on; the second finds the bit set and is skipped.
        for (auto& e : mpLevelEnables->walk()) {
            const int l = static_cast<int>(CEMemEnables::translateKey(e.first));
            // The range test must come first, since std::bitset::test throws for a position
            // outside the set.
            if (l < 0 || l >= kLevels || passed.test(static_cast<size_t>(l)))
                continue;
            passed.set(static_cast<size_t>(l));
            if (CEMemLevel* level = getLevelObject(static_cast<eEMemLevels>(l)))
                level->processMsg(msg);
        }
        getMasterTimeline().processMsg(msg);
        return kIOCSuccess;
    }
    if (isFileOpType(type))
        return processFileOpMsg(msg);
    if (getMasterTimeline().processMsg(msg) == kIOCOpTypeNotSupported)
        return kIOCFail;
    return processCommonMsgs(msg);
}

// ---- Op actions

namespace {

typedef eIOCReturnType (*OpActionHandler)(CFrFeatureMasterEMem&, CFrameMsg&);

// Marks the success twice, in the message's flag and in the reply code. Where a handler here
// refuses a request itself, it returns its code and leaves the flag as it came, except
// releaseCmdMutex, which clears it.
eIOCReturnType done(CFrameMsg& msg) {
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}

// The cast checks nothing at run time: the op action alone says which struct the pointer means, so
// sender and handler have to agree on it. A null pointer stays null, and the callers test for it.
template <class T>
T* payload(CFrameMsg& msg) {
    return static_cast<T*>(msg.getVoidPtr());
}

eIOCReturnType updateAssignments(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    // Read whole: a sender's value need not be a stored bool.
    unsigned long update = 0;
    unsigned long fromPrefs = 0;
    msg.getParamVal1(update);
    msg.getParamVal2(fromPrefs);
    // Compared at full width: a value of 256 counts as set, though its lowest byte is 0. Without
    // update nothing is done and the answer is still success.
    if (update != 0) {
        if (fromPrefs != 0) {
            m.resyncSublevelAssocStatusFromEMemPrefs();
            m.updateSublevelToLevelAssignments(true);
        } else {
            m.recomputeLevelAssignments();
        }
    }
    return done(msg);
}

eIOCReturnType setMELevelData(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    const auto* data = payload<Tier::MELevelData>(msg);
    if (!data || !m.setMELevelData(*data))
        return kIOCFail;
    return done(msg);
}

eIOCReturnType setLevelData(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    const auto* data = payload<Tier::LevelData>(msg);
    if (!data || !m.setLevelData(*data))
        return kIOCFail;
    return done(msg);
}

eIOCReturnType enjoyEvent(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    CpiEventData* event = msg.getCPIEvent();
    if (!event)
        return kIOCFail;
    m.enjoyPanelEvent(*event);
    return done(msg);
}

// The mutex stays held after the reply: it is let go by a later message from the same thread, not
// at the end of this handler.
eIOCReturnType takeCmdMutex(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    m.takeCmdMutex();
    return done(msg);
}

// Only the thread that holds the mutex can let it go: another thread's
// release is refused, not reported as done.
eIOCReturnType releaseCmdMutex(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    if (!m.getCmdMutex().unlock()) {
        msg.setOperationSuccess(false);
        return kIOCFail;
    }
    return done(msg);
}

eIOCReturnType lookupLevel(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    auto* lookup = payload<Tier::LevelLookup>(msg);
    if (!lookup)
        return kIOCFail;
    // A level the master does not hold still counts as success, so the sender must test mpLevel as
    // well as the reply.
    lookup->mpLevel = m.getLevelObject(lookup->mLevelID);
    return done(msg);
}

eIOCReturnType getEnables(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    auto* mask = payload<CGroupEnableMask>(msg);
    if (!mask)
        return kIOCFail;
    m.getLevelEnables().getEnables(*mask);
    return done(msg);
}

eIOCReturnType saveSuitePrefs(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    XMLNode* node = msg.getXmlNode();
    if (!node)
        return kIOCFail;
    m.saveSuitePrefs(*node);
    return done(msg);
}

eIOCReturnType loadSuitePrefs(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    XMLNode* node = msg.getXmlNode();
    if (!node)
        return kIOCFail;
    m.loadSuitePrefs(*node);
    return done(msg);
}

eIOCReturnType registerGroup(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    auto* registration = payload<Tier::GroupRegistration>(msg);
    if (!registration || !registration->mpGroup)
        return kIOCFail;
    m.registerGroupOfLevels(*registration->mpGroup);
    registration->mpMaster = &m;
    return done(msg);
}

eIOCReturnType unregisterGroup(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    auto* registration = payload<Tier::GroupRegistration>(msg);
    if (!registration || !registration->mpGroup)
        return kIOCFail;
    m.unregisterGroupOfLevels(*registration->mpGroup);
    return done(msg);
}

eIOCReturnType updateStatus(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    m.updateStatus();
    return done(msg);
}

// The success flag is left alone: the define maps do not read it.
eIOCReturnType updateDefinitions(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    unsigned long did = 0;
    bool included = false;
    unsigned long reg = CEMemRegisterID::kUnspecified;
    msg.getParamVal1(did);
    msg.getParamVal2(included);
    msg.getParamVal3(reg);
    const bool taken = m.changeSublevelDefinition(
        CDeviceID(did), included, CEMemRegisterID(static_cast<uint32_t>(reg)),
        static_cast<eEMemPortals>(CEMemPortal::kMasterPortal));
    return taken ? kIOCSuccess : kIOCFail;
}

eIOCReturnType joinEnables(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    unsigned short me = 0;
    msg.getParamVal1(me);
    m.joinLevelEnables(static_cast<eLogicalMEId>(me));
    return done(msg);
}

eIOCReturnType splitEnables(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    unsigned short me = 0;
    msg.getParamVal1(me);
    m.splitLevelEnables(static_cast<eLogicalMEId>(me));
    return done(msg);
}

// The eDPM M/E hands over its local E-MEM and its two level proxies, or
// takes them back.
eIOCReturnType assignExternalPortal(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    const auto* portal = payload<Tier::ExternalPortal>(msg);
    if (!portal || !portal->mpGroup)
        return kIOCFail;
    m.assignExternalEMemPortal(portal->mpGroup, portal->mpFirst, portal->mpSecond);
    return done(msg);
}

eIOCReturnType releaseExternalPortal(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    m.releaseExternalEMemPortal();
    return done(msg);
}

// After the non-volatile load every level takes its work buffer again.
eIOCReturnType recallCwbAfterLoad(CFrFeatureMasterEMem& m, CFrameMsg&) {
    // The clear runs between the two enable calls, while all levels are enabled. Afterwards the
    // enables stand at their default, not at what they were before the load.
    CMasterEMemEnables& enables = m.getLevelEnables();
    enables.enableAllLevels();
    m.clearWBCmd(kClearWBAllLevels, true);
    enables.setAllEnablesToDefault();
    return kIOCSuccess;
}

// A level's timeline copy/swap: the level is named in the target device.
eIOCReturnType levelCopySwap(CFrFeatureMasterEMem& m, CFrameMsg& msg) {
    const CDeviceID& target = msg.getTargetDID();
    // The target must name the level here, so this action cannot go through
    // CMasterEMemFrameTier::send, which puts the master's own ID there. The type is tested before
    // decode takes the ID apart.
    if (target.decodeType() != kDIDEMemLevels)
        return kIOCTargetPointerNULL;
    eEMemLevel field{};
    eEMemLevels level{};
    target.decode(field, level);
    const int l = static_cast<int>(level);
    CEMemLevel* object =
        l >= 0 && l < CFrFeatureMasterEMem::kLevels ? m.getLevelObject(level) : nullptr;
    if (!object)
        return kIOCTargetPointerNULL;
    return object->processMsg(msg);
}

struct sOpActionRow {
    short mAction;
    OpActionHandler mHandler;
};

// A new op action needs its constant in the tier, a handler and a row here. The rows are searched
// from the top and each action stands in one row, so their order is free.
constexpr sOpActionRow kOpActions[] = {
    {Tier::kActionUpdateSublevelAssignments, updateAssignments},
    {Tier::kActionSetMELevelData, setMELevelData},
    {Tier::kActionSetLevelData, setLevelData},
    {Tier::kActionEnjoyEvent, enjoyEvent},
    {Tier::kActionTakeCmdMutex, takeCmdMutex},
    {Tier::kActionReleaseCmdMutex, releaseCmdMutex},
    {Tier::kActionLookupLevel, lookupLevel},
    {Tier::kActionGetEnables, getEnables},
    {Tier::kActionSaveSuitePrefs, saveSuitePrefs},
    {Tier::kActionLoadSuitePrefs, loadSuitePrefs},
    {Tier::kActionRegisterGroupOfLevels, registerGroup},
    {Tier::kActionUnregisterGroupOfLevels, unregisterGroup},
    {Tier::kActionUpdateStatus, updateStatus},
    {Tier::kActionUpdateSublevelDefinitions, updateDefinitions},
    {Tier::kActionJoinLevelEnables, joinEnables},
    {Tier::kActionSplitLevelEnables, splitEnables},
    {Tier::kActionAssignExternalEMemPortal, assignExternalPortal},
    {Tier::kActionReleaseExternalEMemPortal, releaseExternalPortal},
    {Tier::kActionRecallCwbAfterLoadingNV, recallCwbAfterLoad},
    {Tier::kActionCopySwapSaveLevel, levelCopySwap},
    {Tier::kActionCopySwapLoadLevel, levelCopySwap},
};

}  // namespace

// Actions 30 and 31 both end in levelCopySwap, for example, while 2 has no row and falls through
// to kIOCFail.
eIOCReturnType CFrFeatureMasterEMem::processOpAction(CFrameMsg& msg) {
    const short action = msg.getOpAction();
    for (const sOpActionRow& row : kOpActions)
        if (row.mAction == action)
            return row.mHandler(*this, msg);
    return kIOCFail;
}

// ---- Level data

EMem::LevelData CFrFeatureMasterEMem::defaultLevelData() {
    // The values are matched to the fields by position, so the order must follow EMem::LevelData:
    // a swap of mValue1 (0.0) and mValue2 (1.0) would still compile. mValid is false, as nothing
    // has been stored.
    return EMem::LevelData{false,
                           CEMemRegisterID::kUnspecified,
                           0.0f,
                           false,
                           1.0f,
                           false,
                           CEMemPortal::mNameDefault,
                           CEMemPortal::mCommentDefault};
}

namespace {

// Replaces the whole record; a null text pointer gives an empty text rather than keeping the old
// one. Both callers hold mLevelDataLock, so getLevelData cannot see a half-written record.
void copyLevelData(EMem::LevelData& to, const Tier::LevelData& from) {
    to.mValid = true;
    to.mRegister = from.mRegister;
    to.mValue1 = from.mValue1;
    to.mFlag1 = from.mFlag1;
    to.mValue2 = from.mValue2;
    to.mFlag2 = from.mFlag2;
    to.mName = from.mpName ? *from.mpName : std::string();
    to.mComment = from.mpComment ? *from.mpComment : std::string();
}

}  // namespace

bool CFrFeatureMasterEMem::setLevelData(const CMasterEMemFrameTier::LevelData& data) {
    if (!isLevelDataRegister(data.mRegister))
        return false;
    CSyncLock hold(mLevelDataLock);
    copyLevelData(mSuiteLevelData, data);
    return true;
}

bool CFrFeatureMasterEMem::isLevelDataRegister(uint32_t reg) const {
    // Beyond the copy/swap register there is no slot to keep data for.
    if (reg <= CEMemRegisterID::kCopySwap)
        return true;
    reportLine(kReportError, "ERROR: E-MEM level data for register %u refused\n",
               static_cast<unsigned>(reg));
    return false;
}

// M/E 0 to 4 have a slot each. For M/E 5 the range test ends the condition, so the register is not
// looked at and no error line is written.
bool CFrFeatureMasterEMem::setMELevelData(const CMasterEMemFrameTier::MELevelData& data) {
    const int me = static_cast<int>(data.mME);
    if (me < 0 || me > 4 || !isLevelDataRegister(data.mData.mRegister))
        return false;
    CSyncLock hold(mLevelDataLock);
    copyLevelData(mMELevelData[me], data.mData);
    return true;
}

// Only the flags are cleared; texts and values stay until the next set overwrites them. Until then
// getLevelData answers the default record for each level. One lock covers all records, so a reader
// sees either none or all of them cleared.
void CFrFeatureMasterEMem::invalidateLevelData() {
    CSyncLock hold(mLevelDataLock);
    mSuiteLevelData.mValid = false;
    for (EMem::LevelData& d : mMELevelData)
        d.mValid = false;
}

// Falls back in three steps. For level 2: its own M/E record if valid, else the suite's if valid,
// else the default. The result is a copy made while the lock is held, so it stays whole when
// another thread stores new data.
EMem::LevelData CFrFeatureMasterEMem::getLevelData(eEMemLevels level) const {
    const int l = static_cast<int>(level);
    CSyncLock hold(mLevelDataLock);
    // The fifth M/E's level (4) reads the suite's record, never its own.
    if (l >= 0 && l <= 3 && mMELevelData[l].mValid)
        return mMELevelData[l];
    if (mSuiteLevelData.mValid)
        return mSuiteLevelData;
    return mDefaultLevelData;
}

// ---- Define E-MEM

class CFrFeatureMasterEMem::CDefinitionTarget : public CSublevelDefinitionIF {
public:
    explicit CDefinitionTarget(CFrFeatureMasterEMem& master) : mMaster(master) {}
    void updateSublevelDefinitions(const CDeviceID& mapDid, uint32_t sublevelDid, bool include,
                                   const CEMemRegisterID& reg, SuiteIDType suite) override {
        // With an agent the change travels as a message and reaches changeSublevelDefinition
        // through updateDefinitions; without one it is made directly on mMaster, with the same
        // master portal scope.
        if (CAgent* agent = CFeatureBase::getSysAgentPtr(suite)) {
            CMasterEMemFrameTier(*agent).updateSublevelDefinitions(mapDid, sublevelDid, include,
                                                                   reg, suite);
            return;
        }
        mMaster.changeSublevelDefinition(CDeviceID(sublevelDid), include, reg,
                                         static_cast<eEMemPortals>(CEMemPortal::kMasterPortal));
    }

private:
    CFrFeatureMasterEMem& mMaster;
};

// The body of CDefinitionTarget stands in this file, so creating and deleting it happen here too;
// other code needs only the declaration.
CFrFeatureMasterEMem::CDefinitionTarget* CFrFeatureMasterEMem::newDefinitionTarget(
    CFrFeatureMasterEMem& master) {
    return new CDefinitionTarget(master);
}

void CFrFeatureMasterEMem::CDefinitionTargetDeleter::operator()(CDefinitionTarget* target) const {
    delete target;
}

CSublevelDefinitionIF& CFrFeatureMasterEMem::getDefinitionTarget() {
    return *mpDefinitionTarget;
}

// False means an ID of another type than kDIDDefEMemLevels, and nothing has changed then.
bool CFrFeatureMasterEMem::changeSublevelDefinition(const CDeviceID& defDID, bool included,
                                                    const CEMemRegisterID& reg,
                                                    eEMemPortals scope) {
    if (defDID.decodeType() != kDIDDefEMemLevels)
        return false;
    eEMemLevels level{};
    eEMemSublevelType type{};
    unsigned short id = 0;
    defDID.decode(level, type, id);
    return changeSublevelDefinition(level, type, id, included, reg, scope);
}

// Works in two stages: first the sublevel is taken out of the level that holds it, if need be,
// then the levels in scope apply their definitions. The result is true even for an unknown
// sublevel, for which only the status is updated.
bool CFrFeatureMasterEMem::changeSublevelDefinition(eEMemLevels level, eEMemSublevelType type,
                                                    unsigned short id, bool included,
                                                    const CEMemRegisterID& reg,
                                                    eEMemPortals scope) {
    bool found = false;
    {
        CSyncLock hold(*mpCmdMutex);
        CEMemSublevel* s = lookupSuiteSublevel(type, id);
        found = s != nullptr;
        CEMemSublevelLevelIF* holder = s ? s->getEMemLevelPtr() : nullptr;
        // Only an inclusion into the level that already holds it leaves the sublevel in place.
        // Held by level 2 and included in level 3, it is first excluded from level 2; with
        // included false it is excluded from its holder.
        if (holder && !(included && holder->getLevelID() == static_cast<int>(level))) {
            if (CEMemLevel* l = getLevelObject(static_cast<eEMemLevels>(holder->getLevelID())))
                l->excludeDefinableSublevel(type, id, reg);
        }
    }
    if (found) {
        // The block above has ended its hold of the mutex by now; applySublevelDefinitions takes
        // it again for itself.
        mpSublevelEnables->setLevelsEnabled(type, id, true);
        applySublevelDefinitions(scope);
    }
    updateStatus();
    return true;
}

// One hold of the mutex spans all levels, so no other holder can find the definitions applied in
// some levels and still open in the rest. Entries without a level object or outside the scope are
// passed over.
void CFrFeatureMasterEMem::applySublevelDefinitions(eEMemPortals scope) {
    CSyncLock hold(*mpCmdMutex);
    forEachSuiteLevel([scope](CEMemMapLevelIF& l) {
        CEMemLevel* level = l.getLevel();
        if (level && level->withinScopeOfPortal(scope))
            level->applySublevelDefinitions();
    });
}
