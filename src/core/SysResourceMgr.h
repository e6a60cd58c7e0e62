// The system resource manager: root owner of the running switcher. Its
// constructor builds the agents, the system side of the CPL chain (system
// container, "SysState" link, terminator) and the suites' chain heads, and
// starts the critical non-volatile loads; runPelagor is the start-up
// sequence once the system configuration has loaded. It also keeps the frame
// status the monitors hand it.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "api/cpi/AppObj.h"
#include "core/CPIDParamRegistry.h"
#include "core/FrameStatus.h"
#include "core/IOCMailBox.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/mainframe/api/SysManage/DebugStartupEventHistory.h"
#include "panellink/CPLConnRemovalIF.h"
#include "runtime/SynchronizationObject.h"

enum SuiteIDType : int;
enum CtrlSurfaceIndex : int;
class CSignalingEvent;
class CMenuCallbacks;
class ErrorLogServer;
class CAgent;
class CSuiteAgent;
class CFrFeatureSysState;
class CCPLChainTerminator;
class CSysCPLLink;
class CSysContainer;
class CSuiteContainer;
class CCplMailboxIF;
class CFileOpsManager;
class CPISetData;
class CpiSetList;
class CpiEventData;
class CParam;
class CDeviceID;

// It is also the control-point manager of the per-control-point parameters.
class CSysResourceMgr : public CAppObj,
                        public CIOCMailBox,
                        public CCPIDParamRegistry,
                        public CPLConnRemovalIF {
public:
    static constexpr int kNumSuites = 2;
    static constexpr long kConnectionWaitMs = 15000;

    CSysResourceMgr(ErrorLogServer* server, CSignalingEvent& iocReady, bool printRegistry);
    ~CSysResourceMgr() override;

    // The start-up sequence after the system configuration has loaded.
    void runPelagor();
    // Releases the "Connection Semaphore" (once; it counts to 1).
    void startConnectionMonitors();
    void initNotifyIOCReadyAndSetSuiteAssignments();
    void queueRemainingNVFileJobs();
    // 1 for a transition outside 1 to 5, else the file operations' answer.
    int setStartUpState(int transition);
    bool isBootLoadDone() const;
    bool isDoneDrainingNV() const;
    bool isNVLoadOfEMemsDone() const;
    bool getSwitcherFullyOperational() const;
    bool isIOCReady() const { return mIOCReady; }
    bool isPrintRegistry() const { return mPrintRegistry; }
    void recordStartUpDebugEvent(eStartupEventIds event, int instance);
    CDebugStartupEventHistory* getStartupEventHistory() const { return mpStartupHistory; }

    // Mail addressed to the resource manager (custom action 125: the system
    // configuration has loaded).
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // Routing into the chains: suites 0 and 1 enter at their suite
    // container, every other suite at the system container.
    int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex surface);
    int deliverToSysConfig(CFrameMsg& msg);
    int setParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface);
    int getParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface);
    int setList(CpiSetList& list, SuiteIDType suite, CtrlSurfaceIndex surface);
    int sendEvent(CpiEventData& event, SuiteIDType suite, CtrlSurfaceIndex surface);
    void registerParamRef(CDeviceID& did, CParam* param, CAppObj* owner, SuiteIDType suite,
                          CtrlSurfaceIndex surface);
    void registerAppObjRef(CDeviceID& did, CParam* param, CAppObj* owner, SuiteIDType suite,
                           CtrlSurfaceIndex surface);
    CCplMailboxIF* getChainHead(SuiteIDType suite) const;

    // Control points of panel connections: a new control point ID (or -1
    // when none is free) with the panel's suite in the out argument; the
    // per-control-point parameters are activated for it.
    short connectionRequest(unsigned long ip, SuiteIDType& suite, const char* name);
    // Frees the control point and deactivates its per-control-point values.
    bool removeConnection(short cpid) override;
    void logOut(short cpid);

    CSysContainer* getSysContainer() const { return mpSysContainer; }
    CSuiteContainer* getSuiteContainer(SuiteIDType suite) const;
    CSuiteAgent* getSuiteAgent(SuiteIDType suite) const;
    CCPLChainTerminator* getChainTerminator() const { return mpTerminator; }
    CSysCPLLink* getSysStateLink() const { return mpSysStateLink; }
    CFrFeatureSysState* getSysStateFeature() const { return mpSysState; }
    CFileOpsManager* getFileOpsMgr() const;

    void setStatusMessage(SuiteIDType suite, std::string& text);
    void updateFrameEnvStatus(FrameEnvStatus_tag status);
    void updateFrameAlarmStatus(FrameAlarmStatus_tag status);
    void updateVidSyncStatus(VidSyncStatus_tag status);
    void updateFrameBoardStatus(FrameBoardStatus_tag* table);
    void updateDiagnosticHorizontalOffset(float microseconds);
    void updateDiagnosticVerticalOffset(short lines);
    void updateDiagnosticTimingAnalyzer(const char* text);
    void showCplMsgTiming(int) {}

    // What the system state has been handed, for whoever shows it.
    struct SystemState {
        FrameEnvStatus_tag env{};
        FrameAlarmStatus_tag alarm{};
        VidSyncStatus_tag vidSync{};
        FrameBoardStatus_tag boards[25]{};
        unsigned boardUpdates = 0;
        float hOffset = 0.0f;
        short vOffset = 0;
        std::string timingAnalyzer;
        std::string statusMessage;
        unsigned statusMessages = 0;
    };
    SystemState getSystemState() const;

    static CSysResourceMgr* mpSysRscMgr;

private:
    ErrorLogServer* mpErrorLogServer;
    bool mPrintRegistry;
    CAgent* mpSysAgent;
    CSyncMutex mSuiteAssignMutex;
    std::atomic<bool> mIOCReady;
    CFrFeatureSysState* mpSysState;
    CSuiteAgent* mpSuiteAgent[kNumSuites];
    CSuiteContainer* mpSuiteContainer[kNumSuites];
    CSysContainer* mpSysContainer;
    CSysCPLLink* mpSysStateLink;
    CCPLChainTerminator* mpTerminator;
    CSignalingEvent* mpIOCReadyEvent;
    CSyncSemaphore mConnectionSemaphore;
    CDebugStartupEventHistory* mpStartupHistory;
    mutable std::mutex mStateLock;
    SystemState mState;
    // Until the control-point-to-surface map exists: which remote control
    // points (10 to 99) are in use.
    std::mutex mCpidLock;
    bool mCpidInUse[100]{};
};
