#include "extctl/CameraBag.h"

CCameraBag::CCameraBag(CDeviceID did, ObjMap* map)
    : mDevice(did), mpMap(map), mConnectRequested(false), mGatewayAddress(0), mEnabled(false) {}
