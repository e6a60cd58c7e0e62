// An output scaler feature (one of 32). Holds its suite so far.
#pragma once

#include "core/FeatureBase.h"

class ObjMap;
class CSetDefScaler;

class CFrFeatureSetDef : public CFeatureBase {
public:
    CFrFeatureSetDef(CDeviceID did, CSetDefScaler* scaler, ObjMap* map);
    ~CFrFeatureSetDef() override;

    void setSetDefOutputSuite(SuiteIDType suite) { mOutputSuite = suite; }
    SuiteIDType getSetDefOutputSuite() const { return mOutputSuite; }
    bool isEnabled() const { return false; }

private:
    CSetDefScaler* mpScaler;
    ObjMap* mpMap;
    SuiteIDType mOutputSuite;
};
