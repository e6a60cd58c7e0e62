#include "frame/api/DDRControl/logicaldevice/MachineManager.h"

CMachineManager::CMachineManager(ObjMap* map) : mpMap(map), mTicks(0) {}

void CMachineManager::doFieldTick(bool) {
    ++mTicks;
}

bool CMachineManager::getLogicalMachineIDFromPhysicalID(unsigned short, unsigned short&,
                                                        SuiteIDType&) {
    return false;
}
