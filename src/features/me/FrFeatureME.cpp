#include "features/me/FrFeatureME.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "emem/MEGroup.h"
#include "emem/MasterEMemFrameTier.h"
#include "features/me/MEResourcesIF.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/MainRamp.h"
#include "panellink/CpiEventData.h"
#include "ids/SuiteID.h"
#include "suites/PhysicalME.h"
#include "runtime/SynchronizationObject.h"

namespace {

CSyncMutex* newMEMutex(const CDeviceID& device) {
    char name[32];
    std::snprintf(name, sizeof name, "MEMutex%lx", device.getID());
    return new CSyncMutex(false, name);
}

}  // namespace

CFrFeatureME::CFrFeatureME(CDeviceID device, SuiteIDType suite, ObjMap* map, eLogicalMEId logical)
    : CFeatureBase(device, suite, kSurfaceA),
      mpObjMap(map),
      mLogical(logical),
      mPhysicalME(-1),
      mpMutex(newMEMutex(device)) {
    mClassName = "CFrFeatureME";
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(device.getID(), this);
    if (CEMemPortal::MEtoPortalID(logical) != CEMemPortal::kNoPortal &&
        (suite == kSuite1 || suite == kSuite2)) {
        mpLocalEMem.reset(new CMEGroup(device, map, suite, this));
        mpLocalEMem->assignME(this);
    }
}

CFrFeatureME::CFrFeatureME(eMEincarnation incarnation)
    : CFrFeatureME(CDeviceID(), kNoResourceSuite, nullptr, kLogicalMENone) {
    mIncarnation = incarnation;
}

CFrFeatureME::~CFrFeatureME() {
    mpLocalEMem.reset();
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
    delete mpMutex;
}

void CMasterEMemPartitionEnables::send(short action, eLogicalMEId me) {
    const CMasterEMemFrameTier tier(mAgent);
    const CDeviceID sender = CPhysicalME::logicalMEDevice(me);
    if (action == kActionSplitLevelEnables)
        tier.splitLevelEnables(sender, me, mSuite);
    else
        tier.joinLevelEnables(sender, me, mSuite);
}

void CFrFeatureME::setMode(eMEModeType mode) {
    mMode = mode;
    updateEMemEnablesBasedOnMode();
}

void CFrFeatureME::updateEMemEnablesBasedOnMode() {
    for (CMEPartitionEnablesIF* target : {mpMasterEnables, mpLocalEnables}) {
        if (!target)
            continue;
        if (isMESplit())
            target->splitLevelEnables(mLogical);
        else
            target->joinLevelEnables(mLogical);
    }
}

void CFrFeatureME::lockMEMutex() {
    mpMutex->lock(-1);
}

void CFrFeatureME::unlockMEMutex() {
    mpMutex->unlock();
}

bool CFrFeatureME::isEventEnjoyable(EIDType eid) {
    return mpLocalEMem && mpLocalEMem->isEventEnjoyable(eid);
}

void CFrFeatureME::enjoyEvent(CpiEventData& event) {
    if (mpLocalEMem && mpLocalEMem->isEventEnjoyable(static_cast<EIDType>(event.getEid())))
        mpLocalEMem->enjoyEvent(event);
}

bool CFrFeatureME::isPartitionBackgroundActive(unsigned short partition) {
    CFrFeaturePartition* p = hcGetPartition(partition);
    CMainRamp* ramp = p ? p->getMainRamp() : nullptr;
    return ramp && ramp->isBackgroundActive(false);
}

bool CFrFeatureME::isEDPM() const {
    return mLogical == kLogicalMEeDPM;
}

void CFrFeatureME::releaseSlot(CMEResourcesIF& mgr) {
    const auto slot = static_cast<ePhysicalMEId>(mPhysicalME);
    mgr.unregisterAcquiredME(slot);
    mgr.updateWBSourceForLogicalSourceTableForReleasing(slot);
}

eIOCReturnType CFrFeatureME::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypePhysicalAcquired: {
            CMEResourcesIF* mgr = CServiceRegistry::instance().find<CMEResourcesIF>();
            short slot = -1;
            msg.getParamVal1(slot);
            const bool moved = slot != mPhysicalME;
            if (mgr && mPhysicalME >= 0 && moved)
                releaseSlot(*mgr);
            mPhysicalME = slot;
            if (mgr) {
                mgr->registerAcquiredME(static_cast<ePhysicalMEId>(slot), this);
                // The suite's fixed aliases of this M/E show the slot's outputs.
                if (moved)
                    mgr->updateWBSourceForLogicalSourceTableForAssignment(
                        getFeatureSuiteID(), static_cast<ePhysicalMEId>(slot));
                mgr->updateAcquiredMEListItem(mLogical, getFeatureSuiteID());
            }
            if (mpLocalEMem && !mpLocalEMem->isAssigned())
                mpLocalEMem->suiteAssign(getFeatureSuiteID());
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpTypePhysicalReleased: {
            CMEResourcesIF* mgr = CServiceRegistry::instance().find<CMEResourcesIF>();
            if (mgr && mPhysicalME >= 0)
                releaseSlot(*mgr);
            mPhysicalME = -1;
            if (mpLocalEMem)
                mpLocalEMem->suiteRelease();
            if (mgr)
                mgr->updateAcquiredMEListItem(mLogical, getFeatureSuiteID());
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        // The frame-wide video settings. The keyers, wipes and partitions
        // take them once they hold aspect-dependent settings and the crop.
        case kIOCOpSetVideoAspectRatio:
            msg.getParamVal1(mIs4x3);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpSetKeyerFloatPID:
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpSet3dDPMSublevelVisibility:
            msg.getParamVal1(mDPMSublevelsVisible);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpSet2dDPMSublevelVisibility:
            msg.getParamVal1(mResizerSublevelsVisible);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpTypeIOCReadySet:
            if (mpLocalEMem)
                mpLocalEMem->processMsg(msg);
            return processCommonMsgs(msg);
        case kIOCOpTypeOpActionCustom:
            return mCopySwap.serve(msg) ? kIOCSuccess : processCommonMsgs(msg);
        default:
            return processCommonMsgs(msg);
    }
}
