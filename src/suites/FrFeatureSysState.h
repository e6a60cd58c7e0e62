// The system state feature: the frame-wide state panels read through the
// "SysState" link. So far it serves its own object map as a link and
// answers the common frame messages.
#pragma once

#include "core/FeatureBase.h"
#include "core/ResourceContainer.h"

class CSysResourceMgr;

class CFrFeatureSysState : public CFeatureBase, public CResourceContainer {
public:
    CFrFeatureSysState(CDeviceID did, CSysResourceMgr* mgr);
    ~CFrFeatureSysState() override;

    void computeMemoryCounts() {}

    eIOCReturnType processMsg(CFrameMsg& msg) override;

    using CResourceContainer::getAppParamObject;
    using CResourceContainer::getList;
    using CResourceContainer::getParamValue;
    using CSysCPLIF::getAppEventObject;
    using CSysCPLIF::sendEvent;
    using CSysCPLIF::setList;
    using CSysCPLIF::setParamValue;
    int setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex surface,
                      CDebugLogCPL* log) override;
    int setList(CpiSetList& list, bool internal, CtrlSurfaceIndex surface,
                CDebugLogCPL* log) override;
    CAppObj* getAppEventObject(unsigned long did, short cpid, bool internal,
                               CtrlSurfaceIndex surface) override;
    int sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex surface,
                  CDebugLogCPL* log) override;
    int deliverMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
    void broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) override;
    int processMail(CFrameMsg& msg) override;

private:
    CSysResourceMgr* mpResourceMgr;
};
