// An E-MEM level: learns, recalls, copies and clears registers for the
// sublevels that belong to it, keeps its own per-register header values
// (sequence link and delay, effects dissolve, forced-duration scaler, lock,
// name and comment) and the status its panels read. The master E-MEM of a
// suite builds one per level value 0-32; the concrete class is
// CEMemEnableLevel. The level reaches the master and its effect sequencer
// only through the two small interfaces below.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "core/FeatureBase.h"
#include "emem/Bitset.h"
#include "emem/EMemCPLRegParser.h"
#include "emem/EMemEnables.h"
#include "emem/EMemLevelParams.h"
#include "emem/EMemLevelKfEdits.h"
#include "emem/EMemLevelSections.h"
#include "emem/EMemLevelSublevels.h"
#include "emem/EMemLevelTypes.h"
#include "emem/EMemParams.h"
#include "emem/EMemParserParams.h"
#include "emem/EMemSeqOwnerIF.h"
#include "emem/EMemStateMachines.h"
#include "emem/EMemSublevel.h"
#include "emem/EMemSublevelCmds.h"
#include "emem/FieldLinesAhead.h"
#include "emem/LevelFieldGate.h"
#include "emem/ProjectedTimeline.h"
#include "emem/SuiteCounts.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "ids/EMemPool.h"
#include "runtime/DeltaTime.h"
#include "runtime/SynchronizationObject.h"

class CDefEMemLevelStatus;
class CEnableSublevelParamBool;
class CEMemLevel;
class CEMemLevelMappedSublevels;
class CSublevelDefinitionIF;
class CParamBool;
class CSublevelIDList;
class CSecFrames;
class ObjMap;

// What a level asks of its suite's master E-MEM.
class CEMemLevelMasterIF {
public:
    virtual ~CEMemLevelMasterIF() = default;
    // "EMEMCmdMutex": serialises the suite's E-MEM commands.
    virtual CSyncMutex& getCmdMutex() = 0;
    // A new identifier for a synchronous start, and the start made ready.
    virtual unsigned long getStartID() = 0;
    virtual void submitStartIDReady(unsigned long id) = 0;
    virtual void updateStatus() = 0;
    virtual void updateLockStatus() = 0;
    virtual bool isLevelEnabledFor300Mode(eEMemLevels level, bool flag) = 0;
    virtual CEMemRegisterID get300ModeRegNumber(eEMemLevels level) = 0;
    virtual CEMemRegisterID get300ModeRegNumber(eEMemLevels level, const CEMemRegisterID& reg) = 0;
    // Applies the level's pending sublevel command to every enabled sublevel.
    virtual void iterateEnabledSublevels(CEMemLevel& level);
    // Dirty marks for non-volatile saving: the master's registers and the
    // external DPM's.
    virtual void setRegDirty(const CEMemRegisterID& reg, bool dirty) = 0;
    virtual void setEdpmRegDirty(const CEMemRegisterID& reg, bool dirty) = 0;
    // The per-sublevel enable the master keeps, or none.
    virtual CParamBool* getSublevelEnablePtr(eEMemSublevelType type, unsigned short id) = 0;
    virtual void updateSublevelEnable(eEMemSublevelType type, unsigned short id, bool on) = 0;
    // The level's enable in the master's group of levels.
    virtual bool isLevelEnabled(eEMemLevels level) = 0;
    virtual void updateLevelEnabled(eEMemLevels level, bool on) = 0;
    // The level names and mnemonics live in the suite preferences.
    virtual void setSuitePrefNVDirty() = 0;
    // The group's per-register enable of a level.
    virtual void updateEnabled(eEMemLevels level, const CEMemRegisterID& reg, bool on) = 0;
    // Loads an external DPM register from its file now.
    virtual void forceEdpmFileLoad(const CEMemRegisterID& reg) = 0;
    // A status line for the frame's status display, with its code.
    virtual void setStatusMessage(const CDeviceID& sender, const std::string& text, long code) = 0;
    // A sublevel anywhere in the suite's portals, or none: where define
    // E-MEM finds the sublevels a level's definitions name.
    virtual CEMemSublevel* lookupSublevel(eEMemSublevelType, unsigned short) { return nullptr; }
    // The per-register form of the sublevel enable, or none (the plain one
    // above then answers alone).
    virtual CEnableSublevelParamBool* getSublevelEnableParam(eEMemSublevelType, unsigned short) {
        return nullptr;
    }
};

// What a level asks of the external DPM portal that runs it through a proxy
// timeline: the portal's timeline-not-loaded flag of the level.
class CEMemProxyPortalIF {
public:
    virtual ~CEMemProxyPortalIF() = default;
    virtual bool timelineNotLoaded(eEMemLevels level) = 0;
    virtual void resetTimelineNotLoaded(eEMemLevels level) = 0;
};

// The events a level sends its effect sequencer.
class CEMemLevelSequencerIF {
public:
    virtual ~CEMemLevelSequencerIF() = default;
    virtual void reset() = 0;
    virtual void recallReg(bool reverse) = 0;
    virtual void clearWorkBuffer() = 0;
    virtual void restoreWorkBuffer() = 0;
    virtual void setEffectsDissolve(bool on, unsigned long fields) = 0;
    virtual void setProxyStartDelay(unsigned long fields) = 0;
};

// Field tick: what the per-field work asks of the master E-MEM. A level
// without one takes every start as ready, has no disk load, no recall
// thread, and every field as dominant.
class CEMemLevelTickMasterIF {
public:
    virtual ~CEMemLevelTickMasterIF() = default;
    virtual int getDiskLoadState() = 0;
    virtual bool areAllLevelsReady(unsigned long startID) = 0;
    // Wakes the recall thread, which calls recallNextSequenceReg().
    virtual void signalRecallReg(CEMemLevel& level) = 0;
    virtual bool isDominantField(unsigned short n) = 0;
};

class CEMemLevel : public CFeatureBase,
                   public CEMemCPLRegParser,
                   public CEMemSublevelLevelIF,
                   public CEMemRegParamOwnerIF,
                   public CEMemSeqOwnerIF,
                   public CEMemDelegateLevelIF,
                   public CCopySwapSaveLoadIF {
public:
    // The level's device ID: E-MEM 1, the level's number.
    static CDeviceID levelDeviceID(eEMemLevels level);

    CEMemLevel(CEMemLevelMasterIF& master, eEMemLevels level, CDeviceID did, SuiteIDType suite,
               ObjMap* objMap);
    ~CEMemLevel() override;
    CEMemLevel(const CEMemLevel&) = delete;
    CEMemLevel& operator=(const CEMemLevel&) = delete;

    virtual CEMemLevel* getLevel() = 0;
    void setLevelsSurfaceID(CtrlSurfaceIndex surface) override = 0;
    void setSurfaceID(CtrlSurfaceIndex surface) { mLastSurface = surface; }
    CtrlSurfaceIndex getLastSurface() const { return mLastSurface; }

    // The sequencer is not owned; none means its events go nowhere.
    void setSequencer(CEMemLevelSequencerIF* s) { mpSequencer = s; }

    // Identity.
    eEMemLevels getLevelIDValue() const { return mLevelID; }
    int getLevelID() const override { return mLevelID; }
    int getMEid() const { return mMEid; }
    bool isEDPMLevel() const { return CEMemLevelInfo::isEDPMLevel(mLevelID); }
    bool isLevelExternal() const { return isEDPMLevel(); }
    static const char* getCStr(eEMemLevels level) { return CEMemLevelInfo::getCStr(level); }
    static eEMemLevels getEMemLevel(eLogicalMEId me, eMEPartitionType partition) {
        return CEMemLevelInfo::getEMemLevel(me, partition);
    }
    int calcMEid(eEMemLevels level) const { return CEMemLevelInfo::calcMEid(level); }
    bool withinScopeOfPortal(eEMemPortals portal) const {
        return CEMemLevelInfo::withinScopeOfPortal(mLevelID, portal);
    }
    unsigned long getPortalID() const;
    void getLevelName(std::string& name) const { name = mParams.mName.getVal(); }
    void getLevelMnemonic(std::string& text) const { text = mParams.mMnemonic.getVal(); }
    CSyncMutex& getCmdMutex() { return mMaster.getCmdMutex(); }
    CEMemLevelParams& getParams() { return mParams; }
    // The tag of the level's register file sections: its device ID in
    // lower-case hexadecimal.
    const std::string& getFileTag() const { return mFileTag; }

    // Sublevel registry.
    void registerSublevel(CEMemSublevel& s) override;
    void unregisterSublevel(CEMemSublevel& s) override;
    bool holdsSublevel(CEMemSublevel& s);
    size_t getNumberOfSublevels() { return mSublevels.size(); }
    // Every sublevel in registration order, under the sublevels mutex.
    template <class Fn>
    void forEachSublevel(Fn&& fn);
    // The walk for the field task, which must never wait: false, visiting
    // nothing, while another thread holds the sublevels mutex.
    template <class Fn>
    bool tryForEachSublevel(Fn&& fn);
    // The field's walk of the sublevels' field execution, each one's lines
    // asked for ahead of its visit; a sublevel whose stand holds is not
    // visited, its panels' ticks move from the stand. False, visiting
    // none, while another thread holds the sublevels mutex.
    bool runSublevelsField();
    // Sublevels the walk left to their stands, for tests.
    unsigned long getStandingSkips() const { return mStandingSkips; }
    const std::string& getSublevelsMutexName() const { return mSublevels.getMutexName(); }
    const std::string& getFieldMutexName() const { return mpLevelsFieldMutex->name(); }

    // What the sublevels ask of their level.
    CParamBool* getSublevelEnablePtr(eEMemSublevelType type, unsigned short id) override;
    CEnableSublevelParamBool* getSublevelEnableParam(eEMemSublevelType type,
                                                     unsigned short id) override {
        return mMaster.getSublevelEnableParam(type, id);
    }
    // Every sublevel's per-register enable with the registers (the master's
    // portal calls these around its learn, recall and transfer). The learn
    // acts only when the operation modifies, storing header data.
    void learnRegisterSublevelEnables(CKfLearnSubOp& op);
    // Times the wait for the sublevels and each sublevel's recall.
    void recallRegisterSublevelEnables(const CKfCellID& cell);
    // The last recall's sublevel-enable timings, for the recall's display.
    void appendSublevelEnablesTiming(std::string& text);
    void xferRegisterSublevelEnables(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void updateSublevelEnable(eEMemSublevelType type, unsigned short id, bool on) override;
    void doTick(CEMemSublevel& s) override;
    int doOperation(CEMemSublevel& s) override;
    float getForcedDurationScaler() const override;
    bool isDelegated() const override { return mParams.mTimelineDelegateGroup; }
    CEMemRegisterID getRegNum() const override { return mParams.getRegister(); }
    CEMemRegisterID getCurrentRegisterNumber() const { return getRegNum(); }

    // Empty registers: a set bit means no sublevel of the level holds the
    // register. A number that names no register slot is always empty.
    bool isEmpty(const CEMemRegisterID& reg) const override;
    bool isEmpty() const { return isEmpty(getRegNum()); }
    const CEmptyBits& getAvailableRegisters() const { return mEmptyRegisters; }
    void recalculateEmptyRegisters();
    CEMemRegisterID getPreviousRegister() const { return mPreviousRegister; }
    bool isEnabled() { return mMaster.isLevelEnabled(mLevelID); }

    // Status (the master's status pass runs this after each command).
    virtual void updateStatus();
    void updateNextAvailableRegister();

    // The field-processing lock: a command that changes registers holds it
    // so that no field interpolates a half-changed level.
    void disallowFieldProcessing(const char* holder);
    void allowFieldProcessing();
    // How many holds of field gates (commands' and status passes') the
    // calling thread has: a command that waits for a field must hold none.
    static int gatesHeldByThisThread();
    // The Post step of every level whose group step this thread ran and
    // whose Post no walk reached: a sublevel's command can change the
    // enables the walks follow (a recalled M/E mode splits or joins its
    // levels), and a level left holding its gate would be skipped by every
    // field and wait out every other thread for good. Each command ends
    // with it, and no command waits for a field before it.
    static void finishGroupStepsOfThisThread();

private:
    static void countGate(bool taken);

public:
    const char* getFieldLockHolder() const { return mpFieldLockHolder; }
    // Held by a status pass: it rebuilds the projected timeline in place,
    // which the field's tick walks. A command already holding the gate keeps
    // its name on it (the lock is recursive).
    class CStatusFieldGate {
    public:
        explicit CStatusFieldGate(CEMemLevel& level);
        ~CStatusFieldGate();
        CStatusFieldGate(const CStatusFieldGate&) = delete;
        CStatusFieldGate& operator=(const CStatusFieldGate&) = delete;

    private:
        CEMemLevel& mLevel;
        const char* mpHolder;
    };
    const char* getCurrentOp() const { return mpCurrentOp; }
    CEMemSublevelBaseCmdIF* getSublevelCmd() const { return mpSublevelCmd; }
    CEMemSublevelTickBaseCmdIF* getSublevelTickCmd() const { return mpSublevelTickCmd; }
    void resetSeqMachine();

    // The level's own header values of a register.
    // Learn, transfer and undo reach the define map too; recall does not
    // (groupRecallSublevelDefines does).
    void learnRegister(CKfLearnSubOp& op);
    void recallRegister(const CKfCellID& cell);
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void undoRegister(const CKfCellID& cell);
    void undoCWB();

    // Single-level register commands. A register that is not a user
    // register or the user default (0-999, 1001) is refused where the
    // command addresses E-MEM storage: the result is false or a status.
    void learnRegCmd(const CEMemRegisterID& reg, bool effDisOn, const CSecFrames& dissolveRate,
                     bool, bool, bool) override;
    // Status 5 for a register that is no E-MEM register, else 0.
    eEMemCmdStatus recallRegCmd(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                bool autoRun, CtrlSurfaceIndex surface, bool reverse) override;
    void putRegCmd(const CEMemRegisterID& reg) override;
    void getRegCmd(const CEMemRegisterID& reg, bool& mode300) override;
    void undoCmd() override {}
    void clearWBCmd(eClearWorkBuffer mode, bool) override { clearWorkBufferNow(mode); }
    // The features clear their work buffers at once; true when any enabled
    // sublevel took the command.
    bool clearWorkBufferNow(eClearWorkBuffer mode);
    void restoreWBCmd() override;
    void addLinkCmd(const CEMemRegisterID& reg, const CEMemRegisterID& next, float delay) override;
    void removeLinkCmd(const CEMemRegisterID& reg) override;
    void clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last, bool) override {
        clearRegisterRange(first, last);
    }
    void clearRegSeqCmd(const CEMemRegisterID& first, const CEMemRegisterID& last) override {
        clearRegSeqRange(first, last);
    }
    void lockRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                    eEMemRegLockCmd request) override {
        lockRegisterRange(first, last, request);
    }
    // The range forms: false, changing nothing, for a bound that is not a
    // user register (or a lock request outside 0-3).
    bool clearRegisterRange(const CEMemRegisterID& first, const CEMemRegisterID& last);
    bool clearRegSeqRange(const CEMemRegisterID& first, const CEMemRegisterID& last);
    bool lockRegisterRange(const CEMemRegisterID& first, const CEMemRegisterID& last, int request);

    // Group steps and their Post steps.
    void groupLearnRegister(const CEMemRegisterID& reg, bool effDisOn, float dissolveSeconds,
                            bool mode300);
    void groupLearnRegisterPost();
    bool groupRecallRegister(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                             bool autoRun, bool reverse, unsigned long startID, bool,
                             CtrlSurfaceIndex surface);
    void groupRecallRegisterPost() {
        mpSublevelCmd = nullptr;
        releaseGroupLock();
    }
    void groupPutRegister(const CEMemRegisterID& src, const CEMemRegisterID& dst, bool mode300);
    void groupPutRegisterPost() { releaseGroupLock(); }
    void groupGetRegister(const CEMemRegisterID& src, const CEMemRegisterID& dst, bool);
    void groupGetRegisterPost() { releaseGroupLock(); }
    void groupUndoCWB() {}
    void groupUndoCWBPost() {}
    void groupUndoRegister(const CEMemRegisterID&) {}
    void groupUndoRegisterPost() {}
    void groupClearWB(eClearWorkBuffer mode, unsigned long startID);
    void groupClearWBPost(eClearWorkBuffer) { mpSublevelCmd = nullptr; }
    void groupRestoreWB(unsigned long startID);
    // Interpolates the register at the time cursor again and has the
    // sequencer restore the work buffer.
    void restoreWorkBufferAtCursor();
    void groupRestoreWBPost() { mpSublevelCmd = nullptr; }
    void groupAddLink(const CEMemRegisterID& reg, const CEMemRegisterID& next, float delay,
                      bool mode300);
    void groupAddLinkPost() {}
    void groupRemoveLink(const CEMemRegisterID& reg, bool);
    void groupRemoveLinkPost() {}
    // False, changing nothing, for a bound that is not a user register.
    bool groupClearRegister(const CEMemRegisterID& first, const CEMemRegisterID& last, bool);
    void groupClearRegisterPost();
    bool groupClearRegSeq(const CEMemRegisterID& first, const CEMemRegisterID& last);
    void groupClearRegSeqPost() { releaseGroupLock(); }
    bool groupLockRegister(const CEMemRegisterID& first, const CEMemRegisterID& last, bool lock);
    void groupLockRegisterPost() {}
    void groupAllstop() { resetSeqMachine(); }
    void groupAllstopPost() {}
    void groupModifyHeader(const CEMemRegisterID& reg, bool effDisOn, bool setRate,
                           float dissolveSeconds);
    void groupModifyHeaderPost();
    // The external DPM's recall through its proxy levels: true when the
    // register holds something on the level.
    bool groupRecallProxyRegister(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                  unsigned long dissolveFields, bool autoRun, bool reverse,
                                  unsigned long startID, unsigned long maxDurationFields,
                                  unsigned long startDelayFields);
    void preProcessGroupRecallReg(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                  bool autoRun, unsigned long startID);
    // An EDPM level asks for an empty register's file: true when it asked.
    bool checkForEDPMFileLoad(const CEMemRegisterID& reg);
    void setStatusMessage(const std::string& text, long code);
    // Asked once per setting of the portal's flag: a proxy level whose
    // sublevels are all level proxies (or that has none).
    bool eligibleForProxyTimeline(CEMemProxyPortalIF& portal);
    bool createProxyTimeline(const CEMemRegisterID& reg, bool effDisOn, const CSecFrames& rate,
                             CEMemProxyPortalIF& portal);
    bool isOwnEndOfEffect() const { return mOwnEndOfEffect; }
    void setStartID(unsigned long) {}
    unsigned long getStartID() const { return mStartID; }
    void clearStartID() { mStartID = 0; }

    // Dirty state and locks.
    void setRegDirty(const CEMemRegisterID& reg);
    void setRegDirty() { setRegDirty(getRegNum()); }
    void markRegisterDirty(const CEMemRegisterID& reg) override { setRegDirty(reg); }
    bool isRegLocked() const override { return isRegLocked(getRegNum()); }
    bool isRegLocked(const CEMemRegisterID& reg) const override;
    void setRegLock(const CEMemRegisterID& first, const CEMemRegisterID& last, bool lock);
    void setRegLockDirty(const CEMemRegisterID& first, const CEMemRegisterID& last, bool lock);
    bool curRegInRange(const CEMemRegisterID& first, const CEMemRegisterID& last) const;

    // Delegation for timeline editing.
    void setDelegated(bool on);
    void updateDelegation(bool on) { mParams.mTimelineDelegateGroup = on; }
    void setLevelDelegated(bool on) override;
    void resetDelegated() { setDelegated(false); }

    // Forced effect duration.
    virtual void setForcedDuration(float wanted, float current);
    void setNaturalDuration();
    bool isForcedDurationOn() const { return mParams.mForcedDurationOn; }

    bool getAssignedSublevelsEnabled() const { return mParams.mOnlyAssignedSublevelsEnbaled; }
    void setAutoRun(bool on) { mParams.mAutoRun = on; }
    bool isAutoRunOn() const override { return mParams.mAutoRun; }
    bool isSequenceOn() const { return mSequenceOn; }
    bool isEffDisForced() const { return mEffDisForced; }
    bool isInterpolatePending() const { return mInterpolatePending; }
    CLevelTimeline& getTimeline() { return mTimeline; }
    unsigned long getDissolveRateInFields(const CEMemRegisterID& reg) const;
    float getDissolveRateInSeconds(const CEMemRegisterID& reg) const;

    // " reg:<n> Kfs: <keyframe> dur: <s> csr:<s>", for the console.
    void getKfStateStr(std::string& text, const CEMemRegisterID& reg) const;

    // Frame messages and panel sets.
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;

    // --- Panel parser wiring (wire block) ---
    // Panel E-MEM events reach the level's own commands through its parser,
    // under the suite's "EMEMCmdMutex".
    using CFeatureBase::getClassName;
    using CFeatureBase::getDisplayName;
    void enjoyEvent(CpiEventData& event) override;
    bool isEventEnjoyable(EIDType eid) override;
    bool isTimelineEmpty() const override;
    void allstop() override { resetSeqMachine(); }
    CEMemRegisterID getNextAvailableRegID() override;
    // The first empty register from the current one (from 0 when there is
    // none), else the unspecified register.
    CEMemRegisterID findNextAvailableRegister() const override;
    CEMemRegisterID findNextAvailableRegister(const CEMemRegisterID& from) const;
    bool isNVLoadOfEMemsDone() const override;
    void forceLoad(unsigned long) override {}
    CSecFrames getMinSeqDelay() const override;
    // Effect run and cancel: the sequencer's events; the run state the
    // field tick keeps.
    bool isEffectRunning() const override { return mSequencer.isEffectRunning(); }
    void runEffCmd(CtrlSurfaceIndex surface, bool reverse) override;
    void rewindEffCmd(bool reverse) override;
    void cancelRunCmd() override { mSequencer.cancelRun(); }
    void cancelSeqCmd() override;
    void cancelEffDisCmd() override { mSequencer.cancelDissolve(); }
    // Lets every definable sublevel go back to define E-MEM. One that will
    // not leave (it answers to another level) is passed over, not retried.
    void releaseDefinedSublevels();
    // --- end of wire block ---

    // --- Status and definable sublevels (EMemLevelStatus.cpp) ---
    // Definable sublevels never count; the internal DPM sublevels above
    // instance 5 and type 255 always do; the rest when enabled.
    bool isSublevelAssignedEnabled(CEMemSublevel& s);
    // Empties the registry without telling the sublevels; the caller builds
    // the definable lists again once every level it empties is empty.
    void unassignAllSublevels();
    void enabledAssignedSublevels();
    // The flag as the last status update left it.
    bool enableOnlyAssignedSublevels();
    void updateDefineEMemSublevelStatus();
    // Only for the current register; true when the definition changed.
    bool excludeDefinableSublevel(eEMemSublevelType type, unsigned short id,
                                  const CEMemRegisterID& reg);
    bool includeDefinableSublevel(eEMemSublevelType type, unsigned short id,
                                  const CEMemRegisterID& reg);
    // True when a sublevel was defined to or released from the level.
    bool applySublevelDefinitions();
    bool applyRecalledSublevelDefinition(CEMemSublevel* s);
    // The define map takes the register's definitions as its working values.
    void groupRecallSublevelDefines(const CEMemRegisterID& reg);
    // --- end of status and definable sublevels ---

    // --- Register sections, copy/swap files and keyframe edits ---
    void setFilesIF(CEMemLevelFilesIF* files) { mpFilesIF = files; }
    CEMemLevelFilesIF* getFilesIF() const { return mpFilesIF; }
    eEMemFileContext getEMemFileContext() const {
        return isEDPMLevel() ? kEMemEDPMFileContext : kEMemRegisterFileContext;
    }
    bool isInEMemFileContext(eEMemFileContext c) const { return c == getEMemFileContext(); }
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);
    // The level's name and mnemonic.
    void doSave(XMLNode& node);
    void doLoad(XMLNode& node);
    void copySwapSaveTimeline(XMLNode& node, bool delegatedOnly);
    void copySwapSaveDefinableSublevels(XMLNode& node, bool delegatedOnly);
    void copySwapLoadTimeline(XMLNode& node);
    // Whether a sublevel of the level keeps keyframes in the register.
    bool anySublevelHasATimeline(const CEMemRegisterID& reg);
    // True when the sublevel now has a timeline in the register.
    bool copySwapLoadSublevel(XMLNode& element, const char* idText, bool enabled,
                              CEMemRegisterID reg);
    bool copySwapLoadDefinableSublevels(XMLNode& node, CEMemRegisterID reg);
    // Frame message actions 30 (save) and 31 (load) on the message's XML
    // node; false, doing nothing, for another action or without a node.
    bool copySwapMsg(CFrameMsg& msg);
    // The timeline's copy/swap document of the register the document names.
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    static constexpr short kActionCopySwapSave = 30;
    static constexpr short kActionCopySwapLoad = 31;

    // Keyframe edits (EMemLevelKfEdits.cpp): the group step prepares the
    // command the delegated sublevels execute, the Post step clears it. Add,
    // modify and clipboard edits hold the field gate from one to the other.
    void setKfPortal(CEMemLevelKfPortalIF* portal) { mpKfPortal = portal; }
    int groupAddKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause,
                   float shift, float duration);
    void groupAddKfPost();
    int groupModifyKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause,
                      bool flag, bool modKfDuration, float duration, bool modAll, bool absolute,
                      float modAllDuration);
    void groupModifyKfPost();
    void groupDeleteKf(const CEMemRegisterID& reg, unsigned long startID, CEMemSnapTime time,
                       float duration);
    void groupDeleteKfPost() { groupAddKfPost(); }
    void groupDeleteAllKfs(const CEMemRegisterID&) {}
    void groupDeleteAllKfsPost() {}
    int groupDoClipboardOp(CKfCopyKfOpBase& op, CEMemSnapTime time, float f1, float f2,
                           const std::map<float, CKfPendingKf*>& pending, bool flag,
                           unsigned long startID);
    void groupDoClipboardOpPost();
    void groupMoveKeyframes(CEMemSnapTime from, float offset);
    void groupStartTime(CEMemSnapTime time, bool flag);
    void groupSetTimeCursor(CEMemSnapTime time, bool interpolate);
    void groupSetProxyTimeCursor(CEMemSnapTime time, bool interpolate);
    bool isPauseOnKf() const;
    bool isStopNextKfOn() const;

private:
    CEMemSublevel* sublevelOfDevice(unsigned long did);
    // Every (type, ID) of the level's definition-status list, under the
    // list's lock.
    void forEachDefinitionEntry(
        const std::function<void(eEMemSublevelType, unsigned short)>& fn);
    bool adoptEditRegister(const CEMemRegisterID& reg);
    void leaveInterpolation(unsigned long startID);
    void learnCurrentRegister(const CEMemRegisterID& reg, bool effDisOn, float dissolveSeconds);
    CEMemLevelFilesIF* mpFilesIF = nullptr;
    CEMemLevelKfPortalIF* mpKfPortal = nullptr;
    bool mKfGateTaken = false;
    CEMemSublevelAddKfCmd mAddKfCmd;
    CEMemSublevelModKfCmd mModKfCmd;
    CEMemSublevelDelKfCmd mDelKfCmd;
    CEMemSublevelDelAllKfsCmd mDelAllKfsCmd;
    CEMemSublevelClipboardCmd mClipboardCmd;

public:
    // --- end of register sections, copy/swap files and keyframe edits ---

    // Every register from first to last, wrapping past 999 to 0 when first
    // is the greater; false, calling nothing, when a bound is not a user
    // register.
    template <class Fn>
    static bool forEachInRange(const CEMemRegisterID& first, const CEMemRegisterID& last, Fn&& fn);

    // ---- Field tick and effect sequencer ----
    // Per field: doTick (doProxyTick for the external DPM levels, after the
    // others), each sublevel's doTick(CEMemSublevel&), then doTickPost. True
    // when the level paused its effect on a keyframe this field.
    bool doTick(bool& jumped);
    bool doProxyTick(bool othersPaused, bool othersJumped);
    void doTickPost();
    void doProxyTickPost() { doTickPost(); }
    // The field's sublevel pass could not reach this level's sublevels: the
    // field's command stays for them to take in the next field.
    void keepTickCmd() { mKeepTickCmd = mpSublevelTickCmd != nullptr; }
    // False when the sublevels' field pass would do nothing: no field
    // command for them and the field gate free. A held gate counts as work,
    // so that the pass keeps a command set under it.
    bool hasSublevelFieldWork();
    // Tests: false makes every tick take the gate and step the sequencer,
    // as a level that keeps nothing does.
    static void setKeepingQuietTicks(bool on) { sKeepQuietTicks.store(on); }
    // Ticks that found the level standing quiet (field thread).
    unsigned long getQuietTicks() const { return mQuietTicks; }
    static bool isKeepingQuietTicks() { return sKeepQuietTicks.load(std::memory_order_relaxed); }
    // This field's tick found the level standing quiet (field thread, from
    // the tick to its Post step).
    bool tickedQuiet() const { return mQuietField; }
    // The boot-time load of the registers still to be followed by the tick.
    bool isDiskLoadRunning() const;
    // The same, for the tick: the parameter is read again only after a
    // store changed it.
    bool diskLoadRunning();
    // A new field command: every sublevel takes it once, a kept one only
    // those that have not yet.
    void setTickCmd(CEMemSublevelTickBaseCmdIF* cmd) {
        mpSublevelTickCmd = cmd;
        mTickCmdGen.fetch_add(1);
        CEMemQuietBreaks::note();
    }
    int doProxyOperation(CEMemSublevel& s) override;
    bool isEnabledForInterpolate() const { return mpSublevelTickCmd != nullptr; }
    void pauseEffect(CEMemSnapTime t);
    // The field gate in its non-blocking form; allowFieldProcessing(true)
    // releases what it took.
    bool isFieldRateProcessingAllowed(const char* caller);
    void allowFieldProcessing(bool unlock);
    void setTickMaster(CEMemLevelTickMasterIF* m) { mpTickMaster = m; }
    CEMemSeqSM& getSequencer() { return mSequencer; }
    unsigned long getDebugFieldLockMisses() const { return mDebugFieldLockMisses; }
    unsigned long getDebugRunMisses() const { return mDebugRunMisses; }
    const CEMemSublevelInterpolateCmd& getInterpolateCmd() const { return mInterpolateCmd; }

    // Sequences. The recall thread's step: false unless the sequencer waits
    // for the recall.
    bool recallNextSequenceReg();
    struct sRegisterDurField {
        long mFields;
        unsigned long mStamp;
    };
    static constexpr int kRegDurations = 1002;
    long preCalcuRegSeqDurations(const CEMemRegisterID& reg, const CRegParamEMemRegister& next,
                                 sRegisterDurField* table, unsigned long stamp);
    long calcuTimelineDurationFields(const CEMemRegisterID& reg);
    float calcuTimelineDurationSecs(const CEMemRegisterID& reg);
    void getRunStatus(CEMemRunStatus& status);
    // The run status read once in a field's status pass, and a count that
    // moves whenever it differs from the pass before.
    uint32_t keepRunStatus(uint64_t pass);
    void getKeptRunStatus(CEMemRunStatus& status) const;
    // Tests: false makes each such pass read the record again, as a level
    // that keeps nothing does; on, a level whose own run inputs stood since
    // its last read answers from what it read.
    static void setKeepingRunRecords(bool on) { sKeepRunRecords.store(on); }
    // Passes that read the record (field thread).
    unsigned long getRunRecordReads() const { return mRunRecordReads; }
    // Moved by every store that changes what a level's run record reads, in
    // any level of the suite: while it stands, no level's kept record needs
    // reading again. One a suite: the other suite's field moves its own.
    static uint32_t runInputChanges(SuiteIDType suite) {
        return suiteRunInputChanges(suite).load(std::memory_order_acquire);
    }

    // What the sequencer reads of, and tells, its level.
    CEMemSnapTime getTimeCursor() const override { return mTimeline.getTimeCursor(); }
    void setTimeCursor(CEMemSnapTime t) override { mTimeline.setTimeCursor(t); }
    bool isDominantField(unsigned short n) const override;
    bool isDelayOn() const override;
    unsigned long getDelay() const override;
    bool isNextRegisterSpecified() const override;
    void prepNextRegister() override;
    long getKfNumber() const override { return mTimeline.getKfNumber(); }
    float getEffectDuration() const override { return mTimeline.getEffectDuration(); }
    unsigned long getPreCalcEffectDurInFields() const override { return mPreCalcEffectDurFields; }
    float getPreCalcEffectDurInSecs() const override;
    void setEffDis(bool on) override { mInterpolateCmd.mEffDis = on; }
    void setFirstField(bool on) override { mInterpolateCmd.mFirstField = on; }
    void setLastField(bool on) override { mInterpolateCmd.mLastField = on; }
    void setRatio(float r) override { mInterpolateCmd.mRatio = r; }
    void updateRunStatus(bool ignored) override;
    void updateRunStatusProxy() override;

    // Queries of the field tick.
    bool isEMemOperationActive() const {
        return mpSublevelTickCmd || mpSublevelCmd || mSequencer.isEffectRunning();
    }
    bool isIdle() const { return mSequencer.getStateID() == kStateEMemSeqIdle; }
    bool isEffectsDissolveRunning() const { return mSequencer.isEffectsDissolveRunning(); }
    eStateEMemSeq getEMemSequencerState() const { return mSequencer.getStateID(); }
    const char* getEMemSequencerStateStr() const { return mSequencer.getStateIDStr(); }
    // Also false while a recall waits for the level's field to reach its
    // sublevels (a field skipped on a busy gate, or a command kept for busy
    // sublevels): a recall reported done must have landed.
    bool isSynchronousOpComplete() const {
        return mSequencer.isSynchronousOpComplete() && !mRecallAwaitsField.load() &&
               !mTickCmdOutstanding.load();
    }
    bool isEffectsDissolveOn(const CEMemRegisterID& reg) const;
    unsigned long getNumberOfKeyframes() const { return mTimeline.getNumberOfKeyframes(); }
    bool isTimelineReady() const { return mTimeline.isReady(); }
    float getPositionOfCurrentKeyframe() const {
        return mTimeline.getPositionOfKeyframe(mTimeline.getTimeCursor());
    }
    float getPositionOfCurrentKeyframePlusOne() const {
        return mTimeline.getPositionOfKeyframe(mTimeline.getKfNumber() + 1);
    }
    void recallCurrentRegister() { recallRegister(CKfCellID(getRegNum())); }
    void abortEffectsRun() { resetSeqMachine(); }

    // Effect run, rewind and cancel (the single-level forms are with the
    // parser's commands above): group steps with their Post steps, which go
    // to the level's own sequencer.
    void setTimelineForRun(CEMemSnapTime time, bool positionCursor, unsigned long startID);
    void groupRunEff(CtrlSurfaceIndex surface, bool reverse, bool force);
    void groupRunEffProxy(bool reverse, bool force, float proxyEnd, unsigned long durationFields,
                          unsigned long elapsedFields, unsigned long startDelayFields);
    void groupRunEffPost() { mpSublevelCmd = nullptr; }
    // True when the limit governs: end is the limit; else end is the
    // timeline's end.
    static bool calcEndOfTimeline(float& end, float timelineEnd, float limit);
    void groupRewindEff(bool reverse, unsigned long startID);
    void groupRewindEffProxy(bool reverse, unsigned long startID, float proxyEnd);
    void groupRewindEffPost() { mpSublevelCmd = nullptr; }
    void groupCancelRun(unsigned long) { mSequencer.cancelRun(); }
    void groupCancelRunProxy(unsigned long) { mSequencer.cancelRunProxy(); }
    void groupCancelRunPost() {}
    void groupCancelSeq() { cancelSeqCmd(); }
    void groupCancelSeqPost() {}
    void groupCancelDissolve(unsigned long) { mSequencer.cancelDissolve(); }
    void groupCancelDissolvePost() {}
    // ---- end of field tick and effect sequencer ----

    // --- console displays (EMemLevelConsole.cpp) ---
    // Diagnostic texts and the level's test menu. Output goes to the menu
    // callbacks, or to the console when none are given; nothing here changes
    // a register or the effect, except the sequencer's monitor switch.
    // " Eff Dis:On:Off:1.00 ": the dissolve switch, the forced dissolve of
    // the last recall and the dissolve rate.
    void getEffDissolverateStr(std::string& text) const;
    // Appends the name, the enable and delegation text, the keyframe state
    // and the dissolve text, and a line end.
    void getLevelHeaderStr(std::string& text, class CEMemEnables* enables);
    void displayLevelHeader(CMenuCallbacks* menu, class CEMemEnables* enables);
    // lines: the page length going in, the lines since the last question
    // coming out.
    void displayLevel(CMenuCallbacks* menu, bool showSublevels, bool pause, unsigned short& lines);
    // One line per sublevel; with pause, "Continue?" after every pageLines
    // lines (never for 0). The lines are gathered under the sublevels mutex
    // and printed after it, so no field waits for the operator.
    unsigned short displaySublevels(CMenuCallbacks* menu, bool pause, unsigned short pageLines);
    // Appends the sublevel's long name, nothing for type 255.
    static void displaySublevel(eEMemSublevelType type, unsigned short id, std::string& text);
    void displayLevelState(class CEMemEnables& enables, CMenuCallbacks* menu);
    void displayKfState() const;
    void displayStateMachineEvents(CMenuCallbacks* menu);
    void clearStateMachineEvents() { mSequencer.DEBUG_ClearEventHistory(); }
    // The recall timing of the level's mapped sublevels.
    void displayTiming(CMenuCallbacks* menu);
    void displayDIDs(CMenuCallbacks* menu);
    bool unitTestEMemLevel(CMenuCallbacks*) { return false; }
    // The level's test menu, until x or X or until no key can be read.
    bool featureTests(CMenuCallbacks* menu) override;

    // The sequencer's console aids.
    void setSMMonitor(bool on) { mSequencer.setMonitoring(on); }
    bool isSMMonitorOn() const { return mSequencer.isMonitoringOn(); }
    void displayLastRunCritria() const { mSequencer.displayLastRunCritria(); }
    void displaySmEventHistory() const { mSequencer.DEBUG_PrintEventHistory(); }

    // " En <portal>:Del" from the enables given, else "En<portal 6>:Del"
    // from the master's enable.
    void getEnDelDisplayStr(std::string& text, class CEMemEnables* enables);
    // A rule, the header and, when asked, the sublevels.
    void getDisplayStr(std::string& text, bool withSublevels, class CEMemEnables* enables);
    // Appends one line per sublevel, or the "No Sublevels" line.
    void getDisplaySublevelsStr(std::string& text);
    void printTimeline(CMenuCallbacks* menu, bool withSublevels);
    void printSublevelTimelines(CMenuCallbacks* menu);
    // Timers shared by every level, labelled 1, 2, 4-9 and A; null for any
    // other label. The forced-duration changes time themselves with 1 and 2.
    static class CStampedTimer* getDebugTimer(char label);
    static void clearDebugTimers();
    static void displayDebugTimers(CMenuCallbacks* menu);
    static eEMemLevels mDebugTimedLevelId;

    // One sublevel's console line, as the suite sees it.
    static std::string sublevelDisplayStr(CEMemSublevel& s, SuiteIDType suite);

private:
    std::string sublevelDisplayStr(CEMemSublevel& s) {
        return sublevelDisplayStr(s, getFeatureSuiteID());
    }

public:
    // --- end of console displays ---

protected:
    CEMemLevelMasterIF& master() { return mMaster; }

private:
    // How the sublevel registry sees a sublevel. From one pool, so the
    // members a field's walks read sit side by side, not over the heap.
    class CSublevelMember final : public CEMemLevelMemberIF, public CEMemPooled<CSublevelMember> {
    public:
        explicit CSublevelMember(CEMemSublevel& s) : mSublevel(s) {}
        eEMemSublevelType getSublevelType() override { return mSublevel.getType(); }
        unsigned short getSublevelID() override { return mSublevel.getID(); }
        eSublevelAssociationState getAssocState(SuiteIDType suite) override {
            return mSublevel.getAssocState(suite);
        }
        bool isVisible() override { return mSublevel.isVisible(); }
        void updateForcedDuration(float scaler) override {
            mSublevel.setForcedDurationScaler(scaler);
        }
        void setNaturalDuration() override { mSublevel.setForcedDurationScaler(1.0f); }
        CEMemSublevel& mSublevel;
        // Beside the walk's other reads of the member, not in the sublevel.
        CSublevelStand mStand;
        // What the sublevel's runs read, noted on its visit, asked for on
        // the visit before the next.
        CFieldLinesAhead mAhead;
    };
    // A stand's field in place of the sublevel's visit, as doTick would
    // carry out the command; false when the command moved meanwhile.
    bool skipStandingSublevel(CSublevelStand& stand, unsigned gen);
    // The clear-work-buffer command run at once by a single-level clear.
    class CClrWBNowCmd : public CEMemSublevelBaseCmdIF {
    public:
        explicit CClrWBNowCmd(CEMemSublevelClrWBCmd& cmd) : mCmd(cmd) {}
        void execute(CEMemSublevel& s) override {
            mCmd.doTick(s);
            ++mTaken;
        }
        const char* getDescription() override { return "ClrWBNow"; }
        CEMemSublevelClrWBCmd& mCmd;
        unsigned mTaken = 0;
    };

    short panelSet(CPISetData& msg, short (CParam::*set)(CPISetData&));
    void runPendingCommand() { mMaster.iterateEnabledSublevels(*this); }
    void releaseGroupLock();
    void noteGroupGate();
    void forgetGroupGate();
    void setLinkOf(const CEMemRegisterID& reg, const CEMemRegisterID& next);
    void recallLinkIfCurrent(const CEMemRegisterID& reg);
    // Set or drop reg's sequence link (from: through the eDPM level's 300-mode
    // numbers when mapped); false when the level does not hold the register.
    bool linkRegister(CEMemRegisterID& from, CEMemRegisterID to, float delay, bool mapped);
    bool unlinkRegister(const CEMemRegisterID& reg);
    // After a clear: an empty or unnamed current register puts the cursor
    // back to 0 and drops its lock. True when it did.
    bool resetIfCurrentCleared();
    // A put or get: from's data into to, previous kept as the previous
    // register, the level's and the master's status updated.
    void copyRegisterCmd(const CEMemRegisterID& from, const CEMemRegisterID& to,
                         const CEMemRegisterID& previous, const char* op);
    void applyForcedScalerToSublevels(float scaler, bool forced);

    CEMemLevelMasterIF& mMaster;
    ObjMap* mpObjMap;
    eEMemLevels mLevelID;
    std::string mFileTag;
    CEMemLevelSequencerIF* mpSequencer = &mSeqEvents;
    // The level's own per-register values, learned and recalled together.
    CEMemRegParamList mHeaderList;
    CLevelTimeline mTimeline;
    class CAssignedListFeed;
    std::unique_ptr<CAssignedListFeed> mpAssignedFeed;
    CEMemLevelSublevels mSublevels;
    std::map<CEMemSublevel*, std::unique_ptr<CSublevelMember> > mMembers;
    // ---- define E-MEM lists (27 assigned sublevels, 29 definable sublevels)
public:
    CSublevelIDList& getAssignedSublevelList() { return *mpAssignedList; }
    CDefEMemLevelStatus* getDefEMemLevelStatus() { return mpDefStatus; }
    // The level's define map: which definable sublevels it includes, per
    // register.
    CEMemLevelMappedSublevels& getMappedSublevels() { return *mpMappedSublevels; }
    // Where panel changes of the define map go (the suite's master E-MEM);
    // none drops them.
    void setDefinitionTarget(CSublevelDefinitionIF* target);
    // The level's own enables map: this level, always on.
    CEMemEnables& getEnables() { return mEnables; }

private:
    std::unique_ptr<CEMemLevelMappedSublevels> mpMappedSublevels;
    CStampedTimer mEnablesRecallBlocked;
    CDeltaTimeLoop mEnablesRecallLoop;
    CEMemEnables mEnables;
    CEnableSimpleBool mOwnEnable{true};

    // The suite's define machine owns the status when there is one; without
    // it the level keeps it.
    std::unique_ptr<CSublevelIDList> mpAssignedList;
    std::unique_ptr<CDefEMemLevelStatus> mpOwnDefStatus;
    CDefEMemLevelStatus* mpDefStatus = nullptr;
    // ---- end define E-MEM lists
    std::unique_ptr<CLevelFieldGate> mpLevelsFieldMutex;
    const char* mpFieldLockHolder = "None";
    const char* mpCurrentOp = "None";
    bool mGroupLockTaken = false;
    CEmptyBits mEmptyRegisters;
    CEMemRegisterID mPreviousRegister = CEMemRegisterID::mUnspecified;
    bool mSequenceOn = false;
    bool mEffDisForced = false;
    bool mOwnEndOfEffect = true;
    // Filled by the sequence precalculation of the field tick.
    unsigned long mPreCalcEffectDurFields = 0;
    CtrlSurfaceIndex mLastSurface = static_cast<CtrlSurfaceIndex>(0);
    CKfCellID mCurCell{0, 0};
    CEMemSublevelInterpolateCmd mInterpolateCmd;
    CEMemSublevelLearnRegCmd mLearnRegCmd;
    CEMemSublevelRecallRegCmd mRecallRegCmd;
    CEMemSublevelClrWBCmd mClrWBCmd;
    CClrWBNowCmd mClrWBNowCmd{mClrWBCmd};
    CEMemSublevelBaseCmdIF* mpSublevelCmd = nullptr;

    // ---- Field tick and effect sequencer ----
    // The level's commands reach its own sequencer through this unless a
    // test puts another in its place.
    class CSeqEvents : public CEMemLevelSequencerIF {
    public:
        explicit CSeqEvents(CEMemSeqSM& s) : mSeq(s) {}
        void reset() override { mSeq.reset(); }
        void recallReg(bool reverse) override { mSeq.recallReg(reverse); }
        void clearWorkBuffer() override { mSeq.clearWorkBuffer(); }
        void restoreWorkBuffer() override { mSeq.restoreWorkBuffer(); }
        void setEffectsDissolve(bool on, unsigned long fields) override {
            mSeq.setEffectsDissolve(on, fields);
        }
        void setProxyStartDelay(unsigned long fields) override { mSeq.setProxyStartDelay(fields); }
        CEMemSeqSM& mSeq;
    };
    bool tickStep(bool& jumped, bool proxy, bool othersPaused, bool othersJumped);
    // A quiet level: idle sequencer, no field command, start ID, pending
    // interpolation, stale numbering or awaited recall. Its tick would store
    // the run state and keyframe number the last tick stored, and do nothing
    // else.
    bool isQuietNow() const;
    bool standsQuiet() const;
    // Every enabled sublevel is to interpolate the current register at the
    // cursor.
    void prepareInterpolation();
    void rewindTo(bool reverse, unsigned long startID, float end);
    void startRun(bool reverse, unsigned long durationFields, unsigned long delay);
    bool tickCmdRunsNow() const;
    void publishRunState();
    struct SRunRecord {
        bool mSeq = false;
        bool mEffDis = false;
        bool mEffRun = false;
        CEMemSnapTime mCursor{0.0f};
        bool mOnOrAfterLast = false;
        CEMemRegisterID mReg{CEMemRegisterID::kUnspecified};
        bool mDelegated = false;
        bool mHasDuration = false;
        float mDuration = 0.0f;
        bool sameAs(const SRunRecord& o) const;
    };
    SRunRecord readRunRecord();
    static void foldRunRecord(const SRunRecord& r, CEMemRunStatus& status);
    SRunRecord mRunRecord;
    uint64_t mRunRecordPass = 0;
    uint32_t mRunRecordChanges = 0;
    unsigned long mRunRecordReads = 0;
    static inline std::atomic<bool> sKeepRunRecords{true};
    // Set by every input of the run record: the run-state and register
    // parameters, the delegation, the timeline's cursor, duration and last
    // keyframe, the empty bits.
    CParamChangeMark mRunInputsMark;
    static std::atomic<uint32_t>& suiteRunInputChanges(SuiteIDType suite) {
        return sSuiteRunInputChanges.of(suite);
    }
    static inline CSuiteCounts sSuiteRunInputChanges;
    void setEmptyRegisters(const CEmptyBits& empty);

    // From here to the sequencer: what every field's walks read of every
    // level (tick, sublevel pass, Post step, run records), side by side.
    int mMEid = -1;
    // This, the start ID and the field command are read by a quiet level's
    // tick without the gate: atomics, so the read is whole.
    std::atomic<bool> mInterpolatePending{false};
    // A cursor moved while another thread held the gate; the tick numbers it.
    std::atomic<bool> mKfNumberStale{false};
    std::atomic<unsigned long> mStartID{0};
    std::atomic<CEMemSublevelTickBaseCmdIF*> mpSublevelTickCmd{nullptr};
    // "EMemDiskLoad" as the tick last read it, read again after each store
    // that changed it.
    CParamChangeMark mDiskLoadMark;
    bool mDiskLoadRunning = true;
    CEMemLevelTickMasterIF* mpTickMaster = nullptr;
    bool mKeepTickCmd = false;
    std::atomic<unsigned> mTickCmdGen{1};
    unsigned long mStandingSkips = 0;
    // Set by a group recall until the level's next field tick runs; a field
    // command still waiting for sublevels at the end of a field.
    std::atomic<bool> mRecallAwaitsField{false};
    std::atomic<bool> mTickCmdOutstanding{false};
    unsigned long mDebugFieldLockMisses = 0;
    unsigned long mDebugRunMisses = 0;
    // Field thread only. The last whole tick ended quiet, with the cursor
    // (an M/E level numbers its keyframe from it each tick) at these bits.
    bool mQuietKept = false;
    uint32_t mQuietCursor = 0;
    // This field's tick found the level standing quiet and took no gate:
    // the sublevel pass and the Post step have nothing to do either.
    bool mQuietField = false;
    unsigned long mQuietTicks = 0;
    static inline std::atomic<bool> sKeepQuietTicks{true};
    CEMemSeqSM mSequencer{*this, mLevelID};
    CSeqEvents mSeqEvents{mSequencer};
    // After what a field reads of the level (its tick and walk state, the
    // sequencer): a field seldom reads a parameter, and ahead of that state
    // they spread it over a page more.
    CEMemLevelParams mParams;
    sRegisterDurField mRegDurations[kRegDurations] = {};
    // ---- end of field tick and effect sequencer ----
};

template <class Fn>
void CEMemLevel::forEachSublevel(Fn&& fn) {
    mSublevels.forEach([&](CEMemLevelMemberIF& m) { fn(static_cast<CSublevelMember&>(m).mSublevel); });
}

template <class Fn>
bool CEMemLevel::tryForEachSublevel(Fn&& fn) {
    return mSublevels.tryForEach(
        [&](CEMemLevelMemberIF& m) { fn(static_cast<CSublevelMember&>(m).mSublevel); });
}

template <class Fn>
bool CEMemLevel::forEachInRange(const CEMemRegisterID& first, const CEMemRegisterID& last,
                                Fn&& fn) {
    const uint32_t a = first.getRegister();
    const uint32_t b = last.getRegister();
    if (a > 999 || b > 999)
        return false;
    for (uint32_t r = a;; r = (r == 999) ? 0 : r + 1) {
        fn(CEMemRegisterID(r));
        if (r == b)
            break;
    }
    return true;
}
