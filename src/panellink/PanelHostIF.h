// What the panel link asks of the frame above it. The link is a lower layer:
// the frame implements these and hands them in when it builds the comms
// manager and the suites' issue tasks.
//  CCommsHostIF          control points for new panels, the panel side's
//                        start-up milestones and the connect monitors
//  CCommsSuiteIF         one suite's scheduler for its connections
//  CIssuePassServicesIF  the suite housekeeping an issue pass runs
#pragma once

#include "ids/IdTypes.h"
#include "panellink/CPLConnRemovalIF.h"

class CCommsMgrTask;
class CCPLScheduler;

class CCommsHostIF : public CPLConnRemovalIF {
public:
    // A control point for the panel at ip (host order), its suite in the out
    // argument; -1 when none is free.
    virtual short connectionRequest(unsigned long ip, SuiteIDType& suite, const char* name) = 0;
    // A connect request arrived; one was answered.
    virtual void connectAttempted() = 0;
    virtual void connectEstablished() = 0;
    // A panel was given a connection (the anomaly log keeps these).
    virtual void connectionMade() = 0;
    // Opens a connect monitor on port that hands its requests to mgr.
    virtual bool startConnectionMonitor(CCommsMgrTask* mgr, unsigned short port) = 0;
};

class CCommsSuiteIF {
public:
    virtual ~CCommsSuiteIF() {}
    virtual CCPLScheduler* getCPLScheduler() const = 0;
};

class CIssuePassServicesIF {
public:
    virtual ~CIssuePassServicesIF() {}
    virtual void checkStatusMessages(SuiteIDType suite) = 0;
    virtual void refreshSourceNames() = 0;
    virtual void updateAuxTransServices(SuiteIDType suite) = 0;
    // True when neither the status message check nor the source-name refresh
    // would find anything now; whoever makes either find something calls
    // CIssueMgrTask::wakeResting() after.
    virtual bool passFindsNothing(SuiteIDType) { return false; }
};
