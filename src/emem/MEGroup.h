// CMEGroup: the local E-MEM of one logical M/E. A portal over exactly the
// two levels of its M/E (Pri and Sec), so that a panel can learn, recall,
// run and edit effects on that M/E alone while the suite's master E-MEM
// works on all levels. Panel events carry a Pri/Sec delegation byte (the
// Sec level only on a split M/E); a select-all switch turns both level
// enables on or off together.
//
// The group has no master until its M/E is acquired by its suite
// (suiteAssign). The portal takes its master at construction, so the group
// hands it a link that forwards to the suite's master once one is assigned
// and answers "nothing to do" before that.
//
// The external DPM group (logical M/E 10, portal 7) also keeps its own
// names list, names its learned registers "D005" and so on, learns and
// recalls its two level enables with each register while auto recall is
// on, and writes the eDPM file's per-register enables section. It makes
// the eDPM's two level proxies and, once assigned, hands itself and them
// to the master's external DPM portal; it stays out of the master's
// sub-portals, since the master reaches the eDPM levels through that
// portal.
#pragma once

#include <memory>
#include <string>

#include "api/cpi/CPIDParamRegistry.h"
#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "emem/EMemEnables.h"
#include "emem/EMemPortal.h"
#include "emem/EMemRegisterParams.h"
#include "emem/SublevelEnables.h"
#include "emem/TimelineEditPortalIF.h"
#include "runtime/SynchronizationObject.h"

class CExternalLevelProxy;
class CMESplitModeIF;
class CFrFeatureMasterEMem;
class CMenuCallbacks;
class XMLNode;

// The frame's object map hands panel events to a CAppObj, whose enjoyEvent
// answers nothing, while a group's answers whether it was taken.
class CMEGroupFeaturePart : public CFeatureBase {
public:
    using CFeatureBase::CFeatureBase;
    void enjoyEvent(CpiEventData& event) override { handlePanelEvent(event); }
    bool featureTests(CMenuCallbacks* menu) override { return runFeatureTests(menu); }

protected:
    virtual void handlePanelEvent(CpiEventData& event) = 0;
    virtual bool runFeatureTests(CMenuCallbacks* menu) = 0;
};

// Forwards to the suite's master E-MEM while one is assigned.
class CMEGroupMasterLink : public CEMemPortalMasterIF {
public:
    CMEGroupMasterLink() : mIdleMutex(false, nullptr) {}
    void setTarget(CEMemPortalMasterIF* master) { mpTarget = master; }
    CEMemPortalMasterIF* getTarget() const { return mpTarget; }

    CSyncMutex& getCmdMutex() override { return mpTarget ? mpTarget->getCmdMutex() : mIdleMutex; }
    unsigned long getStartID() override { return mpTarget ? mpTarget->getStartID() : 0; }
    void submitStartIDReady(unsigned long id) override {
        if (mpTarget)
            mpTarget->submitStartIDReady(id);
    }
    void waitForSync(long ms) override {
        if (mpTarget)
            mpTarget->waitForSync(ms);
    }
    void updateStatus() override {
        if (mpTarget)
            mpTarget->updateStatus();
    }
    void updateLockStatus() override {
        if (mpTarget)
            mpTarget->updateLockStatus();
    }
    void setRegDirty(const CEMemRegisterID& reg, bool dirty) override {
        if (mpTarget)
            mpTarget->setRegDirty(reg, dirty);
    }
    void setEdpmRegDirty(const CEMemRegisterID& reg, bool dirty) override {
        if (mpTarget)
            mpTarget->setEdpmRegDirty(reg, dirty);
    }
    bool isNVLoadOfEMemsDone() const override {
        return mpTarget ? mpTarget->isNVLoadOfEMemsDone() : false;
    }
    bool isEMemRegLoading(const CEMemRegisterID& reg, eEMemFileContext context) const override {
        return mpTarget && mpTarget->isEMemRegLoading(reg, context);
    }
    void registerGroupOfLevels(CEMemGroupOfLevels& group) override {
        if (mpTarget)
            mpTarget->registerGroupOfLevels(group);
    }
    void unregisterGroupOfLevels(CEMemGroupOfLevels& group) override {
        if (mpTarget)
            mpTarget->unregisterGroupOfLevels(group);
    }
    void applyRecalledSublevelDefinitions(unsigned long portal, CEMemEnables& enables) override {
        if (mpTarget)
            mpTarget->applyRecalledSublevelDefinitions(portal, enables);
    }
    CEMemGroupLevelIF* lookup(eEMemLevels level) override {
        return mpTarget ? mpTarget->lookup(level) : nullptr;
    }
    bool getLookupVersion(const void*& source, uint64_t& changes) override {
        return mpTarget && mpTarget->getLookupVersion(source, changes);
    }
    bool getRunRecordsVersion(uint64_t pass, uint64_t& sum) override {
        return mpTarget && mpTarget->getRunRecordsVersion(pass, sum);
    }
    CEMemGroupLevelIF* lookupLocalLevel(eEMemLevels level) override {
        return mpTarget ? mpTarget->lookupLocalLevel(level) : nullptr;
    }
    int iterateEnabledSublevels(CEMemEnables& enables) override {
        return mpTarget ? mpTarget->iterateEnabledSublevels(enables) : 0;
    }
    int iterateDelegatedSublevels(CEMemEnables& enables) override {
        return mpTarget ? mpTarget->iterateDelegatedSublevels(enables) : 0;
    }
    void updateDefineEMemSublevelStatus() override {
        if (mpTarget)
            mpTarget->updateDefineEMemSublevelStatus();
    }
    void rebuildSublevelDefinableList() override {
        if (mpTarget)
            mpTarget->rebuildSublevelDefinableList();
    }
    void allowUpdateStatus(bool on) override {
        if (mpTarget)
            mpTarget->allowUpdateStatus(on);
    }
    bool isUpdateAllowed() const override { return mpTarget && mpTarget->isUpdateAllowed(); }
    CEMemGroupExternalPortalIF* getExternalEMemPortal() override {
        return mpTarget ? mpTarget->getExternalEMemPortal() : nullptr;
    }
    bool isDominantField(unsigned short n) const override {
        return !mpTarget || mpTarget->isDominantField(n);
    }
    void forceFileLoad(eFileTypes type, SuiteIDType suite, long reg) override {
        if (mpTarget)
            mpTarget->forceFileLoad(type, suite, reg);
    }
    unsigned long getEMemFieldCount() const override {
        return mpTarget ? mpTarget->getEMemFieldCount() : 0;
    }

private:
    CEMemPortalMasterIF* mpTarget = nullptr;
    CSyncMutex mIdleMutex;
};

// What the portal base needs built before it: the enables, the master link
// and the per-control-point registry.
class CMEGroupHolder {
protected:
    explicit CMEGroupHolder(const std::string& enablesName) : mGroupEnables(nullptr, enablesName) {}

    CEMemEnables mGroupEnables;
    CMEGroupMasterLink mMasterLink;
    CCPIDParamRegistry mCPID;
};

class CMEGroup : public CMEGroupFeaturePart, private CMEGroupHolder, public CEMemPortal {
public:
    static constexpr unsigned short kPidAutoRun = 5006;
    static constexpr unsigned short kPidCurRegNum = 5007;
    static constexpr unsigned short kPidAutoRecall = 5015;
    static constexpr unsigned short kPidEnableGroup = 5028;
    static constexpr unsigned short kPidEffDisLearned = 5032;
    static constexpr unsigned short kEIDSetPriSecDelegation = 1240;
    // What the register-file sections answer.
    static constexpr int kSectionDone = 2;

    // did is the M/E's; parent (the M/E feature) owns the panel entries of
    // select all, auto run and the level enables, when given.
    CMEGroup(CDeviceID did, ObjMap* map, SuiteIDType suite, CAppObj* parent);
    ~CMEGroup() override;
    CMEGroup(const CMEGroup&) = delete;
    CMEGroup& operator=(const CMEGroup&) = delete;

    const std::string& getClassName() const override { return mClassName; }
    const std::string& getDisplayName() const override { return mClassName; }

    void assignME(CMESplitModeIF* me) { mpME = me; }
    // The suite's "EMEMCmdMutex" while assigned, a mutex of the group's own
    // otherwise.
    CSyncMutex& getCommandMutex() { return mMasterLink.getCmdMutex(); }
    // The suite acquired the M/E: attach to its master E-MEM (none: the
    // group stays unassigned). suiteAssign(suite) takes the suite's master.
    void suiteAssign(SuiteIDType suite);
    void suiteAssign(CEMemPortalMasterIF* master);
    void suiteRelease();
    bool isAssigned() const { return mMasterLink.getTarget() != nullptr; }
    // The eDPM's level proxy of partition 0 (Pri) or 1 (Sec); none on
    // another group.
    CExternalLevelProxy* getLevelProxy(int partition) const;

    // ---- Identity
    eEMemLevels getPrimaryLevelID() const override { return mPriLevelID; }
    eEMemLevels getSecondaryLevelID() const override { return mSecLevelID; }
    CEMemLevel* getPrimaryLevel() const { return mpPriLevel; }
    CEMemLevel* getSecondaryLevel() const { return mpSecLevel; }
    unsigned long getPortalID() const override { return mPortalID; }
    int getMEid() const override { return static_cast<int>(mLogicalME); }
    bool isMESplit() const override;

    // ---- Panel side
    bool isEventEnjoyable(EIDType eid) override;
    using CMEGroupFeaturePart::enjoyEvent;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // After a panel set of one of the group's parameters.
    void processParamChange(short pid, const CDeviceID& did);
    void updatePriSecEnables(bool pri, bool sec);
    void updateSelectAllState();
    bool isSelectAllOn() const { return static_cast<bool>(mSelectAll.getVal()); }
    CParamBool& selectAllParam() { return mSelectAll; }
    CParamBool& autoRecallParam() { return mAutoRecall; }
    CParamBool& autoRunParam() { return mAutoRun; }
    CEnableGrpParamBool& priEnableParam() { return *mpPriEnable; }
    CEnableGrpParamBool& secEnableParam() { return *mpSecEnable; }
    CParamEMemRegister& priCurrentRegister() { return mPriCurReg; }
    CParamEMemRegister& secCurrentRegister() { return mSecCurReg; }
    CDeviceID getPriLevelDeviceID() const { return mPriLevelDID; }
    CDeviceID getSecLevelDeviceID() const { return mSecLevelDID; }

    // ---- Register side
    void learnRegCmd(const CEMemRegisterID& reg, bool effDisOn, const CSecFrames& dissolveRate,
                     bool from, bool holdDown, bool last) override;
    void learnDefaultRegNameComment(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void recallSublevelDefines(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    // A range whose last is below its first wraps past 999.
    void clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                     bool allLevels) override;
    // Some level of the enables holds the register with its enable on.
    bool isRegValid(const CEMemRegisterID& reg, bool translate = false) const;
    CRegParamBoolHdr& effDisLearnedParam() { return mEffDisLearned; }
    void joinLevelEnables() override;
    void splitLevelEnables() override;
    using CEMemPortal::interpolate;
    void learnRegister(CKfLearnSubOp& op) override;
    void learnRegisterEnables(CKfLearnSubOp& op) override;
    void recallRegisterEnables(const CKfCellID& cell) override;
    void postRecallRegisterEnables() override;
    bool isAutoRunOn() const override { return static_cast<bool>(mAutoRun.getVal()); }
    void setAutoRun(bool on) override;
    // The eDPM runs its sublevel passes on its own engine; they also reach
    // the sublevels its two levels hold (see MEGroupRegisters.cpp).
    int iterateEnabledSublevels(CEMemEnables& enables) override;
    int iterateDelegatedSublevels(CEMemEnables& enables) override;
    int iterateEnabledProxiedSublevels(eEMemLevels level, eEMemLevels proxy) override;

    // ---- The external DPM group's names list and register-file sections
    // A panel's names-list modify (list 23, the eDPM group only).
    bool setListModify(CParamListBase* list, CpiSetList& msg) override;
    // False for a register without a list item (outside 0 to 1003).
    bool setRegisterValidInList(const CEMemRegisterID& reg, bool valid);
    // The eDPM file's per-register enables section; both answer
    // kSectionDone.
    int doEMemSaveLevelEnables(XMLNode& node, CEMemRegisterID& reg);
    int doEMemLoadLevelEnables(XMLNode& node, CEMemRegisterID& reg);

    // ---- Debug menus
    using CEMemPortal::debugPortal;
    void debugPortal(CMenuCallbacks* menu) { runFeatureTests(menu); }
    void displayEMem(CMenuCallbacks* menu);
    void displayEMemLevels(CMenuCallbacks* menu, bool showSublevels);
    void displayLocalMEInfo(CMenuCallbacks* menu);
    void showNameCommentList(CMenuCallbacks* menu = nullptr);

    // ---- What the level sequencers ask
    bool isEffectsDissolveOn(const CEMemRegisterID& reg) const override;
    bool isDelayOn() const override;
    unsigned long getDelay() const override;
    bool isNextRegisterSpecified() const override;
    void prepNextRegister() override;

protected:
    void handlePanelEvent(CpiEventData& event) override;
    bool runFeatureTests(CMenuCallbacks* menu) override;

private:
    // fn on every sublevel of the eDPM's levels that take(level) picks and
    // that the engine's own list does not hold (that list has its pass).
    template <class Take, class Fn>
    void forEachLevelSublevel(Take&& take, Fn&& fn);
    // The portal operations the master timeline's editing events use.
    class CEditPortal : public CTimelineEditPortalIF {
    public:
        explicit CEditPortal(CMEGroup& g) : mGroup(g) {}
        CEMemRegisterID getRegNum() const override { return mGroup.getRegNum(); }
        long addKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause, float shift,
                   float duration) override {
            return mGroup.addKf(reg, time, pause, shift, duration);
        }
        long modifyKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause,
                      bool partial, bool applyDuration, float duration, bool all, bool absolute,
                      float pendingDuration) override {
            return mGroup.modifyKf(reg, time, pause, partial, applyDuration, duration, all,
                                   absolute, pendingDuration);
        }
        void modifyHeader(const CEMemRegisterID& reg, eClientType client, bool on, bool present,
                          float rate) override {
            mGroup.modifyHeader(reg, client, on, present, rate);
        }
        void deleteKf(const CEMemRegisterID& reg, CEMemSnapTime time, float shift) override {
            mGroup.deleteKf(reg, time, shift);
        }
        void moveKeyframes(CEMemSnapTime time, float offset) override {
            mGroup.moveKeyframes(time, offset);
        }
        void setStartTime(CEMemSnapTime time, bool relative) override {
            mGroup.setStartTime(time, relative);
        }
        void setNaturalDuration() override { mGroup.setNaturalDuration(); }
        void setForcedDuration(float seconds) override { mGroup.setForcedDuration(seconds); }
        long doClipboardOp(CKfCopyKfOpBase& op, CEMemSnapTime time, float offset, float spare,
                           const std::map<float, CKfPendingKf*>& pending,
                           bool constantDuration) override {
            return mGroup.doClipboardOp(op, time, offset, spare, pending, constantDuration);
        }
        void setRegDirtyForTimelineEdit(const CEMemRegisterID& reg) override {
            mGroup.setRegDirtyForTimelineEdit(reg);
        }

    private:
        CMEGroup& mGroup;
    };

    void updatePriSecDelegation(const CpiEventData& event);
    void updatePriSecCurrentRegisters();
    void updateLevelAutoRun(bool on);
    void processSelectAllEnableChange();
    void runTimelineEvent(CpiEventData& event);
    void registerParams(CAppObj* parent);
    void unregisterParams();
    void fillNamesList();
    CFrFeatureMasterEMem* fullMaster() const;
    void clearNameInfo(const CEMemRegisterID& first, const CEMemRegisterID& last);
    void clearRegisterEnables(const CEMemRegisterID& first, const CEMemRegisterID& last);
    void markEDPMRegsDirty(const CEMemRegisterID& first, const CEMemRegisterID& last);
    // The register's stored name and comment into its list item, made valid.
    void copyNameToList(const CEMemRegisterID& reg);
    void kfStateText(std::string& out) const;
    // The group's own two levels that the enables switch on and that exist.
    template <class Fn>
    bool anyEnabledLevel(Fn&& fn) const;

    std::string mClassName{"CMEGroup"};
    CMESplitModeIF* mpME = nullptr;
    eLogicalMEId mLogicalME;
    unsigned long mPortalID;
    CDeviceID mPriLevelDID;
    CDeviceID mSecLevelDID;
    eEMemLevels mPriLevelID;
    eEMemLevels mSecLevelID;
    std::unique_ptr<CEnableGrpParamBool> mpPriEnable;
    std::unique_ptr<CEnableGrpParamBool> mpSecEnable;
    CParamBool mSelectAll;
    CEMemLevel* mpPriLevel = nullptr;
    CEMemLevel* mpSecLevel = nullptr;
    CParamEMemRegister mPriCurReg;
    CParamEMemRegister mSecCurReg;
    CParamBool mAutoRecall;
    CParamBool mAutoRun;
    CRegParamBoolHdr mEffDisLearned;
    ObjMap* mpMap;
    bool mParentEntries = false;
    bool mEventObjRegistered = false;
    // Debug menu switches.
    bool mMenuDisplay = true;
    bool mShowSublevels = false;
    bool mConsolePrompt = true;
    CEditPortal mEditPortal{*this};
    std::unique_ptr<CExternalLevelProxy> mpProxy[2];
};
