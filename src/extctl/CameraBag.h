// The cameras reached through the camera-control gateway: one record per
// camera that has reported its head and base station, in the camera list
// the panels read and edit (kLIDCameraSource), each camera's suite, and the
// communication with the gateway.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "config/CameraDirectoryIF.h"
#include "config/CameraTallyIF.h"
#include "config/ConfigNotice.h"
#include "core/FeatureBase.h"
#include "ids/DeviceID.h"

class ObjMap;
class CSystemConfig;
class CParamList;
class CListItemCameraSource;
class CCameraComm;

class CCameraBag : public CFeature, public CCameraDirectoryIF, public CCameraLightsIF {
public:
    static constexpr int kNumSlots = 100;  // cameras 1 to 99
    static constexpr SuiteIDType kUnassigned = static_cast<SuiteIDType>(3);

    // port: the gateway's TCP port (tests give their own).
    CCameraBag(CDeviceID did, ObjMap* map, unsigned short port = 8080);
    ~CCameraBag() override;
    // The bag the frame made; null before and after.
    static CCameraBag* getInstance() { return mpInstance.load(); }

    void startConnectionToGateway();
    bool isConnectionRequested() const { return mConnectRequested; }
    void updateZamcomGatewayAddress(unsigned long address);
    void updateZamcomEnable(bool on);
    // The gateway's address and enable follow the system configuration's
    // until the bag goes; cameras' connected states go back to it.
    void followGatewaySettings(CSystemConfig& config);

    void acquireCameras(SuiteIDType suite);
    void releaseCameras(SuiteIDType suite);
    void setSuiteID(int camera, SuiteIDType suite);
    SuiteIDType getSuiteID(int camera) const;
    void setSuiteIDtoDefault();

    void tallyCameraRed(unsigned short camera, bool on) override;
    void tallyCameraYellow(unsigned short camera, bool on) override;
    void tallyCameraGreen(unsigned short camera, bool on) override;
    void tallyCamera(unsigned short camera, bool red, bool yellow, bool green);
    void sendCameraSceneFile(int camera, SuiteIDType suite, int file);

    std::string getCameraName(unsigned short camera) const override;
    bool getIsConnected(unsigned short camera) const override;
    bool hasRecord(int camera) const { return record(camera) != nullptr; }
    int getSceneFile(int camera) const;

    // Record changes from the gateway: nothing for a camera without a record.
    void insertCameraInList(int camera);
    void setCameraName(int camera, const std::string& name);
    void setHeadType(int camera, const std::string& text);
    void setAspectRatio(int camera, int value);
    void setVideoMode(int camera, int value);
    void setIsConnected(int camera, bool on);
    void setColorBarsOn(int camera, bool on);
    void setAutoIrisOn(int camera, bool on);
    void setAutoBlackOn(int camera, bool on);
    void setNDfilter(int camera, int value);
    void setSceneFile(int camera, int value);
    void setTallyRed(int camera, bool on);
    void setTallyYellow(int camera, bool on);
    void setTallyGreen(int camera, bool on);

    CParamList& getList() { return *mpList; }
    CCameraComm& getComm() { return *mpComm; }
    bool isNVDirty() const { return mNVDirty; }
    // The mark of a change to the saved suites, cleared.
    bool takeNVDirty() { return mNVDirty.exchange(false); }

    short setAbs(CPISetData&) override { return 0; }
    bool setListModify(CParamListBase* list, CpiSetList& msg) override;
    // The list keeps pointers to its records (the receive task and the tally
    // pass write through them): a panel may edit items, never add or drop them.
    bool setListInsert(CParamListBase* list, CpiSetList&) override { return isOwnList(list); }
    bool setListRemove(CParamListBase* list, CpiSetList&) override { return isOwnList(list); }
    bool setListClear(CParamListBase* list, CpiSetList&) override { return isOwnList(list); }
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    static bool isCamera(int camera) { return camera >= 1 && camera < kNumSlots; }
    bool isOwnList(const CParamListBase* list) const;
    CListItemCameraSource* record(int camera) const {
        return isCamera(camera) ? mpRecords[camera].load() : nullptr;
    }
    template <class F>
    void changeRecord(int camera, F change);

    ObjMap* mpMap;
    std::atomic<bool> mNVDirty{false};
    std::unique_ptr<CParamList> mpList;
    std::atomic<CListItemCameraSource*> mpRecords[kNumSlots];
    std::unique_ptr<CCameraComm> mpComm;
    std::atomic<SuiteIDType> mSuite[kNumSlots];
    bool mConnectRequested;
    std::atomic<CSystemConfig*> mpConfig{nullptr};
    CConfigNotice<unsigned long>::CSubscription mAddressNotice;
    CConfigNotice<bool>::CSubscription mEnableNotice;
    static std::atomic<CCameraBag*> mpInstance;
};
