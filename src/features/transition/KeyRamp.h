// CKeyRamp: the transition state of one keyer: whether the key is on, the
// value that fades it in and out by a key mix, the key mix rate, whether
// the key rides the next main transition, and the per-field flags the M/E
// mode sets for the hardware calculation (show key, preview key, layered
// mode). An M/E beyond ME4 (the eDPM and the VPEs) always has its keys on.
#pragma once

#include <atomic>
#include <string>

#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamTypes.h"
#include "features/transition/TransStateMachines.h"
#include "features/transition/TransitionTypes.h"
#include "ids/DeviceID.h"

class ObjMap;
class CMainRamp;
class CKeyChainCtrl;
class CMenuCallbacks;
class XMLNode;

class CKeyRamp : public CKeyRampIF {
public:
    // Off: the next keyframe's key-on is read every interpolated field (the
    // twin the tests compare the kept read with).
    static void setKeepingNextKeyOn(bool on) {
        sKeepNextKeyOn.store(on, std::memory_order_relaxed);
    }
    // Off: a key at rest runs its selection and step every field (the twin
    // the tests compare the left-out steps with).
    static void setKeepingRestSteps(bool on) {
        sKeepRestSteps.store(on, std::memory_order_relaxed);
    }

    CKeyRamp(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me, KeyerIDType keyer);
    ~CKeyRamp() override;
    CKeyRamp(const CKeyRamp&) = delete;
    CKeyRamp& operator=(const CKeyRamp&) = delete;

    CDeviceID getDevice() const { return mDevice; }
    eLogicalMEId getLogicalME() const { return mME; }
    KeyerIDType getKeyer() const { return mKeyer; }
    int getKeyerID() const { return static_cast<int>(mKeyer); }

    float hcRamp() const override;
    bool hcIsShowKeyOn() const override { return mShowKeyOn; }
    bool hcIsLayeredModeOn() const override { return mLayeredModeOn; }

    bool isKeyOn(bool main) const;
    bool isKeyOnAir() const { return mKeyAirState.getVal() != 0; }
    short getKeyAirState() const { return mKeyAirState.getVal(); }
    // Marked by any change of the air state.
    void markAirState(CParamChangeMark* mark) { mKeyAirState.setChangeMark(mark); }
    bool isKeyActive() const { return mActivity.getState() == kKeyActivityActive; }
    bool isKeyActivityOff() const { return mActivity.getState() == kKeyActivityOff; }
    bool isKeyActivityInactive() const { return mActivity.getState() == kKeyActivityInactive; }
    // The field step's reads of the key-on and activity: the values its last
    // run left, while nothing they depend on moved since (field thread only).
    bool isKeyOnInStep() const { return heldStands() ? mHeldKeyOn : isKeyOn(true); }
    eKeyActivityState activityInStep() const {
        return heldStands() ? mHeldActivity : mActivity.getState();
    }
    bool isRampOnLimit() const { return !isRampOffLimit(mRamp.getVal()); }
    bool isRampAtSOT() const { return mRamp.getVal() <= 0.0f; }
    bool isRampOnEOT() const { return mKeyMix.atEOT(); }
    bool isDissolvable() const { return mDissolvable; }
    bool isChromaKeyAutoSetupOn() const { return mChromaKeyAutoSetupOn; }
    CTransRateParam& getKeyMixRate() { return mKeyMixRate; }
    int getPartitionID() const { return mPartition; }
    CMainRamp* getMainRamp() const { return mpMainRamp; }
    CKeyChainCtrl* getChainCtrl() const { return mpKeyChain.load(); }
    bool isChainLead() const { return mChainLead; }
    bool isFollowingLeadMainRamp() const { return mFollowLeadMainRamp; }
    bool isKeySelected() const { return mKeySelected; }
    short getKeyChainParam() const { return mKeyChainParam.getVal(); }
    // What the field restores each field, as the panels read it.
    const CTransRateParam& getEffectiveRate() const { return mEffectiveRate; }
    const CParamBool& getKeyCutStateParam() const { return mKeyCutState; }
    const CParamState& getKeyAirStateParam() const { return mKeyAirState; }
    CKeyMixSM& getKeyMixSM() { return mKeyMix; }
    const CKeyActivitySM& getActivity() const { return mActivity; }
    bool isBeyondME4() const { return static_cast<int>(mME) > static_cast<int>(kLogicalME4); }

    void setShowKeyOn(bool on) { mShowKeyOn = on; }
    void setPreviewKeyOn(bool on) { mPreviewKeyOn = on; }
    void setLayeredModeOn(bool on) { mLayeredModeOn = on; }
    void setLayeredModeOff() { mLayeredModeOn = false; }
    // Both are set every field by their owners: only a change is an input.
    void setChromaKeyAutoSetupOn(bool on) {
        if (on != mChromaKeyAutoSetupOn)
            noteInput();
        mChromaKeyAutoSetupOn = on;
    }
    void setPartitionID(int partition) {
        if (partition != mPartition)
            noteInput();
        mPartition = partition;
    }
    void setKeyOn(bool on);
    // Null leaves the chain (its lead is cleared first when this key was it).
    void setKeyChain(CKeyChainCtrl* chain);
    void selectionChanged() {
        mSelectionChanged = true;
        noteInput();
    }
    void clearChainLead() {
        mChainLead = false;
        noteInput();
    }
    bool isSelectionChanged() const { return mSelectionChanged; }
    // The M/E's count of its step's inputs (null: none): every change made
    // outside the field's step that the step reads moves it.
    void setStepInputs(std::atomic<uint32_t>* count) { mpStepInputs = count; }
    void noteInput() const {
        noteRestInput();
        noteStepInput();
    }
    // The selections and steps keys at rest left out, all keys together
    // (apart from the objects, whose bytes a step at rest must leave).
    static uint64_t restStepsLeftOut() { return sRestStepsLeftOut.load(std::memory_order_relaxed); }
    void setDebugMonitoring(bool on) { mKeyMix.setDebugMonitoring(on); }
    bool isDebugMonitoringOn() const { return mKeyMix.isDebugMonitoringOn(); }
    // The last ramp and key-on changes with their notes and fields.
    void printLastFieldCounts(CMenuCallbacks* menu) const;
    bool featureTests(CMenuCallbacks* menu);

    // E-MEM, driven by the keyer: Key_On, Alt_Key_On and the key mix rate.
    static constexpr const char* kSection = "KeyRamp";
    void interpolate(CInterpParams& p);
    void learnRegister(CKfLearnSubOp& op);
    void recallRegister(const CKfCellID& cell);
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void undoRegister(const CKfCellID& cell);
    void undoCWB();
    void clearWorkBuffer(eClearWorkBuffer mode);
    // The "KeyRamp" section inside the keyer's.
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);
    // A keyer copy/swap reads the key-on states but keeps the destination's.
    void doCopySwapSave(XMLNode& node);
    void doCopySwapLoad(XMLNode& node, bool keyerCopySwap);

    // Operator actions; false when refused (nothing changes). An action
    // byte above toggle is refused.
    bool keycut(int action, bool forced, unsigned short pipelineLength);
    bool keymix(int action);
    void startKeyMix(unsigned short pipelineLength);
    void startChainMix(bool force);
    // The key chain's value while it pulls; true at this key's end.
    bool chainRamp(float value);

    // Per field, from the M/E mode.
    void keySelected(bool selected, CMainRamp* mainRamp);
    bool doTransitions();
    void mainEOT(bool main);
    void pstblk1stEOT() { mainEOT(true); }
    void pstblk2ndEOT();
    void keyEOT() { mActivity.keyEOT(); }
    void eotProcessed() {
        noteRestInput();
        mKeyMix.done();
    }
    void allstop();
    void updateTally(int tally);
    // Asks for the lines the field's steps read (a hint, no value moves).
    void prefetchField() const;
    // The lines prefetchField reads to choose the rest (inlined, or the
    // link-time optimiser drops it; single lines, as a loop of prefetches
    // not inlined early is dropped too).
    [[gnu::always_inline]] void prefetchHead() const {
        __builtin_prefetch(&mRestInputs);
        __builtin_prefetch(&mSelectAtRest);
    }

private:
    void noteStepInput() const {
        if (mpStepInputs != nullptr)
            mpStepInputs->fetch_add(1, std::memory_order_relaxed);
    }
    void noteRestInput() const { mRestInputs.fetch_add(1, std::memory_order_release); }
    // Whether nothing the key's field reads moved since seen was taken.
    bool restStands(uint32_t seen) const {
        return sKeepRestSteps.load(std::memory_order_relaxed) &&
               mRestInputs.load(std::memory_order_acquire) == seen;
    }
    // The held values stand only while the marks count: off rest the
    // stores skip the count, so it says nothing.
    bool heldStands() const { return mRestCounting && restStands(mHeldSeen); }
    // The marks count into mRestInputs only while the selection or the step
    // is at rest, so a busy key's stores pay no shared count.
    void countRestInputsWhileAtRest() {
        if ((mSelectAtRest || mStepAtRest) != mRestCounting) [[unlikely]]
            switchRestCounting();
    }
    void switchRestCounting();
    static void countRestStep() { sRestStepsLeftOut.fetch_add(1, std::memory_order_relaxed); }
    bool refused(int action) const;
    int resolved(int action) const;
    bool processRampEOT();
    void setKeyOn(bool on, const char* note);
    void setRamp(float v, const char* note);
    // A change since the last record is recorded (and shown while monitoring).
    void noteRamp(const char* note) {
        if (mRamp.getVal() != mRampRecord.value) [[unlikely]]
            recordRamp(note);
    }
    void recordRamp(const char* note);
    void noteKeyOn(const char* note);
    std::string fileTag() const;

    CDeviceID mDevice;
    SuiteIDType mSuite;
    ObjMap* mpMap;
    eLogicalMEId mME;
    KeyerIDType mKeyer;
    // What the field reads of a key at rest, together at the front. A key
    // off the transition, outside a chain, not active and not mixing stores
    // what stands: its selection and step are left out while mRestInputs
    // stands (moved by every store that changes a value they read, through
    // mRestMark while either is at rest, and by every entry from outside
    // the field's step).
    mutable std::atomic<uint32_t> mRestInputs{0};
    uint32_t mSelectSeen = 0;
    uint32_t mStepSeen = 0;
    uint32_t mHeldSeen = 0;
    std::atomic<uint32_t>* mpStepInputs = nullptr;
    CMainRamp* mpMainRamp = nullptr;
    bool mSelectAtRest = false;
    bool mStepAtRest = false;
    bool mRestCounting = false;
    bool mHeldKeyOn = false;
    eKeyActivityState mHeldActivity = kKeyActivityOff;
    std::atomic<CKeyChainCtrl*> mpKeyChain{nullptr};
    bool mShowKeyOn = false;
    bool mPreviewKeyOn = false;
    bool mLayeredModeOn = false;
    bool mChromaKeyAutoSetupOn = false;
    bool mDissolvable = false;
    int mPartition = 0;
    bool mKeySelected = false;
    bool mSelectionChanged = false;
    bool mFollowLeadMainRamp = false;
    bool mChainLead = false;
    CParamPercent mRamp;
    // Key_On, whose next keyframe's cell an effect reads every field: the
    // look-up (holder, page list, page, cell: four lines, each waiting on
    // the one before) is kept while the storage, its edit count (every
    // cell write, page edit, load and recall moves it) and the cell stand.
    // A missing page or the user-default register is read as ever.
    class CKeyOnParam : public CRegParamBool {
    public:
        using CRegParamBool::CRegParamBool;
        using CRegParamBool::operator=;
        bool isNextOn(const CInterpParams& p);

    private:
        const CEMemSublevelStorage* mpKeptStorage = nullptr;
        uint32_t mKeptEdits = 0;  // 0: nothing kept
        uint32_t mKeptCell = 0;
        bool mKeptOn = false;
    };

    CKeyOnParam mKeyOn;
    CRegParamBool mAltKeyOn;
    CTransRateParam mEffectiveRate;
    CParamState mKeyAirState;
    CParamBool mKeyCutState;
    CKeyMixSM mKeyMix;
    CTransRateParam mKeyMixRate;
    CKeyActivitySM mActivity;
    CParamState mKeyChainParam;
    bool mLeadOnLimit = true;
    bool mCopySwapLoaded = false;
    CParamChangeMark mRestMark;
    static inline std::atomic<bool> sKeepNextKeyOn{true};
    static inline std::atomic<bool> sKeepRestSteps{true};
    static inline std::atomic<uint64_t> sRestStepsLeftOut{0};
    struct RampRecord {
        float value;
        const char* note;
        unsigned long field;
    } mRampRecord;
    struct KeyOnRecord {
        bool value;
        bool old;
        const char* note;
        unsigned long field;
        bool active;
    } mKeyOnRecord;
};
