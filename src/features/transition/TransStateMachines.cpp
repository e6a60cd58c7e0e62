/*
 * Steps the main ramp, the key mixes, the key activity and preset black through their states. For
 * the main ramp and the key mix, each state is an object that handles an event, changes the shared
 * duration, elapsed count or ramp, and returns the next state, which the machine takes over in
 * store(). Each field the main machine steps the lever arm first, then lets the state move the
 * ramp, then returns finished levers to 0 and refreshes the panels' statuses. Key activity and
 * preset black are small enough to keep their state directly in a parameter.
 */
#include "features/transition/TransStateMachines.h"

#include <algorithm>
#include <utility>

#include "api/cpi/ObjMap.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/ReportLine.h"

namespace {

// Indexed by state number, so the order has to follow the numbering of the main ramp states.
constexpr const char* kMainStateNames[kNumMainRampStates] = {
    "InSyncState", "OutOfSyncState", "InPrcState",     "DelayInPrcState", "PausedState",
    "EOTState",    "DelayEOTState",  "InSyncEOTState", "InterpolateState"};

}  // namespace

const char* getMainRampStateStr(int state) {
    return state >= 0 && state < kNumMainRampStates ? kMainStateNames[state] : "??";
}

// ---- Main auto states

CStateMainAuto* CStateMainAuto::interpolate(bool force) {
    // No state below overrides this, so an effect takes the ramp over from whichever state is
    // current. The force flag is kept in the shared context because the ramp is interpolated only
    // after the state has changed.
    mShared.setTransInProcess(false);
    mShared.setForced(force);
    return mShared.state(kMainInterpolateState);
}

void CStateMainAuto::setEffectiveRate(const CTransRateParam& rate) {
    mShared.getEffectiveRate().follow(rate);
}

void CStateMainAuto::setRampToSOT() {
    mShared.setRampValue(0.0f);
}

namespace {

// The states in which the effective rate stays fixed until the transition
// is done.
class CFixedRateState : public CStateMainAuto {
public:
    using CStateMainAuto::CStateMainAuto;
    // The duration was fixed when the transition started, so a rate set meanwhile leaves both the
    // run and the effective rate as they are. Paused is not among these states: it follows the new
    // rate, and resuming uses it.
    void setEffectiveRate(const CTransRateParam&) override {}
};

// The ramp copies the lever's driving value each field. That value stands while no lever drives,
// so the ramp stands with it. Reaching 1 leads to InSyncEOT, which unlike EOT still counts as in
// sync.
class CMainInSyncState : public CStateMainAuto {
public:
    explicit CMainInSyncState(CMainAutoShared& s) : CStateMainAuto(s, kMainInSyncState) {}
    CStateMainAuto* autoTransPressed(CTransRateParam& rate) override {
        return mShared.startAuto(rate);
    }
    CStateMainAuto* cutPressed(unsigned short n) override { return mShared.startCut(n, false); }
    CStateMainAuto* cancel() override {
        // The ramp goes to 0 whatever the lever reads, so the two may now differ. OutOfSync
        // decides in its next step whether they can be joined again.
        mShared.setRampValue(0.0f);
        return mShared.state(kMainOutOfSyncState);
    }
    CStateMainAuto* doTransition() override {
        mShared.setRampValue(mShared.getLeverArm().getVal());
        return mShared.getRamp() >= 1.0f ? mShared.state(kMainInSyncEOTState) : this;
    }
    bool isInSync() const override { return true; }
};

// The ramp holds its value here, and the lever takes it over only by picking it up or when both
// stand on a limit. The change to InSync does not write the ramp; InSync copies the lever from the
// next field on.
class CMainOutOfSyncState : public CStateMainAuto {
public:
    explicit CMainOutOfSyncState(CMainAutoShared& s) : CStateMainAuto(s, kMainOutOfSyncState) {}
    CStateMainAuto* autoTransPressed(CTransRateParam& rate) override {
        return mShared.startAuto(rate);
    }
    CStateMainAuto* cutPressed(unsigned short n) override { return mShared.startCut(n, true); }
    CStateMainAuto* doTransition() override {
        CTransLeverArm& lever = mShared.getLeverArm();
        const bool leverOnLimit = !isRampOffLimit(lever.getVal());
        const bool rampOnLimit = !isRampOffLimit(mShared.getRamp());
        if ((leverOnLimit && rampOnLimit) || lever.isLeverArmCaughtUp()) {
            mShared.setTransInProcess(false);
            return mShared.state(kMainInSyncState);
        }
        return this;
    }
};

// InPrc and DelayInPrc answer the operator the same way.
class CMainRunningState : public CFixedRateState {
public:
    using CFixedRateState::CFixedRateState;
    // A second press pauses. A further press in Paused goes through startAuto, which works out the
    // elapsed fields from the ramp and so carries on from where it stopped.
    CStateMainAuto* autoTransPressed(CTransRateParam&) override {
        return mShared.state(kMainPausedState);
    }
    CStateMainAuto* cutPressed(unsigned short n) override { return mShared.endByCut(n); }
    CStateMainAuto* done() override {
        mShared.setTransInProcess(false);
        return mShared.state(kMainInSyncState);
    }
    CStateMainAuto* eot() override { return mShared.state(kMainEOTState); }
    // Which state follows depends on where the lever was left: with the ramp back at 0, a lever
    // off its limit has to pick it up again.
    CStateMainAuto* cancel() override {
        setRampToSOT();
        return mShared.settle();
    }
};

class CMainAutoInProcessState : public CMainRunningState {
public:
    explicit CMainAutoInProcessState(CMainAutoShared& s) : CMainRunningState(s, kMainInPrcState) {}
    CStateMainAuto* doTransition() override {
        // Counted before dividing, so the first field already moves the ramp. A duration of 4
        // starting from 0 gives 0.25, 0.5, 0.75 and 1.0, and the fourth field returns EOT.
        mShared.setElapsed(mShared.getElapsed() + 1);
        CTransLeverArm& lever = mShared.getLeverArm();
        CStateMainAuto* candidate = this;
        // A lever that picks up the ramp takes it from the automatic run, except in aux bus mode,
        // where the run goes on by its count.
        if (lever.isLeverArmCaughtUp() && !mShared.inAuxBusTransMode()) {
            mShared.setRampValue(lever.getVal());
            mShared.setTransInProcess(false);
            candidate = mShared.state(kMainInSyncState);
        } else {
            const uint32_t duration = mShared.getDuration();
            // A duration of 0 completes at once instead of dividing by zero.
            mShared.setRampValue(duration == 0 ? 1.0f
                                               : static_cast<float>(mShared.getElapsed()) /
                                                     static_cast<float>(duration));
        }
        // Tested after both branches, so a lever that picks up the ramp at 1 ends the transition
        // in EOT and not in InSync.
        if (mShared.getRamp() >= 1.0f) {
            mShared.setTransInProcess(false);
            return mShared.state(kMainEOTState);
        }
        return candidate;
    }
};

class CMainAutoDelayInProcessState : public CMainRunningState {
public:
    explicit CMainAutoDelayInProcessState(CMainAutoShared& s)
        : CMainRunningState(s, kMainDelayInPrcState) {}
    CStateMainAuto* doTransition() override {
        // Only the state changes in this field. The elapsed count and the ramp first move in the
        // next one, under InPrc.
        return mShared.isDominantField(0) ? mShared.state(kMainInPrcState) : this;
    }
};

// The ramp stands until a press, a cut or a lever that picks it up. The pick-up writes the ramp in
// the same field, and one made at 1 goes to EOT.
class CMainAutoPausedState : public CStateMainAuto {
public:
    explicit CMainAutoPausedState(CMainAutoShared& s) : CStateMainAuto(s, kMainPausedState) {}
    CStateMainAuto* autoTransPressed(CTransRateParam& rate) override {
        return mShared.startAuto(rate);
    }
    CStateMainAuto* cutPressed(unsigned short n) override { return mShared.endByCut(n); }
    CStateMainAuto* eot() override { return mShared.state(kMainEOTState); }
    CStateMainAuto* done() override { return mShared.settle(); }
    CStateMainAuto* cancel() override {
        mShared.setRampValue(0.0f);
        return mShared.settle();
    }
    CStateMainAuto* doTransition() override {
        CTransLeverArm& lever = mShared.getLeverArm();
        if (!lever.isLeverArmCaughtUp())
            return this;
        mShared.setTransInProcess(false);
        mShared.setRampValue(lever.getVal());
        return mShared.getRamp() >= 1.0f ? mShared.state(kMainEOTState)
                                         : mShared.state(kMainInSyncState);
    }
};

// EOT and DelayEOT wait for the ramp's end-of-transition hand-shake.
class CMainEndingState : public CFixedRateState {
public:
    using CFixedRateState::CFixedRateState;
    // The hand-shake over, the lever's position alone decides between InSync and OutOfSync. The
    // ramp is not written here.
    CStateMainAuto* done() override { return mShared.settle(); }
    CStateMainAuto* cancel() override {
        mShared.setRampValue(0.0f);
        return mShared.settle();
    }
};

class CMainAutoEOTState : public CMainEndingState {
public:
    explicit CMainAutoEOTState(CMainAutoShared& s) : CMainEndingState(s, kMainEOTState) {}
    bool isAtEOT() const override { return true; }
};

// Does not report the end of transition yet; that begins once the dominant field has brought it to
// EOT.
class CMainAutoDelayEOTState : public CMainEndingState {
public:
    explicit CMainAutoDelayEOTState(CMainAutoShared& s) : CMainEndingState(s, kMainDelayEOTState) {}
    CStateMainAuto* doTransition() override {
        return mShared.isDominantField(0) ? mShared.state(kMainEOTState) : this;
    }
};

class CMainInSyncEOTState : public CFixedRateState {
public:
    explicit CMainInSyncEOTState(CMainAutoShared& s) : CFixedRateState(s, kMainInSyncEOTState) {}
    CStateMainAuto* done() override { return mShared.state(kMainInSyncState); }
    CStateMainAuto* cancel() override {
        setRampToSOT();
        return mShared.state(kMainInSyncState);
    }
    bool isAtEOT() const override { return true; }
    bool isInSync() const override { return true; }
    // Levers at 1 return to 0 together with the ramp, so both begin the next transition from the
    // same end. The CMainRunningState cancel resets only the ramp, because there the lever need
    // not have followed it.
    void setRampToSOT() override {
        mShared.setRampValue(0.0f);
        mShared.getLeverArm().processEOT();
    }
};

// Held for as long as an effect interpolates the ramp in each field. The machine sets the
// interpolated flag and each step here clears it, so the first step that finds it clear knows the
// effect has stopped.
class CMainInterpolateState : public CStateMainAuto {
public:
    explicit CMainInterpolateState(CMainAutoShared& s) : CStateMainAuto(s, kMainInterpolateState) {}
    CStateMainAuto* done() override {
        mShared.setInterpolated(false);
        return mShared.state(kMainOutOfSyncState);
    }
    CStateMainAuto* cancel() override { return done(); }
    CStateMainAuto* doTransition() override {
        mShared.getLeverArm().processEOT();
        if (mShared.isInterpolated()) {
            mShared.setInterpolated(false);
            return this;
        }
        // Joining the lever again needs both values on a limit. If an effect leaves the ramp at
        // 0.5, the state becomes OutOfSync and the lever has to pick the ramp up.
        const bool off =
            isRampOffLimit(mShared.getRamp()) || isRampOffLimit(mShared.getLeverArm().getVal());
        return mShared.state(off ? kMainOutOfSyncState : kMainInSyncState);
    }
    // Worked out from the values, since the effect can move the ramp onto or away from the lever
    // in any field.
    bool isInSync() const override { return mShared.getLeverArm().getVal() == mShared.getRamp(); }
    // The ramp keeps what the effect gave it.
    void setRampToSOT() override { mShared.getLeverArm().processEOT(); }
};

}  // namespace

// ---- Main auto context

// ---- The E-MEM ramp

void CEMemMainRamp::interpolate(CInterpParams& p, bool force) {
    // Without force, or when no interpolation is asked for, the ordinary interpolation does the
    // work and the run towards 1.0 below is left out.
    if (!force || p.mNoInterp) {
        interpolate(p);
        return;
    }
    // The next keyframe holds 1.0 with a flat slope, so an effect that holds
    // a transition runs it to its end. The blend factors and the path's
    // slope can take the sum out of range: held to it, as panels and the
    // machine's end test read it.
    float v;
    // With the effect disabled, the present value is blended towards the target by the disable
    // coefficients and the keyframes are not read.
    if (p.mEffDis)
        v = value() * p.mDisCurrentCoef - p.mDisTargetOffsetCoef + p.mDisTargetCoef;
    else if (mpPathGroup->isHoldOn())
        v = storage().valueIn(p.mCurrentKf, p.mPages);
    else {
        const auto& a = storage().getCell(p.mCurrentKf, p.mPages);
        // The last term is the next keyframe's 1.0 times its factor; its flat slope adds nothing.
        // Halfway, with factors 0.5, 0.125 and 0.5, a keyframe of 0.2 with outgoing slope 0.8
        // gives 0.1 + 0.1 + 0.5 = 0.7.
        v = (p.mH00 * a.mCell.mValue + p.mH10 * a.mDerivatives.mOutgoing) + p.mH01;
    }
    storeValue(std::clamp(v, 0.0f, 1.0f));
    clrChange();
}

// ---- Main auto context

CMainAutoShared::CMainAutoShared(CDeviceID did, SuiteIDType suite, ObjMap* map, CCPIDMgrIF* mgr,
                                 CAppObj* pathOwner)
    : mDevice(did),
      mpMap(map),
      mTransInProcess(kPIDTransInProcess, CBoolean(false), "TransInProcess"),
      mEffectiveRate(kPIDEffectiveAutoTransRate, 1.0f, 0.0f, 999.0f),
      mPathGroup(CDeviceID(did, static_cast<ePathGroupMEPartition>(0)), suite, map, 0, -32768,
                 32767, pathOwner),
      mRamp(mPathGroup, kPIDMainRamp),
      mLeverArm(did, map, mgr) {
    // Each state sits in the slot of its own number, which is how state() finds it. The states
    // hold a reference to this context and are reused, so whatever must last from field to field
    // belongs here.
    mStates.make<CMainInSyncState>(kMainInSyncState, *this);
    mStates.make<CMainOutOfSyncState>(kMainOutOfSyncState, *this);
    mStates.make<CMainAutoInProcessState>(kMainInPrcState, *this);
    mStates.make<CMainAutoDelayInProcessState>(kMainDelayInPrcState, *this);
    mStates.make<CMainAutoPausedState>(kMainPausedState, *this);
    mStates.make<CMainAutoEOTState>(kMainEOTState, *this);
    mStates.make<CMainAutoDelayEOTState>(kMainDelayEOTState, *this);
    mStates.make<CMainInSyncEOTState>(kMainInSyncEOTState, *this);
    mStates.make<CMainInterpolateState>(kMainInterpolateState, *this);
    if (mpMap) {
        mpMap->registerParamRef(did, &mTransInProcess, nullptr);
        mpMap->registerParamRef(did, &mEffectiveRate, nullptr);
        // Registered with this object as its owner, so that sets of the ramp can come through
        // setAbs and setRel below and be flagged.
        mpMap->registerAppObjRef(did, &mRamp, this);
    }
}

// The map holds references to members of this object, so they are taken out before the members are
// destroyed.
CMainAutoShared::~CMainAutoShared() {
    if (mpMap) {
        for (unsigned short pid : {static_cast<unsigned short>(kPIDTransInProcess),
                                   static_cast<unsigned short>(kPIDEffectiveAutoTransRate),
                                   static_cast<unsigned short>(kPIDMainRamp)})
            mpMap->unregisterAppObjRef(pid, mDevice);
    }
}

// The value is stored at once, but the state follows only in the next doTransition, which sees the
// flag. A set with another PID changes nothing and is also answered with success.
short CMainAutoShared::setAbs(CPISetData& msg) {
    if (msg.getPID() == kPIDMainRamp) {
        mRamp.setAbs(msg);
        mRampChanged = true;
    }
    return kCPLSetSuccess;
}

short CMainAutoShared::setRel(CPISetData& msg) {
    if (msg.getPID() == kPIDMainRamp) {
        mRamp.setRel(msg);
        mRampChanged = true;
    }
    return kCPLSetSuccess;
}

// The elapsed count is derived from the ramp, so a start partway runs only the rest. With 30
// fields and the ramp at 0.5 it begins at 15 and needs 15 more. The fraction is dropped, so the
// count can begin slightly behind the ramp.
CStateMainAuto* CMainAutoShared::startAuto(CTransRateParam& rate) {
    mDuration = rate.getFields();
    mElapsed = static_cast<int32_t>(getRamp() * static_cast<float>(mDuration));
    mTransInProcess = true;
    return state(isDominantField(0) ? kMainInPrcState : kMainDelayInPrcState);
}

// A cut is a transition of one field. A ramp at 0.4 truncates to an elapsed count of 0, and the
// first field in InPrc makes it 1 of 1, which ends it. The pipeline length goes into the test for
// the dominant field.
CStateMainAuto* CMainAutoShared::startCut(unsigned short pipelineLength, bool inProcess) {
    mDuration = 1;
    mElapsed = static_cast<int32_t>(getRamp());
    mTransInProcess = inProcess;
    return state(isDominantField(pipelineLength) ? kMainInPrcState : kMainDelayInPrcState);
}

// Changes only the state. The ramp keeps its value, and TransInProcess stays as it was until done
// or cancel.
CStateMainAuto* CMainAutoShared::endByCut(unsigned short pipelineLength) {
    return state(isDominantField(pipelineLength) ? kMainEOTState : kMainDelayEOTState);
}

// The common way out of a transition: the lever's position decides whether it may lead the ramp at
// once or must pick it up first.
CStateMainAuto* CMainAutoShared::settle() {
    mTransInProcess = false;
    return state(isRampOffLimit(mLeverArm.getVal()) ? kMainOutOfSyncState : kMainInSyncState);
}

bool CMainAutoShared::isDominantField(unsigned short pipelineLength) const {
    return transitionDominantField(pipelineLength);
}

// ---- Main auto machine

CMainAutoSM::CMainAutoSM(CDeviceID did, SuiteIDType suite, ObjMap* map, CCPIDMgrIF* mgr,
                         eLogicalMEId me, CAppObj* pathOwner)
    : mME(me), mShared(did, suite, map, mgr, pathOwner), mpState(mShared.state(kMainInSyncState)) {}

// Reports only named events, and only with debugging on. The field's step passes a null event, so
// it adds no line each field. An event that leaves the state unchanged is still reported while the
// ramp is at 1.
void CMainAutoSM::store(CStateMainAuto* next, const char* event) {
    const eMainRampStates old = mpState->getState();
    mpState = next;
    const eMainRampStates now = mpState->getState();
    if (mDebug && event && (old != now || mShared.getRamp() >= 1.0f))
        reportLine(kReportInformation, "\nFldCnt: %lu ME%s  MainRamp %s : %s -> %s Ramp :%f",
                   CFieldInterrupt::getFieldCount(), CDeviceID::longName(mME, false).c_str(),
                   event, getMainRampStateStr(old), getMainRampStateStr(now),
                   static_cast<double>(mShared.getRamp()));
    mLastState = now;
}

void CMainAutoSM::autoTransPressed(CTransRateParam& rate) {
    store(mpState->autoTransPressed(rate), "autoTransPressed");
    // The event may have moved the ramp, so the panels' statuses are refreshed now instead of in
    // the next field.
    mShared.getLeverArm().computeLeverArmSyncStatus(mShared.getRamp());
}

void CMainAutoSM::cutPressed(unsigned short pipelineLength) {
    store(mpState->cutPressed(pipelineLength), "cutPressed");
    mShared.getLeverArm().computeLeverArmSyncStatus(mShared.getRamp());
}

void CMainAutoSM::done() {
    store(mpState->done(), "done");
    mShared.getLeverArm().computeLeverArmSyncStatus(mShared.getRamp());
}

void CMainAutoSM::cancel() {
    store(mpState->cancel(), "cancel");
    mShared.getLeverArm().computeLeverArmSyncStatus(mShared.getRamp());
}

void CMainAutoSM::doTransition() {
    CTransLeverArm& lever = mShared.getLeverArm();
    // The levers are stepped against the ramp the last field left. This settles the driving value
    // and the pick-up that the state reads further down.
    lever.doTransition(mShared.getRamp());
    // The ramp was set from outside the field's step. Control is judged again by equality and the
    // state is forced to OutOfSync, so a lever elsewhere cannot pull the ramp back. It bypasses
    // store(), so no change is reported, and the flag is cleared to make this happen once for each
    // set.
    if (mShared.isRampChanged()) {
        lever.computeState(mShared.getRamp());
        mpState = mShared.state(kMainOutOfSyncState);
        mShared.setRampChanged(false);
    }
    store(mpState->doTransition(), nullptr);
    // Comes after the levers' step, which has already taken a lever's 1 as the driving value. Run
    // before it, the reset would hide the end of the move from the state.
    lever.processEOT();
    lever.computeLeverArmSyncStatus(mShared.getRamp());
}

// Flags the ramp just as a panel's set does, so the next field drops to OutOfSync and judges the
// levers again.
void CMainAutoSM::setRamp(float v) {
    mShared.setRampValue(v);
    mShared.setRampChanged(true);
}

void CMainAutoSM::interpolate(CInterpParams& p, bool force) {
    // Set before the state changes, so that the next step in Interpolate finds this field's effect
    // and stays.
    mShared.setInterpolated(true);
    store(mpState->interpolate(force), "interpolate");
    // The path group goes first, since the ramp asks it whether a hold is on.
    mShared.getPathGroup().interpolate(p);
    mShared.getRampParam().interpolate(p, mShared.isForced());
    mShared.getLeverArm().computeLeverArmSyncStatus(mShared.getRamp());
}

void CMainAutoSM::recallRegister(const CKfCellID& cell) {
    // Ends a running transition before the recall. Done afterwards, a cancel that sets the ramp to
    // 0 would wipe out the recalled value.
    cancel();
    mShared.getPathGroup().recallRegister(cell);
    mShared.getRampParam().recallRegister(cell);
    // Levers that happen to equal the recalled ramp take control at once; the others have to pick
    // it up.
    mShared.getLeverArm().computeState(mShared.getRamp());
    mShared.getLeverArm().computeLeverArmSyncStatus(mShared.getRamp());
}

void CMainAutoSM::clearWorkBuffer(eClearWorkBuffer mode) {
    mShared.getPathGroup().clearWorkBuffer(mode);
    // The ramp is set to 0 here because not every state's cancel does so: Interpolate leaves it
    // alone. The cancel then settles the state and refreshes the statuses.
    mShared.setRampValue(0.0f);
    cancel();
}

// A register is shared between the path group and the ramp parameter, so this and the following
// register operations go to both. Leaving one out would pair a ramp with the path of another
// register.
void CMainAutoSM::learnRegister(CKfLearnSubOp& op) {
    mShared.getPathGroup().learnRegister(op);
    mShared.getRampParam().learnRegister(op);
}

void CMainAutoSM::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    mShared.getPathGroup().xferRegister(from, to);
    mShared.getRampParam().xferRegister(from, to);
}

// Neither the state nor the statuses are touched here. The next doTransition compares the levers
// with the restored ramp.
void CMainAutoSM::undoRegister(const CKfCellID& cell) {
    mShared.getPathGroup().undoRegister(cell);
    mShared.getRampParam().undoRegister(cell);
}

void CMainAutoSM::undoCWB() {
    mShared.getPathGroup().undoCWB();
    mShared.getRampParam().undoCWB();
}

// ---- Key mix

const char* getKeyMixStateStr(int state) {
    switch (state) {
        case kKeyMixDelayInProcessState:
            return "KeyMixDelayInProcessState";
        case kKeyMixInProcessState:
            return "KeyMixInProcessState";
        case kKeyMixEOTState:
            return "KeyMixEOTState";
        default:
            return "KeyMixIdleState";
    }
}

namespace {

using KS = CKeyMixShared;

// A mix towards on counts elapsed up from 0, one towards off counts it down from the duration. The
// caller then has to step in the direction it pressed: doIncrement for on, doDecrement for off.
class CKeyMixIdleState : public CStateKeyMix {
public:
    explicit CKeyMixIdleState(KS& s) : CStateKeyMix(s, kKeyMixIdleState) {}
    CStateKeyMix* keyMixPressed(const CTransRateParam& rate, bool towardOn,
                                unsigned short n) override {
        mShared.mDuration = rate.getFields();
        mShared.mElapsed = towardOn ? 0 : static_cast<int32_t>(mShared.mDuration);
        mShared.getTransInProcess() = true;
        return mShared.state(mShared.isDominantField(n) ? KS::kInProcess : KS::kDelayInProcess);
    }
    // A cut is a mix of one field: from 0 up to 1 of 1, or from 1 down to 0 of 1. TransInProcess
    // stays false for it.
    CStateKeyMix* keyCutPressed(bool towardOn, unsigned short n) override {
        mShared.mDuration = 1;
        mShared.mElapsed = towardOn ? 0 : 1;
        mShared.getTransInProcess() = false;
        return mShared.state(mShared.isDominantField(n) ? KS::kInProcess : KS::kDelayInProcess);
    }
    // The chain moves the percentage itself, so the duration and count are cleared and ChainMix
    // only watches for the end value.
    CStateKeyMix* keyChainStarted() override {
        mShared.mDuration = 0;
        mShared.mElapsed = 0;
        mShared.getTransInProcess() = true;
        return mShared.state(KS::kChainMix);
    }
    CStateKeyMix* done() override {
        mShared.getTransInProcess() = false;
        return this;
    }
};

// Every state but Idle: a key cut ends it, done goes back to Idle.
class CKeyMixBusyState : public CStateKeyMix {
public:
    using CStateKeyMix::CStateKeyMix;
    // Goes straight to the end without writing the percentage; no further fields are counted.
    CStateKeyMix* keyCutPressed(bool, unsigned short) override { return mShared.state(KS::kEOT); }
    CStateKeyMix* done() override {
        mShared.getTransInProcess() = false;
        return mShared.state(KS::kIdle);
    }
    bool isInProcess() const override { return true; }
};

class CKeyMixDelayInProcessState : public CKeyMixBusyState {
public:
    explicit CKeyMixDelayInProcessState(KS& s) : CKeyMixBusyState(s, kKeyMixDelayInProcessState) {}
    CStateKeyMix* doIncrement(CParamPercent& p) override {
        if (!mShared.isDominantField(0))
            return this;
        // A mix towards on starts from 0 whatever the key showed before. The decrement below
        // leaves the percentage alone, and the first counted field writes it.
        p = 0.0f;
        return mShared.state(KS::kInProcess);
    }
    CStateKeyMix* doDecrement(CParamPercent&) override {
        return mShared.isDominantField(0) ? mShared.state(KS::kInProcess) : this;
    }
};

class CKeyMixInProcessState : public CKeyMixBusyState {
public:
    explicit CKeyMixInProcessState(KS& s) : CKeyMixBusyState(s, kKeyMixInProcessState) {}
    CStateKeyMix* doIncrement(CParamPercent& p) override {
        // With a duration of 4, the steps give 0.25, 0.5, 0.75 and 1.0, and the fourth returns
        // EOT. A duration of 0 goes to 1.0 in one step.
        ++mShared.mElapsed;
        const uint32_t d = mShared.mDuration;
        p = d == 0 ? 1.0f : static_cast<float>(mShared.mElapsed) / static_cast<float>(d);
        // Widened to int64_t so that the signed count and the unsigned duration compare by value.
        if (mShared.mElapsed >= static_cast<int64_t>(d)) {
            mShared.getTransInProcess() = false;
            return mShared.state(KS::kEOT);
        }
        return this;
    }
    CStateKeyMix* doDecrement(CParamPercent& p) override {
        // The mirror of the increment: from 4 of 4 the steps give 0.75, 0.5, 0.25 and 0. The test
        // on the count also ends a duration of 0 after one step.
        --mShared.mElapsed;
        const uint32_t d = mShared.mDuration;
        p = d == 0 ? 0.0f : static_cast<float>(mShared.mElapsed) / static_cast<float>(d);
        if (mShared.mElapsed <= 0) {
            mShared.getTransInProcess() = false;
            return mShared.state(KS::kEOT);
        }
        return this;
    }
};

class CKeyMixEOTState : public CKeyMixBusyState {
public:
    explicit CKeyMixEOTState(KS& s) : CKeyMixBusyState(s, kKeyMixEOTState) {}
    // Already at the end, so a cut changes nothing; done() leads back to Idle.
    CStateKeyMix* keyCutPressed(bool, unsigned short) override { return this; }
    bool atEOT() const override { return true; }
};

// Reports the same state number as InProcess although it has a slot of its own. Only
// isKeyChainMixing() tells the two apart, and the debug line shows no change between them.
class CKeyChainMixState : public CKeyMixBusyState {
public:
    explicit CKeyChainMixState(KS& s) : CKeyMixBusyState(s, kKeyMixInProcessState) {}
    CStateKeyMix* doIncrement(CParamPercent& p) override {
        if (p.getVal() < 1.0f)
            return this;
        mShared.getTransInProcess() = false;
        return mShared.state(KS::kEOT);
    }
    CStateKeyMix* doDecrement(CParamPercent& p) override {
        if (p.getVal() > 0.0f)
            return this;
        mShared.getTransInProcess() = false;
        return mShared.state(KS::kEOT);
    }
    bool isKeyChainMixing() const override { return true; }
};

}  // namespace

CKeyMixShared::CKeyMixShared(CDeviceID did, ObjMap* map)
    : mDevice(did), mpMap(map), mTransInProcess(kPIDTransInProcess, CBoolean(false), "") {
    // These are slots for objects and not state numbers: five objects share four numbers, because
    // ChainMix reports itself as InProcess.
    mStates.make<CKeyMixIdleState>(kIdle, *this);
    mStates.make<CKeyMixDelayInProcessState>(kDelayInProcess, *this);
    mStates.make<CKeyMixInProcessState>(kInProcess, *this);
    mStates.make<CKeyMixEOTState>(kEOT, *this);
    mStates.make<CKeyChainMixState>(kChainMix, *this);
    if (mpMap)
        mpMap->registerParamRef(did, &mTransInProcess, nullptr);
}

CKeyMixShared::~CKeyMixShared() {
    if (mpMap)
        mpMap->unregisterAppObjRef(kPIDTransInProcess, mDevice);
}

CKeyMixSM::CKeyMixSM(CDeviceID did, ObjMap* map, eLogicalMEId me, KeyerIDType keyer)
    : mME(me),
      mKeyer(keyer),
      mShared(did, map),
      mpState(mShared.state(CKeyMixShared::kIdle)) {
    // Stores the state it already has, to fill the cached flags from Idle before the first event.
    store(mpState, "");
}

void CKeyMixSM::store(CStateKeyMix* next, const char* event) {
    const eKeyMixStates old = mpState->getState();
    mpState = next;
    const eKeyMixStates now = mpState->getState();
    // The answers are cached at each store, so every state change has to pass through here or the
    // flags would describe the state before it.
    mAtEOT = mpState->atEOT();
    mInProcess = mpState->isInProcess();
    mChainMixing = mpState->isKeyChainMixing();
    if (mDebug && old != now)
        reportLine(kReportInformation, "FieldCnt: %lu %s :%s %s : %s -> %s\n",
                   CFieldInterrupt::getFieldCount(), CDeviceID::longName(mME, true).c_str(),
                   CDeviceID::longName(mKeyer).c_str(), event, getKeyMixStateStr(old),
                   getKeyMixStateStr(now));
    mLastState = now;
}

void CKeyMixSM::keyMixPressed(const CTransRateParam& rate, bool towardOn, unsigned short n) {
    store(mpState->keyMixPressed(rate, towardOn, n), "keyMixPressed");
}

void CKeyMixSM::keyCutPressed(bool towardOn, unsigned short n) {
    store(mpState->keyCutPressed(towardOn, n), "keyCutPressed");
}

void CKeyMixSM::keyChainStarted() {
    store(mpState->keyChainStarted(), "keyChainStarted");
}

void CKeyMixSM::done() {
    store(mpState->done(), "Done");
}

void CKeyMixSM::doIncrement(CParamPercent& percent) {
    store(mpState->doIncrement(percent), "doIncrement");
}

void CKeyMixSM::doDecrement(CParamPercent& percent) {
    store(mpState->doDecrement(percent), "doDecrement");
}

// ---- Key activity

namespace {
// Next state per (state, event); -1 leaves state and parameter alone.
constexpr short kNoChange = -1;
// Rows are indexed by state number and row 0 is where the parameter starts. There, selected makes
// the key active at once, while selectedMix makes it inactive for now. In row 2 either kind of EOT
// makes it active, and in row 1 a mix or a cut makes it inactive. Deselecting turns it off from
// rows 1 and 2 and does nothing in row 0.
constexpr short kKeyActivityTable[3][kNumKeyActivityEvents] = {
    // selected, selectedMix, deselected, mix, cut, mainEOT, keyEOT
    {kKeyActivityActive, kKeyActivityInactive, kNoChange, kNoChange, kNoChange, kNoChange,
     kNoChange},
    {kNoChange, kNoChange, kKeyActivityOff, kKeyActivityInactive, kKeyActivityInactive, kNoChange,
     kNoChange},
    {kNoChange, kNoChange, kKeyActivityOff, kNoChange, kNoChange, kKeyActivityActive,
     kKeyActivityActive},
};
}  // namespace

CKeyActivitySM::CKeyActivitySM(CDeviceID did, ObjMap* map)
    : mDevice(did), mpMap(map), mState(kPIDKeyActiveState, 0, 0, 2, "KeyActiveState") {
    if (mpMap)
        mpMap->registerParamRef(did, &mState, nullptr);
}

CKeyActivitySM::~CKeyActivitySM() {
    if (mpMap)
        mpMap->unregisterAppObjRef(kPIDKeyActiveState, mDevice);
}

void CKeyActivitySM::handle(eKeyActivityEvent event) {
    const short state = mState.getVal();
    // Both numbers index the table directly, so a value outside it is dropped before the lookup.
    if (state < 0 || state > 2 || event < 0 || event >= kNumKeyActivityEvents)
        return;
    const short next = kKeyActivityTable[state][event];
    // The parameter is written only when the table names a state, so an event without effect
    // stores nothing.
    if (next != kNoChange)
        mState = next;
}

// ---- Preset black

CPstblkSM::CPstblkSM(CDeviceID did, ObjMap* map)
    : mDevice(did), mpMap(map), mState(kPIDPstBlkState, 0, 0, 3, "PstBlkState") {
    if (mpMap)
        mpMap->registerParamRef(did, &mState, nullptr);
}

CPstblkSM::~CPstblkSM() {
    if (mpMap)
        mpMap->unregisterAppObjRef(kPIDPstBlkState, mDevice);
}

// Pressing again turns preset black off from either transition, wherever the ramp is. Turning it
// on needs onLimit; without it the press is ignored.
void CPstblkSM::pstblkSelected(bool onLimit) {
    if (mState.getVal() != kPstBlkOff)
        mState = static_cast<short>(kPstBlkOff);
    else if (onLimit)
        mState = static_cast<short>(kPstBlk1stTrans);
}

// Preset black lasts for two main transitions: the first end moves it to the second, the next one
// turns it off. The else keeps a single end from advancing both steps, and an end while it is off
// does nothing.
void CPstblkSM::mainEOT() {
    if (mState.getVal() == kPstBlk1stTrans)
        mState = static_cast<short>(kPstBlk2ndTrans);
    else if (mState.getVal() == kPstBlk2ndTrans)
        mState = static_cast<short>(kPstBlkOff);
}
