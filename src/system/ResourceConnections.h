// The resource manager's control points: which suite and surface each panel
// connection operates, the engineering login on them, and the start-up gate
// of the connect monitors. It is the panel link's host.
#pragma once

#include <atomic>
#include <string>

#include "ids/AccessMapID.h"
#include "ids/IdTypes.h"
#include "panellink/PanelHostIF.h"
#include "runtime/SynchronizationObject.h"

class CCPIDParamRegistry;
class CCPIDtoSurfaceMap;
class CDebugMonitor;
class CDebugStartupEventHistory;
class CFrFeatureSysState;
class CSystemConfig;
class CSysContainer;

class CResourceConnections : public CCommsHostIF {
public:
    static constexpr long kConnectionWaitMs = 15000;
    // How long a removal waits for the panel's requests still in a chain.
    static constexpr long kRequestDrainWaitMs = 5000;

    CResourceConnections(CCPIDParamRegistry& registry, CDebugStartupEventHistory* history,
                         CDebugMonitor& monitor);
    ~CResourceConnections() override;
    CResourceConnections(const CResourceConnections&) = delete;
    CResourceConnections& operator=(const CResourceConnections&) = delete;

    // The system state that lists the connections, and the container whose
    // configuration maps addresses to surfaces; both made after this part.
    void attach(CFrFeatureSysState* sysState, CSysContainer* sysContainer);

    // Panel link host.
    short connectionRequest(unsigned long ip, SuiteIDType& suite, const char* name) override;
    bool removeConnection(short cpid) override;
    void connectAttempted() override;
    void connectEstablished() override;
    void connectionMade() override;
    bool startConnectionMonitor(CCommsMgrTask* mgr, unsigned short port) override;
    // The panel ports close and their receive tasks stop, before the panel
    // side of the frame goes.
    void stopConnectionMonitors();

    // The connect monitors wait (bounded) for the node files; released once.
    void waitForMonitorStart();
    void releaseMonitorStart();

    void logOut(short cpid);
    // Under the connection mutex: a password too long or wrong marks the
    // failure; else the control point logs in and mode is its new surface.
    // True when logged in.
    bool logIn(short cpid, const std::string& password, bool tooLong, eAccessMapID& mode);
    void setPassword(const std::string& text);

    bool isCPIDInUse(short cpid) const;
    SuiteIDType getSuiteID(short cpid) const;
    eAccessMapID getSurfaceMapID(short cpid) const;
    CtrlSurfaceIndex getSurfaceMapIDIndex(short cpid) const;
    static short getLocalConnectionCPID(SuiteIDType suite);
    static short getLocalConnectionCPID(eAccessMapID id);
    bool isEICLoggedOn(short cpid) const;
    CCPIDtoSurfaceMap* getCPIDtoSurfaceMap() const { return mpCPIDMap; }

private:
    eAccessMapID accessMapOfAddress(unsigned long ip) const;
    void notifySurfaceDefinitionChange() {}

    CCPIDParamRegistry& mRegistry;
    CDebugStartupEventHistory* mpStartupHistory;  // not owned
    CDebugMonitor& mDebugMonitor;
    CCPIDtoSurfaceMap* mpCPIDMap;
    CFrFeatureSysState* mpSysState;  // not owned
    CSysContainer* mpSysContainer;   // not owned
    // Connects, removals, logins and logouts one at a time, so the map, the
    // system state and the per-control-point values agree.
    CSyncMutex mConnectionMutex;
    CSyncSemaphore mConnectionSemaphore;
    std::atomic<bool> mMonitorsStarted{false};
};
