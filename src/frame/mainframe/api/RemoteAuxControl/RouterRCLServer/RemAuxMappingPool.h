// The pool of remote aux bus mappings.
#pragma once

#include "ids/DeviceID.h"

class ObjMap;

class CRemAuxMappingPool {
public:
    CRemAuxMappingPool(CDeviceID did, ObjMap* map);
    void connectMaps() { ++mConnects; }
    unsigned getConnectCount() const { return mConnects; }

private:
    CDeviceID mDevice;
    ObjMap* mpMap;
    unsigned mConnects;
};
