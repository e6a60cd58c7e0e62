#include "extctl/PBus2DeviceManager.h"

namespace {

bool inRange(int device, int count) {
    return device >= 0 && device < count;
}

}  // namespace

CPBus2DeviceManager::CPBus2DeviceManager(ObjMap* map) : mpMap(map), mFields(0) {
    for (int k = 0; k < kNumDevices; ++k) {
        mPort[k] = -1;
        mAddress[k] = static_cast<short>(k);
        mPhysical[k] = k;
    }
}

void CPBus2DeviceManager::pbusAddressAssignmentChanged(int device, short address) {
    if (inRange(device, kNumDevices))
        mAddress[device] = address;
}

void CPBus2DeviceManager::pbusPortAssignmentChanged(int device, short port, short address,
                                                    CSerialPortParams*) {
    if (!inRange(device, kNumDevices))
        return;
    mPort[device] = port;
    mAddress[device] = address;
}

void CPBus2DeviceManager::pbusMappingChange(int logical, int physical) {
    if (inRange(logical, kNumDevices))
        mPhysical[logical] = physical;
}

short CPBus2DeviceManager::getPort(int device) const {
    return inRange(device, kNumDevices) ? mPort[device] : -1;
}

short CPBus2DeviceManager::getAddress(int device) const {
    return inRange(device, kNumDevices) ? mAddress[device] : -1;
}

int CPBus2DeviceManager::getPhysical(int logical) const {
    return inRange(logical, kNumDevices) ? mPhysical[logical] : -1;
}
