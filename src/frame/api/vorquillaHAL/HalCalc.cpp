#include "frame/api/vorquillaHAL/HalCalc.h"

#include "core/SysResourceMgr.h"

CHalCalc* CHalCalc::mpSingleton = nullptr;

CHalCalc::CHalCalc(CSysResourceMgr* resourceMgr, cHal* hal)
    : mpResourceMgr(resourceMgr), mpHal(hal), mVideoStatus() {}

CHalCalc* CHalCalc::createSingleton(CSysResourceMgr* resourceMgr, cHal* hal) {
    if (!mpSingleton)
        mpSingleton = new CHalCalc(resourceMgr, hal);
    return mpSingleton;
}

void CHalCalc::halCalcEveryField() {
    if (mpResourceMgr)
        mpResourceMgr->auxBusFieldCalc();
}
