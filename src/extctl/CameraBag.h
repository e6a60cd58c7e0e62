// The cameras reached through the camera-control gateway. No gateway
// connection yet: the operations only record what they were told.
#pragma once

#include <string>

#include "config/CameraDirectoryIF.h"
#include "config/ConfigNotice.h"
#include "ids/DeviceID.h"

class ObjMap;
class CSystemConfig;

class CCameraBag : public CCameraDirectoryIF {
public:
    CCameraBag(CDeviceID did, ObjMap* map);
    void startConnectionToGateway() { mConnectRequested = true; }
    bool isConnectionRequested() const { return mConnectRequested; }
    void acquireCameras(SuiteIDType) {}
    void releaseCameras(SuiteIDType) {}
    void updateZamcomGatewayAddress(unsigned long address) { mGatewayAddress = address; }
    void updateZamcomEnable(bool on) { mEnabled = on; }
    // The gateway's address and enable follow the system configuration's
    // until the bag goes.
    void followGatewaySettings(CSystemConfig& config);
    // Cameras 1 to 99 as the gateway reports them; none is known yet.
    std::string getCameraName(unsigned short) const override { return std::string(); }
    bool getIsConnected(unsigned short) const override { return false; }

private:
    CDeviceID mDevice;
    ObjMap* mpMap;
    bool mConnectRequested;
    unsigned long mGatewayAddress;
    bool mEnabled;
    CConfigNotice<unsigned long>::CSubscription mAddressNotice;
    CConfigNotice<bool>::CSubscription mEnableNotice;
};
