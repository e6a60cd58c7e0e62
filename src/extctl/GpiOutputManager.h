// The frame's 40 GPI output relays, shared between the suites: by default
// suite 0 holds relays 0 to 31 as its logical outputs 0 to 31 and suite 1
// relays 32 to 39 as its logical outputs 0 to 7.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "ids/SuiteID.h"

class ObjMap;

class CGpiOutputManager : public CFeatureBase {
public:
    static constexpr int kNumPhysical = 40;
    static constexpr int kSuite1Outputs = 32;

    explicit CGpiOutputManager(ObjMap* map);
    ~CGpiOutputManager() override;
    static CGpiOutputManager* instance() { return spInstance; }

    // The relay a suite's logical output drives; -1 when it holds none.
    int physicalFor(SuiteIDType suite, int logical) const;
    ObjMap* getObjMapPtr() const { return mpMap; }

private:
    struct Holder {
        SuiteIDType suite;
        int logical;
    };
    static CGpiOutputManager* spInstance;
    ObjMap* mpMap;
    CParamUInt16 mPhysicalCount;
    Holder mHolders[kNumPhysical];
};
