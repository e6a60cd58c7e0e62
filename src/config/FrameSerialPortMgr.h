// The frame's serial port manager: hands serial ports to the devices that
// ask for them. No ports are handed out yet.
#pragma once

#include "ids/DeviceID.h"
#include "panellink/Enums_fwd.h"

class CSerialPortParams;
class ObjMap;

class CFrameSerialPortMgr {
public:
    CFrameSerialPortMgr(CDeviceID did, ObjMap* map);
    bool portRequest(CDeviceID requester, eSerialPort port, CSerialPortParams* params);
    bool releasePortRequest(CDeviceID requester);
    bool releasePortFromRemovedDevice(CDeviceID requester);

private:
    CDeviceID mDevice;
    ObjMap* mpMap;
};
