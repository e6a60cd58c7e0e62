// CSuiteContainer: the head link of a suite's chain, holding the suite's
// features in its object map. So far it holds only what is registered into
// it and passes everything else to the system side.
#pragma once

#include "core/ResourceContainer.h"

class CSysCPLIF;
class CSuiteComm;

class CSuiteContainer : public CResourceContainer {
public:
    CSuiteContainer(SuiteIDType suite, CAgent* agent, CSysCPLIF* router, CSuiteComm* comm,
                    bool printRegistry, CCplMailboxIF* next);
    ~CSuiteContainer() override;

    // Builds the suite's features; none exist yet.
    void completeInstantiation() {}

    using CResourceContainer::getAppParamObject;
    using CResourceContainer::getList;
    using CSysCPLIF::getAppEventObject;
    using CSysCPLIF::getParamValue;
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
    CSysCPLIF* mpRouter;
    CSuiteComm* mpSuiteComm;
};
