// The camera settings of one engineering source: the camera (1 to 99) it
// shows, its name and whether the camera gateway reports it connected.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"

class CSources;
class ObjMap;

class CCameraType : public CFeature {
public:
    CCameraType(CDeviceID did, ObjMap* map, CSources* owner);
    ~CCameraType() override;

    unsigned short getCameraID() const { return mCameraID.hcGetVal(); }
    std::string getCameraName() const { return mCameraName.hcGetVal(); }
    bool isCameraConnected() const { return mConnected; }
    void setCameraConnected(bool on);
    void clearCameraID();
    // Refused, with a status line, while another source shows the camera.
    void setCameraID(unsigned short id);

    short setAbs(CPISetData& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    CParamUInt16 mCameraID;
    CParamString mCameraName;
    CParamBool mConnected;
    CSources* mpOwner;
    ObjMap* mpMap;
    unsigned short mSource;
};
