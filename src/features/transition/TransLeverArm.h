// The transition lever arm: one arm position per panel, 0 to 1.
#pragma once

#include "api/cpi/CPIDParam.h"
#include "api/cpi/ParamTypes.h"

class CParamTransLeverArm : public CParamPercent {
public:
    CParamTransLeverArm(unsigned short pid, float initial, float min, float max);
    CParamTransLeverArm(unsigned short pid, eCPLWritability w, float initial, float min, float max);
    CParamTransLeverArm(const CParamTransLeverArm& o) = default;
    CParamTransLeverArm& operator=(const CParamTransLeverArm& o) = default;
    CParamTransLeverArm& operator=(float v);

    // The smoothing period in fields, shared with the effect lever arms;
    // smaller than 2 is ignored.
    static void setSmoothingPeriod(int n);
    static int getSmoothingPeriod() { return mCountMax; }

private:
    static int mCountMax;
};

class CCPIDParamTransLeverArm : public CCPIDParamTemplate<float, CParamTransLeverArm> {
public:
    CCPIDParamTransLeverArm(CCPIDMgrIF& mgr, unsigned short pid, float initial, float min,
                            float max);
};

extern template class CCPIDContainer<float, CParamTransLeverArm>;
