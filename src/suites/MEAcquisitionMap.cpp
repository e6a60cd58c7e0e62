#include "suites/MEAcquisitionMap.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/SysResourceMgr.h"
#include "ids/PIDType.h"

CMEAcquisitionMap* CMEAcquisitionMap::mpInstance = nullptr;

namespace {

CDeviceID mapDevice() {
    return CPhysicalME::logicalMEDevice(static_cast<eLogicalMEId>(255));
}

CDeviceID slotDevice(int slot) {
    return CDeviceID(static_cast<ePhysicalMEId>(slot));
}

ePhysicalMEId slotOf(const CDeviceID& physical) {
    if (physical.decodeType() != kDIDPhysicalME)
        return kMESlotNone;
    ePhysicalMEId slot = kMESlotNone;
    physical.decode(slot);
    return slot;
}

}  // namespace

CMEAcquisitionMap* CMEAcquisitionMap::createInstance(ObjMap* map) {
    if (mpInstance == nullptr)
        mpInstance = new CMEAcquisitionMap(map);
    return mpInstance;
}

void CMEAcquisitionMap::destroyInstance() {
    delete mpInstance;
    mpInstance = nullptr;
}

CMEAcquisitionMap::CMEAcquisitionMap(ObjMap* map)
    : CAcquisitionMap(mapDevice(), map, kDIDPhysicalME, "MEAcquisitions", CDeviceID(0ul),
                      CDeviceID(0ul), CDeviceID(0ul), CDeviceID(0ul)),
      mpSlots{} {
    for (int slot = 0; slot < CPhysicalME::kNumSlots; ++slot) {
        const auto id = static_cast<ePhysicalMEId>(slot);
        mpSlots[slot] = new CPhysicalME(slotDevice(slot), id, map,
                                        CPhysicalME::getPhysicalMEIdStr(id), kAcqListSelector1);
        addAcquisitionElement(mpSlots[slot], true);
    }
    if (map)
        map->registerMailBoxAppRef(getDevice().getID(), this);
}

CMEAcquisitionMap::~CMEAcquisitionMap() {
    if (ObjMap* map = getObjMapPtr())
        map->unregisterMailBoxAppRef(getDevice().getID());
    for (CPhysicalME*& slot : mpSlots) {
        removeAcquisitionElement(slot);
        delete slot;
        slot = nullptr;
    }
}

CPhysicalME* CMEAcquisitionMap::getPhysicalME(ePhysicalMEId slot) const {
    return CPhysicalME::isSlot(slot) ? mpSlots[slot] : nullptr;
}

bool CMEAcquisitionMap::getAcquiredLogicalMEID(ePhysicalMEId slot, eLogicalMEId& logical,
                                               SuiteIDType& suite) {
    const CPhysicalME* me = getPhysicalME(slot);
    if (me == nullptr || !me->isAcquired())
        return false;
    logical = CPhysicalME::logicalMEOf(CDeviceID(me->getLogicalDID()));
    suite = me->getAssignedSuiteId();
    return true;
}

void CMEAcquisitionMap::acquireDefaultLogicalMEs() {
    for (int slot = 0; slot < CPhysicalME::kNumSlots; ++slot) {
        const auto id = static_cast<ePhysicalMEId>(slot);
        const SuiteIDType suite = CPhysicalME::defaultSuiteMapping(id);
        const eLogicalMEId logical = CPhysicalME::defaultMEAcquisitionMapping(id);
        if (mpSlots[slot] == nullptr || logical == kLogicalMENone || suite == kSystemSuite)
            continue;
        acquireResource(CPhysicalME::logicalMEDevice(logical), suite, slotDevice(slot));
    }
}

bool CMEAcquisitionMap::isOkToAcquire(const CDeviceID& logical, const CDeviceID& physical,
                                      SuiteIDType suite) {
    if (CPhysicalME::logicalMEOf(logical) != kLogicalMEeDPM)
        return true;
    if (slotOf(physical) == kPhysicalMEId_ME91)
        return false;
    CAgent* agent = CAgent::getInstance();
    CSysResourceMgr* mgr = agent ? agent->getSysResourceMgr() : nullptr;
    return mgr != nullptr && mgr->canEDPMbeAcquired(suite);
}

unsigned long CMEAcquisitionMap::getFirstUnassignedLogicalDeviceID(eAcqisitionListSelector selector,
                                                                   SuiteIDType suite) {
    if (selector != kAcqListSelector1)
        return kNoDevice;
    for (int slot = 0; slot < CPhysicalME::kNumSlots; ++slot) {
        const eLogicalMEId logical =
            CPhysicalME::defaultMEAcquisitionMapping(static_cast<ePhysicalMEId>(slot));
        if (logical == kLogicalMENone)
            continue;
        const unsigned long device = CPhysicalME::logicalMEDevice(logical).getID();
        bool held = false;
        for (const CPhysicalME* me : mpSlots)
            held = held || (me && me->isAcquiredBySuiteAndLogicalDID(suite, device));
        if (!held)
            return device;
    }
    return kNoDevice;
}

void CMEAcquisitionMap::sendEDPMAcquired(SuiteIDType suite, bool acquired) {
    if (suite != kSuite1 && suite != kSuite2)
        return;
    CFrameMsg msg;
    msg.setOpAction(static_cast<short>(suite == kSuite1 ? kPIDLogicalEDPMAcquiredSuite1
                                                        : kPIDLogicalEDPMAcquiredSuite2));
    msg.setControlPointID(1);
    msg.setTargetDID(
        CDeviceID(static_cast<eSystemComponents>(1), kSuite1, static_cast<eCopySwapObjID>(0)));
    msg.setParamVal1(acquired);
    if (CAgent* agent = CAgent::getInstance())
        agent->deliver(msg);
}

void CMEAcquisitionMap::notifyPhysicalAcquired(const CDeviceID& logical, SuiteIDType suite,
                                               unsigned long physical, CAcquisitionState* state) {
    if (CPhysicalME::logicalMEOf(logical) == kLogicalMEeDPM)
        sendEDPMAcquired(suite, state && state->isAcquired());
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypePhysicalAcquired);
    msg.setTargetDID(logical);
    msg.setSenderDID(getDevice());
    msg.setParamVal1(static_cast<short>(slotOf(CDeviceID(physical))));
    msg.setVoidPtr(state);
    if (!deliverToLogical(msg, suite))
        std::printf(
            "ERROR: assigned logDID failed to deliver in "
            "CAcquisitionMap::notifyPhysicalAcquired()\n");
}

void CMEAcquisitionMap::notifyPhysicalReleased(const CDeviceID& logical, SuiteIDType suite) {
    if (CPhysicalME::logicalMEOf(logical) == kLogicalMEeDPM)
        sendEDPMAcquired(suite, false);
    CAcquisitionMap::notifyPhysicalReleased(logical, suite);
}

eIOCReturnType CMEAcquisitionMap::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet)
        return kIOCFail;
    return processCommonMsgs(msg);
}
