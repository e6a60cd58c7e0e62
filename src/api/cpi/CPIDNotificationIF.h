// How per-control-point parameters learn that panels come and go, and the
// control-point manager they register with.
#pragma once

class CCPIDNotificationIF {
public:
    virtual ~CCPIDNotificationIF() {}
    // A control point with this ID has connected.
    virtual void activateCPID(short cpid) = 0;
    // The control point with this ID has gone.
    virtual void deactivateCPID(short cpid) = 0;
};

class CCPIDMgrIF {
public:
    virtual ~CCPIDMgrIF() {}
    virtual void registerCPIDParam(CCPIDNotificationIF& param) = 0;
    virtual void unRegisterCPIDParam(CCPIDNotificationIF& param) = 0;
};
