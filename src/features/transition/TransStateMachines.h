// The transition state machines: the main auto transition of a partition,
// a keyer's key mix, whether a key takes part in the main transition, and
// preset black. The two running machines follow the state pattern: every
// event is a virtual operation of the current state that returns the next
// one; the states are made once by the machine's shared context. Key
// activity and preset black are plain tables.
//
// Nothing here takes a lock: the field task runs the steps, panel events
// reach the machines through the M/E's transition lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "api/cpi/AppObj.h"
#include "api/cpi/ParamTypes.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/transition/TransLeverArm.h"
#include "features/transition/TransitionTypes.h"
#include "ids/DeviceID.h"
#include "runtime/Prefetch.h"

// A machine's states, made once and held in place in the object that owns
// them: the state a field asks is on its owner's lines, not on a block of
// its own. They hold no values of their own, only their owner.
template <class Base, int N>
class CStatesInPlace {
public:
    static constexpr std::size_t kBytes = 4 * sizeof(void*);

    CStatesInPlace() = default;
    ~CStatesInPlace() {
        for (Base* s : mStates)
            if (s)
                s->~Base();
    }
    CStatesInPlace(const CStatesInPlace&) = delete;
    CStatesInPlace& operator=(const CStatesInPlace&) = delete;

    template <class T, class Owner>
    void make(int n, Owner& owner) {
        static_assert(sizeof(T) <= kBytes && alignof(T) <= alignof(void*));
        mStates[n] = new (mStore[n]) T(owner);
    }
    Base* operator[](int n) const { return mStates[n]; }

private:
    alignas(void*) unsigned char mStore[N][kBytes];
    Base* mStates[N] = {};
};

class ObjMap;
class CCPIDMgrIF;
class CMainAutoShared;

enum eMainRampStates : int {
    kMainInSyncState = 0,
    kMainOutOfSyncState = 1,
    kMainInPrcState = 2,
    kMainDelayInPrcState = 3,
    kMainPausedState = 4,
    kMainEOTState = 5,
    kMainDelayEOTState = 6,
    kMainInSyncEOTState = 7,
    kMainInterpolateState = 8,
    kNumMainRampStates = 9,
};
// "??" for any other value.
const char* getMainRampStateStr(int state);

class CStateMainAuto {
public:
    CStateMainAuto(CMainAutoShared& shared, eMainRampStates value)
        : mShared(shared), mValue(value) {}
    virtual ~CStateMainAuto() = default;
    CStateMainAuto(const CStateMainAuto&) = delete;
    CStateMainAuto& operator=(const CStateMainAuto&) = delete;

    virtual CStateMainAuto* autoTransPressed(CTransRateParam&) { return this; }
    virtual CStateMainAuto* cutPressed(unsigned short) { return this; }
    virtual CStateMainAuto* eot() { return this; }
    virtual CStateMainAuto* done() { return this; }
    virtual CStateMainAuto* cancel() { return this; }
    virtual CStateMainAuto* doTransition() { return this; }
    virtual CStateMainAuto* interpolate(bool force);
    virtual void setEffectiveRate(const CTransRateParam& rate);
    virtual bool isAtEOT() const { return false; }
    virtual bool isInSync() const { return false; }
    virtual void setRampToSOT();
    eMainRampStates getState() const { return mValue; }

protected:
    CMainAutoShared& mShared;
    eMainRampStates mValue;
};

// The ramp an E-MEM effect drives: forced, the next keyframe is taken to
// hold the end of the transition with a flat slope.
class CEMemMainRamp : public CRegParamInterpPercent {
public:
    CEMemMainRamp(CKfPathGroup& group, unsigned short pid)
        : CRegParamInterpPercent(group, pid, 0.0f, 0.0f, 1.0f) {}
    using CRegParamInterpPercent::operator=;
    using CRegParamInterpPercent::interpolate;
    void interpolate(CInterpParams& p, bool force);
    // What equal stores leave behind them: the count of sets, which an
    // E-MEM modify asks for (any since the last learn); the value stands.
    void repeatEqualStores(uint32_t n) { this->mSetCount += n; }
    const void* setCountAddress() const { return &this->mSetCount; }
};

// The machine's shared context: its states and parameters. It owns the
// main ramp value (MainRamp, 4454) with its keyframe path group,
// TransInProcess (4459), the effective rate (4458) and the partition's
// lever arm.
class CMainAutoShared : public CAppObj, public CRampIF {
public:
    // map may be null; mgr null builds a lever arm of no panels. pathOwner
    // answers the panel sets of the ramp's path group.
    CMainAutoShared(CDeviceID did, SuiteIDType suite, ObjMap* map, CCPIDMgrIF* mgr,
                    CAppObj* pathOwner = nullptr);
    ~CMainAutoShared() override;

    // Panel sets of MainRamp: the value and the ramp-changed flag.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    float hcRamp() const override { return mRamp.getVal(); }

    CStateMainAuto* state(eMainRampStates s) const { return mStates[s]; }

    // Shared actions of the states.
    CStateMainAuto* startAuto(CTransRateParam& rate);
    CStateMainAuto* startCut(unsigned short pipelineLength, bool inProcess);
    CStateMainAuto* endByCut(unsigned short pipelineLength);
    CStateMainAuto* settle();
    bool isDominantField(unsigned short pipelineLength) const;

    float getRamp() const { return mRamp.getVal(); }
    void setRampValue(float v) { mRamp = v; }
    bool isTransInProcess() const { return mTransInProcess; }
    void setTransInProcess(bool on) { mTransInProcess = on; }
    int32_t getElapsed() const { return mElapsed; }
    void setElapsed(int32_t v) { mElapsed = v; }
    uint32_t getDuration() const { return mDuration; }
    void setDuration(uint32_t v) { mDuration = v; }
    CTransRateParam& getEffectiveRate() { return mEffectiveRate; }
    CEMemMainRamp& getRampParam() { return mRamp; }
    CKfPathGroup& getPathGroup() { return mPathGroup; }
    CParamBool& getTransInProcessParam() { return mTransInProcess; }
    CTransLeverArm& getLeverArm() { return mLeverArm; }
    const CTransLeverArm& getLeverArm() const { return mLeverArm; }
    bool isRampChanged() const { return mRampChanged; }
    void setRampChanged(bool on) { mRampChanged = on; }
    bool isInterpolated() const { return mInterpolated; }
    void setInterpolated(bool on) { mInterpolated = on; }
    bool isForced() const { return mForce; }
    void setForced(bool on) { mForce = on; }
    void setAuxBusTransMode(bool on) { mAuxBusTransMode = on; }
    bool inAuxBusTransMode() const { return mAuxBusTransMode; }
    // The field step's lines: the flags, the rate and the ramp (the path
    // group and most of the lever arm stay out of it).
    void prefetchField() const {
        prefetchRange(&mTransInProcess, &mPathGroup);
        prefetchRange(&mRamp, &mLeverArm);
        prefetchLines(&mLeverArm, 64);
        prefetchRange(reinterpret_cast<const char*>(&mLeverArm) + sizeof mLeverArm - 64,
                      reinterpret_cast<const char*>(this) + sizeof *this);
    }

private:
    CDeviceID mDevice;
    ObjMap* mpMap;
    CStatesInPlace<CStateMainAuto, kNumMainRampStates> mStates;
    CParamBool mTransInProcess;
    int32_t mElapsed = 0;
    // Wide: a long rate at a high field rate does not fit 16 bits.
    uint32_t mDuration = 0;
    CTransRateParam mEffectiveRate;
    CKfPathGroup mPathGroup;
    CEMemMainRamp mRamp;
    bool mRampChanged = false;
    CTransLeverArm mLeverArm;
    bool mInterpolated = false;
    bool mForce = false;
    bool mAuxBusTransMode = false;
};

// The main auto-transition machine of one partition.
class CMainAutoSM {
public:
    CMainAutoSM(CDeviceID did, SuiteIDType suite, ObjMap* map, CCPIDMgrIF* mgr, eLogicalMEId me,
                CAppObj* pathOwner = nullptr);
    CMainAutoSM(const CMainAutoSM&) = delete;
    CMainAutoSM& operator=(const CMainAutoSM&) = delete;

    void autoTransPressed(CTransRateParam& rate);
    void cutPressed(unsigned short pipelineLength);
    void done();
    void cancel();
    // The per-field step.
    void doTransition();
    void setEffectiveRate(const CTransRateParam& rate) { mpState->setEffectiveRate(rate); }
    void setRampToSOT() { mpState->setRampToSOT(); }
    // From outside the machine: the next field's step acts on it.
    void setRamp(float v);
    // An E-MEM interpolation; forced runs the ramp towards its end.
    void interpolate(CInterpParams& p, bool force);
    void recallRegister(const CKfCellID& cell);
    void clearWorkBuffer(eClearWorkBuffer mode);
    // The path group's operation, then the ramp's.
    void learnRegister(CKfLearnSubOp& op);
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void undoRegister(const CKfCellID& cell);
    void undoCWB();

    float hcRamp() const { return mShared.getRamp(); }
    bool isAtEOT() const { return mpState->isAtEOT(); }
    bool isInSync() const { return mpState->isInSync(); }
    bool isAtSOT() const { return mShared.getRamp() == 0.0f; }
    bool isOnLimit() const { return !isRampOffLimit(mShared.getRamp()); }
    eMainRampStates getMainRampState() const { return mpState->getState(); }
    CMainAutoShared& getSharedData() { return mShared; }
    const CMainAutoShared& getSharedData() const { return mShared; }

    void setDebugMonitoring(bool on) { mDebug = on; }
    bool isDebugMonitoringOn() const { return mDebug; }
    void prefetchField() const {
        prefetchLines(this, 64);
        mShared.prefetchField();
        prefetchLines(mpState, 64);
    }

private:
    void store(CStateMainAuto* next, const char* event);

    eLogicalMEId mME;
    eMainRampStates mLastState = kMainInSyncState;
    bool mDebug = false;
    CMainAutoShared mShared;
    CStateMainAuto* mpState;
};

// ---- Key mix

enum eKeyMixStates : int {
    kKeyMixIdleState = 0,
    kKeyMixDelayInProcessState = 1,
    kKeyMixInProcessState = 2,
    kKeyMixEOTState = 3,
};
// "KeyMixIdleState" for any other value.
const char* getKeyMixStateStr(int state);

class CKeyMixShared;

class CStateKeyMix {
public:
    CStateKeyMix(CKeyMixShared& shared, eKeyMixStates value) : mShared(shared), mValue(value) {}
    virtual ~CStateKeyMix() = default;
    CStateKeyMix(const CStateKeyMix&) = delete;
    CStateKeyMix& operator=(const CStateKeyMix&) = delete;

    virtual CStateKeyMix* keyMixPressed(const CTransRateParam&, bool, unsigned short) {
        return this;
    }
    virtual CStateKeyMix* keyCutPressed(bool, unsigned short) { return this; }
    virtual CStateKeyMix* keyChainStarted() { return this; }
    virtual CStateKeyMix* done() { return this; }
    virtual CStateKeyMix* doIncrement(CParamPercent&) { return this; }
    virtual CStateKeyMix* doDecrement(CParamPercent&) { return this; }
    virtual bool atEOT() const { return false; }
    virtual bool isInProcess() const { return false; }
    virtual bool isKeyChainMixing() const { return false; }
    eKeyMixStates getState() const { return mValue; }

protected:
    CKeyMixShared& mShared;
    eKeyMixStates mValue;
};

class CKeyMixShared {
public:
    enum eState { kIdle, kDelayInProcess, kInProcess, kEOT, kChainMix, kNumStates };

    CKeyMixShared(CDeviceID did, ObjMap* map);
    ~CKeyMixShared();
    CKeyMixShared(const CKeyMixShared&) = delete;
    CKeyMixShared& operator=(const CKeyMixShared&) = delete;

    CStateKeyMix* state(eState s) const { return mStates[s]; }
    bool isDominantField(unsigned short n) const { return transitionDominantField(n); }

    CParamBool& getTransInProcess() { return mTransInProcess; }
    bool isTransInProcess() const { return mTransInProcess; }
    int32_t mElapsed = 0;
    uint32_t mDuration = 0;

private:
    CDeviceID mDevice;
    ObjMap* mpMap;
    CParamBool mTransInProcess;
    CStatesInPlace<CStateKeyMix, kNumStates> mStates;
};

class CKeyMixSM {
public:
    // The M/E and keyer only name the key in the debug trace.
    CKeyMixSM(CDeviceID did, ObjMap* map, eLogicalMEId me = kLogicalME1,
              KeyerIDType keyer = static_cast<KeyerIDType>(0));

    void keyMixPressed(const CTransRateParam& rate, bool towardOn, unsigned short n);
    void keyCutPressed(bool towardOn, unsigned short n);
    void keyChainStarted();
    void done();
    void doIncrement(CParamPercent& percent);
    void doDecrement(CParamPercent& percent);
    bool atEOT() const { return mAtEOT; }
    bool isInProcess() const { return mInProcess; }
    bool isKeyChainMixing() const { return mChainMixing; }
    eKeyMixStates getKeyMixState() const { return mLastState; }
    bool isTransInProcess() const { return mShared.isTransInProcess(); }
    void setDebugMonitoring(bool on) { mDebug = on; }
    bool isDebugMonitoringOn() const { return mDebug; }
    // The state object the field's questions go to.
    const void* statePtr() const { return mpState; }

private:
    void store(CStateKeyMix* next, const char* event);

    eLogicalMEId mME;
    KeyerIDType mKeyer;
    eKeyMixStates mLastState;
    // The state's answers, taken at each store: every field asks them of
    // every key, and the state objects lie apart from the key's ramp.
    bool mAtEOT = false;
    bool mInProcess = false;
    bool mChainMixing = false;
    bool mDebug = false;
    CKeyMixShared mShared;
    CStateKeyMix* mpState;
};

// ---- Key activity: whether a key rides the next main transition.

enum eKeyActivityState : short {
    kKeyActivityOff = 0,
    kKeyActivityActive = 1,
    kKeyActivityInactive = 2,
};

enum eKeyActivityEvent : int {
    kKeySelected,
    kKeySelectedMix,
    kKeyDeselected,
    kKeyMixEvent,
    kKeyCutEvent,
    kKeyMainEOT,
    kKeyEOT,
    kNumKeyActivityEvents,
};

class CKeyActivitySM {
public:
    CKeyActivitySM(CDeviceID did, ObjMap* map);
    ~CKeyActivitySM();
    CKeyActivitySM(const CKeyActivitySM&) = delete;
    CKeyActivitySM& operator=(const CKeyActivitySM&) = delete;

    void handle(eKeyActivityEvent event);
    void keySelected() { handle(kKeySelected); }
    void keySelectedMix() { handle(kKeySelectedMix); }
    void keyDeselected() { handle(kKeyDeselected); }
    void keyMix() { handle(kKeyMixEvent); }
    void keyCut() { handle(kKeyCutEvent); }
    void mainEOT() { handle(kKeyMainEOT); }
    void keyEOT() { handle(kKeyEOT); }
    eKeyActivityState getState() const { return static_cast<eKeyActivityState>(mState.getVal()); }
    void markState(CParamChangeMark* mark) { mState.setChangeMark(mark); }

private:
    CDeviceID mDevice;
    ObjMap* mpMap;
    CParamState mState;
};

// ---- Preset black: off, armed for the transition to black, armed for the
// one back.

enum ePstBlkState : short {
    kPstBlkOff = 0,
    kPstBlk1stTrans = 1,
    kPstBlk2ndTrans = 3,
};

class CPstblkSM {
public:
    CPstblkSM(CDeviceID did, ObjMap* map);
    ~CPstblkSM();
    CPstblkSM(const CPstblkSM&) = delete;
    CPstblkSM& operator=(const CPstblkSM&) = delete;

    void pstblkSelected(bool onLimit);
    void mainEOT();
    bool is1stTrans() const { return mState.getVal() == kPstBlk1stTrans; }
    bool is2ndTrans() const { return mState.getVal() == kPstBlk2ndTrans; }
    short getState() const { return mState.getVal(); }

private:
    CDeviceID mDevice;
    ObjMap* mpMap;
    CParamState mState;
};
