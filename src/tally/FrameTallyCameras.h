// The tally lights of the cameras behind the camera-control gateway: each
// of red, yellow and green follows the calculators enabled for it, and
// every field the light of each source's camera goes to the camera list,
// which sends only changes.
#pragma once

#include <atomic>

#include "api/cpi/ParamTypes.h"
#include "config/CameraTallyIF.h"
#include "core/FeatureBase.h"
#include "tally/TallyGraph.h"

class ObjMap;
class CFrameTallyMgr;

class CFrameTallyCameras : public CFeature, public CTallySourceCameraIF {
public:
    static constexpr int kNumColours = 3;  // red, yellow, green
    static constexpr int kNumCalcs = 6;
    static constexpr unsigned short kNumSources = 300;

    CFrameTallyCameras(CDeviceID did, ObjMap* map, CFrameTallyMgr& mgr);
    ~CFrameTallyCameras() override;

    // Null: no lights are sent.
    void setCameraLights(CCameraLightsIF* lights) { mpLights = lights; }
    short setAbs(CPISetData& msg) override;
    int setSourceToCamera(unsigned short source, unsigned short camera, bool force);
    int setTallySrcToCam(unsigned short source, unsigned short camera, bool force) override {
        return setSourceToCamera(source, camera, force);
    }
    unsigned short getCamera(unsigned short source) const {
        return source >= 1 && source <= kNumSources ? mCamera[source].load() : 0;
    }
    bool isColourInUse(int colour) const { return mInUse[colour]; }
    CParamBool& enable(int colour, int calc) { return mEnable[colour * kNumCalcs + calc]; }
    void tallyCamerasEF();
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    void updateInUse();

    ObjMap* mpMap;
    CFrameTallyMgr& mMgr;
    CParamBool mEnable[kNumColours * kNumCalcs];
    std::atomic<CCameraLightsIF*> mpLights{nullptr};
    std::atomic<unsigned short> mCamera[kNumSources + 1];
    CContributorList mList[kNumColours];
    CContributorSource mListFrom[kNumColours];
    std::atomic<bool> mInUse[kNumColours];
};
