// CSurfaceContainer: the chain link of one control surface of a suite. It
// answers from the surface's own object map and passes misses on: surface
// B's next link is surface A, surface A's the suite's "SuiteState" link, so
// a request of surface A never sees what only surface B registered.
#pragma once

#include <string>

#include "core/CPLChainLink.h"

class CPanelProfile;
class CMenuCallbacks;

class CSurfaceContainer : public CCPLChainLink {
public:
    CSurfaceContainer(SuiteIDType suite, CtrlSurfaceIndex surface, CAgent* agent,
                      bool printRegistry, CCplMailboxIF* next);
    ~CSurfaceContainer() override;

    // "Suite1A" ... "Suite2B"; "1?" / "2?" for another surface, "??" for
    // another suite.
    const char* getSurfaceStr() const { return mSurfaceStr.c_str(); }
    CtrlSurfaceIndex getSurfaceIndex() const { return mSurface; }
    // The surface's panel profile; its suite owns it.
    CPanelProfile* getPanelProfilePtr() const { return mpPanelProfile; }
    void setPanelProfile(CPanelProfile* profile) { mpPanelProfile = profile; }
    void featureTests(CMenuCallbacks* menu);

    int getParamValue(CPISetData& data, CtrlSurfaceIndex surface) override;
    using CCPLChainLink::getParamValue;

protected:
    const char* logName() const override { return mSurfaceStr.c_str(); }
    // The map's own answer: 0 when an event object took the event.
    int ownEvent(CpiEventData& event, bool internal, int& logStatus) override;
    // Surface B passes a broadcast on to A; A stops it.
    bool passesBroadcast() const override;
    void reportLookup(CDebugLogCPL& log, bool list, bool found) override;

private:
    CtrlSurfaceIndex mSurface;
    std::string mSurfaceStr;
    CPanelProfile* mpPanelProfile;
};
