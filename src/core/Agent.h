// The agents: the facade through which features reach the running frame
// (CFrameServicesIF, which the resource manager implements), the suites and
// each other. CAgent is the system agent (a singleton, suite
// 3); each suite has a CSuiteAgent that assumes its own suite wherever an
// operation names none. Almost everything forwards one to one.
#pragma once

#include <mutex>
#include <string>

#include "ids/AccessMapID.h"
#include "core/Enums_fwd.h"
#include "ids/DeviceID.h"

enum eMessagePriority : int { kMessagePriority0 = 0, kMessagePriority1 = 1, kMessagePriority2 = 2 };

class CFrameServicesIF;
class CSysContainer;
class CSystemConfig;
class CSuiteContainer;
class CFrameMsg;
class CPISetData;
class CpiSetList;
class CpiEventData;
class CParam;
class CAppObj;
class CCPIDMgrIF;
class CSuiteProfile;
class CFrFeatureMasterEMem;
class CMenuCallbacks;

class CAgent {
public:
    static constexpr long kUnspecifiedEventInstance = -1;

    // False (and nothing changes) when a system agent with the frame's
    // services exists already.
    static bool createInstance(CFrameServicesIF* services);
    // The system agent. Callers that run before the main application exists
    // (the frame's monitors) get one without a resource manager, which the
    // resource manager adopts when it starts.
    static CAgent* getInstance();

    CAgent(CFrameServicesIF* services);
    virtual ~CAgent();
    CAgent(const CAgent&) = delete;
    CAgent& operator=(const CAgent&) = delete;

    CFrameServicesIF* getFrameServices() const { return mpResourceMgr; }
    static void setSysContainer(CSysContainer* container) { mpSysContainer = container; }
    static CSysContainer* getSysContainer() { return mpSysContainer; }

    // Internal messages; the chain's answer (1 delivered, 0 or 2 not found).
    virtual int deliver(CFrameMsg& msg) const;
    virtual int deliver(CFrameMsg& msg);
    virtual int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex surface) const;
    virtual int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex surface);
    virtual CFrFeatureMasterEMem* hcGetMasterEMem(SuiteIDType suite) const;
    // The system agent's is suite 0's; a suite agent's its own suite's.
    virtual CFrFeatureMasterEMem* getMasterEMem() const;
    // The suite a control point operates (resource manager).
    virtual SuiteIDType getSuiteID(short cpid) const;
    virtual SuiteIDType getSuiteID() const;
    int deliverToSysConfig(CFrameMsg& msg) const;

    // Control points (resource manager).
    eAccessMapID getSurfaceMapID(short cpid) const;
    CtrlSurfaceIndex getSurfaceMapIDIndex(short cpid) const;
    short getLocalConnectionCPID(eAccessMapID id) const;
    short getLocalConnectionCPID(SuiteIDType suite) const;
    bool isEICLoggedOn(short cpid) const;
    // The manager that per-control-point parameters register with; null
    // without a resource manager.
    CCPIDMgrIF* getCPIDMgrIF() const;
    CSuiteProfile* getSuiteProfile(SuiteIDType suite) const;
    bool isHoldInputsActive(SuiteIDType suite) const;

    // Frame messages to other features (resource manager).
    void setSourceOnAir(unsigned short source, bool onAir, SuiteIDType suite) const;
    bool isSetDelegActive(CDeviceID& sender, SuiteIDType suite, CtrlSurfaceIndex surface) const;
    // Sources 308 to 327 are image store channels (machine control 5, the
    // source number as device).
    void notifyMachineControlOfNewSourceSelection(unsigned short source, CDeviceID& sender,
                                                  SuiteIDType suite,
                                                  CtrlSurfaceIndex surface) const;

    // Panel-style requests issued by the frame itself.
    int setParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface) const;
    int setParamValue(CPISetData& data) const;
    int getParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface) const;
    int setList(CpiSetList& list, SuiteIDType suite, CtrlSurfaceIndex surface) const;
    int sendEvent(CpiEventData& event, SuiteIDType suite, CtrlSurfaceIndex surface) const;
    void registerParamRef(CDeviceID& did, CParam* param, CAppObj* owner, SuiteIDType suite,
                          CtrlSurfaceIndex surface) const;
    void registerAppObjRef(CDeviceID& did, CParam* param, CAppObj* owner, SuiteIDType suite,
                           CtrlSurfaceIndex surface) const;

    // Machine-control bus questions to the control surface, as frame
    // messages. The answers count only when the receiver handled the
    // operation.
    void delegateMcCtrlBus(unsigned long bus, CDeviceID& sender, SuiteIDType suite,
                           CtrlSurfaceIndex surface) const;
    unsigned long getMcCtrlBusID(CDeviceID& sender, SuiteIDType suite,
                                 CtrlSurfaceIndex surface) const;
    bool isMcCtrlBus(const unsigned long& bus, CDeviceID& sender, SuiteIDType suite,
                     CtrlSurfaceIndex surface) const;

    // Logical M/E numbering: ME1, ME2, ME3, PGM, ME4, eDPM, VPE1 to VPE5.
    static eLogicalMEId getNextLogicalMEId(eLogicalMEId id);
    static eLogicalMEId index_to_LogicalMEId(int index);
    // The M/E index 0 to 5 of ME1 to ME4, PGM and the eDPM; kNoMEIndex for
    // any other M/E.
    static constexpr int kNoMEIndex = -1;
    static int logicalMEId_to_Index(eLogicalMEId id);

    // Start-up and frame queries (resource manager).
    void startConnectionMonitors() const;
    // The resource manager's console test menu for suite 0 or 1, and the
    // production test set-up; false without a resource manager.
    bool featureTests(CMenuCallbacks* console, SuiteIDType suite) const;
    bool productTestSetup(CMenuCallbacks* console) const;
    void recordStartUpDebugEvent(eStartupEventIds event, int instance) const;
    // The CPL message timing of the agent's own suite, on the console.
    void showCplMsgTiming() const;
    bool isIOCReady() const;
    bool isPrintRegistry() const;
    bool isBootLoadDone() const;
    bool isNVLoadOfEMemsDone() const;
    bool isDoneDrainingNV() const;
    CSuiteContainer* getSuiteContainer(SuiteIDType suite) const;
    CSystemConfig* getSysConfigPtr() const;

    // Shows a status message on the panels of a suite (0 or 1, 2 both) for
    // the given number of seconds.
    void setStatusMessage(SuiteIDType suite, std::string text, short seconds,
                          eMessagePriority priority) const;
    void setStatusMessage(short cpid, SuiteIDType suite, std::string text, long long seconds) const;
    void setStatusMessage(SuiteIDType suite, std::string text) const;
    void checkSuiteStateStatusMessageQueue(SuiteIDType suite) const;

    // Transform-engine channels: the holder that lost its channel is told
    // (keyers and backgrounds take the notice once they exist), and a
    // channel's installed and busy state goes to the panels' DPM list.
    void forwardNotificationTEReleased(SuiteIDType suite, eLogicalMEId me, KeyerIDType keyer) const;
    void forwardNotificationTEReleased(SuiteIDType suite, eLogicalMEId me, BkgdIDType bkgd) const;
    void updateDPMListItem(int channel, bool installed, bool inUse) const;

    // Source changes on the right field (resource manager): a set that may
    // not apply on this field waits in the delayed CPL queue, counted
    // against its control point's suite; false when that suite's share is
    // full. The zero device asks the frame's dominant-field test.
    bool addToCplQueue(const CPISetData& data) const;
    bool isSourceChangeOKNow(CDeviceID& did) const;
    // DVE device 0 or 1: its type, and its default source map restored, in
    // both suites' profiles.
    void setDveType(int device, int type) const;
    void restoreDefaultDVESourceMapping(int device) const;
    // A transform-engine channel's hardware status, for the allocator and
    // the effects sends.
    void setTEChannelStatus(int channel, int status) const;
    // Aux buses above 95 feed no DVE; the resource manager is not asked.
    bool isAuxADve(unsigned short aux, short& device, short& channel) const;
    bool isDVEControllingAuxBus(short device) const;
    bool isDVEControlEnabled(short device) const;
    // Newly active GPI inputs, one bit each; the suites' GPI input commands
    // take them once they exist.
    void queueGPIInCmds(unsigned long long inputs) const;

    // The last message given, as the panels would show it.
    struct StatusMessage {
        int suite = -1;
        std::string text;
        short seconds = 0;
        int priority = -1;
        unsigned count = 0;
    };
    StatusMessage getLastStatusMessage() const;

private:
    static CAgent* mThis;
    static CSysContainer* mpSysContainer;

    CFrameServicesIF* mpResourceMgr;
    mutable std::mutex mLock;
    mutable StatusMessage mLast;
};

class CSuiteAgent : public CAgent {
public:
    CSuiteAgent(CFrameServicesIF* services, SuiteIDType suite);
    ~CSuiteAgent() override;

    using CAgent::deliver;
    using CAgent::getSuiteID;
    CFrFeatureMasterEMem* getMasterEMem() const override;
    int deliver(CFrameMsg& msg) const override;
    int deliver(CFrameMsg& msg) override;
    int deliver(SuiteIDType suite, CFrameMsg& msg) const;
    int deliver(SuiteIDType suite, CFrameMsg& msg);
    SuiteIDType getSuiteID() const override { return mSuite; }

private:
    SuiteIDType mSuite;
};
