/*
 * Builds the machines numbered 1 to 42 into slots 0 to 41 and registers each with the object map
 * under its device ID. The map is handed plain pointers, so the destructor withdraws each ID
 * before the owning pointers go. Without a map the machines exist all the same, unregistered.
 */
#include "frame/api/DDRControl/logicaldevice/MachineManager.h"

#include "api/cpi/ObjMap.h"
#include "frame/api/DDRControl/logicaldevice/PhysicalSrcMachine.h"

CMachineManager::CMachineManager(ObjMap* map) : mpMap(map), mTicks(0) {
    for (unsigned short n = 1; n <= kNumMachines; ++n) {
        mpMachines[n - 1] = std::make_unique<CPhysicalSrcMachine>(n);
        if (mpMap)
            mpMap->registerMailBoxAppRef(mpMachines[n - 1]->getDevice().getID(),
                                         mpMachines[n - 1].get());
    }
}

CMachineManager::~CMachineManager() {
    if (mpMap)
        for (auto& machine : mpMachines)
            mpMap->unregisterMailBoxAppRef(machine->getDevice().getID());
}

void CMachineManager::doFieldTick(bool) {
    ++mTicks;
}

bool CMachineManager::getLogicalMachineIDFromPhysicalID(unsigned short, unsigned short&,
                                                        SuiteIDType&) {
    return false;
}

CPhysicalSrcMachine* CMachineManager::getPhysicalMachine(unsigned short n) const {
    // Machine 42 is slot 41. The lower limit matters as much as the upper: 0 would index slot -1.
    return n >= 1 && n <= kNumMachines ? mpMachines[n - 1].get() : nullptr;
}
