// CSysCPLLink: makes a state feature that serves the link interface itself
// (a suite's "SuiteState", the system's "SysState") into a chain link: the
// feature is asked first, then the request passes on.
#pragma once

#include "core/ResourceContainer.h"

class CSysCPLLink : public CResourceContainer {
public:
    CSysCPLLink(const char* name, CAgent* agent, CCplMailboxIF* target, bool printRegistry,
                CCplMailboxIF* next);
    ~CSysCPLLink() override;

    const char* getLinkName() const { return mpName; }

    using CResourceContainer::getAppParamObject;
    using CResourceContainer::getList;
    using CResourceContainer::getParamValue;
    using CSysCPLIF::getAppEventObject;
    using CSysCPLIF::sendEvent;
    using CSysCPLIF::setList;
    using CSysCPLIF::setParamValue;
    int setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex surface,
                      CDebugLogCPL* log) override;
    int getParamValue(CPISetData& data) override;
    CParam* getAppParamObject(unsigned short pid, unsigned long did, short cpid,
                              CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
    CParamListBase* getList(eListIDType lid, unsigned short listNumber, CCPLDeviceID did,
                            short cpid, CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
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
    CCplMailboxIF* mpTarget;
    const char* mpName;
};
