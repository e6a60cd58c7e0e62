// The logical external router (a singleton). No router connection yet.
#pragma once

#include <string>
#include <vector>

#include "ids/DeviceID.h"

class ObjMap;
class CSystemConfig;

class CLogicalRouter {
public:
    // False when it exists already.
    static bool createInstance(CDeviceID did, ObjMap* map, CSystemConfig* config);
    static CLogicalRouter* getInstance() { return mpInstance; }

    void setSourceOnAir(unsigned short, bool) {}
    void activate() { mActive = true; }
    bool isActive() const { return mActive; }

    // Trace flags: bit 0 message trace, bit 1 verbose socket errors, bit 2
    // connect state trace.
    unsigned getDebug() const { return mDebug; }
    void setDebug(unsigned flags) { mDebug = flags; }
    // The router's destination and source names, by list id; filled once
    // the router speaks to the frame.
    struct NameItem {
        unsigned short id;
        std::string name;
    };
    const std::vector<NameItem>& getRouterDstList() const { return mDestinations; }
    const std::vector<NameItem>& getRouterSrcList() const { return mSources; }

private:
    CLogicalRouter(CDeviceID did, ObjMap* map, CSystemConfig* config);
    static CLogicalRouter* mpInstance;
    CDeviceID mDevice;
    ObjMap* mpMap;
    CSystemConfig* mpConfig;
    bool mActive;
    unsigned mDebug = 0;
    std::vector<NameItem> mDestinations;
    std::vector<NameItem> mSources;
};

// The frame's router controller; null when there is none.
#define pTheRouter (CLogicalRouter::getInstance())
