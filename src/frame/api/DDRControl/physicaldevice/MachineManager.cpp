#include "frame/api/DDRControl/physicaldevice/MachineManager.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/MachineAcquisitionMap.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "ids/SuiteID.h"
#include "runtime/MainFrameThreads.h"

CMachineManager* CMachineManager::mpInstance = nullptr;

namespace {

CDeviceID managerDID() {
    return CDeviceID(static_cast<eSystemComponents>(9), kSuite1, static_cast<eCopySwapObjID>(0));
}

}  // namespace

CMachineManager::CMachineManager(ObjMap* map)
    : CFeatureBase(managerDID(), kSystemSuite, kSurfaceA),
      mpMap(map),
      mTicks(0),
      mpAcquisitionMap(std::make_unique<CMachineAcquisitionMap>(map)) {
    mClassName = "CMachineManager";
    for (unsigned short n = 1; n <= kNumMachines; ++n) {
        mpMachines[n - 1] = std::make_unique<CPhysicalSrcMachine>(n, map);
        mpAcquisitionMap->addMachineElement(mpMachines[n - 1].get());
        if (mpMap)
            mpMap->registerMailBoxAppRef(mpMachines[n - 1]->getDevice().getID(),
                                         mpMachines[n - 1].get());
    }
    mpEventsTask = std::make_unique<CMachineCtrlEventsTask>(pkMachineCtrlEventsTask,
                                                            kMachineCtrlEventsTaskPriority, *this);
    if (mpMap)
        mpMap->registerMailBoxAppRef(getDevice().getID(), this);
    mpInstance = this;
}

CMachineManager::~CMachineManager() {
    mpEventsTask.reset();
    if (mpInstance == this)
        mpInstance = nullptr;
    if (mpMap) {
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
        for (auto& machine : mpMachines)
            mpMap->unregisterMailBoxAppRef(machine->getDevice().getID());
    }
    for (auto& machine : mpMachines)
        mpAcquisitionMap->removeAcquisitionElement(machine.get());
}

void CMachineManager::doFieldTick(bool frameField) {
    ++mTicks;
    if (frameField && mpEventsTask)
        mpEventsTask->signal();
}

bool CMachineManager::insertEventstoMachineCtrlQ(const CMachineCtrlQDescriptor& descriptor,
                                                 SuiteIDType suite) const {
    return mpEventsTask && mpEventsTask->insertEventstoMachineCtrlQ(descriptor, suite);
}

bool CMachineManager::insertGangToMachineCtrlQ(const CMachineCtrlQDescriptor* items, std::size_t n,
                                               SuiteIDType suite) const {
    return mpEventsTask && mpEventsTask->insertGangToMachineCtrlQ(items, n, suite);
}

void CMachineManager::executeMachineCtrlEvents(const CMachineCtrlQDescriptor& descriptor,
                                               SuiteIDType suite) {
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(suite))
        if (CLogicalSrcMachine* machine = mgr->getLogicalSrcMachine(descriptor.mMachineID))
            machine->executeMachineCtrlEvents(descriptor);
}

void CMachineManager::performDefaultAssignments() {
    mpAcquisitionMap->performDefaultAssignments();
}

bool CMachineManager::getLogicalMachineIDFromPhysicalID(unsigned short physical,
                                                        unsigned short& logical,
                                                        SuiteIDType& suite) {
    const CPhysicalSrcMachine* machine = getPhysicalMachine(physical);
    if (machine == nullptr || !machine->isAcquired())
        return false;
    logical = CLogicalSrcMachine::getMachineID(CDeviceID(machine->getLogicalDID()));
    suite = machine->getAssignedSuiteId();
    return true;
}

CPhysicalSrcMachine* CMachineManager::getPhysicalMachine(unsigned short n) const {
    return n >= 1 && n <= kNumMachines ? mpMachines[n - 1].get() : nullptr;
}

eIOCReturnType CMachineManager::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeOpActionCustom)
        return kIOCProcessMsgOpNotSupported;
    return processCommonMsgs(msg);
}
