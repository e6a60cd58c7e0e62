#include "frame/api/vorquillaHAL/MainHal.h"

cHal* pTheHal = nullptr;
CMainHal* CMainHal::mpInstance = nullptr;

CMainHal::CMainHal(eRefType refType) {
    mRefType = refType;
}

void CMainHal::createInstance(eRefType refType) {
    if (!mpInstance)
        mpInstance = new CMainHal(refType);
}

cHal* CMainHal::getInstance() {
    return mpInstance;
}

void CMainHal::releaseInstance() {
    mpInstance = nullptr;
}
