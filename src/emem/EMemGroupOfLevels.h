// A group of levels: carries out the E-MEM register commands of one command
// source (a portal, the master, an M/E's local E-MEM, the editor, a GPI
// input) on the levels its enables switch on. The group owns no level; it
// reaches the master's levels through the small interfaces below, so the
// master, the portal and the levels stay out of this header.
//
// Every command runs in passes over the enables in level order: the level's
// group step, then the enabled sublevels, then the level's post step. A
// command that starts level activity takes a start ID from the master first
// and submits it only after every level has had its step, so that all of
// them start on one field.
#pragma once

#include <string>

#include "api/cpi/CPIDParamTypes.h"
#include "api/cpi/ParamTypes.h"
#include "emem/Bitset.h"
#include "emem/EMemCPLRegParser.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemEnables.h"
#include "emem/EMemParserParams.h"
#include "emem/EMemPhaseTimers.h"
#include "emem/EMemRegisterParams.h"
#include "emem/Enums_fwd.h"
#include "ids/DeviceID.h"
#include "ids/KfCellID.h"
#include "ids/SuiteID.h"

class CEMemGroupOfLevels;
class CKfLearnSubOp;
class CpiEventData;
class CSyncMutex;
class ObjMap;

// What a group asks of one level: the group step and post step of each
// command, and the state the status updates fold together.
class CEMemGroupLevelIF {
public:
    virtual ~CEMemGroupLevelIF() = default;

    virtual eEMemLevels getLevelIDValue() const = 0;
    virtual const char* getLevelCStr() const = 0;
    virtual const char* getSeqStateText() const = 0;
    // The level takes part in a command of these enables. A field's kept
    // fold counts on the answer standing while the enables do.
    virtual bool isOkToProcess(const CEMemEnables& enables) = 0;
    virtual void setSurfaceID(CtrlSurfaceIndex surface) = 0;
    // The console's page of the level's timings; a level without one
    // shows nothing.
    virtual void displayLevelTiming(CMenuCallbacks*) {}

    virtual void groupLearnRegister(const CEMemRegisterID& reg, bool effDisOn,
                                    float dissolveSeconds, bool last) = 0;
    virtual void groupLearnRegisterPost() = 0;
    virtual bool groupRecallRegister(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                     bool autoRun, bool reverse, unsigned long startID, bool master,
                                     CtrlSurfaceIndex surface) = 0;
    virtual void groupRecallRegisterPost() = 0;
    virtual void publishSublevelTimelineChanges() = 0;
    virtual void groupClearWB(eClearWorkBuffer mode, unsigned long startID) = 0;
    virtual void groupClearWBPost(eClearWorkBuffer mode) = 0;
    virtual void groupRestoreWB(unsigned long startID) = 0;
    virtual void groupRestoreWBPost() = 0;
    virtual void groupAddLink(const CEMemRegisterID& reg, const CEMemRegisterID& next, float delay,
                              bool master) = 0;
    virtual void groupAddLinkPost() = 0;
    virtual void groupRemoveLink(const CEMemRegisterID& reg, bool master) = 0;
    virtual void groupRemoveLinkPost() = 0;
    virtual bool groupClearRegister(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                    bool master) = 0;
    virtual void groupClearRegisterPost() = 0;
    virtual bool groupClearRegSeq(const CEMemRegisterID& first, const CEMemRegisterID& last) = 0;
    virtual void groupClearRegSeqPost() = 0;
    virtual bool groupLockRegister(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                   bool lock) = 0;
    virtual void groupLockRegisterPost() = 0;
    virtual void setTimelineForRun(CEMemSnapTime cursor, bool flag, unsigned long startID) = 0;
    virtual void groupRunEff(CtrlSurfaceIndex surface, bool reverse, bool onOrAfterLastKfs) = 0;
    virtual void groupRunEffPost() = 0;
    virtual void groupRewindEff(bool reverse, unsigned long startID) = 0;
    virtual void groupRewindEffPost() = 0;
    virtual void groupCancelRun(unsigned long startID) = 0;
    virtual void groupCancelRunPost() = 0;
    virtual void groupCancelSeq() = 0;
    virtual void groupCancelSeqPost() = 0;
    virtual void groupCancelDissolve(unsigned long startID) = 0;
    virtual void groupCancelDissolvePost() = 0;
    virtual void groupAllstop() = 0;
    virtual void groupAllstopPost() = 0;
    virtual bool isSynchronousOpComplete() = 0;
    // False for a level no field runs (so no command of it ever completes):
    // the commands do not wait for it.
    virtual bool isRunByField() const { return true; }

    // Status.
    virtual CEMemRegisterID getRegNum() const = 0;
    virtual bool isEmpty(const CEMemRegisterID& reg) const = 0;
    virtual const CEmptyBits& getAvailableRegisters() const = 0;
    virtual bool isRegLocked(const CEMemRegisterID& reg) const = 0;
    virtual bool isTimelineEmpty() const = 0;
    virtual bool isForcedDurationOn() const = 0;
    virtual void getRunStatus(CEMemRunStatus& status) = 0;
    // In a field's run-status pass (pass never 0): true when the level
    // keeps its run status; `changes` then moves whenever it changed since
    // the pass before, and getKeptRunStatus folds what the pass read.
    virtual bool keepsRunStatus(uint64_t, uint32_t&) { return false; }
    virtual void getKeptRunStatus(CEMemRunStatus& status) { getRunStatus(status); }
};

// What a group asks of its suite's master E-MEM and of the master's portal.
class CEMemGroupMasterIF {
public:
    virtual ~CEMemGroupMasterIF() = default;

    // "EMEMCmdMutex".
    virtual CSyncMutex& getCmdMutex() = 0;
    virtual unsigned long getStartID() = 0;
    virtual void submitStartIDReady(unsigned long id) = 0;
    // Resets "EMEMCmdWaitEvent", releases the command mutex, waits at most
    // ms for the event and takes the mutex again.
    virtual void waitForSync(long ms) = 0;
    virtual void updateStatus() = 0;
    virtual void updateLockStatus() = 0;
    virtual void setRegDirty(const CEMemRegisterID& reg, bool dirty) = 0;
    virtual void setEdpmRegDirty(const CEMemRegisterID& reg, bool dirty) = 0;
    virtual bool isNVLoadOfEMemsDone() const = 0;
    virtual bool isEMemRegLoading(const CEMemRegisterID& reg, eEMemFileContext context) const = 0;
    virtual void registerGroupOfLevels(CEMemGroupOfLevels& group) = 0;
    virtual void unregisterGroupOfLevels(CEMemGroupOfLevels& group) = 0;
    virtual void applyRecalledSublevelDefinitions(unsigned long portal, CEMemEnables& enables) = 0;

    // The master's portal. lookup falls back to level 0 for a level the
    // suite does not have; lookupLocalLevel answers null for it.
    virtual CEMemGroupLevelIF* lookup(eEMemLevels level) = 0;
    virtual CEMemGroupLevelIF* lookupLocalLevel(eEMemLevels level) = 0;
    // Where lookup finds its levels and how often that changed: while both
    // stand, a lookup gives what it gave. False: every lookup counts.
    virtual bool getLookupVersion(const void*& /*source*/, uint64_t& /*changes*/) {
        return false;
    }
    // In a field's run-status pass: a sum that moves whenever the kept run
    // status of any level lookup finds moved, every such level read in this
    // pass. False: no such sum.
    virtual bool getRunRecordsVersion(uint64_t /*pass*/, uint64_t& /*sum*/) { return false; }
    virtual int iterateEnabledSublevels(CEMemEnables& enables) = 0;
    virtual int iterateDelegatedSublevels(CEMemEnables& enables) = 0;
    virtual void updateDefineEMemSublevelStatus() = 0;
    virtual void rebuildSublevelDefinableList() = 0;
};

// The external DPM portal as the clear, restore, run and recall commands
// drive it beside their own levels.
class CEMemGroupExternalPortalIF {
public:
    virtual ~CEMemGroupExternalPortalIF() = default;
    virtual void groupClearWB(eClearWorkBuffer mode, unsigned long startID,
                              CEMemEnables& enables) = 0;
    virtual void groupClearWBPost(eClearWorkBuffer mode, CEMemEnables& enables) = 0;
    virtual void groupRestoreWB(unsigned long startID, CEMemEnables& enables) = 0;
    virtual void groupRestoreWBPost(CEMemEnables& enables) = 0;
    virtual int iterateEnabledSublevels(CEMemEnables& enables) = 0;
    virtual void setTimelineForRun(CEMemSnapTime cursor, bool flag, unsigned long startID,
                                   CEMemEnables& enables) = 0;
    virtual void groupRunEffProxy(bool reverse, bool onOrAfterLastKfs, CEMemEnables& enables) = 0;
    virtual void groupRunEffProxyPost(CEMemEnables& enables) = 0;
    virtual bool groupRecallProxyRegister(const CEMemRegisterID& reg, bool sequenceOn,
                                          bool effDisOn, bool autoRun, bool reverse,
                                          unsigned long startID, CEMemEnables& enables) = 0;
    virtual void groupRecallProxyRegisterPost(CEMemEnables& enables) = 0;
    virtual void publishSublevelTimelineChanges(CEMemEnables& enables) = 0;
    // After a recall: the eDPM's own E-MEM shows where the recall left it.
    virtual void publishTimeline() {}
    // The rewind, cancel, all-stop and time-cursor commands.
    virtual void groupRewindEffProxy(bool, unsigned long, CEMemEnables&) {}
    virtual void groupRewindEffProxyPost(CEMemEnables&) {}
    virtual void groupCancelProxyRun(unsigned long, CEMemEnables&) {}
    virtual void groupCancelProxyRunPost(CEMemEnables&) {}
    virtual void groupCancelDissolve(unsigned long, CEMemEnables&) {}
    virtual void groupCancelDissolvePost(CEMemEnables&) {}
    virtual void groupAllstop(CEMemEnables&) {}
    virtual void groupAllstopPost(CEMemEnables&) {}
    virtual void groupSetProxyTimeCursor(CEMemSnapTime, bool, CEMemEnables&) {}
    // The translation registers with a portal's learn.
    virtual void refreshTranslationRegisterHeaderData(CEMemEnables&) {}
    virtual void learnTranslationRegisterHeaderData(CKfLearnSubOp&, CEMemEnables&) {}
};

class CEMemGroupOfLevels : public CEMemCPLRegParser {
public:
    // How often a command waits for its levels (each wait at most 16 ms, or
    // one field) before it gives them up: a few seconds, where a command
    // needs a field or two.
    static constexpr int kSynchronousOpWaits = 200;
    static constexpr float kNoTimeCursor = 100000.0f;
    static constexpr unsigned short kNoRegister = 1023;

    // Portals and the master; master may be null (then every command and
    // walk does nothing). The per-panel command status lives with the
    // agent's control-point manager, so that it follows the panels that
    // connect; without one it takes cpidMgr, else a spare manager.
    CEMemGroupOfLevels(CEMemGroupMasterIF* master, CEMemEnables& enables, CDeviceID did,
                       SuiteIDType suite, ObjMap* map, CCPIDMgrIF* cpidMgr = nullptr);
    // The editor interpreter and the GPI inputs.
    CEMemGroupOfLevels(CEMemGroupMasterIF* master, CEMemEnables& enables, CDeviceID did,
                       ObjMap* map, CCPIDMgrIF* cpidMgr = nullptr);
    ~CEMemGroupOfLevels() override;
    CEMemGroupOfLevels(const CEMemGroupOfLevels&) = delete;
    CEMemGroupOfLevels& operator=(const CEMemGroupOfLevels&) = delete;

    void registerAsGroupOfLevels();
    // Logical M/E 0-5 portals 1-6, 10 portal 7, any other none.
    static unsigned long translate(eLogicalMEId me);

    CEMemEnables& getEnables() { return mEnables; }
    CDeviceID getDeviceID() const { return mDeviceID; }
    ObjMap* getObjMapPtrLocal() const { return mpObjMap; }
    CEMemGroupMasterIF* getMaster() const { return mpMaster; }
    void setDebugMonitoringEMemOps(bool on) { mDebugMonitoring = on; }
    bool isDebugMonitoringEMemOps() const { return mDebugMonitoring; }
    void updateEnabled(eEMemLevels level, const CEMemRegisterID& reg, bool on) {
        mEnables.updateEnabled(level, reg, on);
    }

    // A panel E-MEM event, under the master's "EMEMCmdMutex"; its outcome
    // goes to "EMemCmdStatus" and is issued even when it did not change.
    // Without a master the event is ignored.
    virtual bool enjoyEvent(CpiEventData& event);

    // Register commands.
    void learnRegCmd(const CEMemRegisterID& reg, bool effDisOn, const CSecFrames& dissolveRate,
                     bool from, bool holdDown, bool last) override;
    eEMemCmdStatus recallRegCmd(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                bool autoRun, CtrlSurfaceIndex surface, bool reverse) override = 0;
    void putRegCmd(const CEMemRegisterID&) override {}
    void getRegCmd(const CEMemRegisterID&, bool&) override {}
    void undoCmd() override {}
    void clearWBCmd(eClearWorkBuffer mode, bool allLevels) override;
    void restoreWBCmd() override;
    void addLinkCmd(const CEMemRegisterID& reg, const CEMemRegisterID& next, float delay) override;
    void removeLinkCmd(const CEMemRegisterID& reg) override;
    void clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                     bool allLevels) override;
    void clearRegSeqCmd(const CEMemRegisterID& first, const CEMemRegisterID& last) override;
    void lockRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                    eEMemRegLockCmd request) override;
    void runEffCmd(CtrlSurfaceIndex surface, bool) override;
    void rewindEffCmd(bool) override;
    void cancelRunCmd() override;
    void cancelSeqCmd() override;
    void cancelEffDisCmd() override;
    void allstop() override;

    void localClearWBCmd(eClearWorkBuffer mode, bool allLevels,
                         CEMemGroupExternalPortalIF* external);
    void localRestoreWBCmd(CEMemGroupExternalPortalIF* external);
    void localRunEffCmd(CtrlSurfaceIndex surface, bool reverse,
                        CEMemGroupExternalPortalIF* external);
    virtual void localRewindEffCmd(bool reverse, CEMemGroupExternalPortalIF* external);
    // The recall's start ID, submitted here unless submitStart is false: a
    // caller that runs the status pass itself submits it after that pass,
    // which holds each level's field gate in turn and so would hold a level
    // out of the field that starts the others.
    unsigned long localRecallRegCmd(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                    bool autoRun, bool reverse, bool master,
                                    CtrlSurfaceIndex surface,
                                    CEMemGroupExternalPortalIF* external, bool submitStart = true);
    // The lock change of a lock command: the answer is whether the current
    // register lies in the range before the change.
    bool performLockChange(bool& lockState, const CEMemRegisterID& first,
                           const CEMemRegisterID& last, eEMemRegLockCmd request, bool checkCurrent);
    // Every enabled level has finished the pending synchronous operation.
    bool isSynchronousOpComplete();
    // Names the enabled levels that have not completed the command.
    void reportIncompleteOp(const char* command);
    // Every register of the range, wrapping past 999.
    void markRegsDirty(const CEMemRegisterID& first, const CEMemRegisterID& last);

    // The sublevel pass of every command.
    virtual int executeEnabledSublevelsEMemCmds(CEMemEnables& enables);
    virtual int executeDelegatedSublevelsEMemCmds(CEMemEnables& enables);
    virtual void setRegDirty(const CEMemRegisterID& reg);

    // Queries of the panel parser and the portals.
    bool isRegLocked() const override { return mRegisterLock; }
    bool isRegLocked(const CEMemRegisterID& reg) const override;
    bool isEmpty(const CEMemRegisterID& reg) const override;
    virtual bool isEmpty() const;
    bool isTimelineEmpty() const override;
    CEMemRegisterID getRegNum() const override { return mCurRegNum.getRegister(); }
    CEMemRegisterID getNextAvailableRegID() override {
        return CEMemRegisterID(mNextAvailEMemReg.getVal());
    }
    CEMemRegisterID findNextAvailableRegister() const override;
    virtual CEMemRegisterID findNextAvailableRegister(const CEMemRegisterID& start) const;
    bool curRegInRange(const CEMemRegisterID& first, const CEMemRegisterID& last) const;
    void setLevelsSurfaceID(CtrlSurfaceIndex surface) override;
    bool isNVLoadOfEMemsDone() const override;
    bool isEMemRegLoading(const CEMemRegisterID& reg) const override;
    bool isEffectRunning() const override { return mEffectRunState; }
    bool isAutoRunOn() const override { return false; }
    void forceLoad(unsigned long) override {}
    CSecFrames getMinSeqDelay() const override { return CSecFrames(); }
    bool isSequenceRunning() const { return mSequenceState; }
    virtual bool isEffectsDissolveRunning() const { return mEffDisState; }
    bool isEditDelegationOn() const { return mEditDelegationIsOn; }
    float getDelegatedEffectDuration() const { return mDelegatedEffectDuration.getVal(); }
    bool isForcedDurationOn() const { return mForcedDurationOn; }
    bool isCurRegValid() const { return mCurRegValid; }
    CEMemSnapTime getTimeCursor() const { return mTimeCursor; }
    bool isOnOrAfterLastKfs() const { return mOnOrAfterLastKfs; }
    bool isFollowingRun() const { return mFollowRun; }
    CEMemRegisterID getLastRecalledRegister() const { return mLastRecalled; }
    const CEmptyBits& getEmptyBits() const { return mEmptyBits; }

    // Status updates.
    virtual void recalculateEmptyRegisters();
    virtual void accumulateEmptyBits(CEMemGroupLevelIF& level);
    virtual void updateNextAvailableRegister();
    virtual void updateStatus();
    virtual void updateLockStatus();
    virtual void updateRunStatus(bool flag);
    virtual void updateRunStatus(CEMemRunStatus& status, bool flag);
    virtual void getLevelsRunStatus(CEMemRunStatus& status, bool all);
    // The field pass's run status of a group: nothing, at the cost of a
    // check, while the kept fold stands, no one stored into the fields it
    // shows and nothing follows a run; else updateRunStatus. True when it
    // stood.
    bool fieldRunStatus(bool flag);
    // One process-wide count moved by every store into any group's shown
    // run fields, a group taking up a run to follow, and a master's group
    // list changing.
    static uint32_t runStatusInputs() { return sRunStatusInputs.load(std::memory_order_acquire); }
    static void noteRunStatusInput() { sRunStatusInputs.fetch_add(1, std::memory_order_acq_rel); }

    // While one lives, the run statuses folded on its thread read each
    // level once and keep a group's fold while its levels, their kept
    // statuses and the status it starts from are the same. The field's
    // status pass makes one; commands fold the levels as they stand.
    class CRunStatusPass {
    public:
        CRunStatusPass();
        ~CRunStatusPass();
        CRunStatusPass(const CRunStatusPass&) = delete;
        CRunStatusPass& operator=(const CRunStatusPass&) = delete;
        static uint64_t current();

    private:
        uint64_t mOuter;
    };
    // Folds kept from one pass to the next, for tests; of them, those kept
    // with no walk of the enables (nothing the fold reads moved).
    uint64_t getKeptRunStatusFolds() const { return mKeptFolds; }
    uint64_t getUnwalkedRunStatusFolds() const { return mUnwalkedFolds; }
    // Field passes fieldRunStatus found standing, for tests.
    uint64_t getStoodRunStatusPasses() const { return mStoodPasses; }

    // Hooks for the portals and the master.
    virtual unsigned long getPortalID() const { return 0; }
    virtual bool isExternalPortal() const { return false; }
    virtual void setAutoRun(bool) {}
    virtual bool isRunInReverse() const { return false; }
    virtual void setTimeCursor(CEMemSnapTime) {}
    // A group that sets its cursor from every field pass's fold with a
    // running level is not left out of such a pass.
    virtual bool setsCursorEachRunStatus() const { return false; }
    virtual void setDissolveRate(const CSecFrames&) {}
    virtual void updateEffectsDissolveRate(const CEMemRegisterID&) {}
    virtual unsigned long getDissolveRateInFields() const { return 0; }
    virtual void learnDefaultRegNameComment(CKfLearnSubOp&) {}
    virtual void learnRegister(CKfLearnSubOp&) {}
    virtual void recallRegister(const CKfCellID&) {}
    virtual void xferRegister(const CEMemRegisterID&, const CEMemRegisterID&) {}
    virtual void recallRegisterEnables(const CKfCellID&) {}
    virtual void postRecallRegisterEnables() {}
    virtual void recallSublevelDefines(const CKfCellID&) {}
    virtual void doRecallRegOp() {}
    virtual bool enableOnlyAssignedSublevels() { return true; }
    const std::string& getClassName() const override;

    // Parameters, for the owners that publish or set them.
    CParamEMemRegister& curRegNumParam() { return mCurRegNum; }
    // "EMemCmdStatus": one entry per connected control point.
    CCPIDParamCountedState& cmdStatusParam() { return mEMemCmdStatus; }
    // The control point's entry; a control point that is not connected
    // reads and writes the spare entry. force: issued even when unchanged.
    short getCmdStatus(short cpid) const;
    void setCmdStatus(short cpid, short status, bool force);
    CParamBool& registerLockParam() { return mRegisterLock; }
    // The sequence and effects-dissolve flags of the last recall command.
    bool wasLastRecallSequence() const { return mLastRecallSequence; }
    bool wasLastRecallEffDis() const { return mLastRecallEffDis; }

    // Diagnostics: each level's timing, and the test-point timers an
    // engineer places while chasing a slow command ("  1" to "  9", "  A").
    void displayLevelTiming(CMenuCallbacks* menu);
    void displayTestPointTimers(CMenuCallbacks* menu);
    static constexpr int kTestPointTimers = 10;
    CStampedTimer& testPointTimer(int n) { return mTestPointTimers[n % kTestPointTimers]; }

protected:
    // The steps of the timed commands, in the order their labels are given.
    enum eLearnStep { kLrnPrep, kLrnLevels, kLrnSublevels, kLrnLevelsPost, kLrnUpdateStatus };
    enum eRunStep {
        kRunWaitForSync,
        kRunPrep,
        kRunLevels,
        kRunSublevels,
        kRunSetCursor,
        kRunGetRunStatus,
        kRunRunEff,
        kRunLevelsPost
    };
    enum eRewindStep { kRwdWaitForSync, kRwdPrep, kRwdLevels, kRwdSublevels, kRwdLevelsPost,
                       kRwdCleanup };
    enum eRecallStep {
        kRclPrep,
        kRclAutoRecallEnables,
        kRclSublevelDefs,
        kRclApplyDefs,
        kRclGroupOfLevels,
        kRclLevels,
        kRclSublevels,
        kRclLevelsPost,
        kRclDefineEMemList,
        kRclMasterUpdateStatus
    };
    enum eEditStep { kEditPrep, kEditLevels, kEditSublevels, kEditLevelsPost };
    // The clear-register steps among the parser's clear timers.
    enum eClearStep { kClrLevels, kClrLevelsPost, kClrCleanup };
    void startClearStep(int step, const char* label) { mClearRegTimer[step].start(label); }
    void stopClearStep(int step) { mClearRegTimer[step].stop(true); }

    int levelBeingRecalled() const { return mLevelBeingRecalled; }

    bool groupRecallLevels(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn, bool autoRun,
                           bool reverse, unsigned long startID, bool master,
                           CtrlSurfaceIndex surface, CEMemGroupExternalPortalIF* external);
    void groupRecallLevelsPost(CEMemGroupExternalPortalIF* external);
    void publishSublevelTimelineChanges(CEMemGroupExternalPortalIF* external);
    void groupRunLevels(CtrlSurfaceIndex surface, bool reverse, unsigned long startID,
                        CEMemGroupExternalPortalIF* external);
    void groupRunLevelsPost(CEMemGroupExternalPortalIF* external);
    // Waits until every enabled level the fields run has completed the
    // command and, when given, done() holds; false, and the levels not
    // complete named, when that takes more than kSynchronousOpWaits waits.
    bool waitForSynchronousOp(const char* command = "command");
    template <class Done>
    bool waitForSynchronousOp(const char* command, Done&& done);
    bool isMasterPortal() const { return getPortalID() == 6; }

    // The visiting rules. A: enabled, found by lookup, ok to process.
    // B: enabled, found by the local look-up, skipped when not found.
    // C: primary enabled (or every entry for all levels), found by lookup.
    template <class Fn>
    void forEachRuleA(Fn&& fn);
    template <class Fn>
    void forEachRuleB(Fn&& fn);
    template <class Fn>
    void forEachRuleC(bool allLevels, Fn&& fn);
    // Rule A that stops at the first level for which fn answers true.
    template <class Fn>
    bool anyRuleA(Fn&& fn) const;

    CEMemGroupMasterIF* mpMaster;
    CEMemEnables& mEnables;

private:
    void registerParams();

    // What a field's status pass reads of every group, side by side: a
    // group whose fold stands costs the pass this one place.
    bool mKeptValid = false;
    bool mKeptVersioned = false;
    uint32_t mKeptEnablesChanges = 0;
    uint64_t mKeptRecords = 0;
    uint64_t mUnwalkedFolds = 0;
    const void* mKeptLookupSource = nullptr;
    uint64_t mKeptLookupChanges = 0;
    size_t mKeptCount = 0;
    CEMemRunStatus mKeptIn{CEMemRegisterID(CEMemRegisterID::kUnspecified), CEMemSnapTime(0.0f),
                           false, false, false};
    CEMemRunStatus mKeptOut{CEMemRegisterID(CEMemRegisterID::kUnspecified), CEMemSnapTime(0.0f),
                            false, false, false};
    // Set by every store into the fields a run status shows; taken before
    // a field pass reads them.
    CParamChangeMark mRunFieldsMark;
    uint64_t mKeptFolds = 0;
    uint64_t mStoodPasses = 0;
    bool mLastRecallSequence = false;
    bool mLastRecallEffDis = false;
    CParamEMemRegister mCurRegNum;
    CParamCountedBool mSequenceState;
    CParamCountedBool mEffDisState;
    CParamCountedBool mEffectRunState;
    bool mFollowRun = false;
    CEMemSnapTime mTimeCursor{0.0f};
    bool mOnOrAfterLastKfs = false;
    CParamBool mCurRegValid;
    CEmptyBits mEmptyBits;
    CParamBool mRegisterLock;
    // Each event's outcome is issued to the panel that sent it, also when
    // it is the same as the last one's.
    CCPIDParamCountedState mEMemCmdStatus;
    CEMemParamUInt16 mNextAvailEMemReg;
    CtrlSurfaceIndex mSurface = static_cast<CtrlSurfaceIndex>(0);
    CEMemRegisterID mLastRecalled{kNoRegister};
    CParamBool mForcedDurationOn;
    CParamBool mEditDelegationIsOn;
    CParamFloat mDelegatedEffectDuration;
    CDeviceID mDeviceID;
    ObjMap* mpObjMap;
    bool mDebugMonitoring = false;
    int mLevelBeingRecalled = 33;
    // The levels no field runs that were said to be left out of the waits.
    uint64_t mUnrunLevelsReported = 0;

    // The last field pass's fold: the status it started from, the levels
    // it folded with their change counts, and its outcome.
    struct SKeptLevel {
        CEMemEnables::Key mKey;
        CEMemGroupLevelIF* mpLevel;
        uint32_t mChanges;
    };
    static constexpr size_t kKeptLevels = 64;
    bool foldKeptRunStatus(CEMemRunStatus& status, const CEMemEnables::EntryList& list,
                           uint64_t pass);
    // The kept fold when its start, its levels' lookups, the enables and
    // the levels' kept statuses all stand: no walk.
    bool foldUnmovedRunStatus(CEMemRunStatus& status, uint64_t pass);
    // The fold's outcome into the group's fields; those that already hold
    // it are not stored again.
    void showRunStatus(const CEMemRunStatus& status);
    SKeptLevel mKeptLevels[kKeptLevels] = {};
    // The enabled entries the last walk of the list found, with their
    // levels (null: none), kept under mKeptEnablesChanges and the lookups.
    struct SEnabledLevel {
        CEMemEnables::Key mKey;
        CEMemGroupLevelIF* mpLevel;
    };
    bool mEnabledKept = false;
    size_t mEnabledCount = 0;
    SEnabledLevel mEnabled[kKeptLevels] = {};
    static inline std::atomic<uint32_t> sRunStatusInputs{0};

protected:
    // The commands' timers, last: a field reads none of them, and ahead of
    // the status fields they would spread those over more pages.
    CEMemPhaseTimers mLearnTimers{" Lrn", "GOL Subtotal",
                                  {"  Prep", "  Levels", "  Sublevels", "  Levels Post",
                                   "  Update Status"}};
    CEMemPhaseTimers mRunTimers{" Run", " Run Total",
                                {" wait ForSync", " Prep", " Levels ", " Subevels", " Set Cursor",
                                 " GetRunStatus", " RunEff", "Levels - Post"}};
    CEMemPhaseTimers mRewindTimers{" Rwd", " Rewind Total",
                                   {" wait ForSync", " Prep", "Levels", "Sublevels", "Levels Post",
                                    "Cleanup"}};
    CEMemPhaseTimers mRecallTimers{" Recall", nullptr,
                                   {"RecallRegPrep2", "AutoRecallEnables", " Sublevel Defs",
                                    " Apply Defs", "  GroupOfLevels", " Levels", " Sublevels",
                                    "  Levels Post", "  DefineEMem List",
                                    "MasterEMem UpdateStatus"}};
    CEMemPhaseTimers mModHeaderTimers{" ModHdr", nullptr,
                                      {" Prep", " Levels", " Sublevels", " Levels Post"}};
    CEMemPhaseTimers mModKfTimers{" ModKf", nullptr,
                                  {" Prep", " Levels", " Sublevels", " Levels Post"}};
    // The last recall's sublevel-definition recall and apply passes.
    CDeltaTimeLoop mDefsRecallLoop;
    CDeltaTimeLoop mDefsApplyLoop;

private:
    CStampedTimer mTestPointTimers[kTestPointTimers];
};

template <class Done>
bool CEMemGroupOfLevels::waitForSynchronousOp(const char* command, Done&& done) {
    if (!mpMaster)
        return true;
    for (int waits = 0; waits < kSynchronousOpWaits; ++waits) {
        mpMaster->waitForSync(16);
        if (isSynchronousOpComplete() && done())
            return true;
    }
    reportIncompleteOp(command);
    return false;
}

template <class Fn>
void CEMemGroupOfLevels::forEachRuleA(Fn&& fn) {
    if (!mpMaster)
        return;
    for (auto& e : mEnables.walk()) {
        if (!e.second || !static_cast<bool>(*e.second))
            continue;
        CEMemGroupLevelIF* level = mpMaster->lookup(CEMemEnables::translateKey(e.first));
        if (level && level->isOkToProcess(mEnables))
            fn(*level);
    }
}

template <class Fn>
bool CEMemGroupOfLevels::anyRuleA(Fn&& fn) const {
    if (!mpMaster)
        return false;
    for (auto& e : mEnables.walk()) {
        if (!e.second || !static_cast<bool>(*e.second))
            continue;
        CEMemGroupLevelIF* level = mpMaster->lookup(CEMemEnables::translateKey(e.first));
        if (level && level->isOkToProcess(mEnables) && fn(*level))
            return true;
    }
    return false;
}

template <class Fn>
void CEMemGroupOfLevels::forEachRuleB(Fn&& fn) {
    if (!mpMaster)
        return;
    for (auto& e : mEnables.walk()) {
        if (!e.second || !static_cast<bool>(*e.second))
            continue;
        CEMemGroupLevelIF* level = mpMaster->lookupLocalLevel(CEMemEnables::translateKey(e.first));
        if (level)
            fn(*level);
    }
}

template <class Fn>
void CEMemGroupOfLevels::forEachRuleC(bool allLevels, Fn&& fn) {
    if (!mpMaster)
        return;
    for (auto& e : mEnables.walk()) {
        if (!allLevels && !(e.second && e.second->isPrimaryEnabled()))
            continue;
        CEMemGroupLevelIF* level = mpMaster->lookup(CEMemEnables::translateKey(e.first));
        if (level)
            fn(*level);
    }
}
