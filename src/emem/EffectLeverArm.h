// The E-MEM effect lever arm: one arm position per panel, 0 to 1.
#pragma once

#include "api/cpi/CPIDParam.h"
#include "api/cpi/ParamTypes.h"

class CParamEffectLeverArm : public CParamPercent {
public:
    CParamEffectLeverArm(unsigned short pid, float initial, float min, float max);
    CParamEffectLeverArm(unsigned short pid, eCPLWritability w, float initial, float min,
                         float max);
    CParamEffectLeverArm(const CParamEffectLeverArm& o) = default;
    CParamEffectLeverArm& operator=(const CParamEffectLeverArm& o) = default;
    CParamEffectLeverArm& operator=(float v);
};

class CCPIDParamEffectLeverArm : public CCPIDParamTemplate<float, CParamEffectLeverArm> {
public:
    CCPIDParamEffectLeverArm(CCPIDMgrIF& mgr, unsigned short pid, float initial, float min,
                             float max);
};

extern template class CCPIDContainer<float, CParamEffectLeverArm>;
