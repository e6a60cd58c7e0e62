// CMainRamp: the main transition of one M/E partition: the value that runs
// from 0 to 1 by auto transition, cut or lever arm (owned by its auto
// state machine), and what it does on air: the transition type and points,
// the next-transition elements, the current and next key priority, preset
// black and preview transition. The M/E mode drives it once per field; the
// hardware calculation reads it through CTransitionsMainRampIF.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "api/cpi/AppObj.h"
#include "api/cpi/ParamTypes.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemInterpRun.h"
#include "emem/EMemParams.h"
#include "features/transition/TransStateMachines.h"
#include "features/transition/TransitionTypes.h"
#include "features/transition/UserTransKeyMap.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "runtime/Prefetch.h"

class ObjMap;
class CCPIDMgrIF;
class CFrameMsg;
class CMenuCallbacks;
class XMLNode;
class CKeyRamp;
class CKeyChainCtrl;
class CBkdChainCtrl;
class CPGMOutput;
class CTransitionMEIF;
class CPartitionEOTIF;
class CKeyActiveIF;

constexpr int kNumUserTransitions = 6;

// In E-MEM registers it is a "MainRamp" section; its registered members
// take every register operation in one fixed order.
class CMainRamp : public CTransitionsMainRampIF,
                  public CAppObj,
                  public CEMemRegDiskOpsIF,
                  public CCopySwapSaveLoadIF {
public:
    static constexpr int kFirstUserTransitionType = 5;
    static constexpr int kLastUserTransitionType = 10;

    // A ramp of no partition (tests of its readers) takes the defaults.
    explicit CMainRamp(CDeviceID did = CDeviceID(0ul), SuiteIDType suite = SuiteIDType{},
                       ObjMap* map = nullptr, CTransitionMEIF* me = nullptr,
                       CAppObj* elementsOwner = nullptr, CCPIDMgrIF* mgr = nullptr);
    ~CMainRamp() override;
    CMainRamp(const CMainRamp&) = delete;
    CMainRamp& operator=(const CMainRamp&) = delete;

    // Read interface.
    float hcRamp() const override { return mAutoSM.hcRamp(); }
    int hcTransitionType() const override;
    bool hcIsPstBlkOn() override;
    float hcGetFadeThruMatteTransitionPoint1() const override { return mTransPt1.getVal(); }
    float hcGetFadeThruMatteTransitionPoint2() const override { return mTransPt2.getVal(); }
    float hcGetFAMTransitionPoint1() const override { return mFAMTransPt1.getVal(); }
    float hcGetFAMTransitionPoint2() const override { return mFAMTransPt2.getVal(); }
    float hcGetNAMTransitionPoint1() const override { return mNAMTransPt1.getVal(); }
    float hcGetNAMTransitionPoint2() const override { return mNAMTransPt2.getVal(); }
    float hcGetNAMTransitionSoftness() const override { return mNAMTransSoftness.getVal(); }
    float hcGetNAMTransitionPlateau() const override { return 0.5f; }
    bool hcIsFadeThruMatteFullBkgd() const override { return mFadeThruMatteFullBkgd.getBoolVal(); }

    // E-MEM. A recall places the ramp where the register's state machine
    // puts it; on the external DPM the copy/swap register leaves the
    // transition points as they are.
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void interpolate(CInterpParams& p) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    // The ramp's part of a copy/swap: type, rate, the ramp, elements, key
    // priorities, the points and the six user transitions.
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    // The ramp's values into the selected user transition.
    void updateUserTransitionMap();
    bool isInterpolating() const { return mInterpolating; }
    // The partition that hears the end of each transition.
    void setEOTListener(CPartitionEOTIF* l) {
        mpEOTListener = l;
        noteInput();
    }
    bool isEMemPriorityTrans() const { return mEMemPriorityTrans; }
    // Debug switches: force every interpolation; print each decision.
    static bool gForceInterp;
    static bool gOutputRampData;
    static bool gForceInterpBase;

    // Operator actions (under the M/E's transition lock).
    void cut() {
        mPendingMainCut = true;
        noteInput();
    }
    bool isCutPending() const { return mPendingMainCut; }
    void clearPendingMainCut(unsigned short pipelineLength);
    void autotrans() {
        mAutoSM.autoTransPressed(mAutoTransRate);
        noteInput();
    }
    void pstblk();
    void allstop();
    void eotProcessed();
    void setRamp(float v);
    void setAutoTransRate(float seconds) { mAutoTransRate = seconds; }
    void setTransitionType(int type) { mTransitionType = static_cast<short>(type); }
    void setPvwTransCancelOn(bool on) {
        if (on != mPvwTransCancelOn)
            noteInput();
        mPvwTransCancelOn = on;
    }
    bool isPvwTransCancelOn() const { return mPvwTransCancelOn; }
    void clearEMemPriorityTransFlag() { mEMemPriorityTrans = false; }
    // Set by the E-MEM levels every field: only a change is an input.
    void setTransitionElementEnable(bool enable, unsigned short mask) {
        if (mElements.setTransitionElementEnable(enable, mask))
            noteInput();
    }

    // Next-transition elements.
    short setNextElements(CPISetData& msg);
    void setNextElements(unsigned short elements, bool fromPanel);
    void keyNextAdd(int key);
    void keyNextDrop(int key);
    void clrNextElements();
    void selectBackground(bool on);

    // Partition synchronisation: null unlinks.
    void setRampToOtherPartition(CMainRamp* ramp) {
        mpOtherPartitionRamp = ramp;
        noteInput();
    }
    CMainRamp* getRampToOtherPartition() const { return mpOtherPartitionRamp.load(); }

    // Per field: doTransitions (true when this field flip-flopped), then
    // after the key ramps eotProcessed; later clrPendingEOT and
    // computeLayers.
    bool doTransitions();
    void clrPendingEOT();
    void computeLayers(CPGMOutput& output) const;
    void setInterpolating(bool on) {
        if (on != mInterpolating)
            noteInput();
        mInterpolating = on;
    }

    // Panel sets: TransitionType only.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData&) override { return kCPLSetSuccess; }
    short setDetent(CPISetData&) override { return kCPLSetSuccess; }
    short setToFactoryDefault(CPISetData&) override { return kCPLSetSuccess; }
    short setToggle(CPISetData&) override { return kCPLSetSuccess; }
    void updateUserTransitions(int id);

    // The six user transitions in files, one section each in order. A save
    // into no node fails (false) and leaves their changes unsaved.
    bool saveMainRampValues(XMLNode& node);
    void loadMainRampValues(XMLNode& node);
    bool isUserTransitionNVDirty() const;
    // Non-volatile and user save and load and the dirty test; 1 when
    // handled, else 0 with the message left for the common answers.
    int processMsg(CFrameMsg& msg);

    // Queries.
    bool isRampOnLimit() const { return mAutoSM.isOnLimit(); }
    bool isRampOnEOT() const { return mAutoSM.isAtEOT(); }
    bool isRampOnSOT() const { return mAutoSM.isAtSOT(); }
    // The same for the E-MEM ramp value stored in a keyframe cell.
    bool isRampOnSOT(const CKfCellID& cell) const;
    bool is1stTrans() const { return mPstblkSM.is1stTrans(); }
    bool is2ndTrans() const { return mPstblkSM.is2ndTrans(); }
    bool isInBlack() const;
    bool isPvwTransOn() const { return mPvwTransActive; }
    int getPartition() const { return mPartition; }
    CKeyRamp* getKeyRamp(int keyer) const;
    int getKey(int stack, int layer) const;
    int getLayer(int stack, int key) const;
    bool isBackgroundSelected() const { return mElements.isBackgroundActive(false); }
    bool isBackgroundActive(bool useRunMask) const;
    // The background bit of the elements stored in a keyframe cell.
    bool isBackgroundActive(bool useRunMask, const CKfCellID& cell) const;
    // The transition sublevel's leave to complete, read by the force rule
    // of the interpolation (null: never).
    void setOkToComplete(const bool* flag) {
        mpOkToComplete = flag;
        noteInput();
    }
    // The mode's key-active test for the force rule; without one the ramp
    // asks its key ramps.
    void setKeyActiveIF(const CKeyActiveIF* mode) {
        mpKeyActive = mode;
        noteInput();
    }
    bool isOkToComplete() const { return mpOkToComplete != nullptr && *mpOkToComplete; }
    bool isKeyActive(int key, bool useRunMask) const {
        return mElements.isKeyActive(key, useRunMask);
    }
    bool isKeyNext(int key) const { return mElements.isKeyActive(key, false); }
    bool anyKeyRampOffLimit() const;
    bool isKeyPreviewOn(int key) const;
    bool isShowKeyOn(int key) const;
    // Whether any key may be shown or previewed now: one answer for every
    // key, which a pass over the keys that moves no ramp asks once.
    bool keysPreviewAllowed() const;
    bool isKeyPreviewOn(int key, bool allowed) const;
    bool isShowKeyOn(int key, bool allowed) const;
    bool getTransitionElementsSet() const { return mTransElementsSet; }
    bool rampProcessedEOT() const { return mRampProcessedEOT; }
    CMainAutoSM& getAutoSM() { return mAutoSM; }
    const CMainAutoSM& getAutoSM() const { return mAutoSM; }
    CPstblkSM& getPstblkSM() { return mPstblkSM; }
    CMETransitionElements& getTransitionElements() { return mElements; }
    CPriorityKeyList& getCurrentKeyPriority() { return mCurrentKeyPriority; }
    CPriorityKeyList& getNextKeyPriority() { return mNextKeyPriority; }
    CTransRateParam& getAutoTransRate() { return mAutoTransRate; }
    CUserTransitionKeyMap* getUserTransition(int id) const {
        return id >= 0 && id < kNumUserTransitions ? mUserTrans[id].get() : nullptr;
    }
    short getTransitionType() const { return mTransitionType.getVal(); }
    CParamBool& getPvwTransOnParam() { return mPvwTransOn; }
    bool isDebugMonitoringOn() const { return mAutoSM.isDebugMonitoringOn(); }
    void setDebugMonitoring(bool on) { mAutoSM.setDebugMonitoring(on); }
    // The console's menu: the ramp's device and nothing to run.
    bool featureTests(CMenuCallbacks* menu);

    // Chains. A keyer's key chain is the one whose lead that keyer is on
    // this ramp; a bad keyer is refused with a line.
    void setChainCtrl(KeyerIDType keyer, CKeyChainCtrl* chain);
    CKeyChainCtrl* getChainCtrl(KeyerIDType keyer) const;
    // Null also ends this ramp's part in the background chain.
    void setChainCtrl(CBkdChainCtrl* chain);
    CBkdChainCtrl* getBkdChainCtrl() const { return mpBkdChainCtrl.load(); }
    void activateBkdChainTransition(int chain, bool select);
    bool isBkdChainActive() const;
    short getBkdChain() const { return mBkdChain.getVal(); }
    bool isAllocationNormal() const;
    // The partition's cut reaches the key chains it leads and its
    // background chain.
    void cutChains(unsigned short pipelineLength);
    // A chain cut of one keyer: cut now, completed in the output step.
    void setChainedCut(KeyerIDType keyer, int action, unsigned short pipelineLength);
    void setChainedCut() {
        mChainedCutPending = true;
        mChainedTransition = true;
        noteInput();
    }
    void setChainedEOT(KeyerIDType keyer);
    void setChainedEOT() {
        mChainedEOTPending = true;
        mChainedTransition = true;
        noteInput();
    }
    bool isChainedCutPending() const { return mChainedCutPending; }
    bool isChainedEOTPending() const { return mChainedEOTPending; }
    // Asks for the lines the field's steps read (a hint, no value moves).
    // Inline: a copy of its own would be dropped by the link-time optimiser.
    void prefetchField() const {
        prefetchRange(&mDevice, &mTransitionType);
        prefetchRange(&mPvwTransOn, &mBkdChain);
        prefetchRange(&mElements, &mAutoSM);
        mAutoSM.prefetchField();
        prefetchRange(&mPstblkSM, &mAfterRamp);
        prefetchRange(&mInterpolating, reinterpret_cast<const char*>(this) + sizeof *this);
    }

    // The M/E's count of its step's inputs (null: none): every change made
    // outside the field's step that the step reads moves it, as a store
    // that leaves another value raises the frame's change flags.
    void setStepInputs(std::atomic<uint32_t>* count) { mpStepInputs = count; }
    void noteInput() const {
        if (mpStepInputs != nullptr)
            mpStepInputs->fetch_add(1, std::memory_order_relaxed);
    }
    bool wasInterpolatedField() const { return mInterpolatedField; }

private:
    bool keyPreviewAllowed(int key) const;
    void doFlipFlop(bool chained);
    bool keepsPointsOn(const CKfCellID& cell) const;
    // Members 7 to 14 of the fixed order: the transition points.
    template <typename Fn>
    void forEachPoint(Fn fn);

    CDeviceID mDevice;
    ObjMap* mpObjMap;
    CTransitionMEIF* mpME;
    CPartitionEOTIF* mpEOTListener = nullptr;
    int mPartition = 0;
    CRegParamState mTransitionType;
    CRegParamFloat mTransPt1;
    CRegParamFloat mTransPt2;
    CRegParamBool mFadeThruMatteFullBkgd;
    CRegParamFloat mFAMTransPt1;
    CRegParamFloat mFAMTransPt2;
    CRegParamFloat mNAMTransPt1;
    CRegParamFloat mNAMTransPt2;
    CRegParamFloat mNAMTransSoftness;
    std::array<std::unique_ptr<CUserTransitionKeyMap>, kNumUserTransitions> mUserTrans;
    CParamBool mPvwTransOn;
    bool mPvwTransActive = false;
    bool mPvwTransCancelOn = true;
    CParamBool mPstBlkOn;
    CTransRateParam mAutoTransRate;
    CPriorityKeyList mCurrentKeyPriority;
    CPriorityKeyList mNextKeyPriority;
    CParamState mBkdChain;
    CPriorityKeyList mEMemKeyPriority;
    bool mEMemPriorityTrans = false;
    CMETransitionElements mElements;
    const bool* mpOkToComplete = nullptr;
    const CKeyActiveIF* mpKeyActive = nullptr;
    bool mTransElementsSet = false;
    CMainAutoSM mAutoSM;
    CPstblkSM mPstblkSM;
    // What the effect interpolates after the ramp (both key orders, the
    // eight points), kept through a segment.
    CEMemInterpRun mAfterRamp;
    bool mInterpolating = false;
    // An E-MEM effect interpolated the ramp in this field (kept from the
    // field's transitions to the next field's).
    bool mInterpolatedField = false;
    std::array<std::atomic<CKeyChainCtrl*>, kNumKeyersPerME> mpKeyChainCtrl{};
    std::atomic<CBkdChainCtrl*> mpBkdChainCtrl{nullptr};
    std::array<bool, kNumKeyersPerME> mChainedEOT{};
    std::array<bool, kNumKeyersPerME> mChainedCut{};
    std::array<int, kNumKeyersPerME> mChainedCutAction{};
    bool mChainedEOTPending = false;
    bool mChainedTransition = false;
    std::atomic<bool> mPendingMainCut{false};
    bool mChainedCutPending = false;
    std::atomic<CMainRamp*> mpOtherPartitionRamp{nullptr};
    bool mRampProcessedEOT = false;
    bool mFlipFlopDone = false;
    std::atomic<uint32_t>* mpStepInputs = nullptr;
};
