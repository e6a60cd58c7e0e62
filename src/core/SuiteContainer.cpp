/*
 * Answers a suite's requests from its own object map first and hands what it cannot answer to the
 * next link. A miss shows in the result: a status other than success, a null pointer, or for an
 * event anything but 1. The next link's answer goes back unchanged, and without a next link the
 * caller gets the miss itself. A broadcast differs, as it runs through this map and then always
 * moves on.
 */
#include "core/SuiteContainer.h"

#include "core/ChainStatus.h"
#include "core/FrameMsg.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "panellink/CpiMessage.h"

CSuiteContainer::CSuiteContainer(SuiteIDType suite, CAgent* agent, CSysCPLIF* router,
                                 CSuiteComm* comm, bool printRegistry, CCplMailboxIF* next)
    : CResourceContainer(agent, suite, printRegistry, next), mpRouter(router), mpSuiteComm(comm) {
    // Names count from 1, so suite 0 becomes "CSuiteContainer1"; the mutex name is built from it,
    // so the name is set first.
    setContainerName("CSuiteContainer" + std::to_string(static_cast<int>(suite) + 1));
    createMutex(getContainerName() + "Mutex");
}

CSuiteContainer::~CSuiteContainer() {}

int CSuiteContainer::setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex surface,
                                   CDebugLogCPL* log) {
    int answer = setParamInMap(data);
    // The log gets this map's own answer before the request moves on, so a set that a later link
    // accepts is still entered here with the local result.
    if (log)
        log->reportEvent(getContainerName().c_str(), kCpl2Set, setLogStatus(answer, data), mSuite);
    if (answer != kIOCSuccess && mpNextLink)
        return mpNextLink->setParamValue(data, internal, surface, log);
    return answer;
}

int CSuiteContainer::getParamValue(CPISetData& data) {
    int answer = CResourceContainer::getParamValue(data);
    if (answer != 0 && mpNextLink)
        return mpNextLink->getParamValue(data);
    return answer;
}

CParam* CSuiteContainer::getAppParamObject(unsigned short pid, unsigned long did, short cpid,
                                           CtrlSurfaceIndex surface, CDebugLogCPL* log) {
    CParam* param = mObjMap.getAppParamObject(pid, did, cpid);
    if (param == nullptr && mpNextLink)
        return mpNextLink->getAppParamObject(pid, did, cpid, surface, log);
    return param;
}

CParamListBase* CSuiteContainer::getList(eListIDType lid, unsigned short listNumber,
                                         CCPLDeviceID did, short cpid, CtrlSurfaceIndex surface,
                                         CDebugLogCPL* log) {
    CParamListBase* list = CResourceContainer::getList(lid, listNumber, did, cpid);
    if (list == nullptr && mpNextLink)
        return mpNextLink->getList(lid, listNumber, did, cpid, surface, log);
    return list;
}

int CSuiteContainer::setList(CpiSetList& list, bool internal, CtrlSurfaceIndex surface,
                             CDebugLogCPL* log) {
    int answer = setListInMap(list);
    if (answer != 0 && mpNextLink)
        return mpNextLink->setList(list, internal, surface, log);
    return answer;
}

CAppObj* CSuiteContainer::getAppEventObject(unsigned long did, short cpid, bool internal,
                                            CtrlSurfaceIndex surface) {
    // The map is searched by device id alone; the other arguments matter only to the next link.
    CAppObj* obj = mObjMap.getAppEventObject(did);
    if (obj == nullptr && mpNextLink)
        return mpNextLink->getAppEventObject(did, cpid, internal, surface);
    return obj;
}

int CSuiteContainer::sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex surface,
                               CDebugLogCPL* log) {
    // The map's status is turned into 1 for taken and 0 for not taken, the scale on which the next
    // link answers too.
    int answer = sendEventThruMap(event) == kIOCEventSuccess ? 1 : 0;
    if (answer != 1 && mpNextLink)
        return mpNextLink->sendEvent(event, internal, surface, log);
    return answer;
}

int CSuiteContainer::deliverMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) {
    int answer = deliverToObjMap(msg);
    if (answer != kIOCSuccess && mpNextLink)
        return mpNextLink->deliverMail(msg, surface, log);
    return answer;
}

void CSuiteContainer::broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) {
    broadcastToObjMap(msg);
    if (mpNextLink)
        mpNextLink->broadcastMail(msg, log);
}

int CSuiteContainer::processMail(CFrameMsg&) {
    return kIOCSuccess;
}
