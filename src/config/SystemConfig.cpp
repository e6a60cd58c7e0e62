#include "config/SystemConfig.h"

#include "api/cpi/ObjMap.h"
#include "config/SystemOptions.h"
#include "suites/CPIDtoSurfaceMap.h"

CSystemConfig::CSystemConfig(CDeviceID did, ObjMap* map, CFileOpsFlags& flags)
    : CFeature(did, "SystemCfg", ""),
      mpMap(map),
      mFlags(flags),
      mpOptions(new CSystemOptions()),
      mInitialised(false),
      mIOCReady(false),
      mZamcomEnable(false),
      mSetDefUpdates{},
      mpMatchDef{} {
    mClassName = "CSystemConfig";
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
}

CSystemConfig::~CSystemConfig() {
    delete mpOptions;
}

eAccessMapID CSystemConfig::getSuiteConnectInfo(unsigned long) const {
    return kAccessMapSuite1SurfaceA;
}

void CSystemConfig::init() {
    mInitialised = true;
}

void CSystemConfig::updateSetDefScaler(unsigned short n) {
    if (n < kNumScalers)
        ++mSetDefUpdates[n];
}

unsigned CSystemConfig::getSetDefScalerUpdates(unsigned short n) const {
    return n < kNumScalers ? mSetDefUpdates[n] : 0;
}

void CSystemConfig::setMatchDefFeature(unsigned short n, CFrFeatureMatchDef* feature) {
    if (n < kNumScalers)
        mpMatchDef[n] = feature;
}

CFrFeatureMatchDef* CSystemConfig::getMatchDefFeature(unsigned short n) const {
    return n < kNumScalers ? mpMatchDef[n] : nullptr;
}

eIOCReturnType CSystemConfig::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeRegisterSelf:
            return registerSelf(msg);
        default:
            return processCommonMsgs(msg);
    }
}
