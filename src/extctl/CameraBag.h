// The cameras reached through the camera-control gateway. No gateway
// connection yet: the operations only record what they were told.
#pragma once

#include "ids/DeviceID.h"

class ObjMap;

class CCameraBag {
public:
    CCameraBag(CDeviceID did, ObjMap* map);
    void startConnectionToGateway() { mConnectRequested = true; }
    bool isConnectionRequested() const { return mConnectRequested; }
    void acquireCameras(SuiteIDType) {}
    void releaseCameras(SuiteIDType) {}
    void updateZamcomGatewayAddress(unsigned long address) { mGatewayAddress = address; }
    void updateZamcomEnable(bool on) { mEnabled = on; }

private:
    CDeviceID mDevice;
    ObjMap* mpMap;
    bool mConnectRequested;
    unsigned long mGatewayAddress;
    bool mEnabled;
};
