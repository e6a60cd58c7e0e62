#include "core/SysCPLLink.h"
#include "ids/SuiteID.h"

#include "core/ChainStatus.h"
#include "core/FrameMsg.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "panellink/CpiMessage.h"

namespace {
const CtrlSurfaceIndex kSurface0 = static_cast<CtrlSurfaceIndex>(0);
}  // namespace

CSysCPLLink::CSysCPLLink(const char* name, CAgent* agent, CCplMailboxIF* target, bool printRegistry,
                         CCplMailboxIF* next)
    : CResourceContainer(agent, kSystemSuite, printRegistry, next), mpTarget(target), mpName(name) {
    setContainerName("CSysCPLLink");
    createMutex("CSysCPLLinkMutex");
}

CSysCPLLink::~CSysCPLLink() {}

int CSysCPLLink::setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex surface,
                               CDebugLogCPL* log) {
    int answer = mpTarget ? mpTarget->setParamValue(data, internal, kSurface0, nullptr)
                          : static_cast<int>(kIOCParamPIDNotInFeature);
    if (log)
        log->reportEvent(mpName, kCpl2Set, setLogStatus(answer, data), kSystemSuite);
    if (answer != kIOCSuccess && mpNextLink)
        return mpNextLink->setParamValue(data, internal, surface, log);
    return answer;
}

int CSysCPLLink::getParamValue(CPISetData& data) {
    int answer = mpTarget ? mpTarget->getParamValue(data) : -1;
    if (answer != 0 && mpNextLink)
        return mpNextLink->getParamValue(data);
    return answer;
}

CParam* CSysCPLLink::getAppParamObject(unsigned short pid, unsigned long did, short cpid,
                                       CtrlSurfaceIndex surface, CDebugLogCPL* log) {
    CParam* param = mpTarget ? mpTarget->getAppParamObject(pid, did, cpid) : nullptr;
    if (log)
        log->reportEvent(
            mpName, param ? kIssueSysStatePidSubsLookupSucceed : kIssueSysStatePidSubsLookupFail);
    if (param == nullptr && mpNextLink)
        return mpNextLink->getAppParamObject(pid, did, cpid, surface, log);
    return param;
}

CParamListBase* CSysCPLLink::getList(eListIDType lid, unsigned short listNumber, CCPLDeviceID did,
                                     short cpid, CtrlSurfaceIndex surface, CDebugLogCPL* log) {
    CParamListBase* list = mpTarget ? mpTarget->getList(lid, listNumber, did, cpid) : nullptr;
    if (log)
        log->reportEvent(
            mpName, list ? kIssueSysStateListSubsLookupSucceed : kIssueSysStateListSubsLookupFail);
    if (list == nullptr && mpNextLink)
        return mpNextLink->getList(lid, listNumber, did, cpid, surface, log);
    return list;
}

int CSysCPLLink::setList(CpiSetList& list, bool internal, CtrlSurfaceIndex surface,
                         CDebugLogCPL* log) {
    int answer = mpTarget ? mpTarget->setList(list, internal, kSurface0, nullptr) : -1;
    if (log)
        log->reportEvent(mpName, kCpl2SetList, answer, kSystemSuite);
    if (answer != 0 && mpNextLink)
        return mpNextLink->setList(list, internal, surface, log);
    return answer;
}

CAppObj* CSysCPLLink::getAppEventObject(unsigned long did, short cpid, bool internal,
                                        CtrlSurfaceIndex surface) {
    CAppObj* obj = mpTarget ? mpTarget->getAppEventObject(did, cpid, internal, kSurface0) : nullptr;
    if (obj == nullptr && mpNextLink)
        return mpNextLink->getAppEventObject(did, cpid, internal, surface);
    return obj;
}

int CSysCPLLink::sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex surface,
                           CDebugLogCPL* log) {
    int answer = mpTarget ? mpTarget->sendEvent(event, internal, kSurface0, nullptr) : 0;
    if (log)
        log->reportEvent(mpName, kCpl2Event, answer == 1 ? 0 : -1, kSystemSuite);
    if (answer != 1 && mpNextLink)
        return mpNextLink->sendEvent(event, internal, surface, log);
    return answer;
}

int CSysCPLLink::deliverMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) {
    int answer = mpTarget ? mpTarget->deliverMail(msg, surface, log)
                          : static_cast<int>(kIOCTargetNotResolved);
    if (log)
        log->reportMailEvent(mpName, answer == kIOCSuccess ? 0 : -1, kSystemSuite);
    if (answer != kIOCSuccess && mpNextLink)
        return mpNextLink->deliverMail(msg, surface, log);
    return answer;
}

void CSysCPLLink::broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) {
    if (mpTarget)
        mpTarget->broadcastMail(msg, nullptr);
    if (log)
        log->reportMailEvent(mpName, 0, kSystemSuite);
    if (mpNextLink)
        mpNextLink->broadcastMail(msg, log);
}

int CSysCPLLink::processMail(CFrameMsg&) {
    return kIOCSuccess;
}
