#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"

CMachineControlPanelManager::CMachineControlPanelManager(ObjMap* map, SuiteIDType suite,
                                                         CtrlSurfaceIndex surface,
                                                         CLogicalMachineSuiteMgr& machines)
    : CFeatureBase(CDeviceID(static_cast<eMachineControlObjectType>(0)), suite, surface),
      mpMap(map),
      mMachines(machines) {
    mClassName = "CMachineControlPanelManager";
    if (mpMap)
        mpMap->registerMailBoxAppRef(getDevice().getID(), this);
}

CMachineControlPanelManager::~CMachineControlPanelManager() {
    if (mpMap)
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
}

eIOCReturnType CMachineControlPanelManager::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeIOCReadySet:
            return kIOCSuccess;
        case kIOCOpTypeOpActionCustom: {
            if (msg.getOpAction() != kActionMayChangeEnable)
                return kIOCProcessMsgOpNotSupported;
            unsigned short machine = 0;
            msg.getParamVal1(machine);
            msg.setParamVal2(mMachines.isMachineAcquired(machine));
            return kIOCSuccess;
        }
        default:
            return processCommonMsgs(msg);
    }
}
