/*
 * Routes requests to one of three chains: suite 0, suite 1 or system. A request that enters by
 * control point is counted as in progress, mapped to its suite and surface through the agent's
 * frame services, and handed to that suite's head link; an unmapped one is refused. Mail skips the
 * mapping and uses the router's own suite. Most requests are bracketed in a log by a start and a
 * completion. The logs, refusal counters and in-progress counts are shared by all routers, while
 * each router has its own chain heads, which setCPLLinks() has to supply before anything can be
 * delivered.
 */
#include "core/CPLSuiteRouter.h"
#include "ids/SuiteID.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/FrameServicesIF.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "ids/PIDType.h"
#include "panellink/CPIFileData.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "panellink/IssueMgr.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

// Log slots 0 and 1 serve those suites and slot 2 serves suite 3, the order logIndex() relies on.
// They stay null until initDebugLogs() runs, and the users of a log here test for that.
CDebugLogCPL* CCPLSuiteRouter::mpDebugCplLog[kNumLogs] = {};
CDebugLogCPL* CCPLSuiteRouter::mpDebugSubsLog[kNumLogs] = {};
CDebugLogCPL* CCPLSuiteRouter::mpDebugMailLog[kNumLogs] = {};
CFileIORequestQueue* CCPLSuiteRouter::mpFileIORequestQueue[kNumFileIOQueues] = {};

namespace {
const char* const kReporter = "CplRtr";

std::atomic<unsigned long> gRefused{0};
// Repeat counting of refusals, so a panel that keeps sending does not flood
// the console.
std::atomic<int> gRefusedPrevCpid{-1000};
std::atomic<unsigned> gRefusedRepeat{0};

// Requests in progress per control point, and the wake-up of a removal
// that waits for them.
constexpr int kMaxCpids = 100;
std::atomic<int> gInProgress[kMaxCpids];
std::mutex gIdleLock;
std::condition_variable gIdle;

// Guards the index into gInProgress. Control points 0 to 99 are counted; for others, such as -1 or
// 100, the count reads 0 and a wait returns at once.
bool countable(short cpid) {
    return cpid >= 0 && cpid < kMaxCpids;
}

CtrlSurfaceIndex surface0() {
    return kSurfaceA;
}

// Brackets one routed request in a log, which may be null.
class CTransaction {
public:
    // Writes the start entry on construction. Nothing is written on destruction, so a path that
    // left without calling complete() would leave the transaction open in the log.
    CTransaction(CDebugLogCPL* log, eCplTransactionEvents start, const CDebugCplMsgData& data)
        : mpLog(log) {
        if (mpLog)
            mpLog->reportStartTransaction(kReporter, start, data);
    }
    void complete(eCplTransactionEvents event) {
        if (mpLog)
            mpLog->reportComplete(kReporter, event);
    }

private:
    CDebugLogCPL* mpLog;
};

using console::say;

// Builds one set and passes only if the link answers exactly 1. A negative cpid leaves the control
// point as the CPISetData constructor made it; 0 or more replaces it.
template <class T>
bool testSetPid(CSysCPLIF* link, unsigned short pid, unsigned long did, int setType, T value,
                short cpid) {
    if (link == nullptr)
        return false;
    CPISetData data(static_cast<PIDType>(pid), did, static_cast<eCpl2SetType>(setType), true);
    data.setVal(value);
    if (cpid >= 0)
        data.setControlPointID(cpid);
    return link->setParamValue(data) == 1;
}
}  // namespace

// Counts one request of a control point while it is inside a chain. It is
// counted before the map is asked: a removal that marks the control point
// unused and then finds no request counted knows none can still be on its
// way in.
class CCPLSuiteRouter::CRequestUse {
public:
    explicit CRequestUse(short cpid) : mCpid(cpid) {
        if (countable(mCpid))
            gInProgress[mCpid].fetch_add(1);
    }
    ~CRequestUse() {
        // fetch_sub() returns the count before the decrement, so 1 means this was the last
        // request, and only then is a waiter woken.
        if (countable(mCpid) && gInProgress[mCpid].fetch_sub(1) == 1) {
            // The lock closes a gap: a waiter that has just read a count of 1 but is not asleep
            // yet would miss a notification sent without it.
            std::lock_guard<std::mutex> lk(gIdleLock);
            gIdle.notify_all();
        }
    }
    CRequestUse(const CRequestUse&) = delete;
    CRequestUse& operator=(const CRequestUse&) = delete;

private:
    short mCpid;
};

int CCPLSuiteRouter::getRequestsInProgress(short cpid) {
    return countable(cpid) ? gInProgress[cpid].load() : 0;
}

// Returns true once no counted request of cpid is in progress. A negative ms waits without limit,
// 0 tests without waiting, and a positive value gives up after that many milliseconds. The caller
// has to stop the control point from being mapped first, or the count can rise again right after.
// A call from inside a request of the same control point would wait for itself.
bool CCPLSuiteRouter::waitForControlPointIdle(short cpid, long ms) {
    if (!countable(cpid))
        return true;
    std::unique_lock<std::mutex> lk(gIdleLock);
    auto idle = [cpid] { return gInProgress[cpid].load() == 0; };
    if (ms < 0) {
        gIdle.wait(lk, idle);
        return true;
    }
    if (gIdle.wait_for(lk, std::chrono::milliseconds(ms), idle))
        return true;
    reportLine(kReportError,
               "ERROR: CCPLSuiteRouter::waitForControlPointIdle() control point %d still has "
               "%d request(s) in progress after %ld ms\n",
               static_cast<int>(cpid), gInProgress[cpid].load(), ms);
    return false;
}

// Starts with no chains and no issue manager. Until they are set, getSysCPLIF() yields null and
// routed requests get their failure answer, while the subscription calls do nothing.
CCPLSuiteRouter::CCPLSuiteRouter(CAgent* agent, SuiteIDType suite)
    : mpAgent(agent),
      mpIssueMgr(nullptr),
      mSuite(suite),
      mpSuite0Head(nullptr),
      mpSuite1Head(nullptr),
      mpSystemHead(nullptr) {}

// The logs and queues are shared by both routers and live to the end.
CCPLSuiteRouter::~CCPLSuiteRouter() {}

// Creates the shared logs once: the null tests let a second router call this without replacing
// logs already in use. Nothing locks the arrays, so calls must not overlap each other or running
// requests.
void CCPLSuiteRouter::initDebugLogs() {
    static const int kLogSuites[kNumLogs] = {0, 1, 3};
    for (int i = 0; i < kNumLogs; ++i) {
        if (mpDebugCplLog[i] == nullptr) {
            mpDebugCplLog[i] = new CDebugLogCPL(kLogEntries, "CCPLSuiteRouter CPL Log");
            mpDebugCplLog[i]->setSuiteID(static_cast<SuiteIDType>(kLogSuites[i]));
        }
        if (mpDebugSubsLog[i] == nullptr) {
            mpDebugSubsLog[i] = new CDebugLogCPL(kLogEntries, "CCPLSuiteRouter Subs Log");
            mpDebugSubsLog[i]->setSuiteID(static_cast<SuiteIDType>(kLogSuites[i]));
        }
        if (mpDebugMailLog[i] == nullptr) {
            mpDebugMailLog[i] = new CDebugLogCPL(kLogEntries, "CCPLSuiteRouter Mail Log");
            mpDebugMailLog[i]->setSuiteID(static_cast<SuiteIDType>(kLogSuites[i]));
        }
    }
}

// Only stores the heads. The router does not delete them, so they must outlive its use of them,
// and as plain pointers without a lock they have to be set before requests arrive on other
// threads.
void CCPLSuiteRouter::setCPLLinks(CCplMailboxIF* suite0, CCplMailboxIF* suite1,
                                  CCplMailboxIF* system) {
    mpSuite0Head = suite0;
    mpSuite1Head = suite1;
    mpSystemHead = system;
}

// Goes through broadcastMail(), so it reaches only heads that setCPLLinks() has already stored.
// The second parameter value carries this router's suite.
void CCPLSuiteRouter::initNotifyIOCReady() {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeIOCReadySet);
    msg.setParamVal1(false);
    msg.setParamVal2(static_cast<short>(mSuite));
    broadcastMail(msg, nullptr);
}

// Look-ups

CCplMailboxIF* CCPLSuiteRouter::getSysCPLIF(SuiteIDType suite) const {
    switch (static_cast<int>(suite)) {
        case 0:
            return mpSuite0Head;
        case 1:
            return mpSuite1Head;
        case 3:
            return mpSystemHead;
        default:
            return nullptr;
    }
}

// Folds a suite into a valid log slot: 0 and 1 map to themselves, 3 to 2. Other values also land
// in slot 2, so no suite indexes past the arrays.
int CCPLSuiteRouter::logIndex(SuiteIDType suite) {
    const int s = static_cast<int>(suite);
    return s == 0 || s == 1 ? s : 2;
}

CDebugLogCPL* CCPLSuiteRouter::getDebugCplLog(SuiteIDType suite) {
    return mpDebugCplLog[logIndex(suite)];
}

CDebugLogCPL* CCPLSuiteRouter::getDebugSubsLog(SuiteIDType suite) {
    return mpDebugSubsLog[logIndex(suite)];
}

CDebugLogCPL* CCPLSuiteRouter::getDebugMailLog(SuiteIDType suite) {
    return mpDebugMailLog[logIndex(suite)];
}

CFileIORequestQueue* CCPLSuiteRouter::getFileIORequestQueue(SuiteIDType suite) {
    switch (static_cast<int>(suite)) {
        case 0:
        case 3:
            return mpFileIORequestQueue[0];
        case 1:
            return mpFileIORequestQueue[1];
        default:
            return nullptr;
    }
}

const char* CCPLSuiteRouter::getStr(eContainers container) {
    switch (container) {
        case kSuite1Container:
            return "Suite1 Container";
        case kSuite2Container:
            return "Suite2 Container";
        case kSystemContainer:
            return "System Container";
        default:
            return "?";
    }
}

unsigned long CCPLSuiteRouter::getRefusedCount() {
    return gRefused.load();
}

// Mapping

bool CCPLSuiteRouter::mapControlPoint(short cpid, SuiteIDType& suite,
                                      CtrlSurfaceIndex& surface) const {
    suite = static_cast<SuiteIDType>(CFrameServicesIF::kSuiteUnmapped);
    surface = surface0();
    CFrameServicesIF* services = mpAgent ? mpAgent->getFrameServices() : nullptr;
    // Suite and surface in one look, so a login in between cannot mix them.
    return services != nullptr && services->getSuiteAndSurface(cpid, suite, surface);
}

// Maps a control point, or counts and reports the refusal. The total goes up every time, but the
// console gets a line only for the first refusal in a run of the same control point and for each
// multiple of kRefusalReportInterval.
bool CCPLSuiteRouter::mapOrRefuse(short cpid, const char* what, SuiteIDType& suite,
                                  CtrlSurfaceIndex& surface) const {
    if (mapControlPoint(cpid, suite, surface))
        return true;
    gRefused.fetch_add(1);
    unsigned count = 1;
    // exchange() stores cpid and returns the previous one. Take two refusals of control point 7 in
    // a row: the first finds another number, sets the repeat count to 1 and is printed as 1; the
    // second reads 1, adds one and has count 2.
    if (gRefusedPrevCpid.exchange(cpid) == cpid)
        count = gRefusedRepeat.fetch_add(1) + 1;
    else
        gRefusedRepeat = 1;
    if (count == 1 || count % kRefusalReportInterval == 0) {
        reportLine(kReportError,
                   "%u. ERROR: CCPLSuiteRouter::%s() control point %d is not mapped to a suite; "
                   "request refused\n",
                   count, what, static_cast<int>(cpid));
    }
    return false;
}

// Adds a failed transaction to the log for a refused request. The request has no suite to go by,
// so the entry goes to the log of this router's own suite.
template <class R>
bool CCPLSuiteRouter::mapRequestOrRefuse(R& request, const char* what, SuiteIDType& suite,
                                         CtrlSurfaceIndex& surface) const {
    if (mapOrRefuse(request.getControlPointID(), what, suite, surface))
        return true;
    CTransaction t(getDebugCplLog(mSuite), kCplRxd, CDebugCplMsgData(request));
    t.complete(kCplProcessingFail);
    return false;
}

// Common path for requests whose success value is 1. route runs only with a mapped suite and
// surface; a refusal returns 0, which callers read as not taken.
template <class R, class Route>
int CCPLSuiteRouter::routeRequest(R& request, const char* what, Route route) {
    // Declared first, so the count is raised before the mapping and drops only after route has
    // returned.
    CRequestUse use(request.getControlPointID());
    SuiteIDType suite;
    CtrlSurfaceIndex surface;
    if (!mapRequestOrRefuse(request, what, suite, surface))
        return 0;
    return route(suite, surface);
}

// Runs deliver on the suite's head inside a transaction. A suite without a head keeps result 0 and
// is logged as failed. Only 1 counts as success, so requests that use 0 for success, such as
// lists, cannot go through here. The start entry is written before delivery, so the request's
// suite and surface have to be stamped by then.
template <class R, class Deliver>
int CCPLSuiteRouter::deliverLogged(R& request, SuiteIDType suite, Deliver deliver) {
    CDebugLogCPL* log = getDebugCplLog(suite);
    CTransaction t(log, kCplRxd, CDebugCplMsgData(request));
    int result = 0;
    if (CCplMailboxIF* head = getSysCPLIF(suite))
        result = deliver(*head, log);
    t.complete(result == 1 ? kCplProcessingComplete : kCplProcessingFail);
    return result;
}

// Sets

int CCPLSuiteRouter::setParamValue(CPISetData& data) {
    return setParamValue(data, false, surface0(), nullptr);
}

// The surface and log arguments are ignored: both follow from the mapping. Suite and surface are
// written into data before it is logged and delivered.
int CCPLSuiteRouter::setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex,
                                   CDebugLogCPL*) {
    return routeRequest(data, "setParamValue", [&](SuiteIDType suite, CtrlSurfaceIndex surface) {
        data.setSuiteID(suite);
        data.setSurfaceIdx(surface);
        return setParamValue(data, internal, suite, surface);
    });
}

// Entry for callers that already know the suite. Called directly, it neither maps nor counts the
// request, so waitForControlPointIdle() does not see it.
int CCPLSuiteRouter::setParamValue(CPISetData& data, bool internal, SuiteIDType suite,
                                   CtrlSurfaceIndex surface) {
    const int result = deliverLogged(data, suite, [&](CCplMailboxIF& head, CDebugLogCPL* log) {
        return head.setParamValue(data, internal, surface, log);
    });
    return static_cast<short>(result);
}

// Gets follow the same count and map steps but open no transaction here, and they fail with -1
// because 0 is their success value.
int CCPLSuiteRouter::getParamValue(CPISetData& data) {
    CRequestUse use(data.getControlPointID());
    SuiteIDType suite;
    CtrlSurfaceIndex surface;
    if (!mapOrRefuse(data.getControlPointID(), "getParamValue", suite, surface))
        return -1;
    data.setSuiteID(suite);
    data.setSurfaceIdx(surface);
    CCplMailboxIF* head = getSysCPLIF(suite);
    return head ? head->getParamValue(data, surface) : -1;
}

int CCPLSuiteRouter::getParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface) {
    CCplMailboxIF* head = getSysCPLIF(suite);
    return head ? head->getParamValue(data, surface) : -1;
}

// Subscription look-ups

CParam* CCPLSuiteRouter::getAppParamObject(unsigned short pid, unsigned long did, short cpid) {
    return getAppParamObject(pid, did, cpid, surface0(), nullptr);
}

CParam* CCPLSuiteRouter::getAppParamObject(unsigned short pid, unsigned long did, short cpid,
                                           CtrlSurfaceIndex, CDebugLogCPL*) {
    // The count covers the look-up only. It drops on return, so the caller's later use of the
    // returned object is not visible to waitForControlPointIdle().
    CRequestUse use(cpid);
    SuiteIDType suite;
    CtrlSurfaceIndex surface;
    const bool mapped = mapOrRefuse(cpid, "getAppParamObject", suite, surface);
    // A refused look-up is logged as well, under this router's own suite, and completes as failed
    // because param stays null.
    CDebugLogCPL* log = getDebugSubsLog(mapped ? suite : mSuite);
    CTransaction t(log, kCplIssueSubscription, CDebugCplMsgData(pid, did, cpid));
    CParam* param = nullptr;
    if (mapped) {
        if (CCplMailboxIF* head = getSysCPLIF(suite))
            param = head->getAppParamObject(pid, did, cpid, surface, log);
    }
    t.complete(param ? kIssueProcessingComplete : kIssueProcessingFail);
    return param;
}

CParamListBase* CCPLSuiteRouter::getList(eListIDType lid, unsigned short listNumber,
                                         CCPLDeviceID did, short cpid) {
    CRequestUse use(cpid);
    SuiteIDType suite;
    CtrlSurfaceIndex surface;
    const bool mapped = mapOrRefuse(cpid, "getList", suite, surface);
    CDebugLogCPL* log = getDebugSubsLog(mapped ? suite : mSuite);
    CTransaction t(log, kCplIssueSubscription,
                   CDebugCplMsgData(lid, listNumber, did.getID(), cpid));
    CParamListBase* list = nullptr;
    if (mapped) {
        if (CCplMailboxIF* head = getSysCPLIF(suite))
            list = head->getList(lid, listNumber, did, cpid, surface, log);
    }
    t.complete(list ? kIssueProcessingComplete : kIssueProcessingFail);
    return list;
}

// Lists

int CCPLSuiteRouter::setList(CpiSetList& list) {
    return setList(list, false, surface0(), nullptr);
}

// Does not go through routeRequest() and deliverLogged(), since lists succeed with 0: a refusal or
// an absent head has to give -1, and the completion compares with 0.
int CCPLSuiteRouter::setList(CpiSetList& list, bool internal, CtrlSurfaceIndex, CDebugLogCPL*) {
    CRequestUse use(list.getControlPointID());
    SuiteIDType suite;
    CtrlSurfaceIndex surface;
    const bool mapped = mapOrRefuse(list.getControlPointID(), "setList", suite, surface);
    if (mapped) {
        list.setSuiteID(suite);
        list.setSurfaceIdx(surface);
    }
    CDebugLogCPL* log = getDebugCplLog(mapped ? suite : mSuite);
    CTransaction t(log, kCplRxd, CDebugCplMsgData(list));
    int result = -1;
    if (mapped) {
        if (CCplMailboxIF* head = getSysCPLIF(suite))
            result = head->setList(list, internal, surface, log);
    }
    t.complete(result == 0 ? kCplProcessingComplete : kCplProcessingFail);
    return result;
}

// Events

CAppObj* CCPLSuiteRouter::getAppEventObject(unsigned long did, short cpid) {
    return getAppEventObject(did, cpid, false, surface0());
}

CAppObj* CCPLSuiteRouter::getAppEventObject(unsigned long did, short cpid, bool internal,
                                            CtrlSurfaceIndex) {
    CRequestUse use(cpid);
    SuiteIDType suite;
    CtrlSurfaceIndex surface;
    if (!mapOrRefuse(cpid, "getAppEventObject", suite, surface))
        return nullptr;
    CCplMailboxIF* head = getSysCPLIF(suite);
    return head ? head->getAppEventObject(did, cpid, internal, surface) : nullptr;
}

int CCPLSuiteRouter::sendEvent(CpiEventData& event) {
    return sendEvent(event, false, surface0(), nullptr);
}

int CCPLSuiteRouter::sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex,
                               CDebugLogCPL*) {
    return routeRequest(event, "sendEvent", [&](SuiteIDType suite, CtrlSurfaceIndex surface) {
        return sendEvent(event, internal, suite, surface);
    });
}

// Stamps the event itself, so callers that pass a suite directly send the same event contents as
// those routed by control point. Such direct calls are not counted.
int CCPLSuiteRouter::sendEvent(CpiEventData& event, bool internal, SuiteIDType suite,
                               CtrlSurfaceIndex surface) {
    event.setSuiteID(suite);
    event.setSurfaceIdx(surface);
    return deliverLogged(event, suite, [&](CCplMailboxIF& head, CDebugLogCPL* log) {
        return head.sendEvent(event, internal, surface, log);
    });
}

// Subscriptions

void CCPLSuiteRouter::immediateIssue(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    // Without an issue manager the request is dropped silently; the other subscription calls below
    // do the same, and refreshClient() then returns 0.
    if (mpIssueMgr)
        mpIssueMgr->immediateIssue(conn, msg);
}

int CCPLSuiteRouter::refreshClient(CBlockableCommsConn* conn) {
    return mpIssueMgr ? mpIssueMgr->refreshClient(conn) : 0;
}

void CCPLSuiteRouter::enterSubscription(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    if (mpIssueMgr)
        mpIssueMgr->enterSubscription(conn, msg);
}

void CCPLSuiteRouter::cancelSubscription(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    if (mpIssueMgr)
        mpIssueMgr->cancelSubscription(conn, msg);
}

void CCPLSuiteRouter::cancelServiceRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    if (mpIssueMgr)
        mpIssueMgr->cancelServiceRequest(conn, msg);
}

void CCPLSuiteRouter::clearSubscriptions(CBlockableCommsConn* conn) {
    if (mpIssueMgr)
        mpIssueMgr->clearSubscriptions(conn);
}

// Mail

int CCPLSuiteRouter::deliverMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL*) {
    // Mail is not mapped by control point: the router's own suite picks both log and head, the
    // caller's log is ignored and its surface is passed through. The delivery is not counted as a
    // request in progress.
    CDebugLogCPL* log = getDebugMailLog(mSuite);
    CTransaction t(log, kRxMail, CDebugCplMsgData(msg));
    int result = kIOCFail;
    if (CCplMailboxIF* head = getSysCPLIF(mSuite))
        result = head->deliverMail(msg, surface, log);
    t.complete(result == kIOCSuccess ? kMailComplete : kMailCompleteFail);
    return result;
}

void CCPLSuiteRouter::broadcastMail(CFrameMsg& msg, CDebugLogCPL*) {
    CDebugLogCPL* log = getDebugMailLog(mSuite);
    CTransaction t(log, kRxBroadcastMail, CDebugCplMsgData(msg));
    // Only the suite 0 router passes a broadcast on to the system, so one
    // sent through both routers reaches the system container once.
    if (static_cast<int>(mSuite) == 0) {
        if (mpSuite0Head)
            mpSuite0Head->broadcastMail(msg, log);
        if (mpSystemHead)
            mpSystemHead->broadcastMail(msg, log);
    } else if (static_cast<int>(mSuite) == 1) {
        if (mpSuite1Head)
            mpSuite1Head->broadcastMail(msg, log);
    }
    // The chains return nothing for a broadcast, so it is logged as complete even when no head was
    // set or the router's suite is neither 0 nor 1.
    t.complete(kMailComplete);
}

// Sends a ping message straight to the agent. The return value is true on every path, a null agent
// included, so it does not tell whether the ping arrived.
bool CCPLSuiteRouter::pingDeliverMail(CAgent* agent, const CDeviceID& target, SuiteIDType suite) {
    if (agent == nullptr)
        return true;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpPingTest);
    msg.setTargetDID(target);
    msg.setParamVal1(static_cast<short>(suite));
    agent->deliver(msg);
    return true;
}

// Diagnostics

void CCPLSuiteRouter::dumpMaxTimes(eContainers container) {
    if (container == kAllContainers) {
        dumpMaxTimes(kSuite1Container);
        dumpMaxTimes(kSuite2Container);
        dumpMaxTimes(kSystemContainer);
        return;
    }
    // The container value doubles as the log slot, so its numbering has to match the order set up
    // in initDebugLogs(). Values outside the arrays are ignored.
    const int i = static_cast<int>(container);
    if (i < 0 || i >= kNumLogs)
        return;
    const char* name = getStr(container);
    std::printf(" Max CPL Times %s\n", name);
    if (mpDebugCplLog[i])
        mpDebugCplLog[i]->dumpMaxTimes();
    std::printf("\n Max Subscriptions Times %s\n", name);
    if (mpDebugSubsLog[i])
        mpDebugSubsLog[i]->dumpMaxTimes();
    std::printf("\n Max SIOC Times %s\n", name);
    if (mpDebugMailLog[i])
        mpDebugMailLog[i]->dumpMaxTimes();
}

void CCPLSuiteRouter::testSetPID(SuiteIDType suite) {
    if (mpAgent == nullptr)
        return;
    const CDeviceID did(static_cast<eSystemConfig>(0), kSuite1);
    CPISetData data(kPIDEmemEnable, did.getID(), kCpl2Absolute, true);
    data.setVal(true);
    const int result = mpAgent->setParamValue(data, suite, surface0());
    if (result != 1)
        reportLine(kReportError, "FAIL: Internal setParamValue for  enable pid:%d result %d\n",
                   static_cast<int>(kPIDEmemEnable), result);
}

// Reads a flag, writes its opposite and reads it back: a value of 1 is set to 0, and the PASS line
// prints what was read back. The parameter is not restored; a second successful run flips it
// again.
void CCPLSuiteRouter::testToggleParamInternalRoute(SuiteIDType suite) {
    if (mpAgent == nullptr)
        return;
    const CDeviceID did(static_cast<eEMemLevel>(1), static_cast<eEMemLevels>(0));
    CPISetData get(kPIDEmemEnableGroup, did.getID(), kCpl2Absolute, true);
    const int got = mpAgent->getParamValue(get, suite, surface0());
    const bool value = get.getVal(true);
    reportLine(got == 0 ? kReportInformation : kReportError,
               "%s: Internal getParamValue for EMemLevelME1 enable pid:%d value %d\n",
               got == 0 ? "PASS" : "FAIL", static_cast<int>(kPIDEmemEnableGroup), value ? 1 : 0);
    CPISetData set(kPIDEmemEnableGroup, did.getID(), kCpl2Absolute, true);
    set.setVal(!value);
    const int result = mpAgent->setParamValue(set, suite, surface0());
    CPISetData back(kPIDEmemEnableGroup, did.getID(), kCpl2Absolute, true);
    mpAgent->getParamValue(back, suite, surface0());
    if (result == 1)
        std::printf("PASS: Internal setParamValue %d\n", back.getVal(true) ? 1 : 0);
    else
        reportLine(kReportError, "FAIL: Internal setParamValue %d\n", result);
}

bool CCPLSuiteRouter::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return true;
    for (;;) {
        char heading[64];
        std::snprintf(heading, sizeof heading, "\nCPL Suite Router  suite:%d\n",
                      static_cast<int>(mSuite) + 1);
        say(menu, heading);
        say(menu, " [1] CPL Debug Log        \n");
        say(menu, " [2] Mail Debug Log       \n");
        say(menu, " [3] Subs Debug Log       \n");
        say(menu, " [x] Exit (x)\n");
        // Choices 10 to 14 are accepted but not listed in the printed menu, and 12 to 14 write
        // real parameters through the agent. The loop ends only on 120, the character code of x.
        switch (console::choice(menu, "Select Feature")) {
            case 1:
                if (CDebugLogCPL* log = getDebugCplLog(mSuite))
                    log->featureTests(menu);
                break;
            case 2:
                if (CDebugLogCPL* log = getDebugMailLog(mSuite))
                    log->featureTests(menu);
                break;
            case 3:
                if (CDebugLogCPL* log = getDebugSubsLog(mSuite))
                    log->featureTests(menu);
                break;
            case 10:
                std::printf("Unit Test runUnitTests() not complied in!\n");
                break;
            case 11:
                reportLine(kReportInformation, "Unit Test forceCPLFailures() not complied in!\n");
                break;
            case 12:
                testToggleParamInternalRoute(kSuite1);
                break;
            case 13:
                testToggleParamInternalRoute(kSuite2);
                break;
            case 14:
                testSetPID(kSuite1);
                break;
            case 120:
                return true;
            default:
                break;
        }
    }
}

// The signed 16-bit variant sends as control point 10, so through a router that control point has
// to be mapped for the test to pass.
bool testSetPidInt16(CSysCPLIF* link, unsigned short pid, unsigned long did, int setType,
                     short value) {
    return testSetPid(link, pid, did, setType, value, 10);
}

// A cpid of -1 keeps the control point that CPISetData was built with, as in the string and float
// variants.
bool testSetPidUInt16(CSysCPLIF* link, unsigned short pid, unsigned long did, int setType,
                      unsigned short value) {
    return testSetPid(link, pid, did, setType, value, -1);
}

bool testSetPidStr(CSysCPLIF* link, unsigned short pid, unsigned long did, int setType,
                   const char* value) {
    return testSetPid(link, pid, did, setType, value, -1);
}

bool testSetPidFloat(CSysCPLIF* link, unsigned short pid, unsigned long did, int setType,
                     float value) {
    return testSetPid(link, pid, did, setType, value, -1);
}

bool testGetAppParamObject(CSysCPLIF* link, unsigned short pid, unsigned long did, short cpid) {
    return link != nullptr && link->getAppParamObject(pid, did, cpid) != nullptr;
}
