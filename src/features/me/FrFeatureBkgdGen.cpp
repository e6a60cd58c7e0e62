#include "features/me/FrFeatureBkgdGen.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "ids/SuiteID.h"

CFrFeatureBkgdGen::CFrFeatureBkgdGen(CDeviceID device, SuiteIDType suite, ObjMap* map)
    : CFeatureBase(device, suite, kSurfaceA), mpObjMap(map), mAcquired(false) {
    mClassName = "CFrFeatureBkgdGen";
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(device.getID(), this);
}

CFrFeatureBkgdGen::~CFrFeatureBkgdGen() {
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

eIOCReturnType CFrFeatureBkgdGen::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypePhysicalAcquired:
        case kIOCOpTypePhysicalReleased:
            mAcquired = msg.getOperationType() == kIOCOpTypePhysicalAcquired;
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}
