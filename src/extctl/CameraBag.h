// The cameras reached through the camera-control gateway. No gateway
// connection yet: the operations only record what they were told.
#pragma once

#include <string>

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
    // Cameras 1 to 99 as the gateway reports them; none is known yet.
    std::string getCameraName(unsigned short) const { return std::string(); }
    bool getIsConnected(unsigned short) const { return false; }

private:
    CDeviceID mDevice;
    ObjMap* mpMap;
    bool mConnectRequested;
    unsigned long mGatewayAddress;
    bool mEnabled;
};
