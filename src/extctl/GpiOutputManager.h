// The frame's 40 GPI output relays, shared between the suites through their
// acquisition map: by default suite 0 holds relays 0 to 31 as its logical
// outputs 0 to 31 and suite 1 relays 32 to 39 as its logical outputs 0 to 7.
#pragma once

#include <memory>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "ids/SuiteID.h"
#include "suites/AcquisitionMap.h"

class ObjMap;

class CGpiOutputAcquisitionMap : public CAcquisitionMap {
public:
    static constexpr int kEncodingType = 61;
    explicit CGpiOutputAcquisitionMap(ObjMap* map);
    // Tells each suite's logical output of the relay it holds.
    void announceAcquisitions();
    eIOCReturnType processMsg(CFrameMsg& msg) override;
};

class CGpiOutputManager : public CFeatureBase {
public:
    static constexpr int kNumPhysical = 40;
    static constexpr int kSuite1Outputs = 32;

    static CDeviceID physicalID(int physical);
    static CDeviceID logicalID(int logical);

    explicit CGpiOutputManager(ObjMap* map);
    ~CGpiOutputManager() override;
    static CGpiOutputManager* instance() { return spInstance; }

    // The relay a suite's logical output drives; -1 when it holds none.
    int physicalFor(SuiteIDType suite, int logical) const;
    // Start-up's ready message needs nothing of the manager.
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    ObjMap* getObjMapPtr() const { return mpMap; }
    CGpiOutputAcquisitionMap& getAcquisitionMap() { return *mpAcquisitions; }
    void showAcquisitions() { mpAcquisitions->showAcquisitions(); }
    void showAcquisitionList(unsigned short list) { mpAcquisitions->showAcquisitionList(list); }

private:
    static CGpiOutputManager* spInstance;
    ObjMap* mpMap;
    CParamUInt16 mPhysicalCount;
    std::unique_ptr<CGpiOutputAcquisitionMap> mpAcquisitions;
    std::unique_ptr<CAcquisitionState> mpOutputs[kNumPhysical];
};

// Console entries: the relays' acquisition map.
extern "C" void showGpiOutAcquisitions();
extern "C" void showGpiOutAcquisitionList(int list);
