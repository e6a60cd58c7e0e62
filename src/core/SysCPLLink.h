// CSysCPLLink: makes a state feature that serves the link interface itself
// (a suite's "SuiteState", the system's "SysState") into a chain link: the
// feature is asked first, then the request passes on.
#pragma once

#include "core/CPLChainLink.h"

class CSysCPLLink : public CCPLChainLink {
public:
    CSysCPLLink(const char* name, CAgent* agent, CCplMailboxIF* target, bool printRegistry,
                CCplMailboxIF* next);
    ~CSysCPLLink() override;

    const char* getLinkName() const { return mpName; }

protected:
    const char* logName() const override { return mpName; }
    // The feature's answers; without one, every request passes on.
    int ownSet(CPISetData& data, bool internal) override;
    int ownGet(CPISetData& data) override;
    CParam* ownParam(unsigned short pid, unsigned long did, short cpid) override;
    CParamListBase* ownList(eListIDType lid, unsigned short listNumber, CCPLDeviceID did,
                            short cpid) override;
    int ownSetList(CpiSetList& list, bool internal) override;
    CAppObj* ownEventObject(unsigned long did, short cpid, bool internal) override;
    int ownEvent(CpiEventData& event, bool internal, int& logStatus) override;
    int ownMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
    void ownBroadcast(CFrameMsg& msg) override;
    void reportLookup(CDebugLogCPL& log, bool list, bool found) override;

private:
    CCplMailboxIF* mpTarget;
    const char* mpName;
};
