#include "features/me/FrFeatureBkgdGen.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "features/me/FrFeatureBkgdWipeGen.h"
#include "features/me/FrFeatureTextureMem.h"
#include "features/me/MEResourcesIF.h"
#include "features/wipe/FrFMatteGen.h"
#include "features/wipe/FrFWashGen.h"
#include "ids/FrameDimensions.h"
#include "ids/SuiteID.h"
#include "runtime/ReportLine.h"

namespace {

BkgdGenIDType generatorOf(const CDeviceID& device) {
    BkgdGenIDType generator = static_cast<BkgdGenIDType>(-1);
    eEMemLevel level;
    device.decode(generator, level);
    return generator;
}

}  // namespace

bool CFrFeatureBkgdGen::mAcquisitionsSetup = false;

CFrFeatureBkgdGen::CFrFeatureBkgdGen(CDeviceID device, SuiteIDType suite, ObjMap* map)
    : CFeatureBase(device, suite, kSurfaceA),
      mpObjMap(map),
      mLogical(generatorOf(device)),
      mAcquired(false),
      mpWipeGen(std::make_unique<CFrFeatureBkgdWipeGen>(device, suite, map, this)),
      mpTextureMem(std::make_unique<CFrFeatureTextureMem>(device, suite, map, *mpWipeGen)),
      mpMatteGen(std::make_unique<CFrFMatteGen>(CDeviceID(device, static_cast<eBkgdGenMatteGen>(0)),
                                                suite, map, this)),
      mpWashGen(std::make_unique<CFrFWashGen>(CDeviceID(device, static_cast<eBkgdGenMatteGen>(1)),
                                              suite, map, CFrFWashGen::kKeyerSourceDefault,
                                              CFrFWashGen::kKeyerSourceMax, this)) {
    mClassName = "CFrFeatureBkgdGen";
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(device.getID(), this);
}

CFrFeatureBkgdGen::~CFrFeatureBkgdGen() {
    mpWashGen.reset();
    mpMatteGen.reset();
    mpTextureMem.reset();
    mpWipeGen.reset();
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

void CFrFeatureBkgdGen::getSublevelName(std::string& name) const {
    char text[48];
    std::snprintf(text, sizeof text, "BkgdGen ID:%d phy:%d", static_cast<int>(mLogical) + 1,
                  static_cast<int>(mPhysical) + 1);
    name = text;
}

void CFrFeatureBkgdGen::performDefaultAcquisition() {
    if (mAcquisitionsSetup)
        return;
    if (getFeatureSuiteID() == kSuite1 && mLogical >= 0 && mLogical < kNumBkgdGens)
        physicalAcquired(CDeviceID(mLogical, static_cast<eEMemLevel>(0)));
    else
        physicalReleased();
}

eIOCReturnType CFrFeatureBkgdGen::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeOpActionCustom:
            // The matte copy/swap actions come with the matte and wash blocks.
            reportLine(kReportError,
                       "ERROR: %s::processMsg() called with un-supported optype. = %d\n",
                       getClassName().c_str(), static_cast<int>(msg.getOpAction()));
            return kIOCOpTypeNotSupported;
        case kIOCOpTypePhysicalAcquired: {
            mAcquisitionsSetup = true;
            unsigned long physical = 0;
            msg.getParamVal1(physical);
            physicalAcquired(CDeviceID(physical));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpTypePhysicalReleased:
            mAcquisitionsSetup = true;
            physicalReleased();
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}
