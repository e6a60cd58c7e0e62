#include "extctl/PBus2DeviceManager.h"

CPBus2DeviceManager::CPBus2DeviceManager(ObjMap* map) : mpMap(map), mFields(0) {}
