// The frame's side of the camera-control gateway: each camera's connection
// state and last sent tally, the gateway's indications turned into camera
// record updates, and panel edits, scene-file recalls and tally turned into
// gateway function changes.
#pragma once

#include <atomic>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "extctl/ZamcomGatewayClient.h"

class CCameraBag;
class ObjMap;

class CCameraComm : public CFeature, public CZamcomGatewayOwnerIF {
public:
    static constexpr int kNumSlots = 100;  // cameras 1 to 99

    // port: the gateway's TCP port (tests give their own).
    CCameraComm(CDeviceID did, ObjMap* map, CCameraBag& bag,
                unsigned short port = CZamcomGatewayClient::kGatewayPort);
    ~CCameraComm() override;

    CZamcomGatewayClient& getClient() { return mClient; }
    bool isGatewayConnected() const { return mGatewayConnected; }
    void setZamcomEnable(bool on);
    void setZamcomGatewayAddress(unsigned long address);
    bool ConnectToGateway() { return mClient.startSendRecieve(); }
    void DiscoverCameras();
    void UnsubscribeFromCameras();
    void SubscribeCameraFunctions(int camera, bool on);
    void sendCamData(int camera, int function, int value);
    void sendCamData(int camera, int function, bool on) {
        sendCamData(camera, function, on ? 1 : 0);
    }
    void sendCamTally(int camera, int function, bool on);
    eCameraAvailability getCameraAvailablity(int camera) const;

    // CZamcomGatewayOwnerIF
    void setGatewayConnected(bool connected) override;
    void LostConnection(bool disabled) override;
    void QRVAuthentication(const std::string& version, const std::string& name,
                           const std::string& location) override;
    void setConnected(int camera, eCameraAvailability state) override;
    void setCameraTypeString(int camera, const std::string& text) override;
    void receiveCamData(int camera, int gatewayId, const std::string& value) override;
    bool getSubscribed(int camera) const override;
    void showStatus(const std::string& text, short seconds, int priority) override;
    void disableGatewayInConfig() override;
    std::string getSystemName() const override;

private:
    static bool isCamera(int camera) { return camera >= 1 && camera < kNumSlots; }
    void showOnSuite(int camera, const std::string& text, int priority);
    void reportTally(int camera, int colour, bool on);

    CZamcomGatewayClient mClient;
    CParamBool mGatewayConnected;
    ObjMap* mpMap;
    CCameraBag& mBag;
    std::atomic<int> mHeadType[kNumSlots];
    std::atomic<int> mAvailability[kNumSlots];
    std::atomic<unsigned long> mTallyBits[kNumSlots];
    std::atomic<short> mRequestedSceneFile[kNumSlots];
    // Green, red and yellow: the last state sent, and whether the camera
    // has reported the colour yet.
    std::atomic<bool> mLastSent[3][kNumSlots];
    std::atomic<bool> mReported[3][kNumSlots];
    std::atomic<bool> mSubscribed[kNumSlots];
};
