// An M/E partition (primary or secondary): its main ramp, its two
// transition wipes and the transition sublevel that puts them into E-MEM,
// its program-output key enables, its layered mode and what it is allocated
// to, and its global transform. Panel sets of the next-transition elements
// and of the layered mode reach the partition.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "api/cpi/AppObj.h"
#include "api/cpi/ParamTypes.h"
#include "config/AppAllocation.h"
#include "core/IOCMailBox.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevelIF.h"
#include "emem/KfPathGroup.h"
#include "features/transition/PGMOutput.h"
#include "features/transition/TransitionIF.h"
#include "features/wipe/FrFeatureTransWipe.h"
#include "features/wipe/GeneratorBlock.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "ids/DeviceID.h"
#include "ids/PhysicalMEId.h"

class CAuxTransition;
class CGlobalResizer;
class CFrFeatureResizer;
class CFrFeatureTETransform;
class CMainRamp;
class CFrFeatureTransition;
class CpiEventData;
class ObjMap;
class CCPIDMgrIF;
class CTransitionMEIF;
class CMEEMemSublevel;
class CMenuCallbacks;

// Which keys may reach one program output (MEPgmOutKeyEnables, 4471).
class CMEPgmOutKeyEnableList {
public:
    static constexpr unsigned short kAllKeys = 63;

    // map null registers nothing.
    CMEPgmOutKeyEnableList(CDeviceID did, eLogicalMEId me, int partition, int output, ObjMap* map);
    ~CMEPgmOutKeyEnableList();
    CMEPgmOutKeyEnableList(const CMEPgmOutKeyEnableList&) = delete;
    CMEPgmOutKeyEnableList& operator=(const CMEPgmOutKeyEnableList&) = delete;

    // The external DPM's partition 1 starts with keys 1-4 on outputs 0 and
    // 1 and none on 2 and 3.
    static unsigned short factoryDefault(eLogicalMEId me, int partition, int output);
    CDeviceID getDevice() const { return mDevice; }
    bool isEnabled(int key) const { return key >= 0 && key < 6 && (mKeys.getVal() >> key) & 1u; }
    unsigned short getKeyListValue() const { return mKeys.getVal(); }
    CRegParamUInt16& getKeyList() { return mKeys; }

    // Files of a namespace major version below 3 kept the external DPM's
    // partition 1 lists at their factory value where all six keys were
    // meant: such a cell of a user or user-default register becomes 63.
    void adjustEMemLoadedValues(const CKfCellID& cell, bool oldFile);

    // The register-file section ("MePgmOutKeyEnables", tagged with the
    // output number) and the copy/swap record of the partition. Both
    // readers also take the bare element files written before carried.
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);
    void doCopySwapSave(XMLNode& node);
    void doCopySwapLoad(XMLNode& node);

private:
    // The element a file of the earlier form holds directly in the node.
    void loadBareElement(XMLNode& node);

    CDeviceID mDevice;
    ObjMap* mpMap;
    eLogicalMEId mME;
    int mPartition;
    int mOutput;
    CRegParamUInt16 mKeys;
};

// MEIsLayered: one value per register; every change of the value tells the
// partition.
class CRegParamLayeredModeOn : public CRegParamBoolHdr {
public:
    CRegParamLayeredModeOn(unsigned short pid, bool def, std::function<void()> changed)
        : CRegParamBoolHdr(pid, def), mChanged(std::move(changed)) {}
    CRegParamLayeredModeOn& operator=(bool v);
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    void interpolate(CInterpParams& p) override;
    void recallRegister(const CKfCellID& cell) override;

private:
    template <class Op>
    auto noting(Op&& op);
    std::function<void()> mChanged;
};

// The partition's global transform. Until the frame hands it the real
// transform it stands in with its path group, kept and cleared through E-MEM
// as a "TE_Transform" section; once attached every operation goes to the
// transform and the stand-in's group rests.
class CPartitionGlobalTE : public CEMemRegDiskOpsIF, public CCopySwapSaveLoadIF {
public:
    CPartitionGlobalTE(CDeviceID did, SuiteIDType suite);
    CKfPathGroup& getPathGroup() { return mPathGroup; }
    void attach(CEMemRegDiskOpsIF* transform, CCopySwapSaveLoadIF* copySwap) {
        mpTransform = transform;
        mpCopySwap = copySwap;
    }
    CEMemRegDiskOpsIF* transform() const { return mpTransform; }
    // What the partition's file and copy/swap sections stream.
    CEMemRegDiskOpsIF& diskForm() { return mpTransform ? *mpTransform : *this; }
    CCopySwapSaveLoadIF& copySwapForm() { return mpCopySwap ? *mpCopySwap : *this; }

    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override { recallRegister(CKfCellID::mCopySwapReg); }
    int clearCount() const { return mClears; }

private:
    CKfPathGroup mPathGroup;
    CEMemRegDiskOpsIF* mpTransform = nullptr;
    CCopySwapSaveLoadIF* mpCopySwap = nullptr;
    int mClears = 0;
};

// The partition's own E-MEM interface is its global transform's. Its
// mailbox takes the file operations of the ramp's user transitions.
class CFrFeaturePartition : public CAppObj,
                            public CIOCMailBox,
                            public CEMemFeatureIF,
                            public CCopySwapSaveLoadIF,
                            public CPartitionEOTIF {
public:
    static constexpr unsigned short kEIDClearWorkBuffer = 16;
    static constexpr long long kBlockedSeconds = 15;

    // A partition around a ramp it does not own (the hardware calculation's
    // tests).
    explicit CFrFeaturePartition(CMainRamp* ramp = nullptr);
    // wipes: the M/E's four complex wipes (the partition's are 2p and 2p+1).
    CFrFeaturePartition(CDeviceID did, SuiteIDType suite, ObjMap* map, CTransitionMEIF* me,
                        CCPIDMgrIF* mgr, const ComplexWipes& wipes = ComplexWipes{});
    ~CFrFeaturePartition() override;

    CDeviceID getDevice() const { return mDevice; }
    int getPartitionID() const { return mPartition; }
    CMainRamp* getMainRamp() const { return mpMainRamp; }
    // The aux transition the partition runs now (null none); its end of
    // transition completes it.
    void setAuxTransition(CAuxTransition* t) { mpAuxTransition = t; }
    CAuxTransition* getAuxTransition() const { return mpAuxTransition; }
    CFrFeatureTransition* hcGetTransition() const { return mpTransition.get(); }
    CFrFeatureTransWipe* hcGetTransWipe(unsigned short n) const {
        return n < 2 ? mpTransWipe[n].get() : nullptr;
    }
    CFrFeatureComplexWipe* getComplexWipe(unsigned short n) const {
        return n < 4 ? mComplexWipes[n] : nullptr;
    }
    CPartitionGlobalTE& hcGetGlobalTE() { return mGlobalTE; }
    // The frame's global transform of this partition. Its E-MEM goes through
    // the partition's own sublevel, on the partition's level, which writes
    // the transform's section inside the partition's.
    void attachGlobalTE(CFrFeatureTETransform& transform);
    CFrFeatureTETransform* getGlobalTransform() const { return mpGlobalTransform; }
    // The sublevel joins the suite's master once (on IOC-ready), and takes
    // part in its E-MEM while the M/E is bound to a physical M/E.
    void joinSuiteEMem();
    void suiteAssignGlobalTE(bool assigned);
    // The partition's global resizer (null without an object map): made
    // with the partition, in E-MEM once the partition has its sublevel,
    // known to the resizer manager while the M/E holds a physical M/E.
    CGlobalResizer* getGlobalResizer() const { return mpGlobalResizer.get(); }
    void globalResizerAcquired(ePhysicalMEId slot);
    void globalResizerReleased();
    // Every field, before the resizer manager's pass.
    void resizerFeatureFieldCalc();
    // The M/E binds to a physical M/E or lets it go. The hardware's global
    // transform is there on full and external DPM M/Es only.
    void physicalAcquired(ePhysicalMEId slot, eMEincarnation incarnation);
    void physicalReleased();
    ePhysicalMEId getPhyMEIdAcquired() const {
        return static_cast<ePhysicalMEId>(mPhysicalME.load());
    }
    // Every field around the TE manager's pass: action 0 registers the
    // global transform's records once after each acquisition and writes
    // them, action 1 reads back what the calculation left; any other is
    // refused with a line.
    void TEFeatureFieldCalc(int action);
    bool isAllocationNormal() const { return mAppAllocation.getVal() == kAppNormal; }
    bool isAllocatedForArcChannel() const {
        const short a = mAppAllocation.getVal();
        return a >= kAppArcVideoOnlyChannel && a <= kAppArcDefocusResizeChannel;
    }
    eAppAllocation getSuiteResourceAllocation() const {
        return static_cast<eAppAllocation>(mAppAllocation.getVal());
    }
    void setSuiteResourceAllocation(eAppAllocation a) { mAppAllocation = static_cast<short>(a); }
    // Which fixed layout an ARC channel's outputs take (0 to 9; above 9
    // leaves them cleared).
    int getSuiteArcChannelRule() const { return mArcChannelRule; }
    void setSuiteArcChannelRule(int rule) { mArcChannelRule = rule; }
    bool getRulesHold() const { return static_cast<bool>(mSourceRulesHold); }

    bool isLayeredModeOn() const { return mLayeredMode.getBoolVal(); }
    void setLayeredModeOn(bool on) { mLayeredMode = on; }
    void archiveLayeredMode() { mArchivedLayeredMode = isLayeredModeOn(); }
    void restoreLayeredMode() { setLayeredModeOn(mArchivedLayeredMode); }
    CRegParamLayeredModeOn& getLayeredMode() { return mLayeredMode; }

    bool isKeyEnabledOnPgmOutput(int key, int output) const;
    const CMEPgmOutKeyEnableList* getKeyEnables(int output) const {
        return output >= 0 && output < kNumPGMOutputsPerME && mKeyEnables[output]
                   ? &*mKeyEnables[output]
                   : nullptr;
    }
    CMEPgmOutKeyEnableList* getKeyEnables(int output) {
        return const_cast<CMEPgmOutKeyEnableList*>(std::as_const(*this).getKeyEnables(output));
    }

    // TransitionElements (4434) and MEIsLayered (4486) from a panel, and
    // the path type and hold of the main ramp's path group.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    // EID 16 on the partition's device: the work-buffer clears.
    void enjoyEvent(CpiEventData& event) override;
    bool isEventEnjoyable(EIDType eid) override {
        return static_cast<int>(eid) == kEIDClearWorkBuffer;
    }
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The debug menu: the wipes', the ramp's and the transition's menus and
    // the key enable lists.
    bool featureTests(CMenuCallbacks* menu);

    // The ramp's end of transition.
    void toggledBuses() override;
    void enteredEOT() override;

    // The global transform's sublevel operations.
    void interpolate(CInterpParams& p) override { mGlobalTE.interpolate(p); }
    void learnRegister(CKfLearnSubOp& op) override { mGlobalTE.learnRegister(op); }
    void recallRegister(const CKfCellID& cell) override { mGlobalTE.recallRegister(cell); }
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override {
        mGlobalTE.xferRegister(from, to);
    }
    void undoRegister(const CKfCellID& cell) override { mGlobalTE.undoRegister(cell); }
    void undoCWB() override { mGlobalTE.undoCWB(); }
    // Modes 0 to 2 and 5 only.
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    // Null until a global transform is attached.
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override;
    unsigned short getSublevelID() override { return static_cast<unsigned short>(mPartition); }
    void getSublevelName(std::string& name) override;

    // The partition's share of the M/E's own E-MEM: the layered mode and the
    // four key enable lists, in that order.
    void interpolatePartitionParams(CInterpParams& p);
    void learnRegisterPartitionParams(CKfLearnSubOp& op);
    void recallRegisterPartitionParams(const CKfCellID& cell);
    void xferRegisterPartitionParams(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void undoRegisterPartitionParams(const CKfCellID& cell);
    void undoCWBPartitionParams();
    void clearWorkBufferPartitionParams(eClearWorkBuffer mode);
    void doEMemSavePartitionParams(XMLNode& node);
    void doEMemLoadPartitionParams(XMLNode& node);

    // The M/E copy/swap's "Partition1"/"Partition2" content.
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override { doCopySwapRecall(CKfCellID::mCopySwapReg); }
    void doCopySwapRecall(const CKfCellID& cell);
    // An aux transition's partition takes the source's first two complex
    // wipes and its first transition wipe, with the wipe source moved to
    // this partition's generators.
    void copyWipes(CFrFeaturePartition& source);
    bool isEDPM() const { return static_cast<int>(mME) == static_cast<int>(kLogicalMEeDPM); }

    // The transition's per-field E-MEM flags, written by the mode's
    // interpolation (mOkToComplete and the last keyframe cell stay with the
    // transition sublevel).
    bool mEMemInterpolating = false;
    // What mEMemInterpolating was when the mode's doTransitions took it (and
    // cleared it); kept until its next doTransitions. The output stacks, the
    // hardware calculation and the tallies read the effect's flags after the
    // transitions of the field, so they ask isEMemFieldInterpolated().
    bool mEMemTransitionsInterpolated = false;
    bool isEMemFieldInterpolated() const {
        return mEMemInterpolating || mEMemTransitionsInterpolated;
    }
    bool mBkgdSrcsDiffer = false;
    bool mNextBkgdIsCurrent = false;
    bool mBkgdTransPending = false;
    bool mRampOffSOT = false;

private:
    template <class F>
    void forEachPartitionParam(F&& f);
    void layeredModeChanged();
    // The panel's clears of the global resizer (event 16); the E-MEM
    // levels reach it through its own sublevel.
    void clearGlobalResizer(eClearWorkBuffer mode);
    // The global resizer once it has its registers (with the sublevel).
    CFrFeatureResizer* globalResizerInEMem() const;
    static bool isRampPathSet(const CPISetData& msg);
    short rampPathSet(CPISetData& msg, ePathGroupSet kind);

    // The cells of the global transform and the partition parameters until
    // their sublevels take them. First, so it outlives them.
    std::unique_ptr<CEMemSublevelStorage> mpStorage;
    CDeviceID mDevice;
    SuiteIDType mSuite{};
    CTransitionMEIF* mpME = nullptr;
    ObjMap* mpMap = nullptr;
    eLogicalMEId mME = kLogicalMENone;
    int mPartition = 0;
    ComplexWipes mComplexWipes{};
    CParamState mAppAllocation;
    CPartitionGlobalTE mGlobalTE;
    CRegParamLayeredModeOn mLayeredMode;
    // Held in place beside the layered mode: the field's interpolation walks
    // them one after the other (made in the constructor's body).
    std::array<std::optional<CMEPgmOutKeyEnableList>, kNumPGMOutputsPerME> mKeyEnables;
    bool mArchivedLayeredMode = false;
    int mArcChannelRule = 0;
    CParamBool mSourceRulesHold;
    std::unique_ptr<CMainRamp> mpOwnRamp;
    CMainRamp* mpMainRamp;
    CAuxTransition* mpAuxTransition = nullptr;
    std::array<std::unique_ptr<CFrFeatureTransWipe>, 2> mpTransWipe;
    std::unique_ptr<CFrFeatureTransition> mpTransition;
    std::unique_ptr<CGlobalResizer> mpGlobalResizer;
    CFrFeatureTETransform* mpGlobalTransform = nullptr;
    // Written on acquisition, read by the field task. Acquisitions hold the
    // resource mutex, which the field's TE passes hold too; the atomics keep
    // a reader outside that bracket from seeing a torn value.
    std::atomic<int> mPhysicalME{-1};
    bool mGlobalTEAcquired = false;
    std::atomic<bool> mGlobalPayloadRegistered{false};
    // Last, so it goes before what it drives.
    std::unique_ptr<CMEEMemSublevel> mpSublevel;
};
