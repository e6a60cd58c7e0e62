/*
 * Holds plain pointers to the registered parameters and passes connects and disconnects on to
 * them, with one mutex around every access.
 */
#include "api/cpi/CPIDParamRegistry.h"

#include <algorithm>

CCPIDParamRegistry::CCPIDParamRegistry(const char* mutexName) : mParamsMutex(false, mutexName) {}

CCPIDParamRegistry::~CCPIDParamRegistry() {}

void CCPIDParamRegistry::registerCPIDParam(CCPIDNotificationIF& param) {
    CSyncLock guard(mParamsMutex);
    // A second entry would activate the parameter twice per connect.
    if (std::find(mParams.begin(), mParams.end(), &param) == mParams.end())
        mParams.push_back(&param);
}

void CCPIDParamRegistry::unRegisterCPIDParam(CCPIDNotificationIF& param) {
    CSyncLock guard(mParamsMutex);
    auto it = std::find(mParams.begin(), mParams.end(), &param);
    if (it != mParams.end())
        mParams.erase(it);
}

void CCPIDParamRegistry::activateCPIDParams(short cpid) {
    CSyncLock guard(mParamsMutex);
    // The lock stays held through the calls, so a parameter being destroyed on another thread
    // waits in unRegisterCPIDParam until the walk ends.
    for (CCPIDNotificationIF* p : mParams)
        p->activateCPID(cpid);
}

void CCPIDParamRegistry::deactivateCPIDParams(short cpid) {
    CSyncLock guard(mParamsMutex);
    for (CCPIDNotificationIF* p : mParams)
        p->deactivateCPID(cpid);
}

size_t CCPIDParamRegistry::getCPIDParamCount() {
    CSyncLock guard(mParamsMutex);
    size_t n = mParams.size();
    return n;
}
