// The frame tally manager. No tally calculation yet; the fields are counted.
#pragma once

#include "ids/DeviceID.h"

class ObjMap;
class CFileOpsFlags;

class CFrameTallyMgr {
public:
    CFrameTallyMgr(CDeviceID did, ObjMap* map, CFileOpsFlags& flags);
    void tallyCalcEF() { ++mCalcs; }
    unsigned long getCalcCount() const { return mCalcs; }

private:
    CDeviceID mDevice;
    ObjMap* mpMap;
    CFileOpsFlags& mFlags;
    unsigned long mCalcs;
};
