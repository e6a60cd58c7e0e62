#include "emem/EffectLeverArm.h"

template class CCPIDContainer<float, CParamEffectLeverArm>;

CParamEffectLeverArm::CParamEffectLeverArm(unsigned short pid, float initial, float min, float max)
    : CParamEffectLeverArm(pid, kCPLWritable, initial, min, max) {}

CParamEffectLeverArm::CParamEffectLeverArm(unsigned short pid, eCPLWritability w, float initial,
                                           float min, float max)
    : CParamPercent(pid, w, initial, min, max, "") {}

CParamEffectLeverArm& CParamEffectLeverArm::operator=(float v) {
    CParamPercent::operator=(v);
    return *this;
}

CCPIDParamEffectLeverArm::CCPIDParamEffectLeverArm(CCPIDMgrIF& mgr, unsigned short pid,
                                                   float initial, float min, float max)
    : CCPIDParamTemplate<float, CParamEffectLeverArm>(mgr, pid, kCPLWritable, initial, min, max) {}
