// The logical external router (a singleton). No router connection yet.
#pragma once

#include <string>
#include <vector>

#include "frame/api/vorquillaBoards/RouterConsoleIF.h"
#include "ids/DeviceID.h"

class ObjMap;
class CSystemConfig;

class CLogicalRouter : public CRouterConsoleIF {
public:
    // False when it exists already.
    static bool createInstance(CDeviceID did, ObjMap* map, CSystemConfig* config);
    static CLogicalRouter* getInstance() { return mpInstance; }

    void setSourceOnAir(unsigned short, bool) {}
    void activate() { mActive = true; }
    bool isActive() const { return mActive; }

    unsigned getDebug() const override { return mDebug; }
    void setDebug(unsigned flags) override { mDebug = flags; }
    // Filled once the router speaks to the frame.
    const std::vector<NameItem>& getRouterDstList() const override { return mDestinations; }
    const std::vector<NameItem>& getRouterSrcList() const override { return mSources; }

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
