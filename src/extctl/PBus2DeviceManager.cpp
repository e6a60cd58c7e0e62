/*
 * Places PBus2 devices on serial port protocols and passes their learn, recall and trigger
 * requests on to them. The manager owns one device per logical bus and one protocol per port, and
 * records for each bus its port and the physical device it is mapped to. Changes of mapping or
 * port end in changePortAssignment, which asks the port manager for a port or gives it back; that
 * manager's open and close messages come in through processMsg. A device's protocol and address
 * share a lock, so a sender reads them as one pair.
 */
#include "extctl/PBus2DeviceManager.h"

#include "api/cpi/ObjMap.h"
#include "config/FrameSerialPortMgr.h"
#include "config/SerialPortParams.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "ids/SuiteID.h"
#include "runtime/ReportLine.h"

CPBus2DeviceManager* CPBus2DeviceManager::spInstance = nullptr;

namespace {

constexpr unsigned kPBus2PortKind = 10;
// What a device configuration hears when its port was closed.
constexpr short kActionConfigPortClosed = 2;

bool inRange(int value, int count) {
    return value >= 0 && value < count;
}

// Packs the port kind with the protocol number. processMsg unpacks the same pair from a message's
// sender to find the protocol concerned.
CDeviceID portOwnerID(int protocol) {
    return CDeviceID(static_cast<eExternalDeviceType>(kPBus2PortKind),
                     CInstanceID(static_cast<unsigned short>(protocol)));
}

}  // namespace

// Physical and logical IDs of a device differ only in the type, 1 here and 0 in logicalID. Each
// device starts out assigned to kSuite1 under the logical ID of its own number.
CDeviceID CPBus2Device::physicalID(int number) {
    return CDeviceID(static_cast<ePBus2NumberType>(number), static_cast<ePBus2Type>(1),
                     static_cast<eEMemLevel>(0));
}

CDeviceID CPBus2Device::logicalID(int number) {
    return CDeviceID(static_cast<ePBus2NumberType>(number), static_cast<ePBus2Type>(0),
                     static_cast<eEMemLevel>(0));
}

CPBus2Device::CPBus2Device(int number, ObjMap* map)
    : CAcquisitionState(physicalID(number), map, "PBus2Device", kAcqListSelector1, kSuite1,
                        logicalID(number).getID()),
      mNumber(number),
      mAddress(0),
      mpProtocol(nullptr) {}

CPBus2AcquisitionMap::CPBus2AcquisitionMap(ObjMap* map)
    : CAcquisitionMap(
          CDeviceID(static_cast<eSystemComponents>(15), kSuite1, static_cast<eCopySwapObjID>(0)),
          map, static_cast<EncodingType>(kEncodingType), "PBus2Acquisitions", CDeviceID(0ul),
          CDeviceID(0ul), CDeviceID(0ul), CDeviceID(0ul)) {}

void CPBus2AcquisitionMap::announceAcquisitions() {
    // Repeats the acquired notice for devices held at this moment, each to its logical ID and
    // suite; empty entries and free devices are skipped.
    for (const auto& [physical, state] : getStates())
        if (state && state->isAcquired())
            notifyPhysicalAcquired(CDeviceID(state->getLogicalDID()), state->getAssignedSuiteId(),
                                   physical, state);
}

eIOCReturnType CPBus2AcquisitionMap::processMsg(CFrameMsg& msg) {
    // The ready message is answered here and does not reach the common handling.
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet)
        return kIOCFail;
    return processCommonMsgs(msg);
}

extern "C" void showPBusAcquisitions() {
    if (CPBus2DeviceManager* manager = CPBus2DeviceManager::instance())
        manager->showAcquisitions();
}

extern "C" void showPBusAcquisitionList(int list) {
    if (CPBus2DeviceManager* manager = CPBus2DeviceManager::instance())
        manager->showAcquisitionList(static_cast<unsigned short>(list));
}

void CPBus2Device::setAddress(unsigned short address) {
    std::lock_guard<std::mutex> guard(mPlacementLock);
    mAddress = address;
}

unsigned short CPBus2Device::getAddress() const {
    std::lock_guard<std::mutex> guard(mPlacementLock);
    return mAddress;
}

CPBus2Protocol* CPBus2Device::getProtocol() const {
    std::lock_guard<std::mutex> guard(mPlacementLock);
    return mpProtocol;
}

// Returns protocol and address under a single lock. Calling getProtocol and getAddress one after
// the other could pair an old port with a new address if a move came between them.
CPBus2Protocol* CPBus2Device::placement(unsigned short& address) const {
    std::lock_guard<std::mutex> guard(mPlacementLock);
    address = mAddress;
    return mpProtocol;
}

void CPBus2Device::setPBusProtocol(CPBus2Protocol* protocol) {
    CPBus2Protocol* old = nullptr;
    {
        // Only the pointer swap is done under the lock. The listener calls run after it is
        // released, so code in the protocol that asks this device for its address or protocol does
        // not block on a lock already held.
        std::lock_guard<std::mutex> guard(mPlacementLock);
        old = mpProtocol;
        mpProtocol = protocol;
    }
    if (old)
        old->removeListener(mNumber);
    if (protocol)
        protocol->addListener(mNumber);
}

void CPBus2Device::learn(unsigned short reg) {
    sendPlaced(&CPBus2Protocol::learn, "learn of register", reg);
}

void CPBus2Device::recall(unsigned short reg) {
    sendPlaced(&CPBus2Protocol::recall, "recall of register", reg);
}

void CPBus2Device::fireTrigger(unsigned short trig) {
    sendPlaced(&CPBus2Protocol::trigger, "trigger", trig);
}

// The three requests share this path and differ in the protocol method and the text of the report.
// A device on no port drops the request without a word; an error is reported only when a protocol
// refuses it.
void CPBus2Device::sendPlaced(bool (CPBus2Protocol::*send)(unsigned short, unsigned short),
                              const char* what, unsigned short value) {
    unsigned short address = 0;
    CPBus2Protocol* protocol = placement(address);
    if (protocol && !(protocol->*send)(address, value))
        reportLine(kReportError, "ERROR: PBus2 %s %u at address %u refused\n", what,
                   static_cast<unsigned>(value), static_cast<unsigned>(address));
}

CPBus2DeviceManager::CPBus2DeviceManager(ObjMap* map)
    : CFeatureBase(
          CDeviceID(static_cast<eSystemComponents>(14), kSuite1, static_cast<eCopySwapObjID>(0))),
      mpMap(map),
      mFields(0),
      mpAcquisitions(std::make_unique<CPBus2AcquisitionMap>(map)) {
    mClassName = "CPBus2DeviceManager";
    static_assert(kNumProtocols <= 32, "one bit a protocol");
    // The protocols share one word of request marks, one bit each, which lets signalField find
    // those with work without visiting the others.
    for (int k = 0; k < kNumProtocols; ++k) {
        mpProtocols[k] = std::make_unique<CPBus2Protocol>(k);
        mpProtocols[k]->shareRequestMarks(&mRequestMarks);
    }
    // A device starts with its own number as address and as physical device, and with -1 for no
    // port; it sends nothing until changePortAssignment places it.
    for (int k = 0; k < kNumDevices; ++k) {
        mpDevices[k] = std::make_unique<CPBus2Device>(k, map);
        mpAcquisitions->addPBus2ProtocolElement(mpDevices[k].get());
        mpDevices[k]->setAddress(static_cast<unsigned short>(k));
        mPort[k] = -1;
        mPhysical[k] = k;
    }
    if (mpMap)
        mpMap->registerMailBoxAppRef(getDevice().getID(), this);
    spInstance = this;
}

CPBus2DeviceManager::~CPBus2DeviceManager() {
    if (spInstance == this)
        spInstance = nullptr;
    if (mpMap)
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
    // Devices leave their protocols before these are closed, so no protocol is left with a
    // listener of this manager, and they leave the map before they can be destroyed.
    for (auto& device : mpDevices) {
        device->setPBusProtocol(nullptr);
        mpAcquisitions->removeAcquisitionElement(device.get());
    }
    for (auto& protocol : mpProtocols)
        protocol->close();
}

void CPBus2DeviceManager::signalField() {
    ++mFields;
    // Only the protocols with a request: an idle port's object is not looked at.
    for (uint32_t marks = portsToWake(); marks != 0; marks &= marks - 1)
        mpProtocols[__builtin_ctz(marks)]->signalField();
}

eIOCReturnType CPBus2DeviceManager::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    const CDeviceID& sender = msg.getSenderDID();
    // Both keep zero when the sender is not an external device, and kind 0 then fails the test for
    // the port kind below.
    eExternalDeviceType kind{};
    CInstanceID instance(0);
    if (sender.decodeType() == kDIDExternalIF)
        sender.decode(kind, instance);
    if (static_cast<unsigned>(kind) != kPBus2PortKind)
        return kIOCFail;
    switch (msg.getOpAction()) {
        case CFrameSerialPortMgr::kActionOpen: {
            // Stays -1 if the message supplies no port number.
            short port = -1;
            msg.getParamVal2(port);
            open(static_cast<CSerialPortParams*>(msg.getVoidPtr()), instance.mValue, port);
            return kIOCSuccess;
        }
        case CFrameSerialPortMgr::kActionClose:
            close(instance.mValue);
            return kIOCSuccess;
        default:
            return kIOCFail;
    }
}

bool CPBus2DeviceManager::open(CSerialPortParams* params, int protocol, int port) {
    if (!inRange(protocol, kNumProtocols))
        return false;
    // The protocol's open returns 0 for success, which becomes true here; close below does the
    // same.
    return mpProtocols[protocol]->open(params, port) == 0;
}

bool CPBus2DeviceManager::close(int protocol) {
    if (!inRange(protocol, kNumProtocols))
        return false;
    CPBus2Protocol* p = mpProtocols[protocol].get();
    CAgent* agent = getSysAgentPtr();
    for (auto& device : mpDevices) {
        if (device->getProtocol() != p)
            continue;
        // Devices are taken off before the protocol is closed, and before the message goes out, so
        // whoever handles it already finds the bus without a port.
        device->setPBusProtocol(nullptr);
        mPort[device->getNumber()] = -1;
        // The configuration of the device behind the bus learns that its port
        // is gone, so that nothing asks for that port again in its name.
        const int physical = mPhysical[device->getNumber()];
        // The bus is detached in any case; only the notice is skipped when there is no agent or
        // the bus is mapped to no device.
        if (agent == nullptr || !inRange(physical, kNumDevices))
            continue;
        CFrameMsg msg;
        msg.setOpAction(kActionConfigPortClosed);
        msg.setTargetWBDIDexplicit(true);
        msg.setTargetDID(CDeviceID(static_cast<ePBus2DeviceConfigNumberType>(physical),
                                   static_cast<ePBus2Trigger>(0), static_cast<eEMemLevel>(0)));
        agent->deliver(msg);
    }
    return p->close() == 0;
}

// Searches the mapping backwards. If several buses are mapped to one device the lowest bus number
// is returned, and -1 if none is.
int CPBus2DeviceManager::getLogical(int physical) const {
    if (!inRange(physical, kNumDevices))
        return -1;
    for (int n = 0; n < kNumDevices; ++n)
        if (mPhysical[n] == physical)
            return n;
    return -1;
}

// A configuration's address and port reach the logical bus mapped to it.
void CPBus2DeviceManager::pbusAddressAssignmentChanged(int device, short address) {
    const int logical = getLogical(device);
    // kMaxAddress itself is allowed, hence the + 1; a negative address or an unmapped device
    // leaves things unchanged.
    if (inRange(logical, kNumDevices) && inRange(address, CPBus2Protocol::kMaxAddress + 1))
        mpDevices[logical]->setAddress(static_cast<unsigned short>(address));
}

void CPBus2DeviceManager::pbusPortAssignmentChanged(int device, short port, short address,
                                                    CSerialPortParams* params) {
    // An unmapped device yields logical -1, which changePortAssignment refuses without touching
    // anything.
    changePortAssignment(getLogical(device), device, port, address, params);
}

void CPBus2DeviceManager::pbusMappingChange(int logical, int physical) {
    if (!inRange(logical, kNumDevices))
        return;
    if (!inRange(physical, kNumDevices)) {
        // A bus mapped to no device sends nowhere: left on its old port it
        // would reach the device another bus now holds.
        mPhysical[logical] = -1;
        // The bus number stands in for the device, because -1 would fail the range check and the
        // bus would stay on its old port.
        changePortAssignment(logical, logical, -1, 0, nullptr);
        return;
    }
    mPhysical[logical] = physical;
    const CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
    // Without a system configuration the port is -1, so the bus is taken off its port.
    const short port = config ? config->getPBusPortNumber(physical) : -1;
    const short address = config ? config->getPBusAddress(physical) : 0;
    CSerialPortParams* params = config ? config->getPBusPortParameters(port) : nullptr;
    if (!changePortAssignment(logical, physical, port, address, params))
        reportLine(kReportError,
                   "ERROR: PBus2 bus %d cannot use device %d: port %d address %d refused\n",
                   logical, physical, static_cast<int>(port), static_cast<int>(address));
}

// Moves the logical bus's device (the one the suites hold); the configured
// device number only has to be valid.
bool CPBus2DeviceManager::changePortAssignment(int logical, int device, int port, short address,
                                               CSerialPortParams* params) {
    // All checks come before the first change, so a refused call leaves the device on its port
    // with its old address.
    if (!inRange(logical, kNumDevices) || !inRange(device, kNumDevices))
        return false;
    // -1 means no port and passes. Otherwise the port counts from kFirstPort: kFirstPort + 2
    // selects protocol 2.
    if (port != -1 && !inRange(port - CPBus2Protocol::kFirstPort, kNumProtocols))
        return false;
    if (port != -1 && !inRange(address, CPBus2Protocol::kMaxAddress + 1))
        return false;
    CFrameSerialPortMgr* ports = CServiceRegistry::instance().find<CFrameSerialPortMgr>();
    CPBus2Device& d = *mpDevices[logical];
    CPBus2Protocol* protocol =
        port == -1 ? nullptr : mpProtocols[port - CPBus2Protocol::kFirstPort].get();
    if (protocol != nullptr && d.getProtocol() == protocol) {
        // Already on that port: leaving it first could release it and ask
        // for it again, closing the line of every device on it.
        d.setAddress(static_cast<unsigned short>(address));
        mPort[logical] = static_cast<short>(port);
        return true;
    }
    if (CPBus2Protocol* old = d.getProtocol()) {
        // The device has to leave first, or noListeners would still count it and the port would
        // not be given back. A port that other devices listen on is kept.
        d.setPBusProtocol(nullptr);
        if (old->noListeners() && ports)
            ports->releasePortRequest(portOwnerID(old->getID()));
    }
    mPort[logical] = static_cast<short>(port);
    if (protocol == nullptr)
        return true;
    // The address is set while the device is on no protocol, so a request from another thread
    // cannot go to the new port with the old address.
    d.setAddress(static_cast<unsigned short>(address));
    // Only a protocol that is not yet open needs the port; later devices join the open one.
    // Without a port manager the device is still placed, but no port is requested.
    if (!protocol->isOpen() && ports)
        ports->portRequest(portOwnerID(protocol->getID()), static_cast<eSerialPort>(port), params);
    d.setPBusProtocol(protocol);
    return true;
}

// The argument indexes the logical bus, as in getAddress and getPBusDevice. -1 stands both for a
// number out of range and for a bus on no port.
short CPBus2DeviceManager::getPort(int device) const {
    return inRange(device, kNumDevices) ? mPort[device] : -1;
}

short CPBus2DeviceManager::getAddress(int device) const {
    return inRange(device, kNumDevices) ? static_cast<short>(mpDevices[device]->getAddress()) : -1;
}

int CPBus2DeviceManager::getPhysical(int logical) const {
    return inRange(logical, kNumDevices) ? mPhysical[logical] : -1;
}

CPBus2Device* CPBus2DeviceManager::getPBusDevice(int device) {
    return inRange(device, kNumDevices) ? mpDevices[device].get() : nullptr;
}

CPBus2Protocol* CPBus2DeviceManager::getProtocol(int protocol) {
    return inRange(protocol, kNumProtocols) ? mpProtocols[protocol].get() : nullptr;
}

extern "C" void tm_pbus2DataTrap(int on) {
    CPBus2Protocol::gPBus2DataTrapOn = on != 0;
}
