// The logical external router (a singleton). No router connection yet.
#pragma once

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

private:
    CLogicalRouter(CDeviceID did, ObjMap* map, CSystemConfig* config);
    static CLogicalRouter* mpInstance;
    CDeviceID mDevice;
    ObjMap* mpMap;
    CSystemConfig* mpConfig;
    bool mActive;
};
