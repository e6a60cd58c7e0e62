// CCPLChainTerminator: the end of every chain. It answers every request with
// that request's pass-on answer, logs the miss and, with its show-fails
// switch on, prints what was not found.
#pragma once

#include "core/ResourceContainer.h"

class CMenuCallbacks;

class CCPLChainTerminator : public CResourceContainer {
public:
    CCPLChainTerminator(const char* name, CAgent* agent, bool printRegistry);
    ~CCPLChainTerminator() override;

    void setShowFails(bool on) { mShowFails = on; }
    bool getShowFails() const { return mShowFails; }
    void featureTests(CMenuCallbacks* menu);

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
    const char* mpName;
    bool mShowFails;
};
