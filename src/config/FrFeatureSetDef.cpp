/*
 * Starts an output scaler feature on suite 1, which stands until setSetDefOutputSuite() changes
 * it.
 */
#include "config/FrFeatureSetDef.h"
#include "ids/SuiteID.h"

CFrFeatureSetDef::CFrFeatureSetDef(CDeviceID did, CSetDefScaler* scaler, ObjMap* map)
    : CFeatureBase(did), mpScaler(scaler), mpMap(map), mOutputSuite(kSuite1) {
    mClassName = "CFrFeatureSetDef";
}

CFrFeatureSetDef::~CFrFeatureSetDef() {}
