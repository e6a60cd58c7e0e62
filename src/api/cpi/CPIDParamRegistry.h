// The control-point manager's list of per-control-point parameters: they
// register at construction, and every connect or disconnect of a control
// point is passed to each of them in registration order.
#pragma once

#include <vector>

#include "api/cpi/CPIDNotificationIF.h"
#include "runtime/SynchronizationObject.h"

class CCPIDParamRegistry : public CCPIDMgrIF {
public:
    // mutexName names the list's lock (unnamed when null).
    explicit CCPIDParamRegistry(const char* mutexName = nullptr);
    ~CCPIDParamRegistry() override;

    CCPIDParamRegistry(const CCPIDParamRegistry&) = delete;
    CCPIDParamRegistry& operator=(const CCPIDParamRegistry&) = delete;

    // Appends unless already registered; control points already connected
    // are not activated in it.
    void registerCPIDParam(CCPIDNotificationIF& param) override;
    void unRegisterCPIDParam(CCPIDNotificationIF& param) override;

    // activateCPID / deactivateCPID on every registered parameter.
    void activateCPIDParams(short cpid);
    void deactivateCPIDParams(short cpid);

    size_t getCPIDParamCount();

private:
    std::vector<CCPIDNotificationIF*> mParams;
    CSyncMutex mParamsMutex;
};
