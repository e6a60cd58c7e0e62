/*
 * Decides whether a device may have a port, tells the software concerned to close or open it, and
 * records the outcome in one table of holders. Requests and releases end in resolve(), which sends
 * kind 1 down a path that only changes the table and tells a displaced holder; the other kinds
 * look up the target of their messages in kPortOwners. Messages are delivered with the mutex held,
 * so calls made from inside them meet the table as it stands at that moment. A serial line gets
 * its new holder only after the open succeeded.
 */
#include "config/FrameSerialPortMgr.h"

#include <cstdio>
#include <string>

#include "config/SerialPortParams.h"
#include "core/Agent.h"
#include "core/FeatureBase.h"
#include "core/FrameMsg.h"
#include "ids/SuiteID.h"
#include "runtime/menutree.h"

namespace {

// Kinds 0 and 1 have no row in kPortOwners, so no open or close message is sent for them.
constexpr unsigned kKindNone = 0;
constexpr unsigned kKindDve = 1;

// Who is told that a port was taken from a device of the kind.
enum class eTakenNotice { kNone, kOwner, kConfiguration };

// Who opens and closes the port of a device of each kind.
struct PortOwnerRow {
    unsigned kind;
    CDeviceID (*owner)(unsigned short instance);
    bool toSuite;  // delivered to the suite of the instance, else to the system
    eTakenNotice taken;
};

// Kind 2 has one ID for all instances and is told apart by suite; kinds 8, 9 and 11 carry the
// instance in the ID; kind 10 has one owner whatever the instance.
const PortOwnerRow kPortOwners[] = {
    {2, [](unsigned short) { return CDeviceID(static_cast<ProtocolType>(2), CInstanceID(0)); },
     true, eTakenNotice::kOwner},
    {8,
     [](unsigned short i) {
         return CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(i));
     },
     false, eTakenNotice::kOwner},
    {9, [](unsigned short i) { return CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(i)); },
     false, eTakenNotice::kConfiguration},
    {10,
     [](unsigned short) {
         return CDeviceID(static_cast<eSystemComponents>(14), kSuite1,
                          static_cast<eCopySwapObjID>(0));
     },
     false, eTakenNotice::kNone},
    {11, [](unsigned short i) { return CDeviceID(static_cast<ProtocolType>(4), CInstanceID(i)); },
     false, eTakenNotice::kConfiguration},
};

// Null for a kind without a row: an open then fails and a shutdown does nothing.
const PortOwnerRow* portOwner(unsigned kind) {
    for (const PortOwnerRow& row : kPortOwners)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// Kind and instance of an external-device ID; kind 0 for any other ID.
void decodeDevice(const CDeviceID& device, unsigned& kind, unsigned short& instance) {
    kind = kKindNone;
    instance = 0;
    if (!device.isValid() || device.decodeType() != kDIDExternalIF)
        return;
    eExternalDeviceType type{};
    CInstanceID inst(0);
    device.decode(type, inst);
    kind = static_cast<unsigned>(type);
    instance = inst.mValue;
}

CDeviceID externalDevice(unsigned kind, unsigned short instance) {
    return CDeviceID(static_cast<eExternalDeviceType>(kind), CInstanceID(instance));
}

// Without a system agent the result is an error code, which makes an open fail. For a suite row,
// instance 0 goes to suite 1 and any other instance to suite 2.
int deliverFor(const PortOwnerRow& row, unsigned short instance, CFrameMsg& msg) {
    CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
    if (agent == nullptr)
        return kIOCTargetNotResolved;
    if (row.toSuite)
        return agent->deliver(instance == 0 ? kSuite1 : kSuite2, msg, kSurfaceA);
    return agent->deliver(msg);
}

CFrameMsg customMsg(short action, const CDeviceID& target) {
    CFrameMsg msg;
    msg.setOpAction(action);
    msg.setTargetWBDIDexplicit(true);
    msg.setTargetDID(target);
    return msg;
}

}  // namespace

CFrameSerialPortMgr::CFrameSerialPortMgr(CDeviceID did, ObjMap* map)
    : mDevice(did), mpMap(map), mMutex(false, nullptr) {}

bool CFrameSerialPortMgr::portRequest(CDeviceID device, eSerialPort port,
                                      CSerialPortParams* params) {
    return resolve(device, static_cast<int>(port), params);
}

bool CFrameSerialPortMgr::releasePortRequest(CDeviceID device) {
    return resolve(device, kSerialPortNone, nullptr);
}

// Succeeds even if the device held nothing, unlike a request, which can be refused.
bool CFrameSerialPortMgr::releasePortFromRemovedDevice(CDeviceID device) {
    disAssociateDeviceFromPort(device);
    return true;
}

CDeviceID CFrameSerialPortMgr::portInUseBy(int port) const {
    CSyncLock guard(mMutex);
    return port >= 0 && port < kNumPorts ? mPorts[port] : CDeviceID();
}

bool CFrameSerialPortMgr::featureTests(CMenuCallbacks* menu) const {
    if (menu == nullptr)
        return false;
    // Each portInUseBy() takes the mutex for itself, so the page may mix states if ports change
    // while it is built. A line needs at most 28 characters with a 16-digit ID, well within the
    // buffer.
    std::string text = "\n";
    for (int p = 0; p < kNumPorts; ++p) {
        const CDeviceID holder = portInUseBy(p);
        char line[48];
        if (holder.isValid())
            std::snprintf(line, sizeof line, " Port %d: 0x%lx\n", p, holder.getID());
        else
            std::snprintf(line, sizeof line, " Port %d: free\n", p);
        text += line;
    }
    return menu->writeString(text.c_str());
}

// The validity test keeps an undefined ID from matching a free port. resolve() calls this with the
// mutex already held, which works because the mutex is re-entrant.
int CFrameSerialPortMgr::getAssignedPort(const CDeviceID& device) const {
    CSyncLock guard(mMutex);
    for (int p = 0; p < kNumPorts; ++p)
        if (mPorts[p].isValid() && mPorts[p] == device)
            return p;
    return kSerialPortNone;
}

// Example: a device on port 4 asks for port 6, held by another. The other is told and closed, port
// 6 is freed, port 4 is closed, then port 6 is opened. On success the table shows the device on 6
// and 4 free; if the open fails, both are free and the former holder is not put back.
bool CFrameSerialPortMgr::resolve(const CDeviceID& device, int port, CSerialPortParams* params) {
    CSyncLock guard(mMutex);
    const int current = getAssignedPort(device);
    unsigned kind = kKindNone;
    unsigned short instance = 0;
    decodeDevice(device, kind, instance);
    // Asking for the port already held succeeds without a message, so changed line settings are
    // not sent this way. Releasing a device that holds no port ends here too, since both values
    // are then kSerialPortNone.
    if (port == current)
        return true;
    if (kind == kKindDve) {
        // A DVE lives on an HDLC link or on none.
        if (port < kSerialPortNone || port > kSerialPortHdlc1)
            return false;
        return resolveHDLCPort(device, port, current);
    }
    auto isHdlc = [](int p) { return p == kSerialPortHdlc0 || p == kSerialPortHdlc1; };
    // Other kinds can neither take an HDLC link nor move away from one.
    if (isHdlc(current) || isHdlc(port))
        return false;
    if (port == kSerialPortNone) {
        if (current < kSerialPort2 || current > kSerialPort9)
            return false;
        shutDown(kind, instance, false);
        freePort(current);
        return true;
    }
    if (port < kSerialPort2 || port > kSerialPort9)
        return false;
    if (mPorts[port].isValid()) {
        unsigned holderKind = kKindNone;
        unsigned short holderInstance = 0;
        decodeDevice(mPorts[port], holderKind, holderInstance);
        // The table still names the holder while it is told, so a release it makes from inside the
        // notice finds its port. The freePort() after it covers a holder that made none.
        shutDown(holderKind, holderInstance, true);
        freePort(port);
    }
    // The holder's nested release may have moved nothing of ours, but read
    // again what this device holds now.
    const int held = getAssignedPort(device);
    if (held != kSerialPortNone)
        shutDown(kind, instance, false);
    if (!sendPortOpenCommandToPortController(kind, instance, port, params)) {
        // Its old port is closed: the table must not name it there.
        if (held != kSerialPortNone)
            freePort(held);
        return false;
    }
    mPorts[port] = device;
    if (held != kSerialPortNone)
        freePort(held);
    return true;
}

// Only the table changes here; the displaced holder gets a notice but no close. A DVE moving from
// link 0 to an occupied link 1 overwrites entry 1 and then frees entry 0.
bool CFrameSerialPortMgr::resolveHDLCPort(const CDeviceID& device, int port, int old) {
    if (port != kSerialPortNone && mPorts[port].isValid() && !(mPorts[port] == device))
        notifyConfigElementToSetPortAsUnsupported(mPorts[port]);
    if (port != kSerialPortNone)
        mPorts[port] = device;
    if (old != kSerialPortNone)
        freePort(old);
    return true;
}

bool CFrameSerialPortMgr::sendPortOpenCommandToPortController(unsigned kind,
                                                              unsigned short instance, int port,
                                                              CSerialPortParams* params) {
    const PortOwnerRow* row = portOwner(kind);
    if (row == nullptr)
        return false;
    CFrameMsg msg = customMsg(kActionOpen, row->owner(instance));
    // The line settings travel as a bare pointer, so they must stay valid at least throughout this
    // call; null is passed on as it is.
    msg.setVoidPtr(params);
    msg.setParamVal2(static_cast<short>(port));
    // The sender names kind and instance, which the target ID does not show for owners that ignore
    // the instance.
    msg.setSenderDID(externalDevice(kind, instance));
    return deliverFor(*row, instance, msg) == kIOCSuccess;
}

// The notice goes out before the close, and only when another device takes the port, not when the
// holder gives it up. Delivery results are ignored, so the caller frees the port whatever the
// owner answers.
void CFrameSerialPortMgr::shutDown(unsigned kind, unsigned short instance, bool taken) {
    const PortOwnerRow* row = portOwner(kind);
    if (row == nullptr)
        return;
    if (taken && row->taken != eTakenNotice::kNone) {
        const CDeviceID told = row->taken == eTakenNotice::kOwner ? row->owner(instance)
                                                                  : externalDevice(kind, instance);
        CFrameMsg notice = customMsg(kActionPortTaken, told);
        deliverFor(*row, instance, notice);
    }
    CFrameMsg msg = customMsg(kActionClose, row->owner(instance));
    msg.setSenderDID(externalDevice(kind, instance));
    deliverFor(*row, instance, msg);
}

// The message goes to the device's own ID through the system agent. Without an agent nobody is
// told, yet the link still changes hands.
void CFrameSerialPortMgr::notifyConfigElementToSetPortAsUnsupported(const CDeviceID& device) {
    CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
    if (agent == nullptr)
        return;
    CFrameMsg msg = customMsg(kActionPortTaken, device);
    agent->deliver(msg);
}

// Works for any port without the range checks of resolve(). For a DVE shutDown() finds no row, so
// just the table entry is cleared.
void CFrameSerialPortMgr::disAssociateDeviceFromPort(const CDeviceID& device) {
    CSyncLock guard(mMutex);
    const int port = getAssignedPort(device);
    if (port == kSerialPortNone)
        return;
    unsigned kind = kKindNone;
    unsigned short instance = 0;
    decodeDevice(device, kind, instance);
    shutDown(kind, instance, false);
    freePort(port);
}
