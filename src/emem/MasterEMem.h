// The master E-MEM of a suite: the suite's master portal (portal 6). It
// makes the suite's 33 E-MEM levels (the suite registry owns them), the
// level and sublevel enables with their panel tags, the register names list
// (list 23) and its own per-register header values, and it runs the
// register commands that panels address to the suite's master E-MEM.
//
// It keeps the suite's "EMEMCmdMutex" and "EMEMCmdWaitEvent": every E-MEM
// command of the suite runs under the mutex; a command that waits for its
// levels lets the mutex go and waits on the event, which the per-field
// operation sets. Other subsystems reach it by frame message under the
// master's device ID.
//
// It holds the suite's external DPM portal, empty until the suite's eDPM
// M/E hands it its local E-MEM and level proxies (op action 18).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigNotice.h"
#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemLevel.h"
#include "emem/EMemPortal.h"
#include "emem/EMemStateMachines.h"
#include "emem/ExternalEMemPortal.h"
#include "emem/MasterEMemFrameTier.h"
#include "emem/RecallThread.h"
#include "emem/StartIDList.h"
#include "emem/SublevelAssign.h"
#include "emem/SublevelEnables.h"
#include "emem/TimelineEditPortalIF.h"
#include "runtime/SynchronizationObject.h"

class CCPIDMgrIF;
class CEMemSublevelToLevelMap;
class CEnableGrpParamBool;
class CFrFeatureMasterEMem;
class CParamBool;
class CSublevelDefinitionIF;
class CSuiteProfile;
class ObjMap;

// What the enables maps ask of the master. The maps are made before the
// master's portal part (the portal takes them), so they ask the master only
// through this small forwarder, whose identity answers need no master yet.
class CMasterEMemEnablesLink : public CEMemEnablesMasterIF {
public:
    CMasterEMemEnablesLink(CFrFeatureMasterEMem& master, CDeviceID did, SuiteIDType suite,
                           CAppObj* owner)
        : mMaster(master), mDid(did), mSuite(suite), mpOwner(owner) {}

    CDeviceID getMasterDeviceID() const override { return mDid; }
    SuiteIDType getMasterSuiteID() const override { return mSuite; }
    CAppObj* getOwningObject() override { return mpOwner; }
    CEMemLevel* lookupLevel(eEMemLevels level) override;
    void updateDelegation(eEMemLevels level, bool on) override;
    void changeRegister(eEMemLevels level) override;
    void allowUpdateStatus(bool allow) override;
    void updateStatus() override;
    void updateSublevelEnableStatus(eEMemSublevelType type, unsigned short id, bool on) override;
    void updateSublevelRecalledStatus(CEMemSublevel& sublevel, bool on) override;

private:
    CFrFeatureMasterEMem& mMaster;
    CDeviceID mDid;
    SuiteIDType mSuite;
    CAppObj* mpOwner;
};

// The master's level enables, made before the portal part that holds them.
class CMasterEMemEnablesHolder {
protected:
    CMasterEMemEnablesHolder(CFrFeatureMasterEMem& master, CDeviceID did, SuiteIDType suite,
                             CAppObj* owner, ObjMap* map);

    CMasterEMemEnablesLink mEnablesLink;
    std::unique_ptr<CMasterEMemEnables> mpLevelEnables;
};

// The panel's own face of the master: the frame's object map hands panel
// events to a CAppObj, whose enjoyEvent answers nothing, while a group's
// answers whether it was taken. Both end in the master's panel handler.
class CMasterEMemFeaturePart : public CFeatureBase {
public:
    using CFeatureBase::CFeatureBase;
    void enjoyEvent(CpiEventData& event) override { handlePanelEvent(event); }

protected:
    virtual void handlePanelEvent(CpiEventData& event) = 0;
};

class CFrFeatureMasterEMem : public CMasterEMemFeaturePart,
                             private CMasterEMemEnablesHolder,
                             public CEMemPortal,
                             public CEMemFeatureDiskOpsIF,
                             public CEMemPortalMasterIF,
                             public CEMemLevelMasterIF,
                             public CTimelineEditMasterIF {
public:
    static constexpr int kLevels = CEMemLevelInfo::kLevels;
    static constexpr unsigned short kPidEnableGroup = 5028;
    static constexpr unsigned short kPidCmdStatus = 5017;

    // The master's device ID: E-MEM 1.
    static CDeviceID masterDeviceID();

    // map is the suite's object map; cpidMgr takes the per-control-point
    // parameters (none: a spare one); profile gives the level preferences
    // and takes the name changes (none: no sublevel is assigned).
    CFrFeatureMasterEMem(CDeviceID did, SuiteIDType suite, ObjMap* map, CSuiteProfile* profile,
                         CCPIDMgrIF* cpidMgr = nullptr);
    ~CFrFeatureMasterEMem() override;
    CFrFeatureMasterEMem(const CFrFeatureMasterEMem&) = delete;
    CFrFeatureMasterEMem& operator=(const CFrFeatureMasterEMem&) = delete;

    // The master of suite 0 or 1, or none.
    static CFrFeatureMasterEMem* getMaster(SuiteIDType suite);
    // The suite-preference questions of every regular sublevel: the level
    // of a device in its suite and its association state.
    static CSublevelAssignServicesIF& getAssignServices();
    void setLevelPreferences(CEMemSublevelToLevelMap* prefs) { mpPrefs = prefs; }
    // What an E-MEM feature does with its sublevel on IOC-ready: false when
    // the suite has no master or the sublevel is registered already.
    static bool registerSublevel(CEMemSublevel& sublevel, SuiteIDType suite);

    const std::string& getClassName() const override { return mClassName; }
    const std::string& getDisplayName() const override { return mDisplayName; }

    // ---- Levels
    bool areLevelsBuilt() const { return mLevelsBuilt; }
    using CEMemPortal::lookupLevel;
    // The level object of a level value, or none.
    CEMemLevel* getLevelObject(eEMemLevels level) const;
    // The level the suite preferences give a device, or none.
    CEMemLevel* getLevelForDevice(const CDeviceID& did) const;
    eSublevelAssociationState getAssociationState(const CDeviceID& did) const;
    bool isWritableFromPortal(CEMemLevel& level) override { return !level.isEDPMLevel(); }
    CEnableGrpParamBool* getLevelEnableParam(eEMemLevels level) const;

    // ---- Sublevels
    // A feature's sublevel joins the suite (once); once the levels exist it
    // joins the level its assignment gives. False for a sublevel already
    // registered.
    bool registerSublevelToSuite(CEMemSublevel* sublevel);
    // A portal sublevel: the master portal takes it, then the suite.
    bool registerSublevelToSuite(CPortalSublevelIF* sublevel);
    void unregisterSublevelFromSuite(CEMemSublevel* sublevel);
    CEMemSublevel* lookupSuiteSublevel(eEMemSublevelType type, unsigned short id);
    size_t getNumberOfSuiteSublevels();
    // Every sublevel takes its level again (resync: only its association).
    void updateSublevelToLevelAssignments(bool resync);
    CSublevelEnables* getSublevelEnables() const { return mpSublevelEnables.get(); }
    CMasterEMemEnables& getLevelEnables() const { return *mpLevelEnables; }
    size_t getNumberOfSublevelEnables() const { return mSublevelEnableParams.size(); }

    // ---- Panel sets and lists
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    bool setListInsert(CParamListBase* list, CpiSetList& msg) override;
    bool setListModify(CParamListBase* list, CpiSetList& msg) override;
    bool setListRemove(CParamListBase* list, CpiSetList& msg) override;
    bool setListClear(CParamListBase* list, CpiSetList& msg) override;
    void updateNameComments(CpiSetList& msg);
    void clearNameInfo(const CEMemRegisterID& first, const CEMemRegisterID& last);

    // ---- Panel events and register commands
    bool isEventEnjoyable(EIDType eid) override;
    // A panel's E-MEM event addressed to the master (the object map's
    // enjoyEvent comes here too).
    void enjoyPanelEvent(CpiEventData& event);
    void learnRegCmd(const CEMemRegisterID& reg, bool effDisOn, const CSecFrames& rate,
                     bool fromPanel, bool holdDown, bool last) override;
    eEMemCmdStatus recallRegCmd(const CEMemRegisterID& reg, bool sequence, bool effDis,
                                bool autoRun, CtrlSurfaceIndex surface, bool reverse) override;
    void putRegCmd(const CEMemRegisterID& reg) override;
    void getRegCmd(const CEMemRegisterID& reg, bool& flag) override;
    void clearWBCmd(eClearWorkBuffer mode, bool flag) override;
    void addLinkCmd(const CEMemRegisterID& reg, const CEMemRegisterID& next,
                    float delaySeconds) override;
    void removeLinkCmd(const CEMemRegisterID& reg) override;
    void clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                     bool internal) override;
    void clearRegSeqCmd(const CEMemRegisterID& first, const CEMemRegisterID& last) override;
    void lockRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                    eEMemRegLockCmd request) override;
    void runEffCmd(CtrlSurfaceIndex surface, bool flag) override;
    void cancelSeqCmd() override;
    void cancelEffDisCmd() override;
    void allstop() override;
    void setStatusMessage(const std::string& text, long seconds);
    // The external DPM portal's register translations of an eDPM level; a
    // range whose last is below its first wraps past 999.
    void clearEDPMMode300Regs(const CEMemRegisterID& first, const CEMemRegisterID& last,
                              eEMemLevels level);
    void clearEDPMMode300Regs(const CEMemRegisterID& reg, eEMemLevels level);
    void takeCmdMutex() { mpCmdMutex->lock(-1); }
    void releaseCmdMutex() { mpCmdMutex->unlock(); }
    void resetSeqMachine() { mSequencer.reset(); }

    // ---- Console test menu (MasterEMemConsole.cpp)
    bool featureTests(CMenuCallbacks* menu) override;
    // The command mutex and the wait event, each tried without waiting.
    void displaySemphores(CMenuCallbacks* menu);
    // The mutex states and the master portal's diagnostics, to the console.
    void debugDiagnosticsDump();
    void displayEMemLevelSelection(CMenuCallbacks* menu, bool withOptions);
    // The level a typed number 1 to 33 names; none for any other text.
    CEMemLevel* getEMemLevelSelection(const char* text);
    void debugLevels(CMenuCallbacks* menu);
    void debugLevelEnables(CMenuCallbacks* menu);
    void displayMasterLevelStates(CMenuCallbacks* menu, bool enabledOnly);
    void displayLevelStateMachineEvents(CMenuCallbacks* menu, char option);
    void displaySublevelEnableStates(CMenuCallbacks* menu);
    void displayPortals(CMenuCallbacks* menu);
    using CEMemPortal::displayPortals;

    // ---- Status, validity and groups
    void registerGroupOfLevels(CEMemGroupOfLevels& group) override;
    void unregisterGroupOfLevels(CEMemGroupOfLevels& group) override;
    size_t getNumberOfGroups() const;
    void recomputeLevelAssignments();
    void applyRecalledSublevelDefinitions(unsigned long portal, CEMemEnables& enables) override;
    void updateDelegation(eEMemLevels level, bool on);
    bool isDelegated(eEMemLevels level);
    bool isDelegated(eEMemSublevelType type, unsigned short id);
    void updateSublevelEnableStatus(eEMemSublevelType type, unsigned short id, bool on);
    void updateSublevelRecalledStatus(CEMemSublevel& sublevel, bool on);
    bool isEnabled(eEMemSublevelType type, unsigned short id) const;
    void joinLevelEnables(eLogicalMEId me);
    void splitLevelEnables(eLogicalMEId me);
    using CEMemPortal::joinLevelEnables;
    using CEMemPortal::splitLevelEnables;

    void updateStatus() override;
    void updateLockStatus() override;
    void updateMasterTimeline() override;
    void updateRunStatus(bool flag) override;
    using CEMemPortal::updateRunStatus;
    void getLevelsRunStatus(CEMemRunStatus& status, bool flag) override;
    void allowUpdateStatus(bool on) override { mUpdateAllowed = on; }
    bool isUpdateAllowed() const override { return mUpdateAllowed; }
    void recalculateEmptyRegisters() override;
    void accumulateEmptyBits(CEMemGroupLevelIF& level) override;
    void updateNextAvailableRegister() override;
    bool isEmpty() const override;
    bool isEmpty(const CEMemRegisterID& reg) const override;
    bool areAllEmpty(const CEMemRegisterID&) const { return true; }
    CEMemRegisterID findNextEmpty() const { return CEMemRegisterID(CEMemRegisterID::kUnspecified); }
    bool isRegLocked(const CEMemRegisterID& reg) const override;
    bool isRegLocked() const override { return CEMemGroupOfLevels::isRegLocked(); }
    bool isRegValid_EmptyOK(const CEMemRegisterID& reg, bool translate) const;
    bool isRegValid(const CEMemRegisterID& reg, bool translate) const;
    // The master's own empty flags (set: the register holds no master data).
    bool isMasterRegEmpty(const CEMemRegisterID& reg) const;

    // ---- Sequence helpers and fixed answers
    void doRecallRegOp() override { resetSeqMachine(); }
    bool isNextRegisterSpecified() const override;
    bool isDelayOn() const override;
    unsigned long getDelay() const override;
    bool isAutoRunOn() const override { return static_cast<bool>(mAutoRun); }
    void setAutoRun(bool on) override { mAutoRun = on; }
    unsigned long getPortalID() const override { return kMasterPortal; }
    int getMEid() const override { return -1; }
    int getEMemFileContext() const { return 0; }
    bool isInEMemFileContext(eEMemFileContext context) override { return context == 0; }
    bool isNVLoadOfEMemsDone() const override { return mDiskLoad.getVal() == 0; }
    // Null while no eDPM is handed over.
    CEMemGroupExternalPortalIF* getExternalEMemPortal() override {
        return mExternalPortal.isAssigned() ? &mExternalPortal : nullptr;
    }
    CExternalEMemPortal& getExternalPortal() { return mExternalPortal; }
    // Op actions 18 and 19, under the command mutex.
    void assignExternalEMemPortal(CMEGroup* group, CExternalLevelProxy* pri,
                                  CExternalLevelProxy* sec);
    void releaseExternalEMemPortal();
    bool isSMMonitorOn() const { return mSequencer.isMonitoringOn(); }
    CEMemSeqSM& getMasterSequencer() { return mSequencer; }

    // ---- Dirty marks
    void setRegDirty(const CEMemRegisterID& reg, bool dirty) override;
    void setEdpmRegDirty(const CEMemRegisterID& reg, bool dirty) override;
    // For the register saves: the flag stays until the save reports success.
    bool isRegDirtyForSave(const CEMemRegisterID& reg) const;
    void regSaveDone(const CEMemRegisterID& reg, bool succeeded);

    // ---- Parameters
    CParamBool& autoRecallParam() { return mAutoRecall; }
    CParamBool& autoRunParam() { return mAutoRun; }
    CParamState& diskLoadParam() { return mDiskLoad; }
    CParamBool& regDiffParam() { return mRegDiff; }
    CParamBool& independentRunParam() { return mIndependentRun; }
    CRegParamStateHdr& modeLearnedParam() { return mModeLearned; }
    CRegParamEMemRegister& nextRegisterParam() { return mNextRegister; }
    CRegSecFrames& seqDelayParam() { return mSeqDelay; }
    CRegParamBoolHdr& seqLearnedParam() { return mSeqLearned; }
    CRegParamBoolHdr& effDisLearnedParam() { return mEffDisLearned; }
    CRegSecFrames& effDisRateParam() { return mCurrEffDisRate; }
    CParamFloat& effDisRateDefaultParam() { return mEffDisRateDefault; }
    CEMemRegParamBool& regLockParam() { return mRegLock; }
    CSyncEvent& getWaitEvent() { return *mpWaitEvent; }

    // --- own register data (MasterEMemData.cpp) ---
    // The master's header values (sequence link and delay, lock, name and
    // comment, effects dissolve and rate, mode learned) and its level and
    // sublevel enables go with every register like any feature's values.
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    // A copy: the lock, dissolve and mode values, the enables, the name and
    // comment; never the sequence link, which belongs to the source.
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    // A timeline copy gave the level keyframes in a user register where it
    // held none: the register stores the level enabled, holds data and the
    // status follows.
    void timelineCopiedIn(eEMemLevels level, const CEMemRegisterID& reg);
    // The header values are neither undone nor cleared with the work buffer.
    void undoRegister(const CKfCellID&) {}
    void undoCWB() {}
    void clearWorkBuffer(eClearWorkBuffer) {}
    void learnRegisterEnables(CKfLearnSubOp& op) override;
    void recallRegisterEnables(const CKfCellID& cell) override;
    // After a recall has run on the levels: each M/E's enables follow its
    // split state again (only while AutoRecall is on).
    void postRecallRegisterEnables() override;
    void updateEnablesSplitJoinStatus(CEMemPortal* portal);
    void recallSublevelDefines(const CKfCellID& cell) override;
    bool isRegNameAssigned(const CEMemRegisterID& reg) const;
    // "E%03d" and the default comment for a learned register that has no
    // name yet; the working name and comment follow the current register.
    void learnDefaultRegNameComment(CKfLearnSubOp& op) override;
    // The stored dissolve duration of a register, in seconds and in fields.
    float getDissolveRateInSeconds(const CEMemRegisterID& reg) const override;
    unsigned long getDissolveRateInFields(const CEMemRegisterID& reg) const override;
    using CEMemPortal::getDissolveRateInFields;
    bool isEffectsDissolveOn(const CEMemRegisterID& reg) const override;
    void getEffDissolverateStr(std::string& text) const;

private:
    // The level the suite's sublevel of this type and instance sits on, or
    // none.
    eEMemLevels levelOfSublevel(eEMemSublevelType type, unsigned short id);

public:
    // --- end of own register data ---

    // --- frame messages (MasterEMemMsgs.cpp) ---
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The operation types the file operations manager sends about register
    // files.
    static bool isFileOpType(int type);
    // The custom operation type's op actions; one the master does not know
    // is answered kIOCFail and leaves the message untouched.
    eIOCReturnType processOpAction(CFrameMsg& msg);

    // The level data other subsystems give the master (op actions 3 and
    // 4). Levels 0 to 3 read their M/E's record while it is valid; every
    // level reads the suite's while that is; otherwise the default (register
    // 1023, values 0 and 1), which is never valid.
    EMem::LevelData getLevelData(eEMemLevels level) const;
    // False, keeping the stored data, for a register beyond 1003.
    bool setLevelData(const CMasterEMemFrameTier::LevelData& data);
    bool isLevelDataRegister(uint32_t reg) const;
    // False for an M/E outside 0 to 4.
    bool setMELevelData(const CMasterEMemFrameTier::MELevelData& data);
    // Loading a register-file context makes the records invalid again.
    void invalidateLevelData();

    // Define E-MEM: a define map's change of a sublevel's include flag. The
    // sublevel leaves the definitions of the level that holds it for the
    // register (unless it is included in that same level), its enable goes
    // on with its level, and the levels within the scope apply their
    // definitions. False for a device that is no define E-MEM device.
    bool changeSublevelDefinition(const CDeviceID& defDID, bool included,
                                  const CEMemRegisterID& reg, eEMemPortals scope);
    bool changeSublevelDefinition(eEMemLevels level, eEMemSublevelType type, unsigned short id,
                                  bool included, const CEMemRegisterID& reg, eEMemPortals scope);
    void applySublevelDefinitions(eEMemPortals scope);
    // Where the levels' define maps send their changes: op action 15 to
    // this master through the suite's agent (straight here when the suite
    // has none).
    CSublevelDefinitionIF& getDefinitionTarget();

private:
    class CDefinitionTarget;
    struct CDefinitionTargetDeleter {
        void operator()(CDefinitionTarget* target) const;
    };
    static CDefinitionTarget* newDefinitionTarget(CFrFeatureMasterEMem& master);
    static EMem::LevelData defaultLevelData();

    std::unique_ptr<CDefinitionTarget, CDefinitionTargetDeleter> mpDefinitionTarget{
        newDefinitionTarget(*this)};
    mutable CSyncMutex mLevelDataLock{false, nullptr};
    const EMem::LevelData mDefaultLevelData = defaultLevelData();
    EMem::LevelData mSuiteLevelData = defaultLevelData();
    EMem::LevelData mMELevelData[5] = {defaultLevelData(), defaultLevelData(), defaultLevelData(),
                                       defaultLevelData(), defaultLevelData()};

public:
    // --- end of frame messages ---

    // --- register files (MasterEMemFiles.cpp) ---
    // A register holds data when a sublevel of the portal or one the
    // suite's levels hold has a timeline in it.
    bool anySublevelHasATimeline(const CEMemRegisterID& reg);
    // The master's section of a register file ("MasterEmemLevel", tagged
    // with its device ID, see MasterEMemFiles.h for the section operators):
    // the level and sublevel enables, the master's register header values
    // and then, through the suite, the sublevels' and the levels' sections.
    // In the external DPM's files (context 2) the eDPM enables stand in for
    // the header values. Both run on the file operations task.
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doEMemSaveContext(XMLNode& node, eEMemFileContext context);
    // False only when memory is short: then nothing is loaded.
    bool doEMemLoadContext(XMLNode& node, eEMemFileContext context);
    void doEMemSaveMasterEnables(XMLNode& node);
    void doEMemLoadMasterEnables(XMLNode& node);
    void doEMemSaveMasterEMemData(XMLNode& node);
    void doEMemLoadMasterEMemData(XMLNode& node, const CEMemRegisterID& reg);
    // Each answers the number of enables written or read.
    int doEMemSaveEdpmEnables(XMLNode& node, const CEMemRegisterID& reg);
    int doEMemLoadEdpmEnables(XMLNode& node, const CEMemRegisterID& reg);
    bool doEMemLoadLevels(XMLNode& node, eEMemFileContext context);
    // The master's own feature file (not a register file), in the suite
    // profile's settings: the level names, as the list "EmemLevelNamesList".
    virtual void doSave(XMLNode& node);
    virtual void doLoad(XMLNode& node);
    // The sublevels' sections: those of the suite registry's list, then
    // those of the sublevels that joined the suite through the master.
    void saveSublevelsEMemRegToStream(XMLNode& node, eEMemFileContext& context,
                                      CSyncMutex* m) override;
    bool loadSublevelsEMemRegFromStream(XMLNode& node, eEMemFileContext context,
                                        uint32_t did) override;
    void clearSublevelsForEMemLoad(eEMemFileContext context, const CEMemRegisterID& reg,
                                   CSyncMutex* m) override;
    void clearSublevelsForEMemLoad(eEMemFileContext context, const CEMemRegisterID& reg,
                                   CSyncMutex* m, const std::set<uint32_t>& loaded);
    // The register a load of the context (0 or 2) is reading, else 1023.
    bool isEMemRegLoading(const CEMemRegisterID& reg, eEMemFileContext context) const override;
    CEMemRegisterID getLoadingRegister(eEMemFileContext context) const;
    // The file operations manager's operation types (register files, dirty
    // tests, clears, emptiness).
    eIOCReturnType processFileOpMsg(CFrameMsg& msg);
    // Whether the suite holds the external DPM.
    bool isEDPMAcquired() const;

private:
    eIOCReturnType answerNVSave(CFrameMsg& msg);
    eIOCReturnType answerEdpmSave(CFrameMsg& msg);
    eIOCReturnType answerLoad(CFrameMsg& msg, eEMemFileContext context);
    void updateNamesListAfterLoad(const CEMemRegisterID& reg);
    using SuiteSublevelVisit = std::function<bool(CEMemSublevel&, CEMemFeatureSubLevelOps&)>;
    void walkSuiteSublevelSections(const SuiteSublevelVisit& visit);
    std::atomic<uint32_t> mLoadingReg{CEMemRegisterID::kUnspecified};
    std::atomic<uint32_t> mLoadingEdpmReg{CEMemRegisterID::kUnspecified};

public:
    // --- end of register files ---

    // --- timeline editing (MasterEMemTimeline.cpp) ---
    // The master timeline's edits (its own and those of the M/Es' local
    // E-MEMs) ask the master through CTimelineEditMasterIF: the lock, load,
    // sequencer and status answers above, and the run state here.
    bool isEffectRunning() const override;
    // --- end of timeline editing ---

    // ---- What the group, the portal and the levels ask of the master
    CSyncMutex& getCmdMutex() override { return *mpCmdMutex; }
    CEMemGroupLevelIF* lookup(eEMemLevels level) override { return CEMemPortal::lookup(level); }
    bool getLookupVersion(const void*& source, uint64_t& changes) override;
    bool getRunRecordsVersion(uint64_t pass, uint64_t& sum) override;
    CEMemGroupLevelIF* lookupLocalLevel(eEMemLevels level) override {
        return CEMemPortal::lookupLocalLevel(level);
    }
    // The sublevel pass of a group command: the engine's sublevels, then
    // the sublevels each level the enables take holds.
    int iterateEnabledSublevels(CEMemEnables& enables) override;
    int iterateDelegatedSublevels(CEMemEnables& enables) override;
    using CEMemLevelMasterIF::iterateEnabledSublevels;
    // The suite registry's sublevels, then the ones the master keeps itself.
    void updateDefineEMemSublevelStatus() override;
    void rebuildSublevelDefinableList() override { CEMemPortal::rebuildSublevelDefinableList(); }
    bool isDominantField(unsigned short n) const override;
    void forceFileLoad(eFileTypes type, SuiteIDType suite, long reg) override;
    // No 300 mode here: no level takes part in it.
    bool isLevelEnabledFor300Mode(eEMemLevels, bool) override { return false; }
    CEMemRegisterID get300ModeRegNumber(eEMemLevels level) override {
        return mExternalPortal.translateRegNumber(level);
    }
    CEMemRegisterID get300ModeRegNumber(eEMemLevels, const CEMemRegisterID& reg) override {
        return reg;
    }
    CParamBool* getSublevelEnablePtr(eEMemSublevelType type, unsigned short id) override;
    void updateSublevelEnable(eEMemSublevelType type, unsigned short id, bool on) override;
    bool isLevelEnabled(eEMemLevels level) override;
    void updateLevelEnabled(eEMemLevels level, bool on) override;
    void setSuitePrefNVDirty() override;
    void updateEnabled(eEMemLevels level, const CEMemRegisterID& reg, bool on) override {
        mpLevelEnables->updateEnabled(level, reg, on);
    }
    // No external DPM register files yet: nothing to load.
    void forceEdpmFileLoad(const CEMemRegisterID&) override {}
    void setStatusMessage(const CDeviceID& sender, const std::string& text, long code) override;

    // --- per-field operation (MasterEMemField.cpp) ---
    // The field-rate task's E-MEM step for this suite; it never waits for
    // the command mutex. startFieldOperation() gives every level the master
    // as its tick master (the first field does it when nobody did before);
    // the recall thread runs from construction on. stopFieldOperation(),
    // first thing in the destructor, ends the recall thread and takes the
    // tick master back. Both may be called again; a second call does
    // nothing.
    void doEMemOperation();
    void startFieldOperation();
    void stopFieldOperation();
    // E-MEM operations run so far.
    unsigned long getEMemFieldCount() const override { return mEMemFieldCount.load(); }
    // Level sublevel passes the field skipped because a command thread held
    // the level's sublevels mutex; the console hears of the first field of
    // each such stretch.
    unsigned long getBusySublevelPasses() const { return mBusySublevelPasses.load(); }
    // How often a status pass read every level's run record (field task).
    uint64_t getRunRecordsWalks() const { return mRunRecordsWalks; }
    // How often the field walked the portals' lever arms (field task); tests
    // turn the kept walk off to walk every field.
    uint64_t getLeverArmWalks() const { return mLeverArmWalks; }
    static void setKeepingLeverArmWalks(bool on) { sKeepLeverArmWalks.store(on); }
    // Fields whose levels all stood quiet from the last walk of them, so no
    // level was visited (field task); off, every field walks the levels.
    uint64_t getQuietLevelFields() const { return mQuietLevelFields; }
    static void setKeepingQuietLevels(bool on) { sKeepQuietLevels.store(on); }
    // Field run-status passes left out because the last one stood over the
    // same inputs (field task); off, every pass runs.
    uint64_t getRunStatusPassesKept() const { return mRunStatusPassesKept; }
    static void setKeepingRunStatusPasses(bool on) { sKeepRunStatusPasses.store(on); }

    // Start synchronisation: every level of a command starts in the field
    // whose operation first finds the command's start ID submitted.
    unsigned long getStartID() override;
    // A refused ID (queue full) is reported and released with the next
    // field's drain, so its levels still start together and its wait ends.
    void submitStartIDReady(unsigned long id) override;
    bool areAllLevelsReady(unsigned long id) const;
    unsigned long getRefusedStartIDs() const { return mRefusedStartIDs.load(); }
    CStartIDList& getStartIDList() { return *mpStartIDList; }

    // Resets the wait event, releases one hold of the command mutex when
    // this thread has one, waits at most ms for the end of a field's E-MEM
    // operation and takes the mutex back. While it waits, the suite's other
    // commands (panel events, the recall thread) may run between this
    // command's steps. waitForFieldEnd answers whether the field ended in
    // time.
    void waitForSync(long ms) override { waitForFieldEnd(ms); }
    bool waitForFieldEnd(long ms);

    // Sequences run on the levels; the master recalls the next register on
    // the recall thread when a level signals the end of a linked effect.
    void prepNextRegister() override;
    void signalRecallReg();
    void recallNextSequenceReg();
    CRecallThread& getRecallThread() { return *mpRecallThread; }
    CEMemLevelTickMasterIF& getTickMaster() { return mTickMaster; }
    // A level just enabled brings its register (an external DPM level
    // does not).
    void changeRegister(eEMemLevels level);
    void changeRegister(const CEMemRegisterID&) {}

    // Level wiring (MasterEMemWire.cpp). A level finds the suite's
    // sublevels and their per-register enables here, and its copy/swap
    // documents their sections and the register names.
    using CEMemPortal::lookupSublevel;
    CEMemSublevel* lookupSublevel(eEMemSublevelType type, unsigned short id) override;
    CEnableSublevelParamBool* getSublevelEnableParam(eEMemSublevelType type,
                                                     unsigned short id) override;
    // Every level takes the master's register-file side; the eDPM levels
    // one without a naming portal while no external DPM portal exists.
    void giveLevelsFilesIF();
    // The internal clear's step for the sublevels no level holds: the
    // switcher registry's and the suite's own.
    void clearSublevelsWithoutLevelAssignment(const CEMemRegisterID& first,
                                              const CEMemRegisterID& last);

private:
    class CFieldTickMaster : public CEMemLevelTickMasterIF {
    public:
        explicit CFieldTickMaster(CFrFeatureMasterEMem& m) : mMaster(m) {}
        int getDiskLoadState() override { return mMaster.mDiskLoad.getVal(); }
        bool areAllLevelsReady(unsigned long id) override { return mMaster.areAllLevelsReady(id); }
        void signalRecallReg(CEMemLevel&) override { mMaster.signalRecallReg(); }
        bool isDominantField(unsigned short n) override { return mMaster.isDominantField(n); }

    private:
        CFrFeatureMasterEMem& mMaster;
    };
    class CRecallOwner : public CRecallThreadOwnerIF {
    public:
        explicit CRecallOwner(CFrFeatureMasterEMem& m) : mMaster(m) {}
        void recallNextSequenceReg() override { mMaster.recallNextSequenceReg(); }

    private:
        CFrFeatureMasterEMem& mMaster;
    };
    // The register-file side a level sees; every call comes with the
    // command mutex held.
    class CLevelFiles : public CEMemLevelFilesIF {
    public:
        CLevelFiles(CFrFeatureMasterEMem& m, bool edpm) : mMaster(m), mEdpm(edpm) {}
        CEMemFeatureSubLevelOps* getSublevelSection(CEMemSublevel& s) override;
        bool hasNamingPortal() override;
        bool anySublevelHasATimeline(const CEMemRegisterID& reg) override;
        void learnDefaultRegNameComment(CKfLearnSubOp& op) override;
        void clearNameInfo(const CEMemRegisterID& first, const CEMemRegisterID& last) override;
        void timelineCopiedIn(int levelID, const CEMemRegisterID& reg) override;

    private:
        CFrFeatureMasterEMem& mMaster;
        bool mEdpm;
    };
    static CRecallThread* startRecallThread(CRecallThreadOwnerIF& owner, SuiteIDType suite);
    void giveLevelsTickMaster(CEMemLevelTickMasterIF* master);

    std::unique_ptr<CStartIDList> mpStartIDList{
        new CStartIDList(masterDeviceID(), getFeatureSuiteID())};
    CFieldTickMaster mTickMaster{*this};
    CRecallOwner mRecallOwner{*this};
    std::unique_ptr<CRecallThread> mpRecallThread{
        startRecallThread(mRecallOwner, getFeatureSuiteID())};
    // The newest refused start ID, and the one the field task has released.
    std::atomic<unsigned long> mRefusedUpTo{0};
    unsigned long mReleasedUpTo = 0;
    std::atomic<unsigned long> mRefusedStartIDs{0};
    std::atomic<unsigned long> mEMemFieldCount{0};
    std::atomic<bool> mTickMasterGiven{false};
    // The pass the registry's levels were last read in, and their counts' sum.
    uint64_t mRunRecordsPass = 0;
    uint64_t mRunRecordsSum = 0;
    // What the last walk of the levels saw: while the levels' input count,
    // the registry and its level list stand, the sum stands too.
    bool mRunRecordsWalked = false;
    uint32_t mRunRecordsInputs = 0;
    const void* mRunRecordsRegistry = nullptr;
    uint64_t mRunRecordsLevels = 0;
    uint64_t mRunRecordsWalks = 0;
    // The lever arms' move count the last walk started from.
    bool mLeverArmsWalked = false;
    uint32_t mLeverArmMoves = 0;
    uint64_t mLeverArmWalks = 0;
    static inline std::atomic<bool> sKeepLeverArmWalks{true};
    // The last walk of the levels found every one standing quiet: while the
    // quiet-break and run-input counts and the level list stand, each would
    // stand quiet again, and its tick, sublevel pass and Post do nothing.
    bool mLevelsQuiet = false;
    uint32_t mLevelsQuietBreaks = 0;
    uint32_t mLevelsQuietInputs = 0;
    const void* mLevelsQuietRegistry = nullptr;
    uint64_t mLevelsQuietList = 0;
    uint64_t mQuietLevelFields = 0;
    static inline std::atomic<bool> sKeepQuietLevels{true};
    // What a field run-status pass reads that can move what it shows: the
    // group fields' stores, the levels' run inputs, the enables, the level
    // list, the master's register and sequencer, whether it follows a run,
    // the portals' cursors.
    struct SRunStatusKey {
        uint32_t groups = 0, levels = 0, enables = 0;
        uint64_t list = 0;
        const void* registry = nullptr;
        uint32_t reg = 0, cursors = 0;
        bool sequence = false, dissolve = false, effect = false, follow = false;
        bool operator==(const SRunStatusKey&) const = default;
    };
    SRunStatusKey runStatusKey(bool follow) const;
    bool mRunStatusStood = false;
    SRunStatusKey mRunStatusKey;
    uint64_t mRunStatusPassesKept = 0;
    static inline std::atomic<bool> sKeepRunStatusPasses{true};
    std::atomic<unsigned long> mBusySublevelPasses{0};
    CLevelFiles mLevelFiles{*this, false};
    CLevelFiles mEdpmLevelFiles{*this, true};
    // Per level, whether the last field found its sublevels busy (field
    // task only).
    bool mSublevelsBusy[kLevels] = {};

public:
    // --- end of per-field operation ---

protected:
    void handlePanelEvent(CpiEventData& event) override { enjoyPanelEvent(event); }

private:
    friend class CMasterEMemEnablesLink;

    void createLevels();
    void createLevelEnable(eEMemLevels level);
    void createSubLevelEnables(eEMemSublevelType type, unsigned short first, unsigned short count,
                               CSublevelEnables* enables, const char* name);
    void createAllSubLevelEnables();
    void fillNamesList();
    void registerParams();
    void unregisterParams();
    void joinLevel(CEMemSublevel* s);
    // The names-list pointers that still point at an item of the list; a
    // panel may have removed items.
    void refreshNameItems();
    short panelSet(CPISetData& msg, short (CAppObj::*set)(CPISetData&));
    void commandBefore();
    void commandAfter(bool full);
    void setPanelStatus(short status);
    bool mLevelsBuilt = false;

    // Members in the order the master keeps them.
    std::atomic<bool> mUpdateAllowed{true};
    CParamBool mAutoRecall;
    CEmptyBits mMasterEmpty;
    CRegParamStateHdr mModeLearned;
    CRegParamEMemRegister mNextRegister;
    CRegSecFrames mSeqDelay;
    CRegParamBoolHdr mSeqLearned;
    CRegParamBoolHdr mEffDisLearned;
    CRegSecFrames mCurrEffDisRate;
    CParamFloat mEffDisRateDefault;
    CEMemRegParamBool mRegLock;
    CParamState mDiskLoad;
    CParamBool mIndependentRun;
    CParamBool mRegDiff;
    CParamBool mAutoRun;
    std::unique_ptr<CSyncMutex> mpCmdMutex;
    std::unique_ptr<CSyncEvent> mpWaitEvent;
    mutable CSyncMutex mGroupsLock{false, nullptr};
    std::vector<CEMemGroupOfLevels*> mGroups;
    CEMemSeqSM mSequencer;
    std::unique_ptr<CSublevelEnables> mpSublevelEnables;

    ObjMap* mpMap;
    CSuiteProfile* mpProfile;
    CConfigNotice<XMLNode&>::CSubscription mProfileSave;
    CConfigNotice<XMLNode&>::CSubscription mProfileLoad;
    CEMemSublevelToLevelMap* mpPrefs;
    std::vector<std::unique_ptr<CEnableGrpParamBool> > mLevelEnableParams;
    std::vector<std::unique_ptr<CEnableSublevelParamBool> > mSublevelEnableParams;
    std::vector<CDeviceID> mSublevelEnableDids;
    std::vector<CEMemSublevel*> mSuiteSublevels;
    // What a level's sublevels read as their enable (the levels ask for a
    // plain boolean).
    std::map<std::pair<int, unsigned short>, std::unique_ptr<CParamBool> > mSublevelFlags;
    CExternalEMemPortal mExternalPortal{getFeatureSuiteID()};
};
