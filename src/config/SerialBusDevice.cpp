/*
 * Ties the port setting of each serial device to the frame's port manager. A changed port number
 * reaches parameterChanged(), which requests the new port or releases the old one; in the other
 * direction, a kActionPortTaken message makes the device fall back to no port. Loads mute
 * parameterChanged() with CNotifySuppression, because the port number is read before the line
 * settings that a request hands over. The device classes add their own parameters and decide what
 * follows a load.
 */
#include "config/SerialBusDevice.h"

#include "api/cpi/ParamXml.h"
#include "config/FrameSerialPortMgr.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "fileops/xml/XmlNode.h"

namespace {

// The instance of an external-device ID; fallback for any other ID.
unsigned short instanceOf(const CDeviceID& did, unsigned short fallback) {
    if (did.decodeType() != kDIDExternalIF)
        return fallback;
    // decode() fills in the kind and the instance together; only the instance is used.
    eExternalDeviceType kind{};
    CInstanceID instance(0);
    did.decode(kind, instance);
    return instance.mValue;
}

}  // namespace

// ---- CSerialBusDevice

CSerialBusDevice::CSerialBusDevice(CDeviceID did, const std::string& section, long sendTimeout,
                                   long recvTimeout, TxRxCtrlMode txRx, DuplexMode duplex,
                                   ObjMap* map, eSerialPort port, eSerialPortBaudrate baud,
                                   ParityBit parity, bool loopback, eCPLWritability serialAccess)
    : CFeature(did, section, "1"),
      mPortNum(this, kPIDSerialPortNum, static_cast<short>(port), -1, 13),
      mParams(did, sendTimeout, recvTimeout, txRx, duplex, map, baud, parity, loopback,
              serialAccess),
      mSystemReady(false),
      mpMap(map),
      mRegs(map, this) {
    mRegs.direct(did, mPortNum);
    mRegs.mailbox(did, this);
}

CSerialBusDevice::~CSerialBusDevice() = default;

void CSerialBusDevice::notifySystemIOCReady() {
    mSystemReady = true;
    notifySerialPortMgrPortChanged();
}

void CSerialBusDevice::setSerialPortToDefaults() {
    {
        // The guard keeps the return to the default port from reaching the port manager through
        // parameterChanged(), at a moment when mParams still holds the old line settings.
        CNotifySuppression quiet(*this);
        mPortNum.setToDefault();
    }
    mParams.setToDefaults();
}

// False when no port manager is registered, otherwise the manager's own answer. Port none becomes
// a release. A request passes the address of mParams, not a copy. The suppression flag is not
// looked at here, so a direct call works even under a guard.
bool CSerialBusDevice::notifySerialPortMgrPortChanged() {
    CFrameSerialPortMgr* ports = CServiceRegistry::instance().find<CFrameSerialPortMgr>();
    if (ports == nullptr)
        return false;
    if (getPortNumber() == kSerialPortNone)
        return ports->releasePortRequest(getDevice());
    return ports->portRequest(getDevice(), getPortNumber(), &mParams);
}

void CSerialBusDevice::parameterChanged(unsigned short) {
    if (!isNotifySuppressed())
        notifySerialPortMgrPortChanged();
}

eIOCReturnType CSerialBusDevice::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    // Port taken is the one custom action a serial device understands; others are refused before
    // the port is touched.
    if (msg.getOpAction() != CFrameSerialPortMgr::kActionPortTaken)
        return kIOCOpTypeNotSupported;
    setPortNumber(kSerialPortNone);
    return kIOCSuccess;
}

// loadPortAndLine() must keep this order and the same tag "1" to find what is written here.
void CSerialBusDevice::savePortAndLine(XMLNode& node) {
    node << mPortNum;
    mParams.getFeatureFileOps().setTag("1");
    node << static_cast<CFileOpsSaveLoadXmlIF&>(mParams);
}

void CSerialBusDevice::loadPortAndLine(XMLNode& node) {
    node >> mPortNum;
    mParams.getFeatureFileOps().setTag("1");
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(mParams);
}

// ---- CEditorDevice

CEditorDevice::CEditorDevice(CDeviceID did, ObjMap* map)
    : CSerialBusDevice(did, "EditorIF", -1, 0, kTxRxCtrlOff, kHalfDuplexMode, map, kSerialPortNone,
                       kBaud38400, kParityNone, false, kCPLWritable),
      mEditorNumber(static_cast<unsigned short>(instanceOf(did, 0) + 1)),
      mProtocol(kPIDEditorIfProtocol, 0, 0, 2, ""),
      mOn(kPIDPeripheralSetupEditorIfOn, false, ""),
      mName(kPIDDeviceName, "Editor " + std::to_string(mEditorNumber), ""),
      mControlDelay(kPIDDveControlDelay, 0, 0, 300, "") {
    mClassName = "CEditorDevice";
    // Unlike mPortNum, these four are built without this device as owner, so parameterChanged()
    // deals with the port alone.
    for (CParam* p : {static_cast<CParam*>(&mProtocol), static_cast<CParam*>(&mOn),
                      static_cast<CParam*>(&mName), static_cast<CParam*>(&mControlDelay)})
        mRegs.direct(did, *p);
}

CEditorDevice::~CEditorDevice() = default;

void CEditorDevice::doSave(XMLNode& node) {
    node << mProtocol << mOn << mName << mControlDelay;
    savePortAndLine(node);
}

void CEditorDevice::doLoad(XMLNode& node) {
    {
        CNotifySuppression quiet(*this);
        node >> mProtocol >> mOn >> mName >> mControlDelay;
        // An empty stored name falls back to the constructor's default, where instance 0 gives
        // "Editor 1".
        if (mName.hcGetVal().empty())
            mName = "Editor " + std::to_string(mEditorNumber);
        loadPortAndLine(node);
    }
    // One request after the guard has ended, made with the loaded port and line settings together.
    notifySerialPortMgrPortChanged();
}

// ---- CMidiDevice

CMidiDevice::CMidiDevice(CDeviceID did, ObjMap* map)
    : CSerialBusDevice(did, "MidiIF", -1, -1, kTxRxCtrlOn, kHalfDuplexMode, map, kSerialPortNone,
                       kBaud38400, kParityNone, false, kCPLReadOnly),
      mChannel(kPIDMidiIfChannelNum, 1, 1, 16, ""),
      mName(kPIDMidiIfName, std::string(), ""),
      mOn(kPIDPeripheralSetupMidiIfOn, false, "") {
    mClassName = "CMidiDevice";
    for (CParam* p : {static_cast<CParam*>(&mChannel), static_cast<CParam*>(&mName),
                      static_cast<CParam*>(&mOn)})
        mRegs.direct(did, *p);
}

CMidiDevice::~CMidiDevice() = default;

void CMidiDevice::doSave(XMLNode& node) {
    // The device's own parameters stand before the port and line settings, and doLoad() reads them
    // in the same order.
    node << mChannel << mName << mOn;
    savePortAndLine(node);
}

void CMidiDevice::doLoad(XMLNode& node) {
    // No port request: nothing opens a port for a MIDI device.
    CNotifySuppression quiet(*this);
    node >> mChannel >> mName >> mOn;
    loadPortAndLine(node);
}

// ---- CDveDevice

CDveDevice::CDveDevice(CDeviceID did, ObjMap* map)
    : CSerialBusDevice(did, "DveIF", -1, -1, kTxRxCtrlOn, kHalfDuplexMode, map, kSerialPortNone,
                       kBaud38400, kParityNone, false, kCPLReadOnly),
      mDveNumber(instanceOf(did, 2)),
      mName(this, kPIDDeviceName, std::string()),
      mType(this, kPIDDveType, 2, 0, 7),
      mOn(this, kPIDPeripheralSetupDveIfOn, false),
      mConnectionType(kPIDDeviceConnectionType, 0, 0, 2, ""),
      mControlDelay(kPIDDveControlDelay, 6, 0, 300, ""),
      mEffectsSendDelay(kPIDDveEffectsSendDelay, 7, 1, 10, ""),
      mVideoSelectionDelay(kPIDDveVideoSelectionDelay, 5, 1, 10, ""),
      mCombiners(kPIDDveCombiners, 1, 0, 2, ""),
      mLogicalChannels(kPIDDveLogicalChannels, 2, 0, 5, ""),
      mInputChannels(kPIDDveInputChannels, 3, 0, 8, "") {
    // mDveNumber is the instance itself, without the editor's plus one; an ID that is not an
    // external device gives 2.
    mClassName = "CDveDevice";
    for (CParam* p :
         {static_cast<CParam*>(&mName), static_cast<CParam*>(&mType), static_cast<CParam*>(&mOn),
          static_cast<CParam*>(&mConnectionType), static_cast<CParam*>(&mControlDelay),
          static_cast<CParam*>(&mEffectsSendDelay), static_cast<CParam*>(&mVideoSelectionDelay),
          static_cast<CParam*>(&mCombiners), static_cast<CParam*>(&mLogicalChannels),
          static_cast<CParam*>(&mInputChannels)})
        mRegs.direct(did, *p);
}

CDveDevice::~CDveDevice() = default;

// Not a plain query: an empty name also drops the port. A device is valid when it has both a name
// and a port.
bool CDveDevice::isDeviceValid() {
    if (mName.value().empty()) {
        setPortNumber(kSerialPortNone);
        return false;
    }
    return getPortNumber() != kSerialPortNone;
}

void CDveDevice::reportAssignability() {
    // mOn is derived from name and port. Writing it starts no loop, because parameterChanged()
    // does nothing for its ID.
    mOn = isDeviceValid();
}

bool CDveDevice::notifySerialPortMgrPortChanged() {
    const short port = static_cast<short>(getPortNumber());
    // A port outside the allowed span is put back to mHeldPort, the port of the last call the
    // manager accepted. The guard is needed because setting the port would otherwise lead through
    // parameterChanged() into this method again. A refused request leaves mHeldPort as it was.
    if (port < kSerialPortNone || port > kSerialPortHdlc1) {
        CNotifySuppression quiet(*this);
        setPortNumber(mHeldPort);
        return false;
    }
    const bool taken = CSerialBusDevice::notifySerialPortMgrPortChanged();
    if (taken)
        mHeldPort = port;
    return taken;
}

// Replaces the base version: mOn is worked out here in place of the base's port request.
void CDveDevice::notifySystemIOCReady() {
    mSystemReady = true;
    reportAssignability();
}

// Runs after a type change and after each load, so both restore the default source mapping of this
// DVE. Without an agent nothing happens.
void CDveDevice::announceDveType() const {
    if (CAgent* agent = CAgent::getInstance()) {
        agent->setDveType(mDveNumber, mType.value());
        agent->restoreDefaultDVESourceMapping(mDveNumber);
    }
}

void CDveDevice::parameterChanged(unsigned short pid) {
    if (isNotifySuppressed())
        return;
    if (pid == kPIDDeviceName)
        reportAssignability();
    else if (pid == kPIDDveType)
        announceDveType();
    else if (pid == kPIDSerialPortNum)
        notifySerialPortMgrPortChanged();
}

eIOCReturnType CDveDevice::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeOpActionCustom &&
        msg.getOpAction() == CFrameSerialPortMgr::kActionPortTaken) {
        // The port has to go first, so that reportAssignability() finds none and turns mOn off.
        setPortNumber(kSerialPortNone);
        reportAssignability();
        return kIOCSuccess;
    }
    return CSerialBusDevice::processMsg(msg);
}

void CDveDevice::doSave(XMLNode& node) {
    node << mName << mType << mConnectionType << mControlDelay << mEffectsSendDelay
         << mVideoSelectionDelay << mCombiners << mLogicalChannels << mInputChannels << mOn;
    savePortAndLine(node);
}

void CDveDevice::doLoad(XMLNode& node) {
    {
        CNotifySuppression quiet(*this);
        node >> mName >> mType >> mConnectionType >> mControlDelay >> mEffectsSendDelay >>
            mVideoSelectionDelay >> mCombiners >> mLogicalChannels >> mInputChannels >> mOn;
        loadPortAndLine(node);
    }
    // These calls stand outside the guard because reportAssignability() may drop the port of a
    // nameless device, and that change must get through to the port manager. It also replaces the
    // mOn just read from the file, and comes last so that it judges the port left by the range
    // check.
    announceDveType();
    notifySerialPortMgrPortChanged();
    reportAssignability();
}

// ---- CContributionTallyConfig

CContributionTallyConfig::CContributionTallyConfig(CDeviceID did, ObjMap* map)
    : CSerialBusDevice(did, "ConTallyIF", 750, 750, kTxRxCtrlOn, kHalfDuplexMode, map,
                       static_cast<eSerialPort>(6), kBaud115200, kParityEven, false, kCPLWritable) {
    // The other devices start with no port; this one starts on port 6 and adds no parameters of
    // its own.
    mClassName = "CContributionTallyConfig";
}

void CContributionTallyConfig::doSave(XMLNode& node) {
    savePortAndLine(node);
}

void CContributionTallyConfig::doLoad(XMLNode& node) {
    CNotifySuppression quiet(*this);
    loadPortAndLine(node);
    // The guard is still active here, but it mutes only parameterChanged(), so this direct call
    // makes the single request once everything is loaded.
    notifySerialPortMgrPortChanged();
}
