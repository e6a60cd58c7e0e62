// The frame's serial port manager: which device holds which of the ten
// ports (0 and 1 the DVE HDLC links, 2 to 9 the serial lines). A request
// takes the port from its holder and has the software that drives the
// requesting device's kind open it with the device's line settings.
#pragma once

#include "ids/DeviceID.h"
#include "panellink/SerialPortParamIF.h"
#include "runtime/SynchronizationObject.h"

class CSerialPortParams;
class CMenuCallbacks;
class ObjMap;

class CFrameSerialPortMgr {
public:
    static constexpr int kNumPorts = 10;
    // Custom actions to port owners and device configurations.
    enum eAction : short { kActionOpen = 0, kActionClose = 1, kActionPortTaken = 2 };

    CFrameSerialPortMgr(CDeviceID did, ObjMap* map);
    CFrameSerialPortMgr(const CFrameSerialPortMgr&) = delete;
    CFrameSerialPortMgr& operator=(const CFrameSerialPortMgr&) = delete;

    bool portRequest(CDeviceID device, eSerialPort port, CSerialPortParams* params);
    bool releasePortRequest(CDeviceID device);
    bool releasePortFromRemovedDevice(CDeviceID device);

    // The holder of port 0 to 9; the undefined ID for a free port or any
    // other number.
    CDeviceID portInUseBy(int port) const;
    // The first port the device holds; -1 for none.
    int getAssignedPort(const CDeviceID& device) const;
    // The debug menu's page: who holds each port.
    bool featureTests(CMenuCallbacks* menu) const;

private:
    bool resolve(const CDeviceID& device, int port, CSerialPortParams* params);
    bool resolveHDLCPort(const CDeviceID& device, int port, int old);
    bool sendPortOpenCommandToPortController(unsigned kind, unsigned short instance, int port,
                                             CSerialPortParams* params);
    void shutDown(unsigned kind, unsigned short instance, bool taken);
    void notifyConfigElementToSetPortAsUnsupported(const CDeviceID& device);
    void disAssociateDeviceFromPort(const CDeviceID& device);
    void freePort(int port) { mPorts[port] = CDeviceID(); }

    CDeviceID mDevice;
    ObjMap* mpMap;
    // Re-entrant: a device that loses its port releases it from inside the
    // request that takes it.
    mutable CSyncMutex mMutex;
    CDeviceID mPorts[kNumPorts];
};
