// CCPLChainTerminator: the end of every chain. It answers every request with
// that request's pass-on answer, logs the miss and, with its show-fails
// switch on, prints what was not found.
#pragma once

#include "core/CPLChainLink.h"

class CMenuCallbacks;

class CCPLChainTerminator : public CCPLChainLink {
public:
    CCPLChainTerminator(const char* name, CAgent* agent, bool printRegistry);
    ~CCPLChainTerminator() override;

    void setShowFails(bool on) { mShowFails = on; }
    bool getShowFails() const { return mShowFails; }
    void featureTests(CMenuCallbacks* menu);

    // Nothing took the broadcast; mail addressed here has no handler.
    void broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) override;
    int processMail(CFrameMsg& msg) override;

protected:
    const char* logName() const override { return mpName; }
    // Every answer is the miss, printed with show-fails on.
    int ownSet(CPISetData& data, bool internal) override;
    int ownGet(CPISetData& data) override;
    CParam* ownParam(unsigned short pid, unsigned long did, short cpid) override;
    CParamListBase* ownList(eListIDType lid, unsigned short listNumber, CCPLDeviceID did,
                            short cpid) override;
    int ownSetList(CpiSetList& list, bool internal) override;
    CAppObj* ownEventObject(unsigned long did, short cpid, bool internal) override;
    int ownEvent(CpiEventData& event, bool internal, int& logStatus) override;
    int ownMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
    void reportLookup(CDebugLogCPL& log, bool list, bool found) override;

private:
    const char* mpName;
    bool mShowFails;
};
