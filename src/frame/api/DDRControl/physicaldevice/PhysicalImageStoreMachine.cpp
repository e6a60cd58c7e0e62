#include "frame/api/DDRControl/physicaldevice/PhysicalImageStoreMachine.h"

#include <string>

#include "config/SrcMachineConfig.h"
#include "core/FrameMsg.h"

CPhysicalImageStoreMachine::CPhysicalImageStoreMachine(unsigned short machine, ObjMap* map)
    : CPhysicalInternalSrcMachine(machine, map) {}

unsigned short CPhysicalImageStoreMachine::getInternalSrcID() const {
    return static_cast<unsigned short>(getMachineID() * 2 + 681);
}

unsigned short CPhysicalImageStoreMachine::getImageStoreChannel() const {
    return static_cast<unsigned short>(getMachineID() - (CSrcMachineConfig::kFirstImageStore - 1));
}

eIOCReturnType CPhysicalImageStoreMachine::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeOpActionCustom:
            if (msg.getOpAction() == CSrcMachineConfig::kActionUpdate) {
                std::string name;
                if (auto* config = static_cast<CSrcMachineConfig*>(msg.getVoidPtr()))
                    if (getConfigName(configSuite(), name))
                        config->setName(name);
            }
            return CPhysicalSrcMachine::processMsg(msg);
        case kIOCOpTypeIOCReadySet: {
            const eIOCReturnType result = CPhysicalSrcMachine::processMsg(msg);
            attachInternal(kTypeImageStoreOutput);
            return result;
        }
        default:
            return CPhysicalSrcMachine::processMsg(msg);
    }
}
