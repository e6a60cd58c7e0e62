/*
 * Translates chain requests into calls on one target object and turns a missing target into the
 * miss value of each request, so that the chain can go on. The target and the name are kept as
 * plain pointers and not deleted here, so both must outlive the link. Requests that carry no
 * surface reach the target as kSurfaceA.
 */
#include "core/SysCPLLink.h"
#include "ids/SuiteID.h"

#include "core/ChainStatus.h"
#include "core/FrameMsg.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "panellink/CpiMessage.h"

namespace {}  // namespace

CSysCPLLink::CSysCPLLink(const char* name, CAgent* agent, CCplMailboxIF* target, bool printRegistry,
                         CCplMailboxIF* next)
    : CCPLChainLink(agent, kSystemSuite, printRegistry, next), mpTarget(target), mpName(name) {
    setContainerName("CSysCPLLink");
    createMutex("CSysCPLLinkMutex");
}

CSysCPLLink::~CSysCPLLink() {}

int CSysCPLLink::ownSet(CPISetData& data, bool internal) {
    // The cast gives both branches the type int, as the status is an enumerator.
    return mpTarget ? mpTarget->setParamValue(data, internal, kSurfaceA, nullptr)
                    : static_cast<int>(kIOCParamPIDNotInFeature);
}

int CSysCPLLink::ownGet(CPISetData& data) {
    // Any nonzero answer counts as a miss for a get, so -1 stands for no target.
    return mpTarget ? mpTarget->getParamValue(data) : -1;
}

CParam* CSysCPLLink::ownParam(unsigned short pid, unsigned long did, short cpid) {
    return mpTarget ? mpTarget->getAppParamObject(pid, did, cpid) : nullptr;
}

CParamListBase* CSysCPLLink::ownList(eListIDType lid, unsigned short listNumber, CCPLDeviceID did,
                                     short cpid) {
    return mpTarget ? mpTarget->getList(lid, listNumber, did, cpid) : nullptr;
}

int CSysCPLLink::ownSetList(CpiSetList& list, bool internal) {
    return mpTarget ? mpTarget->setList(list, internal, kSurfaceA, nullptr) : -1;
}

CAppObj* CSysCPLLink::ownEventObject(unsigned long did, short cpid, bool internal) {
    return mpTarget ? mpTarget->getAppEventObject(did, cpid, internal, kSurfaceA) : nullptr;
}

int CSysCPLLink::ownEvent(CpiEventData& event, bool internal, int& logStatus) {
    const int answer = mpTarget ? mpTarget->sendEvent(event, internal, kSurfaceA, nullptr) : 0;
    // The target answers 1 for a taken event, while the log status uses 0 for success; a missing
    // target therefore yields answer 0 and status -1.
    logStatus = answer == 1 ? 0 : -1;
    return answer;
}

int CSysCPLLink::ownMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) {
    // Mail keeps its real surface and log, unlike the requests above.
    return mpTarget ? mpTarget->deliverMail(msg, surface, log)
                    : static_cast<int>(kIOCTargetNotResolved);
}

void CSysCPLLink::ownBroadcast(CFrameMsg& msg) {
    if (mpTarget)
        mpTarget->broadcastMail(msg, nullptr);
}

void CSysCPLLink::reportLookup(CDebugLogCPL& log, bool list, bool found) {
    if (list)
        log.reportEvent(
            mpName, found ? kIssueSysStateListSubsLookupSucceed : kIssueSysStateListSubsLookupFail);
    else
        log.reportEvent(
            mpName, found ? kIssueSysStatePidSubsLookupSucceed : kIssueSysStatePidSubsLookupFail);
}
