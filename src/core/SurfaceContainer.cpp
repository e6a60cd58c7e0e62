#include "core/SurfaceContainer.h"

#include "core/ChainStatus.h"
#include "core/FrameMsg.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiMessage.h"
#include "runtime/menutree.h"

namespace {
// Subscription look-up events of the transaction log, per suite.
constexpr int kPidLookupFail[2] = {30, 32};
constexpr int kPidLookupSucceed[2] = {31, 33};
constexpr int kListLookupFail[2] = {38, 40};
constexpr int kListLookupSucceed[2] = {39, 41};

std::string surfaceText(int suite, int surface) {
    if (suite != 0 && suite != 1)
        return "??";
    std::string text = std::to_string(suite + 1);
    if (surface == 0 || surface == 1)
        return "Suite" + text + (surface == 0 ? "A" : "B");
    return text + "?";
}
}  // namespace

CSurfaceContainer::CSurfaceContainer(SuiteIDType suite, CtrlSurfaceIndex surface, CAgent* agent,
                                     bool printRegistry, CCplMailboxIF* next)
    : CResourceContainer(agent, suite, printRegistry, next),
      mSurface(surface),
      mSurfaceStr(surfaceText(static_cast<int>(suite), static_cast<int>(surface))),
      mpPanelProfile(nullptr) {
    std::string name = "CSurfaceContainer" + std::to_string(static_cast<int>(suite) + 1);
    name += static_cast<int>(surface) == 0 ? "A" : "B";
    setContainerName(name);
    createMutex(name + "Mutex");
}

CSurfaceContainer::~CSurfaceContainer() {}

int CSurfaceContainer::setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex surface,
                                     CDebugLogCPL* log) {
    int answer = setParamInMap(data);
    if (log)
        log->reportEvent(getSurfaceStr(), kCpl2Set, setLogStatus(answer, data), mSuite);
    if (answer != kIOCSuccess && mpNextLink)
        return mpNextLink->setParamValue(data, internal, surface, log);
    return answer;
}

int CSurfaceContainer::getParamValue(CPISetData& data) {
    int answer = CResourceContainer::getParamValue(data);
    if (answer != 0 && mpNextLink)
        return mpNextLink->getParamValue(data);
    return answer;
}

int CSurfaceContainer::getParamValue(CPISetData& data, CtrlSurfaceIndex) {
    return getParamValue(data);
}

CParam* CSurfaceContainer::getAppParamObject(unsigned short pid, unsigned long did, short cpid,
                                             CtrlSurfaceIndex surface, CDebugLogCPL* log) {
    CParam* param = mObjMap.getAppParamObject(pid, did, cpid);
    int suite = static_cast<int>(mSuite);
    if (log && (suite == 0 || suite == 1))
        log->reportEvent(getSurfaceStr(),
                         static_cast<eCplTransactionEvents>(param ? kPidLookupSucceed[suite]
                                                                  : kPidLookupFail[suite]));
    if (param == nullptr && mpNextLink)
        return mpNextLink->getAppParamObject(pid, did, cpid, surface, log);
    return param;
}

CParamListBase* CSurfaceContainer::getList(eListIDType lid, unsigned short listNumber,
                                           CCPLDeviceID did, short cpid, CtrlSurfaceIndex surface,
                                           CDebugLogCPL* log) {
    CParamListBase* list = CResourceContainer::getList(lid, listNumber, did, cpid);
    int suite = static_cast<int>(mSuite);
    if (log && (suite == 0 || suite == 1))
        log->reportEvent(getSurfaceStr(),
                         static_cast<eCplTransactionEvents>(list ? kListLookupSucceed[suite]
                                                                 : kListLookupFail[suite]));
    if (list == nullptr && mpNextLink)
        return mpNextLink->getList(lid, listNumber, did, cpid, surface, log);
    return list;
}

int CSurfaceContainer::setList(CpiSetList& list, bool internal, CtrlSurfaceIndex surface,
                               CDebugLogCPL* log) {
    int answer = setListInMap(list);
    if (log)
        log->reportEvent(getSurfaceStr(), kCpl2SetList, answer, mSuite);
    if (answer != 0 && mpNextLink)
        return mpNextLink->setList(list, internal, surface, log);
    return answer;
}

CAppObj* CSurfaceContainer::getAppEventObject(unsigned long did, short cpid, bool internal,
                                              CtrlSurfaceIndex surface) {
    CAppObj* obj = mObjMap.getAppEventObject(did);
    if (obj == nullptr && mpNextLink)
        return mpNextLink->getAppEventObject(did, cpid, internal, surface);
    return obj;
}

int CSurfaceContainer::sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex surface,
                                 CDebugLogCPL* log) {
    int answer = mObjMap.sendEnjoyEvent(event);
    if (log)
        log->reportEvent(getSurfaceStr(), kCpl2Event, answer, mSuite);
    if (answer != 0 && mpNextLink)
        return mpNextLink->sendEvent(event, internal, surface, log);
    return answer == 0 ? 1 : 0;
}

int CSurfaceContainer::deliverMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) {
    int answer = deliverToObjMap(msg);
    if (log)
        log->reportMailEvent(getSurfaceStr(), answer == kIOCSuccess ? 0 : -1, mSuite);
    if (answer != kIOCSuccess && mpNextLink)
        return mpNextLink->deliverMail(msg, surface, log);
    return answer;
}

void CSurfaceContainer::broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) {
    broadcastToObjMap(msg);
    if (log)
        log->reportMailEvent(getSurfaceStr(), 0, mSuite);
    if (static_cast<int>(mSurface) == 1 && mpNextLink)
        mpNextLink->broadcastMail(msg, log);
}

int CSurfaceContainer::processMail(CFrameMsg&) {
    return kIOCSuccess;
}

void CSurfaceContainer::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return;
    for (;;) {
        menu->writeString(" [1] Panel Profile         ");
        menu->writeString(" [x] Exit (x)\n");
        char prompt[] = "Select";
        char reply[8] = {0};
        if (!menu->getString(prompt, reply, sizeof reply - 1))
            return;
        if (reply[0] == 'x' || reply[0] == 'X')
            return;
        // Panel profiles are not built yet, so [1] has nothing to open.
    }
}
