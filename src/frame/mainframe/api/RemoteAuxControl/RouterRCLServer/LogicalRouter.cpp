#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"

CLogicalRouter* CLogicalRouter::mpInstance = nullptr;

bool CLogicalRouter::createInstance(CDeviceID did, ObjMap* map, CSystemConfig* config) {
    if (mpInstance)
        return false;
    mpInstance = new CLogicalRouter(did, map, config);
    CRouterConsoleIF::setRouter(mpInstance);
    return true;
}

CLogicalRouter::CLogicalRouter(CDeviceID did, ObjMap* map, CSystemConfig* config)
    : mDevice(did), mpMap(map), mpConfig(config), mActive(false) {}
