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

void CMachineControlPanelManager::updateMachineStatus(unsigned short machine,
                                                      eMachineStatusKind kind,
                                                      unsigned long value) {
    if (machine < 1 || machine > kMachines || kind >= kStatusKindCount)
        return;
    mStatus[machine - 1][kind].store(value, std::memory_order_relaxed);
    mUpdates.fetch_add(1, std::memory_order_relaxed);
}

unsigned long CMachineControlPanelManager::getMachineStatus(unsigned short machine,
                                                            eMachineStatusKind kind) const {
    if (machine < 1 || machine > kMachines || kind >= kStatusKindCount)
        return 0;
    return mStatus[machine - 1][kind].load(std::memory_order_relaxed);
}

const char* CMachineControlPanelManager::shownText(unsigned long state) {
    switch (state) {
        case kShownNoResponse:
            return "* NO RESP  *";
        case kShownOffLine:
            return "* OFF LINE *";
        case kShownBadList:
            return "* BAD LIST *";
        case kShownNoMedia:
            return "* NO MEDIA *";
        default:
            return "";
    }
}
