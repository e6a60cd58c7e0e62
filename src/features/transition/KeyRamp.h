// CKeyRamp: a keyer's key transition ramp. So far only who it belongs to;
// the transition itself comes with the keyer's transitions.
#pragma once

#include "ids/DeviceID.h"

class ObjMap;

class CKeyRamp {
public:
    CKeyRamp(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me, KeyerIDType keyer)
        : mDevice(did), mSuite(suite), mpMap(map), mME(me), mKeyer(keyer) {}
    CKeyRamp(const CKeyRamp&) = delete;
    CKeyRamp& operator=(const CKeyRamp&) = delete;

    CDeviceID getDevice() const { return mDevice; }
    eLogicalMEId getLogicalME() const { return mME; }
    KeyerIDType getKeyer() const { return mKeyer; }

private:
    CDeviceID mDevice;
    SuiteIDType mSuite;
    ObjMap* mpMap;
    eLogicalMEId mME;
    KeyerIDType mKeyer;
};
