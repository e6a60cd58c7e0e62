#include "features/me/FrFeatureBkgdGen.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "features/me/MEResourcesIF.h"
#include "ids/SuiteID.h"

namespace {

BkgdGenIDType generatorOf(const CDeviceID& device) {
    BkgdGenIDType generator = static_cast<BkgdGenIDType>(-1);
    eEMemLevel level;
    device.decode(generator, level);
    return generator;
}

}  // namespace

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

CMEResourcesIF* CFrFeatureBkgdGen::sources() const {
    return CServiceRegistry::instance().find<CMEResourcesIF>();
}

void CFrFeatureBkgdGen::physicalAcquired(const CDeviceID& physical) {
    if (mAcquired)
        physicalReleased();
    mAcquired = true;
    mPhysical = generatorOf(physical);
    // The suite's generator alias shows the physical generator.
    if (CMEResourcesIF* s = sources())
        s->updateWBSourceForLogicalSourceTableForAssignment(getFeatureSuiteID(),
                                                            generatorOf(getDevice()), mPhysical);
}

void CFrFeatureBkgdGen::physicalReleased() {
    mAcquired = false;
    if (mPhysical < 0)
        return;
    if (CMEResourcesIF* s = sources())
        s->updateWBSourceForLogicalSourceTableForReleasing(mPhysical);
    mPhysical = static_cast<BkgdGenIDType>(-1);
}

eIOCReturnType CFrFeatureBkgdGen::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypePhysicalAcquired: {
            unsigned long physical = 0;
            msg.getParamVal1(physical);
            physicalAcquired(CDeviceID(physical));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpTypePhysicalReleased:
            physicalReleased();
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}
