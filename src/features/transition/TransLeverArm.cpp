#include "features/transition/TransLeverArm.h"

#include "emem/EffectLeverArm.h"

template class CCPIDContainer<float, CParamTransLeverArm>;

CParamTransLeverArm::CParamTransLeverArm(unsigned short pid, float initial, float min, float max)
    : CParamTransLeverArm(pid, kCPLWritable, initial, min, max) {}

CParamTransLeverArm::CParamTransLeverArm(unsigned short pid, eCPLWritability w, float initial,
                                         float min, float max)
    : CParamPercent(pid, w, initial, min, max, "") {}

CParamTransLeverArm& CParamTransLeverArm::operator=(float v) {
    CParamPercent::operator=(v);
    return *this;
}

CCPIDParamTransLeverArm::CCPIDParamTransLeverArm(CCPIDMgrIF& mgr, unsigned short pid, float initial,
                                                 float min, float max)
    : CCPIDParamTemplate<float, CParamTransLeverArm>(mgr, pid, kCPLWritable, initial, min, max) {}

int CParamTransLeverArm::mCountMax = 3;

void CParamTransLeverArm::setSmoothingPeriod(int n) {
    if (n < 2)
        return;
    mCountMax = n;
    CParamEffectLeverArm::setSmoothingPeriod(n);
}
