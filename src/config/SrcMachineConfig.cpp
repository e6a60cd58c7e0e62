#include "config/SrcMachineConfig.h"

#include <cstdio>

#include "api/cpi/ParamXml.h"
#include "config/FrameSerialPortMgr.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/ReportLine.h"

bool CSrcMachineConfig::mIsNVFile = false;

namespace {

using namespace machine_protocol;
constexpr short kImageStoreOutput = 5;
constexpr short kDdr = 3;
constexpr short kSerialIF = 0;
constexpr short kEthernetIF = 1;
// Machine management's frame messages to a suite.
constexpr short kActionMayChangeEnable = 7;
constexpr short kActionEnableChanged = 2;
constexpr short kActionNetworkSetUp = 3;

std::string mutexName(const CDeviceID& did) {
    char text[40];
    std::snprintf(text, sizeof text, "SrcMachineMutex%lx", did.getID());
    return text;
}

unsigned short machineOf(const CDeviceID& did) {
    if (did.decodeType() != kDIDExternalIF)
        return 0;
    eExternalDeviceType kind{};
    CInstanceID instance(0);
    did.decode(kind, instance);
    return instance.mValue;
}

CDeviceID machineDID(short objectType, unsigned short machine) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(objectType), CInstanceID(machine),
                     static_cast<eEMemLevel>(0));
}

}  // namespace

CSrcMachineConfig::CSrcMachineConfig(CDeviceID did, ObjMap* map)
    : CSerialBusDevice(did, "SrcMachineIF", -1, 0, kTxRxCtrlOn, kHalfDuplexMode, map,
                       kSerialPortNone, kBaud38400, kParityNone, false, kCPLReadOnly),
      mName(kPIDDeviceName, std::string(), ""),
      mIFType(kPIDVtrIfType, kSerialIF, 0, 1, ""),
      mControlDelay(kPIDDveControlDelay, 0, 0, 300, ""),
      mProtocol(kPIDVtrIfProtocol, kSolvex, 0, 8, ""),
      mProtocolAttribute(kPIDVtrIfProtocolAttribute, 2, 0, 2, ""),
      mServerType(kPIDVtrIfServerType, 0, 0, 7, ""),
      mIPAddress(kPIDOmnibusDeviceIPAddress, 0, 0, 4294967295ul, ""),
      mDeviceType(kPIDMachineControl, 0, 0, 6, ""),
      mEnable(kPIDExtDevEnable, true, ""),
      mTimecodeMode(kPIDSerialPortTimecodeMode, 4, 1, 7, ""),
      mNetworkConfigured(false),
      mMachine(machineOf(did)),
      mNameMutex(false, mutexName(did).c_str()),
      mEnableChangeField(0),
      mTimecodeChangeField(0) {
    mClassName = "CSrcMachineConfig";
    mRegs.direct(did, mIFType);
    mRegs.direct(did, mControlDelay);
    for (CParam* p : {static_cast<CParam*>(&mName), static_cast<CParam*>(&mProtocol),
                      static_cast<CParam*>(&mProtocolAttribute), static_cast<CParam*>(&mServerType),
                      static_cast<CParam*>(&mIPAddress), static_cast<CParam*>(&mDeviceType),
                      static_cast<CParam*>(&mEnable), static_cast<CParam*>(&mTimecodeMode)})
        mRegs.feature(did, *p);
}

CSrcMachineConfig::~CSrcMachineConfig() = default;

std::string CSrcMachineConfig::getName() const {
    CSyncLock guard(const_cast<CSyncMutex&>(mNameMutex));
    return mName.hcGetVal();
}

void CSrcMachineConfig::setName(const std::string& name) {
    CSyncLock guard(mNameMutex);
    mName = name;
}

bool CSrcMachineConfig::setIsNVFile(bool on) {
    const bool was = mIsNVFile;
    mIsNVFile = on;
    return was;
}

bool CSrcMachineConfig::isSerialProtocol() const {
    switch (getProtocol()) {
        case kVdcpSerial:
        case kBvw:
        case kOdetics:
        case kAmpSerial:
            return true;
        default:
            return false;
    }
}

bool CSrcMachineConfig::DeviceIsValid() {
    bool valid = false;
    if (isSerialProtocol())
        valid = getPortNumber() != kSerialPortNone;
    else if (getProtocol() == kAmpEthernet || getProtocol() == kVdcpEthernet)
        valid = getIPAddress() != 0;
    else
        valid = getDeviceType() == kImageStoreOutput;
    if (getName().empty() && !isImageStoreDevice()) {
        if (valid)
            showNameMissing();
        return false;
    }
    return valid;
}

void CSrcMachineConfig::showNameMissing() const {
    if (CAgent* agent = getSysAgentPtr())
        agent->setStatusMessage(static_cast<SuiteIDType>(2),
                                "External Device Error: Please enter a device name!", 120,
                                kMessagePriority1);
}

void CSrcMachineConfig::notify(short action, bool fromNVFile, const char* who) {
    CFrameMsg msg;
    msg.setOpAction(action);
    msg.setTargetWBDIDexplicit(true);
    msg.setTargetDID(machineDID(1, mMachine));
    msg.setSenderDID(getDevice());
    msg.setVoidPtr(this);
    msg.setParamVal2(fromNVFile);
    CAgent* agent = getSysAgentPtr();
    const int result = agent ? agent->deliver(msg) : kIOCTargetNotResolved;
    if (result != kIOCSuccess)
        reportLine(kReportError,
                   "ERROR CSrcMachineConfig::%s failed to notify logicalSrcMachine %u\n", who,
                   static_cast<unsigned>(mMachine));
}

void CSrcMachineConfig::notifyMachineControl(bool fromNVFile) {
    if (DeviceIsValid()) {
        notify(kActionUpdate, fromNVFile, "notifyMachineControl");
        return;
    }
    if (getPortNumber() != kSerialPortNone)
        setPortNumber(kSerialPortNone);
    notify(kActionRemove, fromNVFile, "notifyMachineControl");
}

void CSrcMachineConfig::notifyMachineControlClosePort(bool fromNVFile) {
    notify(kActionRemove, fromNVFile, "notifyMachineControlClosePort");
}

bool CSrcMachineConfig::isChangeTime(unsigned long& stored) {
    const unsigned long now = CFieldInterrupt::getFieldCount();
    if (stored != 0 && now >= stored && now - stored < kChangeFields)
        return false;
    stored = now;
    return true;
}

bool CSrcMachineConfig::setEnable(bool enable, short controlPoint) {
    CAgent* agent = getSysAgentPtr();
    if (agent == nullptr)
        return false;
    const SuiteIDType suite = agent->getSuiteID(controlPoint);
    const CtrlSurfaceIndex surface = agent->getSurfaceMapIDIndex(controlPoint);
    CFrameMsg ask;
    ask.setOpAction(kActionMayChangeEnable);
    ask.setTargetWBDIDexplicit(true);
    ask.setTargetDID(CDeviceID(static_cast<eMachineControlObjectType>(0)));
    ask.setParamVal1(mMachine);
    ask.setControlPointID(controlPoint);
    bool allowed = false;
    if (agent->deliver(suite, ask, surface) != kIOCSuccess || !ask.getParamVal2(allowed) ||
        !allowed)
        return false;
    mEnable = enable;
    CFrameMsg told;
    told.setOpAction(kActionEnableChanged);
    told.setTargetWBDIDexplicit(true);
    told.setTargetDID(machineDID(2, mMachine));
    told.setVoidPtr(this);
    told.setParamVal2(enable);
    told.setControlPointID(controlPoint);
    agent->deliver(suite, told, surface);
    return true;
}

short CSrcMachineConfig::setAbs(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDExtDevEnable:
            if (!isEnableChangeTime() || !setEnable(msg.getVal(false), msg.getControlPointID()))
                return kEnableRefused;
            return kCPLSetSuccess;
        case kPIDDeviceName: {
            // A machine in use whose name is cleared is taken out of use and
            // set up anew; the operator is told why.
            const bool wasValid = !getName().empty() && DeviceIsValid();
            short result = kCPLSetSuccess;
            {
                CSyncLock guard(mNameMutex);
                result = mName.setAbs(msg);
                if (mName.hcGetVal().empty()) {
                    if (wasValid)
                        showNameMissing();
                    setDefaults();
                }
            }
            notifyMachineControl(mIsNVFile);
            return result;
        }
        case kPIDVtrIfProtocol: {
            notifyMachineControlClosePort(mIsNVFile);
            const short result = mProtocol.setAbs(msg);
            switch (getProtocol()) {
                case kAmpEthernet:
                case kVdcpEthernet:
                case kInternal:
                    mIFType = kEthernetIF;
                    if (getPortNumber() != kSerialPortNone) {
                        setPortNumber(kSerialPortNone);
                        CSerialBusDevice::notifySerialPortMgrPortChanged();
                    }
                    break;
                case kVdcpSerial:
                case kBvw:
                case kOdetics:
                case kAmpSerial:
                    mIFType = kSerialIF;
                    if (getIPAddress() != 0)
                        mIPAddress = 0ul;
                    break;
                case kImageStore:
                    mEnable = true;
                    break;
                default:
                    break;
            }
            notifyMachineControl(mIsNVFile);
            return result;
        }
        case kPIDVtrIfProtocolAttribute:
        case kPIDVtrIfServerType:
        case kPIDOmnibusDeviceIPAddress: {
            CParam& p = msg.getPID() == kPIDVtrIfProtocolAttribute
                            ? static_cast<CParam&>(mProtocolAttribute)
                        : msg.getPID() == kPIDVtrIfServerType ? static_cast<CParam&>(mServerType)
                                                              : static_cast<CParam&>(mIPAddress);
            const short result = p.setAbs(msg);
            notifyMachineControl(mIsNVFile);
            return result;
        }
        case kPIDSerialPortTimecodeMode:
            if (isTimecodeModeChangeTime() && msg.getVal(short(0)) != getTimecodeMode()) {
                const short result = mTimecodeMode.setAbs(msg);
                notifyMachineControl(false);
                return result;
            }
            return kCPLSetSuccess;
        case kPIDMachineControl:
            return mDeviceType.setAbs(msg);
        default:
            return kCPLSetSuccess;
    }
}

bool CSrcMachineConfig::notifySerialPortMgrPortChanged() {
    if (getIFType() != kSerialIF)
        return false;
    if (!DeviceIsValid() && getPortNumber() != kSerialPortNone) {
        // The port's own notice releases it.
        setPortNumber(kSerialPortNone);
        return false;
    }
    return CSerialBusDevice::notifySerialPortMgrPortChanged();
}

void CSrcMachineConfig::setDefaults() {
    {
        CSyncLock guard(mNameMutex);
        mName = std::string();
    }
    mIFType = kSerialIF;
    mDeviceType = static_cast<short>(0);
    mControlDelay = static_cast<unsigned short>(0);
    mProtocol = kSolvex;
    mProtocolAttribute = static_cast<short>(2);
    mServerType = static_cast<short>(0);
    mIPAddress = 0ul;
    mEnable = true;
    mTimecodeMode = static_cast<short>(4);
    notifySerialPortMgrPortChanged();
}

eIOCReturnType CSrcMachineConfig::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeGetParamVal) {
        if (msg.getTargetPID() != static_cast<short>(kPIDMachineControl)) {
            msg.setOperationSuccess(false);
            return kIOCSuccess;
        }
        unsigned short type = 0;
        if (mNetworkConfigured && msg.getParamVal2(type))
            mDeviceType = static_cast<short>(type);
        msg.setParamVal(mDeviceType.hcGetVal());
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return CSerialBusDevice::processMsg(msg);
    switch (msg.getOpAction()) {
        case CFrameSerialPortMgr::kActionOpen:
            notifyMachineControl(mIsNVFile);
            return kIOCSuccess;
        case CFrameSerialPortMgr::kActionClose:
            notifyMachineControlClosePort(mIsNVFile);
            return kIOCSuccess;
        case CFrameSerialPortMgr::kActionPortTaken:
            setPortNumber(kSerialPortNone);
            return kIOCSuccess;
        case kActionNetworkSetUp: {
            std::string name;
            msg.getParamVal(name);
            unsigned long address = 0;
            msg.getParamVal2(address);
            unsigned short delay = 0;
            msg.getParamVal3(delay);
            setName(name);
            mControlDelay = delay;
            mIPAddress = address;
            mIFType = kEthernetIF;
            mDeviceType = kDdr;
            mProtocol = kAmpEthernet;
            mNetworkConfigured = true;
            notifyMachineControl(false);
            return kIOCSuccess;
        }
        default:
            return kIOCOpTypeNotSupported;
    }
}

void CSrcMachineConfig::doSave(XMLNode& node) {
    {
        CSyncLock guard(mNameMutex);
        node << mName;
    }
    node << mIFType << mDeviceType << mControlDelay << mProtocol << mProtocolAttribute
         << mServerType << mIPAddress << mEnable << mPortNum << mTimecodeMode;
    mParams.getFeatureFileOps().setTag("1");
    node << static_cast<CFileOpsSaveLoadXmlIF&>(mParams);
}

void CSrcMachineConfig::loadMachine(XMLNode& node) {
    CNotifySuppression quiet(*this);
    if (getPortNumber() != kSerialPortNone) {
        setPortNumber(kSerialPortNone);
        CSerialBusDevice::notifySerialPortMgrPortChanged();
    }
    {
        CSyncLock guard(mNameMutex);
        node >> mName;
    }
    node >> mIFType >> mDeviceType >> mControlDelay >> mProtocol >> mProtocolAttribute >>
        mServerType >> mIPAddress >> mEnable >> mPortNum >> mTimecodeMode;
    mParams.getFeatureFileOps().setTag("1");
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(mParams);
    mIsNVFile = !gFileOpsSystemInfo.isUserFile();
    if (!DeviceIsValid())
        setDefaults();
    if (isImageStoreDevice()) {
        mProtocol = kImageStore;
        mDeviceType = kImageStoreOutput;
        mEnable = true;
    }
    if (mMachine < kFirstClipStore || mMachine >= kFirstImageStore) {
        if (getIFType() == kSerialIF)
            notifySerialPortMgrPortChanged();
        notifyMachineControl(mIsNVFile);
    }
    mIsNVFile = false;
}

void CSrcMachineConfig::doLoad(XMLNode& node) {
    loadMachine(node);
}
