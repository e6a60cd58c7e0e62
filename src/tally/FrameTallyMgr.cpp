#include "tally/FrameTallyMgr.h"

CFrameTallyMgr::CFrameTallyMgr(CDeviceID did, ObjMap* map, CFileOpsFlags& flags)
    : mDevice(did), mpMap(map), mFlags(flags), mCalcs(0) {}
