// The E-MEM sublevel a feature embeds: it owns the page store of the
// feature's registered parameters and the feature's empty-register bits,
// binds the parameters at start-up, belongs to at most one level and runs
// that level's commands against its feature.
#pragma once

#include <bitset>
#include <string>

#include "emem/EMemParams.h"
#include "emem/EMemSublevelCmds.h"
#include "emem/EMemSublevelIF.h"
#include "emem/KfStorage.h"
#include "emem/SublevelAssign.h"
#include "emem/SublevelStand.h"

class CEnableSublevelParamBool;
class CKeyframeTimeline;
class CParamBool;

// What a sublevel needs of the level it belongs to. The level implements
// it; the sublevel never reaches further up.
class CEMemSublevelLevelIF {
public:
    virtual ~CEMemSublevelLevelIF() = default;
    virtual int getLevelID() const = 0;
    virtual void registerSublevel(CEMemSublevel& s) = 0;
    virtual void unregisterSublevel(CEMemSublevel& s) = 0;
    // The level's enable of the sublevel of this type and instance, or none.
    virtual CParamBool* getSublevelEnablePtr(eEMemSublevelType type, unsigned short id) = 0;
    // The per-register form of that enable, when the level's master keeps
    // one; it then stands for the plain one.
    virtual CEnableSublevelParamBool* getSublevelEnableParam(eEMemSublevelType, unsigned short) {
        return nullptr;
    }
    virtual void doTick(CEMemSublevel& s) = 0;
    virtual int doOperation(CEMemSublevel& s) = 0;
    // The command the level's proxy hands on from the master (eDPM levels).
    virtual int doProxyOperation(CEMemSublevel& s) = 0;
    virtual float getForcedDurationScaler() const = 0;
    virtual bool isDelegated() const = 0;
    // Switches the level's enable of the sublevel of this type and instance.
    virtual void updateSublevelEnable(eEMemSublevelType type, unsigned short id, bool on) = 0;
    virtual CEMemRegisterID getRegNum() const = 0;
};

class CEMemSublevel {
public:
    explicit CEMemSublevel(CEMemRegOpsIF& feature) : mFeature(feature) { mEmptyBits.set(); }
    // A full feature also answers the identity questions.
    explicit CEMemSublevel(CEMemFeatureIF& feature) : mFeature(feature), mpFeatureIF(&feature) {
        mEmptyBits.set();
    }
    // Leaves the switcher's sublevel registry, when it entered it.
    virtual ~CEMemSublevel();
    CEMemSublevel(const CEMemSublevel&) = delete;
    CEMemSublevel& operator=(const CEMemSublevel&) = delete;

    static const char* getCStr(eEMemSublevelType type) { return getEMemSublevelTypeCStr(type); }
    static std::string getStr(eEMemSublevelType type) { return getEMemSublevelTypeCStr(type); }

    // Binds the parameters' storage, fills the user defaults and makes the
    // copy/swap, undo and bad pages.
    void registerParams();
    void learnRegister(CKfLearnSubOp& op) { mFeature.learnRegister(op); }
    // Learns the cell as a level's learn command would.
    virtual void learnRegister(CKfCellID& cell, bool headerOnly);
    virtual void clearRegister(const CEMemRegisterID& reg, bool diskLoad);
    // Every register from `from` to `to`, wrapping past 999 to 0 when `from`
    // is the greater.
    void clearRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    virtual void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    virtual void createProxyTimeline(const CEMemRegisterID& r) {
        xferRegister(CEMemRegisterID::mUserDefaultReg, r);
    }

    // Empty bits: a set bit means the register holds nothing for the feature.
    bool isEmpty(const CEMemRegisterID& r) const {
        return !r.hasSlot() || mEmptyBits.test(r.getRegister());
    }
    bool isEmpty() const;
    void setEmpty(const CEMemRegisterID& r, bool empty) {
        if (r.hasSlot())
            mEmptyBits.set(r.getRegister(), empty);
    }
    const std::bitset<CEMemRegisterID::kLastEntry>& getAvailableRegisters() const {
        return mEmptyBits;
    }
    bool hasATimeline(const CEMemRegisterID& r) const;
    bool updateEmptyBitsAfterTimelineCopy(const CEMemRegisterID& r);

    int addPage(const CKfCellID& cell) { return mStorage.addPage(cell); }
    bool deletePage(const CKfCellID& cell) { return mStorage.deletePage(cell); }
    void deleteAllPages(const CEMemRegisterID& reg) { mStorage.deleteAllPages(reg); }
    void copyPages(const CEMemRegisterID& from, const CEMemRegisterID& to) {
        mStorage.copyPages(from, to);
    }
    uint32_t getNumberOfPages(const CEMemRegisterID& reg) const {
        return mStorage.getNumberOfPages(reg);
    }
    CEMemSublevelStorage& getStorage() { return mStorage; }

    // The timeline that keeps this sublevel's keyframes, when it has one.
    void attachTimeline(CKeyframeTimeline* t) { mpTimeline = t; }
    CKeyframeTimeline* getTimeline() const { return mpTimeline; }

    // What the sublevel's level decides: the factor between forced and
    // natural keyframe times and the register it shows. Without a level the
    // values set here answer (1 and the unspecified register at first).
    float getForcedDurationScaler() const {
        return mpLevel ? mpLevel->getForcedDurationScaler() : mForcedDurationScaler;
    }
    void setForcedDurationScaler(float s) { mForcedDurationScaler = s; }
    CEMemRegisterID getRegNum() const { return mpLevel ? mpLevel->getRegNum() : mRegNum; }
    void setRegNum(const CEMemRegisterID& r) { mRegNum = r; }

    // Identity, from the feature; neutral for a bare parameter list.
    eEMemSublevelType getType() const;
    unsigned short getID() const;
    void getName(std::string& name) const;
    bool isVisible() const { return mpFeatureIF ? mpFeatureIF->isSublevelVisible() : true; }
    void updateTransitionWithEMemSublevelState() {
        if (mpFeatureIF)
            mpFeatureIF->updateTransitionWithEMemSublevelState();
    }

    // Level membership.
    CEMemSublevelLevelIF* getEMemLevelPtr() const { return mpLevel; }
    bool isAssoiciatedWithLevel() const { return mpLevel != nullptr; }
    bool unregisterFromLevel();
    void setSublevelAcquired(bool on) { mSublevelAcquired = on; }
    bool isSublevelAcquired() const { return mSublevelAcquired; }
    // An inactive incarnation is not acquired and so cannot join a level.
    void setActiveIncarnation(bool a) {
        mActiveIncarnation = a;
        setSublevelAcquired(a);
    }
    bool isActiveIncarnation() const { return mActiveIncarnation; }

    // Assignment: the variant's assignment object decides the level. Without
    // one the sublevel is never assigned.
    virtual CSublevelAssign* getAssignObject() { return nullptr; }
    eSublevelAssociationState updateAssociationState(SuiteIDType suite) {
        CSublevelAssign* a = getAssignObject();
        return a ? a->acquireAssociationState(suite) : kSublevelNotAssigned;
    }
    eSublevelAssociationState getAssocState(SuiteIDType suite) {
        CSublevelAssign* a = getAssignObject();
        return a ? a->associationState(suite) : kSublevelNotAssigned;
    }
    bool isDefinable(SuiteIDType suite) { return getAssocState(suite) == kSublevelDefinable; }
    // Leaves the current level and, when acquired, joins the one the
    // assignment gives; true when the level changed.
    bool updateLevelPtr(SuiteIDType suite);
    // Definable sublevels wait for define E-MEM.
    void registerToLevel(SuiteIDType suite) {
        if (!isDefinable(suite))
            updateLevelPtr(suite);
    }
    void suiteAssign(SuiteIDType suite) {
        setSublevelAcquired(true);
        registerToLevel(suite);
    }
    void suiteRelease(SuiteIDType) {
        setSublevelAcquired(false);
        unregisterFromLevel();
    }

    // Enable.
    bool getSublevelEnablePtr();
    CParamBool* getSublevelEnable() const { return mpSublevelEnable; }
    CEnableSublevelParamBool* getSublevelEnableParam() const { return mpSublevelEnableParam; }
    bool isSublevelEnabled() const;
    // The enable stored for the register; false without a per-register
    // enable or for a register that is no E-MEM register.
    bool isSublevelEnabled(const CEMemRegisterID& reg) const;
    // The per-register enable with the registers; nothing without one (the
    // recall still tells the feature).
    void learnRegisterSublevelEnable(CKfLearnSubOp& op);
    void recallRegisterSublevelEnable(const CKfCellID& cell);
    void xferRegisterSublevelEnables(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void updateSublevelEnable(bool on);
    // A user-level switch of the enable (its holder hears of it), then the
    // feature's.
    void setSublevelEnable(bool on);

    // Delegation: a delegated sublevel takes part in its level's keyframe
    // edits when the level is delegated too.
    CDelegateSublevelParamBool& getDelegateParam() { return mDelegateParam; }
    bool isSublevelDelegated() const { return mDelegateParam; }
    bool isDelegated() const { return mpLevel && isSublevelDelegated() && mpLevel->isDelegated(); }
    void setSublevelDelegated(bool on);
    void updateDelegation(bool on) { mDelegateParam.set(on); }
    int doDelegatedOperation() { return isDelegated() ? doEnabledOperation() : 0; }
    // Copy delegation: a delegated copy/swap takes only the timelines of
    // sublevels whose switch is on.
    CParamBool& getCopyDelegateParam() { return mCopyDelegate; }
    bool isSublevelCopyDelegated() const { return static_cast<bool>(mCopyDelegate.getVal()); }

    // Define E-MEM places definable sublevels.
    bool defineToEMemLevel(CEMemSublevelLevelIF* level, SuiteIDType suite);
    bool undefineFromEMemLevel(int levelID, SuiteIDType suite);
    // Classifies the sublevel for the suite's define machine without
    // touching the lists (the machine rebuilds them afterwards).
    eSublevelAssociationState updateDefineEMemSublevelStatus(SuiteIDType suite);

    // Per-field and command entries.
    void doFieldRateEMemExecution();
    // A walk over cold sublevels asks for the next ones' lines while it
    // visits this one: first the sublevel's own (no load), then, once they
    // are in, what they point at. A prefetch changes no value.
    void prefetchFieldLines() const;
    void prefetchFieldTargets() const;
    int doEnabledOperation();
    // A master command reaching an eDPM sublevel through the level proxies:
    // only a sublevel enabled on one of the two proxied levels takes it.
    int doEnabledProxyOperation(int level, int proxyLevel);

    // Field-processing gate.
    void disallowFieldProcessing() {
        mFieldProcessingDisallowed = true;
        CSublevelStand::noteBreak();
    }
    void allowFieldProcessing(bool a = true) {
        mFieldProcessingDisallowed = !a;
        CSublevelStand::noteBreak();
    }
    bool isFieldRateProcessingAllowed() const { return !mFieldProcessingDisallowed; }
    // Whether the level's field command of this generation is still to be
    // carried out here; field thread only. Kept in the level's stand of
    // the sublevel, where a skipped field takes it too.
    bool takeTickCmd(unsigned gen) {
        if (mpStand)
            return mpStand->takeTickCmd(gen);
        if (mTickCmdTaken == gen)
            return false;
        mTickCmdTaken = gen;
        return true;
    }
    // The level's walk keeps this sublevel's stand (null: none); set and
    // cleared under the level's sublevels mutex.
    void attachStand(CSublevelStand* stand) { mpStand = stand; }
    // The feature's interpolation does nothing a field but walk its runs:
    // a field whose runs all stood may be skipped while their counts stand.
    void setStandsByRuns(bool on) { mStandsByRuns = on; }

    void setCmdFromSurfaceID(CtrlSurfaceIndex s) { mCmdFromSurfaceID = s; }
    CtrlSurfaceIndex getCmdFromSurfaceID() const { return mCmdFromSurfaceID; }
    const CEMemRegisterID& getCurrentRegister() const { return mCurrentRegister; }
    const CInterpParams& getInterpParams() const { return mInterpParams; }

    // Command handlers, one per command kind.
    virtual void interpolate(CEMemSublevelInterpolateCmd& c);
    virtual void interpolateTick(CEMemSublevelInterpolateCmd& c);
    virtual void learnRegister(CEMemSublevelLearnRegCmd& c);
    virtual void recallRegister(CEMemSublevelRecallRegCmd& c);
    virtual void recallRegisterTick(CEMemSublevelRecallRegCmd& c);
    virtual void undoRegister(CEMemSublevelUndoRegCmd& c) { mFeature.undoRegister(c.mCell); }
    virtual void undoCWB(CEMemSublevelUndoCWBCmd&) { mFeature.undoCWB(); }
    virtual void clearWorkBuffer(CEMemSublevelClrWBCmd&) {}
    virtual void clearWBTick(CEMemSublevelClrWBCmd& c);
    virtual int addKf(CEMemSublevelAddKfCmd& c);
    virtual int modifyKf(CEMemSublevelModKfCmd& c);
    virtual void deleteKf(CEMemSublevelDelKfCmd& c);
    virtual void deleteAllKfs(CEMemSublevelDelAllKfsCmd&) {}
    virtual int doClipboardOp(CEMemSublevelClipboardCmd&) {
        mInterpParams = CInterpParams();
        return 0;
    }

protected:
    // For the keyframed handlers, which fill the record and follow the
    // register themselves.
    CInterpParams& interpParams() { return mInterpParams; }
    // The feature, read from the lines the field's walk asked for.
    CEMemRegOpsIF& fieldFeature() { return mFeature; }
    // A sublevel standing by its runs: the stand to note this field's
    // interpolation in, and the counts it is armed with, read before the
    // timeline's search (null: the feature is called plainly).
    CSublevelStand* standToNote(const CEMemSublevelInterpolateCmd& c, CSublevelStand::CField& f);
    // The feature's interpolation at ip, which timeline just gave, noted:
    // the walk skips the sublevel while what its runs left stands.
    void interpolateNoting(CSublevelStand& stand, const CSublevelStand::CField& f,
                           CInterpParams& ip, const CKeyframeTimeline& timeline);
    void setCurrentRegister(const CEMemRegisterID& r) { mCurrentRegister = r; }
    // Joins `level` (or none): the assignment variants call this.
    void setLevel(CEMemSublevelLevelIF* level) { mpLevel = level; }
    void clearEnablePtr() {
        mpSublevelEnable = nullptr;
        mpSublevelEnableParam = nullptr;
    }
    void updateFeatureLevelAssignment() {
        if (mpFeatureIF)
            mpFeatureIF->updateLevelAssignment();
    }

private:
    // The point of the effect a field interpolates at: the dissolve's
    // fields, or the timeline's time.
    void takeInterpPoint(const CEMemSublevelInterpolateCmd& c);
    // The enable a field visit goes by: the stand's copy while it stands.
    bool fieldEnabled();
    bool enableKeptByStand() const {
        return mpStand != nullptr && mEnableCountsBreaks && CSublevelStand::isSkipping();
    }

    // What the field's walk reads of every sublevel, together after the
    // object's start: prefetchFieldLines asks for these lines.
    bool mFieldProcessingDisallowed = false;
    bool mActiveIncarnation = true;
    bool mSublevelAcquired = false;
    CtrlSurfaceIndex mCmdFromSurfaceID = static_cast<CtrlSurfaceIndex>(0);
    unsigned mTickCmdTaken = 0;
    CParamBool* mpSublevelEnable = nullptr;
    CEnableSublevelParamBool* mpSublevelEnableParam = nullptr;
    CEMemRegOpsIF& mFeature;
    CEMemFeatureIF* mpFeatureIF = nullptr;
    CEMemSublevelLevelIF* mpLevel = nullptr;
    CKeyframeTimeline* mpTimeline = nullptr;
    CSublevelStand* mpStand = nullptr;
    bool mStandsByRuns = false;
    // Every store of the enable moves the stands' break count (bound for
    // good by getSublevelEnablePtr), so a field may leave it unread.
    bool mEnableCountsBreaks = false;
    CInterpParams mInterpParams;
    // PID 5912 "TimelineDelegate", on from the factory.
    CDelegateSublevelParamBool mDelegateParam{*this, 5912, true};
    std::bitset<CEMemRegisterID::kLastEntry> mEmptyBits;
    CEMemSublevelStorage mStorage;
    CEMemRegisterID mCurrentRegister = CEMemRegisterID::mUnspecified;
    float mForcedDurationScaler = 1.0f;
    CEMemRegisterID mRegNum = CEMemRegisterID::mUnspecified;
    // PID 5927 "EmemCopyDelegate", off from the factory; last, away from
    // what the field reads.
    CParamBool mCopyDelegate{5927, CBoolean(false), ""};
};

// A sublevel whose level the suite's preferences give.
class CEMemSublevelRegular : public CEMemSublevel {
public:
    CEMemSublevelRegular(CEMemFeatureIF& feature, CDeviceID did, const CAgent* agent,
                         CSublevelAssignServicesIF* services)
        : CEMemSublevel(feature), mAssign(did, agent, services) {}
    CSublevelAssign* getAssignObject() override { return &mAssign; }

private:
    CSublevelAssignRegular mAssign;
};
