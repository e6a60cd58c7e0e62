// CCPLChainLink: a link that asks itself first and passes a request on to
// the next link exactly when its own answer is that request's pass-on answer
// (the rules of CResourceContainer), logging each answer on the way. A link
// writes only its own answers (by default from its object map) and its log
// name; the walk is written once, here.
#pragma once

#include "core/ResourceContainer.h"

class CCPLChainLink : public CResourceContainer {
public:
    using CResourceContainer::CResourceContainer;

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

protected:
    // The name the transaction log shows for this link.
    virtual const char* logName() const = 0;

    // This link's own answers.
    virtual int ownSet(CPISetData& data, bool internal);
    virtual int ownGet(CPISetData& data);
    virtual CParam* ownParam(unsigned short pid, unsigned long did, short cpid);
    virtual CParamListBase* ownList(eListIDType lid, unsigned short listNumber, CCPLDeviceID did,
                                    short cpid);
    virtual int ownSetList(CpiSetList& list, bool internal);
    virtual CAppObj* ownEventObject(unsigned long did, short cpid, bool internal);
    // 1 when handled here; logStatus is what the log shows.
    virtual int ownEvent(CpiEventData& event, bool internal, int& logStatus);
    virtual int ownMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log);
    virtual void ownBroadcast(CFrameMsg& msg);
    // Whether a broadcast goes on to the next link.
    virtual bool passesBroadcast() const { return true; }
    // The subscription look-up events; a link without them logs none.
    virtual void reportLookup(CDebugLogCPL&, bool /*list*/, bool /*found*/) {}
};
