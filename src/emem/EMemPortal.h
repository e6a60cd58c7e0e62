// An E-MEM portal: one view of a suite's effects memory (the suite's master
// E-MEM, or the local E-MEM of one M/E). To the group of levels it adds the
// master timeline the panels see, the effect lever arms, the stop, reverse
// and only-assigned parameters, the register names and comments, two sets
// of register dirty flags (own files and eDPM files), and the engine that
// holds its sub-portals, sublevels and local levels. It ticks every level
// of its suite once per field and pauses the effect at a keyframe.
//
// The portal owns no level: the suite registry holds them (the master makes
// them). It reaches them by number; a level number the suite does not have
// is refused (null), never replaced by another level.
//
// The static mappings and the cursor state the timelines read live here
// too, so the timelines need only this header.
#pragma once

#include <atomic>
#include <bitset>
#include <map>
#include <memory>
#include <string>

#include "api/cpi/CPIDParamTypes.h"
#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/ParamTypes.h"
#include "emem/EMemEngine.h"
#include "emem/EMemGroupOfLevels.h"
#include "emem/EMemLevelKfEdits.h"
#include "emem/EMemLevelStateIF.h"
#include "emem/EMemRegDirtyBits.h"
#include "emem/EffectLeverArm.h"
#include "emem/Enums_fwd.h"
#include "emem/SuiteCounts.h"
#include "emem/Timeline.h"
#include "emem/TimelineEditPortalIF.h"
#include "fileops/xml/Enums_fwd.h"
#include "ids/IdTypes.h"
#include "panellink/Enums_fwd.h"

class CDebugEventHistory;
class CEMemLevel;
class CFrFeatureMasterEMem;
class CKfCopyKfOpBase;
class CKfPendingKf;
class CListItemEMEMNames;
class CpiSetList;

// What a portal asks of its suite's master E-MEM beyond what a group of
// levels asks. The master E-MEM implements it (it is itself the master
// portal); a local portal gets its suite's master.
class CEMemPortalMasterIF : public CEMemGroupMasterIF {
public:
    ~CEMemPortalMasterIF() override = default;

    // The master's status updates; a register command stops them and lets
    // them run again afterwards.
    virtual void allowUpdateStatus(bool on) = 0;
    virtual bool isUpdateAllowed() const = 0;
    // The external DPM portal; null while none is assigned.
    virtual CEMemGroupExternalPortalIF* getExternalEMemPortal() = 0;
    // The agent's answers: whether field n is the dominant one, and an
    // immediate load of one register file.
    virtual bool isDominantField(unsigned short n) const = 0;
    virtual void forceFileLoad(eFileTypes type, SuiteIDType suite, long reg) = 0;
    // Field operations run so far; a master that runs none answers 0.
    virtual unsigned long getEMemFieldCount() const { return 0; }
};

class CEMemPortal : public CEMemGroupOfLevels, public CEMemLevelStateIF, public CTimelinePortalIF {
public:
    static constexpr unsigned long kNoPortal = 0;
    static constexpr unsigned long kMasterPortal = 6;
    static constexpr unsigned long kEDPMPortal = 7;
    static constexpr int kNoLevel = 33;
    static constexpr int kLevels = 33;
    static constexpr unsigned long kNameItems = 1004;

    static const std::string mNameDefault;
    static const std::string mCommentDefault;

    // Levels 0 and 25 portal 1 ... 4 and 29 portal 5, 5 and 30 portal 7,
    // 33 none, any other the master's portal.
    static unsigned long EMemLeveltoPortalID(eEMemLevels level);
    // M/E 0 to 4 portals 1 to 5, M/E 10 portal 7, any other none.
    static unsigned long MEtoPortalID(eLogicalMEId me);
    static const char* getCStr(eEMemPortals portal);
    static const char* getCStr(eLogicalMEId me);

    // master may be null (a portal without a master does nothing that
    // needs it). portal 0 takes the portal of the device ID's logical M/E.
    CEMemPortal(CEMemPortalMasterIF* master, CEMemEnables& enables, CDeviceID did,
                SuiteIDType suite, ObjMap* map, CCPIDMgrIF& cpidMgr, eEMemPortals portal);
    ~CEMemPortal() override;
    CEMemPortal(const CEMemPortal&) = delete;
    CEMemPortal& operator=(const CEMemPortal&) = delete;

    // ---- Identity (the derived class answers the abstract ones)
    unsigned long getPortalID() const override = 0;
    virtual int getMEid() const = 0;
    virtual eEMemLevels getPrimaryLevelID() const;
    virtual eEMemLevels getSecondaryLevelID() const;
    bool isMasterPortal() const { return getPortalID() == kMasterPortal; }
    bool isEDPM() const { return getPortalID() == kEDPMPortal; }
    bool isExternalPortal() const override { return isEDPM(); }
    virtual bool isMESplit() const { return false; }
    virtual void joinLevelEnables() {}
    virtual void splitLevelEnables() {}
    const std::string& getClassName() const override;
    CEMemPortalMasterIF* getPortalMaster() const { return mpPortalMaster; }
    SuiteIDType getSuiteID() const;
    CEMemEngine* getEngine() const { return mpEngine.get(); }
    CMasterTimeline& getMasterTimeline() { return mMasterTimeline; }
    const CMasterTimeline& getMasterTimeline() const { return mMasterTimeline; }
    // The portal as its master's engine sees a sub-portal.
    CEMemEngineSubPortalIF& asSubPortal() { return mSubPortal; }
    // The portal as its levels' keyframe edits ask it: pause at the master
    // timeline's keyframe and stop at the next keyframe.
    CEMemLevelKfPortalIF& asLevelKfPortal() { return mLevelKfPortal; }
    // Null without a master and for the eDPM portal itself, else the
    // master's external DPM portal (null while none is assigned).
    virtual CEMemGroupExternalPortalIF* getExternalEMemPortal();

    // ---- Cursor state the timelines read: the master timeline's
    bool isTimeCursorActive() const { return mMasterTimeline.isTimeCursorActive(); }
    void setTimeCursorActive(bool on) {
        mMasterTimeline.getActiveCursor() = on ? kKfTimeCursorActive : kKfEditCursorActive;
    }
    float getEditCursor() const { return mMasterTimeline.getEditCursor().getTime(); }
    void setEditCursor(float seconds) { mMasterTimeline.setEditCursor(CEMemSnapTime(seconds)); }

    // ---- Register commands (the group's, with the timeline kept in step)
    void learnRegCmd(const CEMemRegisterID& reg, bool effDisOn, const CSecFrames& dissolveRate,
                     bool from, bool holdDown, bool last) override;
    eEMemCmdStatus recallRegCmd(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                bool autoRun, CtrlSurfaceIndex surface, bool reverse) override;
    void putRegCmd(const CEMemRegisterID& dest) override;
    void getRegCmd(const CEMemRegisterID& src, bool& isMaster) override;
    void clearWBCmd(eClearWorkBuffer mode, bool flag) override;
    void restoreWBCmd() override;
    void runEffCmd(CtrlSurfaceIndex surface, bool flag) override;
    void rewindEffCmd(bool flag) override;
    void cancelRunCmd() override;
    void cancelEffDisCmd() override;
    void allstop() override;
    void localRewindEffCmd(bool reverse, CEMemGroupExternalPortalIF* external) override;
    void localCancelRunCmd(CEMemGroupExternalPortalIF* external);
    void localCancelEffDisCmd(CEMemGroupExternalPortalIF* external);
    void localAllstop(CEMemGroupExternalPortalIF* external);
    // Repeats the master's 16 ms wait until every enabled level reports the
    // command complete.
    void waitForFieldTask(const char* command);

    // ---- Keyframe edits on the delegated levels (0 or -1)
    int addKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause, float shift,
              float duration);
    int modifyKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause, bool partKf,
                 bool kfDurChanged, float kfDur, bool modAll, bool modAbs, float modAllDur);
    void modifyHeader(const CEMemRegisterID& reg, eClientType client, bool effDisOn, bool setRate,
                      float dissolveSeconds);
    int doClipboardOp(CKfCopyKfOpBase& op, CEMemSnapTime time, float a, float b,
                      const std::map<float, CKfPendingKf*>& pending, bool flag);
    void moveKeyframes(CEMemSnapTime time, float duration);
    void deleteKf(const CEMemRegisterID& reg, CEMemSnapTime time, float duration);
    void deleteAllKfs(const CEMemRegisterID& reg);
    // A keyframe edit's start ID waits until the event's status passes are
    // done, so none of them holds a level out of its start field.
    void submitHeldEditStartID();
    void setStartTime(CEMemSnapTime time, bool flag);
    virtual void setNaturalDuration();
    virtual void setForcedDuration(float duration);
    virtual void updateMasterTimeline();
    virtual bool isWritableFromPortal(CEMemLevel&) { return true; }
    // The arguments of the last keyframe modify, for the timing display.
    struct sModifyKfArgs {
        CEMemRegisterID mReg{CEMemRegisterID::kUnspecified};
        float mTime = 0.0f;
        int mPause = 0;
        bool mPartKf = false;
        bool mKfDurChanged = false;
        float mKfDur = 0.0f;
        bool mModAll = false;
        bool mModAbs = false;
        float mModAllDur = 0.0f;
    };
    const sModifyKfArgs& getLastModifyKfArgs() const { return mLastModifyKf; }

    // --- timeline editing (EMemPortalTimeline.cpp) ---
    // The keyframe edits above as the master timeline's editing events ask
    // them.
    CTimelineEditPortalIF& getTimelineEditPortal() { return mTimelineEdit; }
    // A timeline editing event (107 to 114), with the command mutex held:
    // the master timeline takes it when the current register is an E-MEM
    // register. False when it did not take it.
    bool enjoyTimelineEvent(CpiEventData& event, eEMemCmdStatus& status);

private:
    class CTimelineEdit : public CTimelineEditPortalIF {
    public:
        explicit CTimelineEdit(CEMemPortal& p) : mPortal(p) {}
        CEMemRegisterID getRegNum() const override;
        long addKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause, float shift,
                   float duration) override;
        long modifyKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause,
                      bool partial, bool applyDuration, float duration, bool all, bool absolute,
                      float pendingDuration) override;
        void modifyHeader(const CEMemRegisterID& reg, eClientType client, bool on, bool present,
                          float rate) override;
        void deleteKf(const CEMemRegisterID& reg, CEMemSnapTime time, float shift) override;
        void moveKeyframes(CEMemSnapTime time, float offset) override;
        void setStartTime(CEMemSnapTime time, bool relative) override;
        void setNaturalDuration() override;
        void setForcedDuration(float seconds) override;
        long doClipboardOp(CKfCopyKfOpBase& op, CEMemSnapTime time, float offset, float spare,
                           const std::map<float, CKfPendingKf*>& pending,
                           bool constantDuration) override;
        void setRegDirtyForTimelineEdit(const CEMemRegisterID& reg) override;

    private:
        CEMemPortal& mPortal;
    };
    CTimelineEdit mTimelineEdit{*this};

public:
    // --- end of timeline editing ---

    // ---- Per-field work (field-rate task)
    // True when an enabled level paused its effect at a keyframe; out is
    // set when any level set its out flag.
    bool doLevelsFieldRateTick(bool& out);
    void doTickPost();
    void pauseEffect();
    virtual void computeTimeCursorFromLeverArms(SuiteIDType suite);
    void setAllTimeCursors(CEMemSnapTime t, bool update) override;
    void refreshTimeCursor();

    // ---- Levels
    // The suite registry's level, or null.
    CEMemMapLevelIF* lookupLevel(eEMemLevels level) const;
    // The same level as a group's level, or null: an unknown level is
    // refused, never replaced by level 0.
    virtual CEMemGroupLevelIF* lookup(eEMemLevels level);
    // The engine's own level, or null.
    virtual CEMemGroupLevelIF* lookupLocalLevel(eEMemLevels level);
    // The engine's local levels in ascending number that the enables
    // switch on (and, for the delegated walk, that are delegated).
    CEMemLevel* getInitialEnabledLevel(CEMemEnables& enables, int& cursor);
    CEMemLevel* getNextEnabledLevel(CEMemEnables& enables, int& cursor);
    CEMemLevel* getInitialDelegatedLevel(CEMemEnables& enables, int& cursor);
    CEMemLevel* getNextDelegatedLevel(CEMemEnables& enables, int& cursor);
    void levelEnableDisable(eEMemLevels level, CEMemEnables& enables, bool on);
    void unassignAllSublevels();

    // ---- Engine and registry forwards
    CPortalSublevelIF* lookupSublevel(uint32_t did);
    CPortalSublevelIF* lookupSublevel(eEMemSublevelType type, unsigned short id);
    bool assignSublevelToPortal(CPortalSublevelIF* s, CSyncMutex* m);
    bool assignSublevelToSuite(uint32_t did, CSyncMutex* m);
    bool releaseSublevelFromSuite(uint32_t did, CSyncMutex* m);
    void assignMasterEMemResources(CSublevelEnables* enables);
    bool assignLocalEMemPortal(eEMemPortals portal);
    bool releaseLocalEMemPortal(eEMemPortals portal);
    bool registerLocalEMem(eEMemPortals portal) { return assignLocalEMemPortal(portal); }
    CEMemEngineSubPortalIF* getSubPortal(eEMemPortals portal);
    // The portal behind a sub-portal of an engine, or null.
    static CEMemPortal* portalOf(CEMemEngineSubPortalIF* sub);
    void iterateSublevels();
    virtual int iterateEnabledSublevels(CEMemEnables& enables);
    virtual int iterateDelegatedSublevels(CEMemEnables& enables);
    virtual int iterateEnabledProxiedSublevels(eEMemLevels level, eEMemLevels proxy);
    virtual void saveSublevelsEMemRegToStream(XMLNode& node, eEMemFileContext& context,
                                              CSyncMutex* m);
    virtual bool loadSublevelsEMemRegFromStream(XMLNode& node, eEMemFileContext context,
                                                uint32_t did);
    virtual void clearSublevelsForEMemLoad(eEMemFileContext context, const CEMemRegisterID& reg,
                                           CSyncMutex* m);
    void resyncSublevelAssocStatusFromEMemPrefs();
    void pauseLevels(CEMemSnapTime& time);
    bool addLevel(CEMemMapLevelIF* level);
    bool releaseLevel(eEMemLevels level);
    void removeAllLevels();
    CEMemRegisterID recallNextSequenceReg();
    void setLevelsSMMonitor(bool on);
    bool hasATimeline(const CEMemRegisterID& reg);
    bool anySublevelHasATimeline(const CEMemRegisterID& reg);
    void doEMemSaveLevels(XMLNode& node, eEMemFileContext context, CSyncMutex* m);
    void doEMemLoadLevels(XMLNode& node, eEMemFileContext context, CSyncMutex* m);
    void doSaveLevelNames(XMLNode& node);
    void doLoadLevelNames(XMLNode& node);
    void saveSuitePrefs(XMLNode& node);
    void loadSuitePrefs(XMLNode& node);
    virtual void rebuildSublevelDefinableList();
    virtual void updateDefineEMemSublevelStatus();
    void updateSublevelToLevelAssignments();
    // A local portal registers with (and releases from) its suite's master
    // portal; the master portal does nothing.
    void registerPortal();
    void releasePortal();

    // ---- Sublevel passes of the commands
    int executeEnabledSublevelsEMemCmds(CEMemEnables& enables) override;
    int executeDelegatedSublevelsEMemCmds(CEMemEnables& enables) override;

    // ---- The portal's own register values
    void interpolate(CInterpParams& params);
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void undoCWB() {}
    void clearWorkBuffer(eClearWorkBuffer) {}
    void recallRegisterEnables(const CKfCellID&) override {}
    virtual void learnRegisterSublevelEnables(CKfLearnSubOp& op);
    virtual void recallRegisterSublevelEnables(const CKfCellID& cell);
    virtual void learnRegisterEnables(CKfLearnSubOp&) {}
    void forceLoad(unsigned long index) override;
    bool isTimelineEmpty() const override { return CEMemGroupOfLevels::isTimelineEmpty(); }

    // ---- Status
    virtual void allowUpdateStatus(bool on);
    virtual bool isUpdateAllowed() const;
    void updateStatus() override;
    virtual void updateLevelsStatus();
    bool enableOnlyAssignedSublevels() override;
    void updateRunStatus(bool flag) override;
    void updateRunStatus(CEMemRunStatus& status, bool flag) override;
    bool setsCursorEachRunStatus() const override { return true; }
    // Moved by every store that moves the timeline cursors of one of the
    // suite's portals.
    static uint32_t cursorMoves(SuiteIDType suite) {
        return cursorMovesOf(suite).load(std::memory_order_acquire);
    }
    void updateKfNumber() { mMasterTimeline.updateKfNumber(); }
    bool isOnlyAssignedSublevelsEnabled() const {
        return static_cast<bool>(mOnlyAssignedSublevels.getVal());
    }

    // ---- What the level sequencers read and tell (CEMemLevelStateIF)
    unsigned long getDissolveRateInFields() const override;
    unsigned long getDissolveRateInFields(const CEMemRegisterID& reg) const override;
    float getDissolveRateInSeconds(const CEMemRegisterID& reg) const override;
    CEMemRegisterID getCurrentRegisterNumber() const override { return getRegNum(); }
    CEMemSnapTime getTimeCursor() const override { return mMasterTimeline.getTimeCursor(); }
    void setTimeCursor(CEMemSnapTime t) override { mMasterTimeline.setTimeCursor(t); }
    bool isDominantField(unsigned short n) const override;
    bool isSequenceOn() const override { return isSequenceRunning(); }
    bool isEffectsDissolveOn(const CEMemRegisterID& reg) const override = 0;
    void recallCurrentRegister() override;
    bool isAutoRunOn() const override = 0;
    bool isDelayOn() const override = 0;
    unsigned long getDelay() const override = 0;
    bool isNextRegisterSpecified() const override = 0;
    void prepNextRegister() override = 0;
    bool isPauseOnKf() const override { return mMasterTimeline.isPauseOnKf(); }
    bool isPauseOnKf(eEMemLevels level) const;
    bool isStopNextKfOn() const override { return static_cast<bool>(mStopNextKf.getVal()); }
    long getKfNumber() const override { return mMasterTimeline.getKfNumber(); }
    unsigned long getNumberOfKeyframes() const override {
        return mMasterTimeline.getNumberOfKeyframes();
    }
    float getEffectDuration() const override { return mMasterTimeline.getEffectDuration(); }
    float getPositionOfCurrentKeyframe() const override;
    float getPositionOfCurrentKeyframePlusOne() const override;
    void setEffDis(bool) override {}
    void setFirstField(bool) override {}
    void setLastField(bool) override {}
    void setRatio(float) override {}
    bool isRunInReverse() const override { return static_cast<bool>(mReverse.getVal()); }
    bool isLeverArmEnabled(short cpid) const;

    // ---- Dirty flags
    using CEMemGroupOfLevels::setRegDirty;
    virtual void setRegDirty(const CEMemRegisterID& reg, bool dirty);
    virtual void setEdpmRegDirty(const CEMemRegisterID& reg, bool dirty);
    // Test and reset.
    bool isRegDirty(const CEMemRegisterID& reg);
    bool isEdpmRegDirty(const CEMemRegisterID& reg);
    CEMemRegDirtyBits& getOwnDirtyBits() { return mOwnDirty; }
    CEMemRegDirtyBits& getEdpmDirtyBits() { return mEdpmDirty; }
    void setRegDirtyForTimelineEdit(const CEMemRegisterID& reg);

    // ---- Register names and comments
    // The register of a names-list set list, or 1023.
    static CEMemRegisterID getSetListNameCommentRegister(CpiSetList& setList, eListIDType& lid);
    // Takes the register's name and comment from its names-list item; true
    // when it did.
    bool syncNameCommentParamstoList(const CEMemRegisterID& reg);
    // The current register's name and comment are the working values; any
    // other's sit in its cells.
    void setNameComment(const CEMemRegisterID& reg, const std::string& name,
                        const std::string& comment);
    CEMemRegParamString& regNameParam() { return mRegName; }
    CEMemRegParamString& regCommentParam() { return mRegComment; }
    CParamList& namesList() { return mNamesList; }
    // The derived class creates and keeps the items; null for a number
    // outside 0 to 1003.
    CListItemEMEMNames* getNameItem(const CEMemRegisterID& reg) const;
    void setNameItem(const CEMemRegisterID& reg, CListItemEMEMNames* item);
    // Puts one item per register into the names list and keeps them.
    void fillNameItems();
    // A learn's default name (prefix and the number) and comment for reg.
    void setDefaultNameComment(const CEMemRegisterID& reg, char prefix);
    // When reg is the current register: its name and comment become the
    // working values, and op learns them.
    void learnNameCommentIfCurrent(const CEMemRegisterID& reg, CKfLearnSubOp& op);
    // Empties reg's name and comment and its names-list item, which then
    // names no valid register; true when the item changed.
    bool clearNameComment(const CEMemRegisterID& reg);

    // ---- Parameters
    CParamBool& stopNextKfParam() { return mStopNextKf; }
    CParamBool& reverseParam() { return mReverse; }
    CParamBool& onlyAssignedSublevelsParam() { return mOnlyAssignedSublevels; }
    CCPIDParamEffectLeverArm& leverArmParam() { return mLeverArm; }
    CCPIDParamBool& leverArmEnableParam() { return mLeverArmEnable; }
    void setMasterEmem(CFrFeatureMasterEMem* master) { mMasterTimeline.setMasterEmem(master); }

    // ---- Debug (EMemPortalConsole.cpp)
    // The console prompt flag all portals share.
    static bool mPrompt;
    virtual void debugPortal() {}
    // The portal's E-MEM debug event history: the commands of its panels
    // and the master's register clears and file operations.
    void debugRecordEventHistory(EIDType eid);
    void debugRecordEventComplete();
    void debugRecordEMemLoadEvent();
    void debugRecordEMemLoadEventComplete();
    void debugRecordEMemSaveEvent();
    void debugRecordEMemSaveEventComplete();
    // Prints the history (only the open events with incompleteOnly) and,
    // with subPortals, those of the engine's sub-portals.
    void debugPrintEventHistory(bool subPortals, bool incompleteOnly,
                                CMenuCallbacks* menu = nullptr);
    CDebugEventHistory* getEventHistory() const { return mpEventHistory.get(); }
    // " Reg:", " Kfs:" and " Time Cursor: " of the register.
    void getKfStateStr(std::string& out, const CEMemRegisterID& reg);
    // The sub-portal of the digit the engineer types; null for the master
    // (6) or a digit without a sub-portal.
    CEMemEngineSubPortalIF* getPortalSelection(CMenuCallbacks* menu);
    void displayPortals(CMenuCallbacks* menu, bool details);
    void displayLevelStates(CMenuCallbacks* menu, bool enabledOnly);
    // The engine's sublevel list, then the sublevels without a level.
    void displayPortalSublevels(CMenuCallbacks* menu);
    void displayLastLearnTiming(CMenuCallbacks* menu);
    void displayLastRecallTiming(CMenuCallbacks* menu);
    void displayLastRunTiming(CMenuCallbacks* menu);
    void displayLastRewindTiming(CMenuCallbacks* menu);
    void displayLastModHeaderTiming(CMenuCallbacks* menu);
    void displayLastModKfTiming(CMenuCallbacks* menu);
    void displayLastDeleteKfTiming(CMenuCallbacks* menu);
    // Level states, event history and timings to the console.
    void debugDiagnosticsDump();

protected:
    // The levels a command acts on: the engine's local levels the enables
    // switch on, in ascending number; the delegated ones among them; and the
    // enabled entries of the enables, looked up in the suite.
    template <class Fn>
    void forEachEnabledLevel(Fn&& fn);
    template <class Fn>
    void forEachDelegatedLevel(Fn&& fn);
    template <class Fn>
    void forEachEnabledEntry(Fn&& fn);
    // Every level of the suite registry, in ascending number.
    template <class Fn>
    void forEachSuiteLevel(Fn&& fn);
    // The same for the field's walks (field thread only): fn(id, level) for
    // each entry with a level, from a list kept while the registry's list
    // stands, so that a walk reads no entry.
    template <class Fn>
    void forEachFieldLevel(Fn&& fn);
    static CEMemLevel* realLevel(CEMemMapLevelIF* l) { return l ? l->getLevel() : nullptr; }
    static CEMemGroupLevelIF* groupLevel(CEMemMapLevelIF* l);
    CSuiteRegistry* getSuiteRegistry() const;

private:
    void holdEditStartID(unsigned long id);
    // The portal's own parameters, for the register name and comment.
    class CNameOwner : public CEMemRegParamOwnerIF {
    public:
        explicit CNameOwner(CEMemPortal& p) : mPortal(p) {}
        bool isRegLocked() const override { return mPortal.CEMemGroupOfLevels::isRegLocked(); }
        void markRegisterDirty(const CEMemRegisterID& reg) override {
            mPortal.setRegDirty(reg, true);
        }

    private:
        CEMemPortal& mPortal;
    };
    // The portal as a sub-portal of its master's engine.
    class CSubPortal : public CEMemEngineSubPortalIF {
    public:
        explicit CSubPortal(CEMemPortal& p) : mPortal(p) {}
        eEMemPortals getPortalID() const override {
            return static_cast<eEMemPortals>(mPortal.getPortalID());
        }
        void displayPortals(CMenuCallbacks* menu, bool details) override {
            mPortal.displayPortals(menu, details);
        }
        CEMemEngine* getEngine() override { return mPortal.getEngine(); }
        // Only the portal's own levels: the suite's other levels are the
        // master's, or another sub-portal's.
        CEMemMapLevelIF* lookupLevel(eEMemLevels level) override {
            CEMemEngine* engine = mPortal.getEngine();
            return engine ? engine->getLevelMap().find(level) : nullptr;
        }
        void computeTimeCursorFromLeverArms(SuiteIDType& suite) override {
            mPortal.computeTimeCursorFromLeverArms(suite);
        }
        void pauseEffect() override { mPortal.pauseEffect(); }
        // A sub-portal has no sub-portals of its own to print.
        void debugPrintEventHistory(bool, bool incompleteOnly) override {
            mPortal.debugPrintEventHistory(false, incompleteOnly);
        }
        void clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                         bool allLevels) override {
            mPortal.clearRegCmd(first, last, allLevels);
        }
        CEMemPortal& portal() { return mPortal; }

    private:
        CEMemPortal& mPortal;
    };

    // The per-panel lever arm enables, as the lever arm asks them.
    class CLeverArmEnables : public CLeverArmEnablesIF {
    public:
        explicit CLeverArmEnables(const CEMemPortal& p) : mPortal(p) {}
        bool isLeverArmEnabled(short cpid) const override {
            return mPortal.isLeverArmEnabled(cpid);
        }

    private:
        const CEMemPortal& mPortal;
    };

    class CLevelKfPortal : public CEMemLevelKfPortalIF {
    public:
        explicit CLevelKfPortal(const CEMemPortal& p) : mPortal(p) {}
        bool isPauseOnKf(eEMemLevels level) override { return mPortal.isPauseOnKf(level); }
        bool isStopNextKfOn() override { return mPortal.isStopNextKfOn(); }

    private:
        const CEMemPortal& mPortal;
    };

    void registerParams();
    void unregisterParams();

    CEMemPortalMasterIF* mpPortalMaster;
    unsigned long mHeldEditStartID = 0;
    ObjMap* mpPortalObjMap;
    std::unique_ptr<CEMemEngine> mpEngine;
    std::unique_ptr<CDebugEventHistory> mpEventHistory;
    CMasterTimeline mMasterTimeline;
    CParamChangeMark mCursorsMark;
    // A count a suite: the other suite's field moves its own cursors.
    static std::atomic<uint32_t>& cursorMovesOf(SuiteIDType suite) {
        return sCursorMoves.of(suite);
    }
    static inline CSuiteCounts sCursorMoves;
    CParamBool mStopNextKf;
    CParamBool mOnlyAssignedSublevels;
    CParamBool mReverse;
    CCPIDParamEffectLeverArm mLeverArm;
    CCPIDParamBool mLeverArmEnable;
    CEMemRegDirtyBits mOwnDirty;
    CEMemRegDirtyBits mEdpmDirty;
    CNameOwner mNameOwner{*this};
    CEMemRegParamString mRegName;
    CEMemRegParamString mRegComment;
    CParamList mNamesList;
    CSubPortal mSubPortal{*this};
    CLeverArmEnables mLeverArmEnables{*this};
    CLevelKfPortal mLevelKfPortal{*this};
    sModifyKfArgs mLastModifyKf;
    // The levels whose sublevel enables the last recall recalled.
    std::bitset<33> mEnablesRecalled;
    // The field's walks' list of the registry's levels, and the list it was
    // taken from.
    struct SFieldLevel {
        int mID;
        CEMemLevel* mpLevel;
    };
    static constexpr size_t kFieldLevels = 64;
    // False when the registry holds more than the room: walk its list.
    bool keepFieldLevels(CSuiteRegistry& registry);
    SFieldLevel mFieldLevels[kFieldLevels] = {};
    size_t mFieldLevelCount = 0;
    const CSuiteRegistry* mFieldLevelsRegistry = nullptr;
    uint64_t mFieldLevelsChanges = 0;
    bool mFieldLevelsKept = false;
    // Last: 8 kB a field never reads, kept off the pages of the above.
    CListItemEMEMNames* mNameItems[kNameItems] = {};
};

template <class Fn>
void CEMemPortal::forEachEnabledLevel(Fn&& fn) {
    int cursor = 0;
    for (CEMemLevel* l = getInitialEnabledLevel(mEnables, cursor); l;
         l = getNextEnabledLevel(mEnables, cursor))
        fn(*l);
}

template <class Fn>
void CEMemPortal::forEachDelegatedLevel(Fn&& fn) {
    int cursor = 0;
    for (CEMemLevel* l = getInitialDelegatedLevel(mEnables, cursor); l;
         l = getNextDelegatedLevel(mEnables, cursor))
        fn(*l);
}

template <class Fn>
void CEMemPortal::forEachEnabledEntry(Fn&& fn) {
    for (auto& e : mEnables.walk()) {
        if (!e.second || !static_cast<bool>(*e.second))
            continue;
        CEMemGroupLevelIF* level = lookup(CEMemEnables::translateKey(e.first));
        if (level && level->isOkToProcess(mEnables))
            fn(*level);
    }
}

template <class Fn>
void CEMemPortal::forEachFieldLevel(Fn&& fn) {
    CSuiteRegistry* registry = getSuiteRegistry();
    if (!registry)
        return;
    if (!keepFieldLevels(*registry)) {
        forEachSuiteLevel([&](CEMemMapLevelIF& entry) {
            if (CEMemLevel* level = entry.getLevel())
                fn(entry.getLevelID(), *level);
        });
        return;
    }
    for (size_t i = 0; i < mFieldLevelCount; ++i)
        fn(mFieldLevels[i].mID, *mFieldLevels[i].mpLevel);
}

template <class Fn>
void CEMemPortal::forEachSuiteLevel(Fn&& fn) {
    CSuiteRegistry* registry = getSuiteRegistry();
    if (!registry)
        return;
    // The registry's levels stay for the suite's life: its list, copied
    // under one hold, serves the field's walks.
    constexpr size_t kRoom = 64;
    CEMemMapLevelIF* levels[kRoom];
    const size_t n = registry->copyLevels(levels, kRoom);
    if (n <= kRoom) {
        for (size_t i = 0; i < n; ++i)
            fn(*levels[i]);
        return;
    }
    int cursor = 0;
    for (CEMemMapLevelIF* l = registry->getInitialLevel(cursor); l;
         l = registry->getNextLevel(cursor))
        fn(*l);
}
