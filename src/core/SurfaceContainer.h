// CSurfaceContainer: the chain link of one control surface of a suite. It
// answers from the surface's own object map and passes misses on: surface
// B's next link is surface A, surface A's the suite's "SuiteState" link, so
// a request of surface A never sees what only surface B registered.
#pragma once

#include <string>

#include "core/ResourceContainer.h"

class CPanelProfile;
class CMenuCallbacks;

class CSurfaceContainer : public CResourceContainer {
public:
    CSurfaceContainer(SuiteIDType suite, CtrlSurfaceIndex surface, CAgent* agent,
                      bool printRegistry, CCplMailboxIF* next);
    ~CSurfaceContainer() override;

    // "Suite1A" ... "Suite2B"; "1?" / "2?" for another surface, "??" for
    // another suite.
    const char* getSurfaceStr() const { return mSurfaceStr.c_str(); }
    CtrlSurfaceIndex getSurfaceIndex() const { return mSurface; }
    // Panel profiles are not built yet.
    CPanelProfile* getPanelProfilePtr() const { return mpPanelProfile; }
    void featureTests(CMenuCallbacks* menu);

    using CResourceContainer::getAppParamObject;
    using CResourceContainer::getList;
    using CSysCPLIF::getAppEventObject;
    using CSysCPLIF::sendEvent;
    using CSysCPLIF::setList;
    using CSysCPLIF::setParamValue;
    int setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex surface,
                      CDebugLogCPL* log) override;
    int getParamValue(CPISetData& data) override;
    int getParamValue(CPISetData& data, CtrlSurfaceIndex surface) override;
    using CSysCPLIF::getParamValue;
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
    // Container B passes the broadcast on to A; A stops it.
    void broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) override;
    int processMail(CFrameMsg& msg) override;

private:
    CtrlSurfaceIndex mSurface;
    std::string mSurfaceStr;
    CPanelProfile* mpPanelProfile;
};
