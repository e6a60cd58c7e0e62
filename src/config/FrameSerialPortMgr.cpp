#include "config/FrameSerialPortMgr.h"

CFrameSerialPortMgr::CFrameSerialPortMgr(CDeviceID did, ObjMap* map) : mDevice(did), mpMap(map) {}

bool CFrameSerialPortMgr::portRequest(CDeviceID, eSerialPort, CSerialPortParams*) {
    return false;
}

bool CFrameSerialPortMgr::releasePortRequest(CDeviceID) {
    return false;
}

bool CFrameSerialPortMgr::releasePortFromRemovedDevice(CDeviceID) {
    return false;
}
