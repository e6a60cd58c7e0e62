// The E-MEM effect lever arm: one smoothed arm position per panel, 0 to 1,
// and the mapping of the arms' movements onto the effect time. A stroke
// covers the effect time that is left in its direction, so the effect
// reaches its start or end exactly when the arm reaches its end stop.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "api/cpi/CPIDParam.h"
#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamTypes.h"
#include "runtime/DeltaTime.h"
#include "runtime/SynchronizationObject.h"

// A panel's lever arm: a set only records the target, under the arm's lock;
// each field moves the value a share of the way there, so the target is
// reached over the smoothing period, and a target of 1 at once. Copies share
// the lock.
class CParamLeverArm : public CParamPercent {
public:
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;

protected:
    CParamLeverArm(unsigned short pid, eCPLWritability w, float initial, float min, float max,
                   const char* lockName);

    // The fields a move takes.
    virtual int smoothingPeriod() const = 0;
    // Told of each target a panel sets, under the lock.
    virtual void targetTaken() {}
    // One field's step towards the target; the caller holds the lock.
    void smoothStep();
    float targetValue() const { return mTarget; }
    // Steps still to go or the end still to apply; the caller holds the lock.
    bool isSmoothing() const { return mCountdown != 0 || mJumpToEnd; }

    std::shared_ptr<CSyncMutex> mpArmLock;

private:
    void takeTarget(float target);

    float mTarget;
    int mCountdown = 0;
    bool mJumpToEnd = false;
};

class CParamEffectLeverArm : public CParamLeverArm {
public:
    CParamEffectLeverArm(unsigned short pid, float initial, float min, float max);
    CParamEffectLeverArm(unsigned short pid, eCPLWritability w, float initial, float min,
                         float max);
    // Copies share the arm mutex: every panel's copy keeps it alive.
    CParamEffectLeverArm(const CParamEffectLeverArm& o);
    CParamEffectLeverArm& operator=(const CParamEffectLeverArm& o) = default;
    ~CParamEffectLeverArm() override = default;
    CParamEffectLeverArm& operator=(float v);

    bool hasChanged() const override { return getVal() != mLastPosition; }

    // One smoothing step; answers the value.
    float updateArmPosition();
    // Moves effPos by this arm's stroke since the last field; true when moved.
    bool computeNewEffPos(float& effPos, float duration, bool enabled);

    bool IsNew() const { return mNew; }
    void IsNotNew() { mNew = false; }
    // Smaller than 2 is ignored.
    static void setSmoothingPeriod(int n);
    static int getSmoothingPeriod() { return mCountMax; }

    float getTarget() const;
    float getLastPosition() const { return mLastPosition; }

    // Moved by every target a panel sends, every new arm, every store that
    // changes an arm's value, and every field step that leaves an arm still
    // moving, in any portal: while it stands, every arm's field step finds
    // nothing to move and changes nothing.
    static uint32_t moves() { return sMoves.load(std::memory_order_acquire); }
    // Also moved when the portals a walk reaches change: a joining portal's
    // arms take their first field.
    static void noteMove() { sMoves.fetch_add(1, std::memory_order_release); }

private:
    friend class CCPIDParamEffectLeverArm;
    int smoothingPeriod() const override { return mCountMax; }
    void targetTaken() override {
        ++mMsgCount;
        noteMove();
    }
    void watchValue();
    // No steps to go, its first computation done, and the last position its
    // value: its next step returns false and changes nothing.
    bool isSettled() const { return !mNew && !isSmoothing() && getVal() == mLastPosition; }

    CDeltaTimeLoop mTestTimer1;
    bool mNew = true;
    float mLastPosition;
    int mMsgCount = 0;

    static int mCountMax;
    static inline std::atomic<uint32_t> sMoves{0};
    // Shared by every arm's value, for its count only.
    static inline CParamChangeMark sValueMark;
};

// Whether a control point's lever arm moves the effect; the portal answers.
class CLeverArmEnablesIF {
public:
    virtual ~CLeverArmEnablesIF() = default;
    virtual bool isLeverArmEnabled(short cpid) const = 0;
};

class CCPIDParamEffectLeverArm : public CCPIDParamTemplate<float, CParamEffectLeverArm> {
public:
    CCPIDParamEffectLeverArm(CCPIDMgrIF& mgr, unsigned short pid, float initial, float min,
                             float max);

    // Once per field: every connected panel's arm works on the same effPos
    // in turn. A panel's first field only sets its starting position.
    bool computeNewEffPos(const CLeverArmEnablesIF& portal, float& effPos, float duration);
};

extern template class CCPIDContainer<float, CParamEffectLeverArm>;
