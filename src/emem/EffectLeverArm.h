// The E-MEM effect lever arm: one smoothed arm position per panel, 0 to 1,
// and the mapping of the arms' movements onto the effect time. A stroke
// covers the effect time that is left in its direction, so the effect
// reaches its start or end exactly when the arm reaches its end stop.
#pragma once

#include <memory>

#include "api/cpi/CPIDParam.h"
#include "api/cpi/ParamTypes.h"
#include "runtime/DeltaTime.h"
#include "runtime/SynchronizationObject.h"

class CParamEffectLeverArm : public CParamPercent {
public:
    CParamEffectLeverArm(unsigned short pid, float initial, float min, float max);
    CParamEffectLeverArm(unsigned short pid, eCPLWritability w, float initial, float min,
                         float max);
    // Copies share the arm mutex: every panel's copy keeps it alive.
    CParamEffectLeverArm(const CParamEffectLeverArm& o) = default;
    CParamEffectLeverArm& operator=(const CParamEffectLeverArm& o) = default;
    ~CParamEffectLeverArm() override = default;
    CParamEffectLeverArm& operator=(float v);

    // A panel's set only records the target; the field task moves the value.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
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

private:
    void takeTarget(float target);

    CDeltaTimeLoop mTestTimer1;
    bool mNew = true;
    float mLastPosition;
    std::shared_ptr<CSyncMutex> mpMutex;
    float mTarget;
    int mRemainingSteps = 0;
    bool mEndReached = false;
    int mMsgCount = 0;

    static int mCountMax;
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
