#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RemAuxMappingPool.h"

CRemAuxMappingPool::CRemAuxMappingPool(CDeviceID did, ObjMap* map)
    : mDevice(did), mpMap(map), mConnects(0) {}
