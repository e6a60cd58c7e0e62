// CCPLSuiteRouter: the head of one suite's CPL routing chain. Every panel
// request and every frame message addressed to a suite enters here; the
// router maps the request's control point to its suite and control
// surface, picks that suite's chain head (or the system's), brackets the
// call with a transaction record in its debug log and hands it on. It holds
// no parameters of its own.
//
// The debug logs and file request queues are shared by both routers.
// A request whose control point operates no suite is refused, never run
// on some default surface.
#pragma once

#include "core/CplMailboxIF.h"
#include "ids/IdTypes.h"

class CAgent;
class CIssueMgr;
class CDeviceID;
class CFileIORequestQueue;
class CMenuCallbacks;

class CCPLSuiteRouter : public CCplMailboxIF {
public:
    enum eContainers : int {
        kSuite1Container = 0,
        kSuite2Container = 1,
        kSystemContainer = 2,
        kAllContainers = 3,
    };
    static constexpr int kNumLogs = 3;
    static constexpr int kLogEntries = 60;
    static constexpr int kNumFileIOQueues = 2;
    // Refusal lines for one control point: the first and every this many.
    static constexpr unsigned kRefusalReportInterval = 300;

    CCPLSuiteRouter(CAgent* agent, SuiteIDType suite);
    ~CCPLSuiteRouter() override;

    CCPLSuiteRouter(const CCPLSuiteRouter&) = delete;
    CCPLSuiteRouter& operator=(const CCPLSuiteRouter&) = delete;

    // Set-up, once, by the resource manager.
    static void initDebugLogs();
    static void initFileIORequestQueues();
    void setCPLLinks(CCplMailboxIF* suite0, CCplMailboxIF* suite1, CCplMailboxIF* system);
    void setIssueMgr(CIssueMgr* mgr) { mpIssueMgr = mgr; }
    void initNotifyIOCReady();

    // Suite 0, 1 or 3 (system); null for any other.
    CCplMailboxIF* getSysCPLIF(SuiteIDType suite) const;
    // 0 and 1 their own; anything else the system's.
    static CDebugLogCPL* getDebugCplLog(SuiteIDType suite);
    static CDebugLogCPL* getDebugSubsLog(SuiteIDType suite);
    static CDebugLogCPL* getDebugMailLog(SuiteIDType suite);
    // 0 and 3 queue 0, 1 queue 1, else null.
    static CFileIORequestQueue* getFileIORequestQueue(SuiteIDType suite);
    CAgent* getSysAgentPtr() const { return mpAgent; }
    SuiteIDType getSuiteID() const { return mSuite; }
    CIssueMgr* getIssueMgr() const { return mpIssueMgr; }
    static const char* getStr(eContainers container);

    // Suite and surface of a control point; false when it operates no
    // suite (free, out of range, or an access map of no suite).
    bool mapControlPoint(short cpid, SuiteIDType& suite, CtrlSurfaceIndex& surface) const;

    using CSysCPLIF::getParamValue;
    int setParamValue(CPISetData& data) override;
    int setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex surface,
                      CDebugLogCPL* log) override;
    int setParamValue(CPISetData& data, bool internal, SuiteIDType suite,
                      CtrlSurfaceIndex surface) override;
    int getParamValue(CPISetData& data) override;
    int getParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface) override;
    CParam* getAppParamObject(unsigned short pid, unsigned long did, short cpid) override;
    CParam* getAppParamObject(unsigned short pid, unsigned long did, short cpid,
                              CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
    CParamListBase* getList(eListIDType lid, unsigned short listNumber, CCPLDeviceID did,
                            short cpid) override;
    using CSysCPLIF::getList;
    int setList(CpiSetList& list) override;
    int setList(CpiSetList& list, bool internal, CtrlSurfaceIndex surface,
                CDebugLogCPL* log) override;
    CAppObj* getAppEventObject(unsigned long did, short cpid) override;
    CAppObj* getAppEventObject(unsigned long did, short cpid, bool internal,
                               CtrlSurfaceIndex surface) override;
    int sendEvent(CpiEventData& event) override;
    int sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex surface,
                  CDebugLogCPL* log) override;
    int sendEvent(CpiEventData& event, bool internal, SuiteIDType suite,
                  CtrlSurfaceIndex surface) override;
    int ProcessCPLSaveThreaded(CPIFileData& data) override;
    int ProcessCPLLoadThreaded(CPIFileData& data) override;

    void immediateIssue(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) override;
    int refreshClient(CBlockableCommsConn* conn) override;
    void enterSubscription(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) override;
    void cancelSubscription(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) override;
    void cancelServiceRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) override;
    void clearSubscriptions(CBlockableCommsConn* conn) override;

    // Mail goes to the router's own suite.
    int deliverMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
    void broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) override;
    int processMail(CFrameMsg&) override { return 1; }
    static bool pingDeliverMail(CAgent* agent, const CDeviceID& target, SuiteIDType suite);
    int processFileIOQueueRequest(CFrameMsg& msg);

    void dumpMaxTimes(eContainers container);
    bool featureTests(CMenuCallbacks* menu);

    // Requests refused because their control point operates no suite.
    static unsigned long getRefusedCount();

    // Requests of a control point that are inside a chain now, over both
    // routers. Removing a panel takes its control point out of the map
    // first and then waits here before deactivating its per-control-point
    // objects, so no request still uses them. False when they did not end
    // within ms (-1 waits for ever).
    static int getRequestsInProgress(short cpid);
    static bool waitForControlPointIdle(short cpid, long ms);

private:
    class CRequestUse;
    // Checks a panel's save or load request and queues it with its
    // companions; false when its suite has no queue.
    bool queueFileRequest(CPIFileData& data, bool save);
    // Maps and, when the control point operates no suite, reports the
    // refusal; what is the operation named in the line.
    bool mapOrRefuse(short cpid, const char* what, SuiteIDType& suite,
                     CtrlSurfaceIndex& surface) const;
    // mapOrRefuse for a set or an event, whose refusal is also a failed
    // transaction in the suite's log.
    template <class R>
    bool mapRequestOrRefuse(R& request, const char* what, SuiteIDType& suite,
                            CtrlSurfaceIndex& surface) const;
    // A set or an event from a panel: mapped to its suite (or refused,
    // 0), then handed to route with the suite and the surface.
    template <class R, class Route>
    int routeRequest(R& request, const char* what, Route route);
    // One set or event to the suite's chain head, a transaction in the
    // suite's log that completes on 1.
    template <class R, class Deliver>
    int deliverLogged(R& request, SuiteIDType suite, Deliver deliver);
    static int logIndex(SuiteIDType suite);
    void testSetPID(SuiteIDType suite);
    void testToggleParamInternalRoute(SuiteIDType suite);

    CAgent* mpAgent;        // not owned
    CIssueMgr* mpIssueMgr;  // not owned
    SuiteIDType mSuite;
    CCplMailboxIF* mpSuite0Head;  // not owned
    CCplMailboxIF* mpSuite1Head;  // not owned
    CCplMailboxIF* mpSystemHead;  // not owned

    static CDebugLogCPL* mpDebugCplLog[kNumLogs];
    static CDebugLogCPL* mpDebugSubsLog[kNumLogs];
    static CDebugLogCPL* mpDebugMailLog[kNumLogs];
    static CFileIORequestQueue* mpFileIORequestQueue[kNumFileIOQueues];
};

// Console helpers: one set request through a link; true when it was applied.
bool testSetPidInt16(CSysCPLIF* link, unsigned short pid, unsigned long did, int setType,
                     short value);
bool testSetPidUInt16(CSysCPLIF* link, unsigned short pid, unsigned long did, int setType,
                      unsigned short value);
bool testSetPidStr(CSysCPLIF* link, unsigned short pid, unsigned long did, int setType,
                   const char* value);
bool testSetPidFloat(CSysCPLIF* link, unsigned short pid, unsigned long did, int setType,
                     float value);
bool testGetAppParamObject(CSysCPLIF* link, unsigned short pid, unsigned long did, short cpid);
