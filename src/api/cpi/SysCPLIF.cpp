/*
 * Lets the short forms of setList, getAppEventObject and sendEvent call their longer overloads
 * with false, surface A and, where one is taken, a null log, so a link overriding the long form
 * serves both.
 */
#include "api/cpi/SysCPLIF.h"
#include "ids/SuiteID.h"

#include "ids/DeviceID.h"

CParamListBase* CSysCPLIF::getList(eListIDType, unsigned short, CCPLDeviceID, short) {
    return nullptr;
}

CParamListBase* CSysCPLIF::getList(eListIDType, unsigned short, CCPLDeviceID, short,
                                   CtrlSurfaceIndex, CDebugLogCPL*) {
    return nullptr;
}

int CSysCPLIF::setList(CpiSetList& list) {
    return setList(list, false, kSurfaceA, nullptr);
}

CAppObj* CSysCPLIF::getAppEventObject(unsigned long did, short cpid) {
    return getAppEventObject(did, cpid, false, kSurfaceA);
}

int CSysCPLIF::sendEvent(CpiEventData& event) {
    return sendEvent(event, false, kSurfaceA, nullptr);
}
