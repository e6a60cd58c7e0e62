#include "api/cpi/SysCPLIF.h"

#include "ids/DeviceID.h"

CParamListBase* CSysCPLIF::getList(eListIDType, unsigned short, CCPLDeviceID, short) {
    return nullptr;
}

CParamListBase* CSysCPLIF::getList(eListIDType, unsigned short, CCPLDeviceID, short,
                                   CtrlSurfaceIndex, CDebugLogCPL*) {
    return nullptr;
}

int CSysCPLIF::setList(CpiSetList& list) {
    return setList(list, false, static_cast<CtrlSurfaceIndex>(0), nullptr);
}

CAppObj* CSysCPLIF::getAppEventObject(unsigned long did, short cpid) {
    return getAppEventObject(did, cpid, false, static_cast<CtrlSurfaceIndex>(0));
}

int CSysCPLIF::sendEvent(CpiEventData& event) {
    return sendEvent(event, false, static_cast<CtrlSurfaceIndex>(0), nullptr);
}
