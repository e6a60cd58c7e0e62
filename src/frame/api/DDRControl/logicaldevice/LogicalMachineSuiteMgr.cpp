#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "ids/SuiteID.h"

namespace {

CLogicalMachineSuiteMgr* gSuites[2] = {nullptr, nullptr};

int indexOf(SuiteIDType suite) {
    return suite == kSuite1 ? 0 : suite == kSuite2 ? 1 : -1;
}

CDeviceID managerDID() {
    return CDeviceID(static_cast<eMachineControlObjectType>(1));
}

}  // namespace

CLogicalMachineSuiteMgr::CLogicalMachineSuiteMgr(ObjMap* surfaceAMap, ObjMap* surfaceBMap,
                                                 SuiteIDType suite)
    : CFeature(managerDID(), suite, "LogMachSuiteMgr", "", kSurfaceA), mpObjMap(surfaceAMap) {
    mClassName = "LogMachSuiteMgr";
    ObjMap* maps[2] = {surfaceAMap, surfaceBMap};
    for (int s = 0; s < 2; ++s)
        mpPanelMgrs[s] = std::make_unique<CMachineControlPanelManager>(
            maps[s], suite, static_cast<CtrlSurfaceIndex>(s), *this);
    for (unsigned short n = 1; n <= kNumMachines; ++n)
        mpMachines[n - 1] =
            std::make_unique<CLogicalSrcMachine>(CPhysicalSrcMachine::logicalDID(n), surfaceAMap,
                                                 suite, CPhysicalSrcMachine::selectorOf(n));
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(getDevice().getID(), this);
    if (const int i = indexOf(suite); i >= 0)
        gSuites[i] = this;
}

CLogicalMachineSuiteMgr::~CLogicalMachineSuiteMgr() {
    for (CLogicalMachineSuiteMgr*& entry : gSuites)
        if (entry == this)
            entry = nullptr;
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

CLogicalMachineSuiteMgr* CLogicalMachineSuiteMgr::forSuite(SuiteIDType suite) {
    const int i = indexOf(suite);
    return i < 0 ? nullptr : gSuites[i];
}

CLogicalSrcMachine* CLogicalMachineSuiteMgr::getLogicalSrcMachine(unsigned short machine) const {
    return machine >= 1 && machine <= kNumMachines ? mpMachines[machine - 1].get() : nullptr;
}

bool CLogicalMachineSuiteMgr::isMachineAcquired(unsigned short machine) const {
    const CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
    return logical && logical->isPhysicalMachineAcquired();
}

eIOCReturnType CLogicalMachineSuiteMgr::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet)
        return kIOCSuccess;
    return processCommonMsgs(msg);
}
