#include "suites/FrFeatureSysState.h"

#include <cstdio>

#include "core/Agent.h"

CFrFeatureSysState::CFrFeatureSysState(CDeviceID did, CSysResourceMgr* mgr)
    : CFeatureBase(did),
      CResourceContainer(CAgent::getInstance(), static_cast<SuiteIDType>(3), false, nullptr),
      mpResourceMgr(mgr) {
    mClassName = "CFrFeatureSysState";
    setContainerName("CFrFeatureSysState");
    char name[32];
    std::snprintf(name, sizeof name, "SysStateMutex%x", static_cast<unsigned>(did.getID()));
    createMutex(name);
    mObjMap.registerMailBoxAppRef(did.getID(), this);
}

CFrFeatureSysState::~CFrFeatureSysState() {}

eIOCReturnType CFrFeatureSysState::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeRegisterSelf)
        return registerSelf(msg);
    return processCommonMsgs(msg);
}

int CFrFeatureSysState::setParamValue(CPISetData& data, bool, CtrlSurfaceIndex, CDebugLogCPL*) {
    return setParamInMap(data);
}

int CFrFeatureSysState::setList(CpiSetList& list, bool, CtrlSurfaceIndex, CDebugLogCPL*) {
    return setListInMap(list);
}

CAppObj* CFrFeatureSysState::getAppEventObject(unsigned long did, short, bool, CtrlSurfaceIndex) {
    return mObjMap.getAppEventObject(did);
}

int CFrFeatureSysState::sendEvent(CpiEventData& event, bool, CtrlSurfaceIndex, CDebugLogCPL*) {
    return sendEventThruMap(event) == kIOCEventSuccess ? 1 : 0;
}

int CFrFeatureSysState::deliverMail(CFrameMsg& msg, CtrlSurfaceIndex, CDebugLogCPL*) {
    return deliverToObjMap(msg);
}

void CFrFeatureSysState::broadcastMail(CFrameMsg& msg, CDebugLogCPL*) {
    broadcastToObjMap(msg);
}

int CFrFeatureSysState::processMail(CFrameMsg&) {
    return kIOCSuccess;
}
