#include "config/FrFeatureSetDef.h"

CFrFeatureSetDef::CFrFeatureSetDef(CDeviceID did, CSetDefScaler* scaler, ObjMap* map)
    : CFeatureBase(did), mpScaler(scaler), mpMap(map), mOutputSuite(static_cast<SuiteIDType>(0)) {
    mClassName = "CFrFeatureSetDef";
}

CFrFeatureSetDef::~CFrFeatureSetDef() {}
