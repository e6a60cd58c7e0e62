// The peripheral bus 2 device manager. In its least form it keeps what the
// device configurations and the suites' profiles tell it: each physical
// device's address and port, and each logical device's physical device.
#pragma once

#include "config/PBus2DeviceConfig.h"

class ObjMap;

class CPBus2DeviceManager : public CPBus2PortAssignmentIF {
public:
    explicit CPBus2DeviceManager(ObjMap* map);
    void signalField() { ++mFields; }
    unsigned long getFieldCount() const { return mFields; }

    void pbusAddressAssignmentChanged(int device, short address) override;
    void pbusPortAssignmentChanged(int device, short port, short address,
                                   CSerialPortParams* params) override;
    void pbusMappingChange(int logical, int physical) override;
    // -1 for an unknown device.
    short getPort(int device) const;
    short getAddress(int device) const;
    int getPhysical(int logical) const;

private:
    static constexpr int kNumDevices = CPBus2DeviceConfig::kNumDevices;
    ObjMap* mpMap;
    unsigned long mFields;
    short mPort[kNumDevices];
    short mAddress[kNumDevices];
    int mPhysical[kNumDevices];
};
