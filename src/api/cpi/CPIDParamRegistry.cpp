#include "api/cpi/CPIDParamRegistry.h"

#include <algorithm>

CCPIDParamRegistry::CCPIDParamRegistry(const char* mutexName) : mParamsMutex(false, mutexName) {}

CCPIDParamRegistry::~CCPIDParamRegistry() {}

void CCPIDParamRegistry::registerCPIDParam(CCPIDNotificationIF& param) {
    mParamsMutex.lock(-1);
    if (std::find(mParams.begin(), mParams.end(), &param) == mParams.end())
        mParams.push_back(&param);
    mParamsMutex.unlock();
}

void CCPIDParamRegistry::unRegisterCPIDParam(CCPIDNotificationIF& param) {
    mParamsMutex.lock(-1);
    auto it = std::find(mParams.begin(), mParams.end(), &param);
    if (it != mParams.end())
        mParams.erase(it);
    mParamsMutex.unlock();
}

void CCPIDParamRegistry::activateCPIDParams(short cpid) {
    mParamsMutex.lock(-1);
    for (CCPIDNotificationIF* p : mParams)
        p->activateCPID(cpid);
    mParamsMutex.unlock();
}

void CCPIDParamRegistry::deactivateCPIDParams(short cpid) {
    mParamsMutex.lock(-1);
    for (CCPIDNotificationIF* p : mParams)
        p->deactivateCPID(cpid);
    mParamsMutex.unlock();
}

size_t CCPIDParamRegistry::getCPIDParamCount() {
    mParamsMutex.lock(-1);
    size_t n = mParams.size();
    mParamsMutex.unlock();
    return n;
}
