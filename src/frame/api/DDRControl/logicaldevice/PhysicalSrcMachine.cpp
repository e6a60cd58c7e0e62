/*
 * Keeps the protocol, server type, attributes and name copied out of the last configuration
 * received by message. Only custom actions are handled here; other operations go to the common
 * handling of the base.
 */
#include "frame/api/DDRControl/logicaldevice/PhysicalSrcMachine.h"

#include "config/SrcMachineConfig.h"
#include "core/FrameMsg.h"
#include "ids/SuiteID.h"

CPhysicalSrcMachine::CPhysicalSrcMachine(unsigned short machine)
    : CFeatureBase(CDeviceID(static_cast<eSrcMachineObjectType>(1), CInstanceID(machine),
                             static_cast<eEMemLevel>(0)),
                   kSystemSuite, kSurfaceA),
      mMachine(machine),
      mProtocol(kNoProtocol),
      mServerType(0),
      mProtocolAttributes(0) {}

eIOCReturnType CPhysicalSrcMachine::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    switch (msg.getOpAction()) {
        case CSrcMachineConfig::kActionUpdate: {
            // The pointer arrives untyped, so the sender must pass a CSrcMachineConfig with this
            // action. A null one fails before any field has changed.
            const auto* config = static_cast<const CSrcMachineConfig*>(msg.getVoidPtr());
            if (config == nullptr)
                return kIOCFail;
            // The server type and attributes go to the protocol unchanged.
            mProtocol = config->getProtocol();
            mServerType = config->getServerType();
            mProtocolAttributes = config->getProtocolAttributes();
            mName = config->getName();
            return kIOCSuccess;
        }
        case CSrcMachineConfig::kActionRemove:
            // Only the protocol is dropped: the server type, attributes and name still read as
            // before the removal.
            mProtocol = kNoProtocol;
            return kIOCSuccess;
        default:
            return kIOCOpTypeNotSupported;
    }
}
