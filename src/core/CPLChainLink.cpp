/*
 * Walks one request along a linked chain by recursion, trying the present link before the one
 * behind mpNextLink. A walking method calls its matching own* hook, logs the outcome where it is
 * given a log, and then returns the answer or hands the same arguments on. The walk ends at the
 * first link that takes the request, or with the last link's answer when mpNextLink is null.
 * Broadcasts differ: they have no answer, and passesBroadcast() decides whether they go further.
 * The hooks at the end give the default answers and are what a derived link overrides.
 */
#include "core/CPLChainLink.h"

#include "core/ChainStatus.h"
#include "core/FrameMsg.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiMessage.h"

int CCPLChainLink::setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex surface,
                                 CDebugLogCPL* log) {
    int answer = ownSet(data, internal);
    // Logged before the request moves on, so entries are made in chain order. setLogStatus() runs
    // after ownSet() and therefore sees data as this link left it.
    if (log)
        log->reportEvent(logName(), kCpl2Set, setLogStatus(answer, data), mSuite);
    if (answer != kIOCSuccess && mpNextLink)
        return mpNextLink->setParamValue(data, internal, surface, log);
    return answer;
}

int CCPLChainLink::getParamValue(CPISetData& data) {
    int answer = ownGet(data);
    // 0 is the success value here, so any other answer moves on to the next link. The method has
    // no log parameter, so this walk writes no entries.
    if (answer != 0 && mpNextLink)
        return mpNextLink->getParamValue(data);
    return answer;
}

CParam* CCPLChainLink::getAppParamObject(unsigned short pid, unsigned long did, short cpid,
                                         CtrlSurfaceIndex surface, CDebugLogCPL* log) {
    CParam* param = ownParam(pid, did, cpid);
    if (log)
        reportLookup(*log, false, param != nullptr);
    if (param == nullptr && mpNextLink)
        return mpNextLink->getAppParamObject(pid, did, cpid, surface, log);
    return param;
}

CParamListBase* CCPLChainLink::getList(eListIDType lid, unsigned short listNumber, CCPLDeviceID did,
                                       short cpid, CtrlSurfaceIndex surface, CDebugLogCPL* log) {
    CParamListBase* list = ownList(lid, listNumber, did, cpid);
    if (log)
        reportLookup(*log, true, list != nullptr);
    if (list == nullptr && mpNextLink)
        return mpNextLink->getList(lid, listNumber, did, cpid, surface, log);
    return list;
}

int CCPLChainLink::setList(CpiSetList& list, bool internal, CtrlSurfaceIndex surface,
                           CDebugLogCPL* log) {
    int answer = ownSetList(list, internal);
    if (log)
        log->reportEvent(logName(), kCpl2SetList, answer, mSuite);
    if (answer != 0 && mpNextLink)
        return mpNextLink->setList(list, internal, surface, log);
    return answer;
}

CAppObj* CCPLChainLink::getAppEventObject(unsigned long did, short cpid, bool internal,
                                          CtrlSurfaceIndex surface) {
    CAppObj* obj = ownEventObject(did, cpid, internal);
    if (obj == nullptr && mpNextLink)
        return mpNextLink->getAppEventObject(did, cpid, internal, surface);
    return obj;
}

int CCPLChainLink::sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex surface,
                             CDebugLogCPL* log) {
    // Starts as a miss, so an ownEvent() override that leaves logStatus alone is logged as -1.
    int logStatus = -1;
    int answer = ownEvent(event, internal, logStatus);
    if (log)
        log->reportEvent(logName(), kCpl2Event, logStatus, mSuite);
    // Events count 1 as handled, unlike gets and lists, where 0 ends the walk. A hook that
    // returned 0 for success would let a second link handle the same event.
    if (answer != 1 && mpNextLink)
        return mpNextLink->sendEvent(event, internal, surface, log);
    return answer;
}

int CCPLChainLink::deliverMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) {
    int answer = ownMail(msg, surface, log);
    if (log)
        log->reportMailEvent(logName(), answer == kIOCSuccess ? 0 : -1, mSuite);
    if (answer != kIOCSuccess && mpNextLink)
        return mpNextLink->deliverMail(msg, surface, log);
    return answer;
}

void CCPLChainLink::broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) {
    ownBroadcast(msg);
    if (log)
        log->reportMailEvent(logName(), 0, mSuite);
    if (passesBroadcast() && mpNextLink)
        mpNextLink->broadcastMail(msg, log);
}

int CCPLChainLink::processMail(CFrameMsg&) {
    return kIOCSuccess;
}

int CCPLChainLink::ownSet(CPISetData& data, bool) {
    return setParamInMap(data);
}

int CCPLChainLink::ownGet(CPISetData& data) {
    // The qualified name is needed: a plain getParamValue(data) would dispatch to the override
    // above, which calls ownGet() again without end.
    return CResourceContainer::getParamValue(data);
}

CParam* CCPLChainLink::ownParam(unsigned short pid, unsigned long did, short cpid) {
    return mObjMap.getAppParamObject(pid, did, cpid);
}

CParamListBase* CCPLChainLink::ownList(eListIDType lid, unsigned short listNumber, CCPLDeviceID did,
                                       short cpid) {
    return CResourceContainer::getList(lid, listNumber, did, cpid);
}

int CCPLChainLink::ownSetList(CpiSetList& list, bool) {
    return setListInMap(list);
}

CAppObj* CCPLChainLink::ownEventObject(unsigned long did, short, bool) {
    return mObjMap.getAppEventObject(did);
}

int CCPLChainLink::ownEvent(CpiEventData& event, bool, int& logStatus) {
    // Turns the map's result into two codes with opposite sense: a handled event returns 1 and
    // logs 0, an unhandled one returns 0 and logs -1.
    const int answer = sendEventThruMap(event) == kIOCEventSuccess ? 1 : 0;
    logStatus = answer == 1 ? 0 : -1;
    return answer;
}

int CCPLChainLink::ownMail(CFrameMsg& msg, CtrlSurfaceIndex, CDebugLogCPL*) {
    return deliverToObjMap(msg);
}

void CCPLChainLink::ownBroadcast(CFrameMsg& msg) {
    broadcastToObjMap(msg);
}
