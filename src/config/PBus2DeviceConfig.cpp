/*
 * Keeps the settings of one PBus2 device and tells the port assignment manager when its address or
 * port changes. An address goes out at once, while a port goes through sendPortChange, which needs
 * a system agent whose IOC is ready. mPortChangePending remembers a port still to be sent, after
 * construction or a load, until notifySystemIOCReady or fileLoadForAllPBusComplete sends it.
 */
#include "config/PBus2DeviceConfig.h"

#include "api/cpi/ParamXml.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/ReportLine.h"

namespace {

// Looked up on each call and tested for null by the callers, so a device also works while no
// manager is registered.
CPBus2PortAssignmentIF* manager() {
    return CServiceRegistry::instance().find<CPBus2PortAssignmentIF>();
}

constexpr short kActionPortClosed = 2;

}  // namespace

// The address starts as the device's own number, which gives the 24 devices different addresses.
// Devices 0 to 7 start on port 2, the others on -1.
CPBus2DeviceConfig::CPBus2DeviceConfig(CDeviceID did, int number, ObjMap* map,
                                       CSerialPortParams* const* portParams)
    : CFeature(did, "Pbus2DeviceConfig", std::to_string(number)),
      mNumber(number),
      mName(this, kPIDPBus2DeviceName, std::string()),
      mControlDelay(kPIDDveControlDelay, 0, 0, 300, ""),
      mAddress(this, kPIDPBus2DeviceAddress, static_cast<short>(number), 0, 23),
      mPort(this, kPIDSerialPortNum, static_cast<short>(number < 8 ? 2 : -1), -1, 13),
      mPortChangePending(true),
      mpPortParams(portParams),
      mRegs(map, this) {
    mClassName = "CPBus2DeviceConfig";
    for (CParam* p : {static_cast<CParam*>(&mName), static_cast<CParam*>(&mControlDelay),
                      static_cast<CParam*>(&mAddress), static_cast<CParam*>(&mPort)})
        mRegs.direct(did, *p);
    // The triggers share one parameter ID, so tag and device ID tell them apart. The tag counts
    // from 1: trigger 0 is PBus2TriggerName_1.
    for (int t = 0; t < kNumTriggers; ++t) {
        const std::string tag = "PBus2TriggerName_" + std::to_string(t + 1);
        mpTriggers[t] =
            std::make_unique<CParamString>(kPIDPBus2TriggerName, std::string(), tag.c_str());
        mRegs.direct(CDeviceID(static_cast<ePBus2DeviceConfigNumberType>(number),
                               static_cast<ePBus2Trigger>(t), static_cast<eEMemLevel>(0)),
                     *mpTriggers[t]);
    }
    mRegs.mailbox(did, this);
}

CPBus2DeviceConfig::~CPBus2DeviceConfig() = default;

std::string CPBus2DeviceConfig::getTriggerName(int t) const {
    return t >= 0 && t < kNumTriggers ? mpTriggers[t]->hcGetVal() : std::string();
}

void CPBus2DeviceConfig::parameterChanged(unsigned short pid) {
    if (pid == kPIDPBus2DeviceAddress) {
        if (CPBus2PortAssignmentIF* m = manager())
            m->pbusAddressAssignmentChanged(mNumber, getAddress());
    } else if (pid == kPIDSerialPortNum) {
        if (isNotifySuppressed())
            mPortChangePending = true;
        else
            sendPortChange();
    }
}

void CPBus2DeviceConfig::sendPortChange() {
    CAgent* agent = getSysAgentPtr();
    // Returns before the flag is cleared, so a pending port stays pending for the next call.
    if (agent == nullptr || !agent->isIOCReady())
        return;
    mPortChangePending = false;
    const short port = getPortNumber();
    // Ports 2 to 9 pass their line settings; another port, such as -1, is sent with null.
    CSerialPortParams* params =
        port >= 2 && port <= 9 && mpPortParams ? mpPortParams[port] : nullptr;
    if (CPBus2PortAssignmentIF* m = manager())
        m->pbusPortAssignmentChanged(mNumber, port, getAddress(), params);
}

void CPBus2DeviceConfig::notifySystemIOCReady() {
    if (mPortChangePending)
        sendPortChange();
}

// Does not look at the pending flag, so the port is sent even if the load left it as it was.
void CPBus2DeviceConfig::fileLoadForAllPBusComplete() {
    sendPortChange();
}

eIOCReturnType CPBus2DeviceConfig::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    if (msg.getOpAction() == kActionPortClosed) {
        mPort = static_cast<short>(-1);
        return kIOCSuccess;
    }
    reportLine(kReportError,
               "ERROR: CPBus2DeviceConfig::processMsg() Custom action called with un-supported "
               "action.\n");
    return kIOCOpTypeNotSupported;
}

void CPBus2DeviceConfig::doSave(XMLNode& node) {
    node << mName << mControlDelay << mAddress << mPort;
    for (auto& trigger : mpTriggers)
        node << *trigger;
}

void CPBus2DeviceConfig::doLoad(XMLNode& node) {
    CNotifySuppression quiet(*this);
    node >> mName >> mControlDelay >> mAddress >> mPort;
    for (auto& trigger : mpTriggers)
        node >> *trigger;
    // The port's notice is held until every device is loaded.
    mPortChangePending = true;
}
