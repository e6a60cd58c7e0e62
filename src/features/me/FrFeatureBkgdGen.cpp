#include "features/me/FrFeatureBkgdGen.h"

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "system/SysResourceMgr.h"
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

CResourceSources* CFrFeatureBkgdGen::sources() const {
    CAgent* agent = getSysAgentPtr();
    CSysResourceMgr* mgr = agent ? static_cast<CSysResourceMgr*>(agent->getFrameServices()) : nullptr;
    return mgr ? &mgr->getSources() : nullptr;
}

void CFrFeatureBkgdGen::physicalAcquired(const CDeviceID& physical) {
    if (mAcquired)
        physicalReleased();
    mAcquired = true;
    mPhysical = generatorOf(physical);
    // The suite's generator alias shows the physical generator.
    if (CResourceSources* s = sources())
        s->updateWBSourceForLogicalSourceTableForAssignment(getFeatureSuiteID(),
                                                            generatorOf(getDevice()), mPhysical);
}

void CFrFeatureBkgdGen::physicalReleased() {
    mAcquired = false;
    if (mPhysical < 0)
        return;
    if (CResourceSources* s = sources())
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
