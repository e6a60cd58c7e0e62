// The transition lever arm of a partition: one arm per connected panel,
// each smoothed towards the last position its panel sent. Each field the
// arm decides which panel lever (if any) drives the main ramp, notices a
// lever that picks up a ramp that moved without it, and tells every panel
// whether its lever is at, above or below the ramp.
//
// Panel sets land on the panel-link tasks and only record a target under
// the arm's lock, "LeverArmMutex"; the field task moves the values. Every
// panel's lever shares the lock of the lever it was copied from, so a panel
// that disconnects takes its lever with it but never the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "api/cpi/CPIDParam.h"
#include "api/cpi/CPIDParamTypes.h"
#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamTypes.h"
#include "emem/EffectLeverArm.h"
#include "ids/DeviceID.h"
#include "runtime/SynchronizationObject.h"

class ObjMap;

class CParamTransLeverArm : public CParamLeverArm {
public:
    // A move crosses or meets the ramp in a step smaller than this to pick
    // it up.
    static constexpr float kPickUpStep = 0.125f;

    CParamTransLeverArm(unsigned short pid, float initial, float min, float max);
    CParamTransLeverArm(unsigned short pid, eCPLWritability w, float initial, float min, float max);
    // Copies share the lock.
    CParamTransLeverArm(const CParamTransLeverArm& o);
    CParamTransLeverArm& operator=(const CParamTransLeverArm& o);
    ~CParamTransLeverArm() override = default;
    // The value only.
    CParamTransLeverArm& operator=(float v);

    // One smoothing step; answers the value.
    float updateArmPosition();
    // The field's step; true when this lever drives the ramp.
    bool doTransition(float ramp, bool blocked, bool& pickedUp);
    // After doTransition: it neither moved, nor drove, nor gained or lost
    // control, and has no smoothing left; with the same ramp and no move
    // counted its next step does the same.
    bool wasQuiet() const { return mQuiet; }
    bool computeState(float ramp);
    bool isInControl() const { return mInControl; }
    bool hasChanged() const override { return getVal() != mPrevious; }
    float getPrevious() const { return mPrevious; }
    const std::shared_ptr<CSyncMutex>& getLock() const { return mpArmLock; }

    // The smoothing period in fields, shared with the effect lever arms;
    // smaller than 2 is ignored.
    static void setSmoothingPeriod(int n);
    static int getSmoothingPeriod() { return mCountMax; }

    // Moved by every target a panel sends, every store that changes an
    // arm's value, every arm or status that comes or goes and every change
    // of an arm's control outside the field's step: while it stands, the
    // arms stand.
    static uint32_t moves() { return sMoves.load(std::memory_order_acquire); }
    static void noteMove() { sMoves.fetch_add(1, std::memory_order_release); }

private:
    int smoothingPeriod() const override { return mCountMax; }
    void targetTaken() override { noteMove(); }
    void watchValue();

    bool mInControl = false;
    bool mQuiet = false;
    float mPrevious = 0.0f;

    static int mCountMax;
    static inline std::atomic<uint32_t> sMoves{0};
    // Shared by every arm's value, for its count only.
    static inline CParamChangeMark sValueMark;
};

class CCPIDParamTransLeverArm : public CCPIDParamTemplate<float, CParamTransLeverArm> {
public:
    CCPIDParamTransLeverArm(CCPIDMgrIF& mgr, unsigned short pid, float initial, float min,
                            float max);

    void activateCPID(short cpid) override;
    void deactivateCPID(short cpid) override;

    // Every lever at 1 or above reads 0; true when one did.
    bool processEOT();
    // True when any lever is now in control.
    bool computeState(float ramp);
    // True when no lever equals the ramp and every one compares with it:
    // below and above are then the nearest levers under and over it (or
    // infinities), and any ramp between them gives every status as now.
    bool computeLeverArmSyncStatus(CCPIDParamState& status, float ramp, float& below,
                                   float& above);
    // The lowest enabled control point whose lever drives gives the value;
    // without one drivingValue and pickedUp stay as given. True when every
    // lever was quiet (none drove); noneInControl, when no lever is left in
    // control.
    bool doTransition(CCPIDParamBool& enable, float ramp, float& drivingValue, bool& pickedUp,
                      bool& noneInControl);
};

// The panels' ramp statuses; a status that comes or goes counts as a move.
class CCPIDParamLeverStatus : public CCPIDParamState {
public:
    using CCPIDParamState::CCPIDParamState;
    void activateCPID(short cpid) override;
    void deactivateCPID(short cpid) override;
};

extern template class CCPIDContainer<float, CParamTransLeverArm>;

// MainRampStatus per panel: the ramp compared with that panel's lever.
enum eMainRampStatus : short {
    kRampEqualsLever = 0,
    kRampNotComparable = 1,
    kRampAboveLever = 2,
    kRampBelowLever = 3,
};
eMainRampStatus mainRampStatus(float ramp, float lever);

// The lever arm of one partition: LeverArm (4435), LeverArmEnable (4445)
// and MainRampStatus (4455) under the partition's device.
class CTransLeverArm {
public:
    // map may be null; mgr null takes a manager of no panels.
    CTransLeverArm(CDeviceID did, ObjMap* map, CCPIDMgrIF* mgr);
    ~CTransLeverArm();
    CTransLeverArm(const CTransLeverArm&) = delete;
    CTransLeverArm& operator=(const CTransLeverArm&) = delete;

    // Each of the three walks is left out while no move was counted since
    // it last ran, the ramp is the one it ran with, and it found every
    // lever quiet: it would store what stands. A moving ramp leaves out the
    // levers' step too while none is in control (a lever that stands
    // catches only a ramp at 0), and the statuses while it stays between
    // the same two levers.
    void doTransition(float ramp);
    void processEOT();
    bool computeState(float ramp) { return mLeverArm.computeState(ramp); }
    void computeLeverArmSyncStatus(float ramp);
    // Off in tests only: every call walks.
    static void setKeepingWalks(bool on) { sKeepWalks.store(on, std::memory_order_relaxed); }
    // The walks run, for tests.
    uint64_t getWalks() const { return mWalks; }
    float getVal() const { return mDrivingValue; }
    bool isLeverArmCaughtUp() const { return mPickedUp; }

    CCPIDParamTransLeverArm& getLeverArm() { return mLeverArm; }
    CCPIDParamBool& getEnable() { return mEnable; }
    CCPIDParamState& getStatus() { return mStatus; }

private:
    CDeviceID mDevice;
    ObjMap* mpMap;
    std::unique_ptr<CCPIDMgrIF> mpOwnMgr;
    struct Kept {
        bool valid = false;
        uint32_t moves = 0;
        float ramp = 0.0f;
    };
    // No move counted since a walk that found every lever quiet.
    static bool stands(const Kept& k, uint32_t moves) {
        return k.valid && k.moves == moves && sKeepWalks.load(std::memory_order_relaxed);
    }
    static bool keeps(const Kept& k, uint32_t moves, float ramp) {
        return stands(k, moves) && k.ramp == ramp;
    }

    float mDrivingValue = 0.0f;
    bool mPickedUp = false;
    CCPIDParamTransLeverArm mLeverArm;
    CCPIDParamBool mEnable;
    CCPIDParamLeverStatus mStatus;
    Kept mArmWalk;
    Kept mEOTWalk;
    Kept mStatusWalk;
    // The last levers' step was quiet and left none in control.
    bool mArmsLoose = false;
    // The last status walk's nearest levers under and over its ramp.
    bool mStatusBetween = false;
    float mStatusBelow = 0.0f;
    float mStatusAbove = 0.0f;
    uint64_t mWalks = 0;
    static inline std::atomic<bool> sKeepWalks{true};
};
