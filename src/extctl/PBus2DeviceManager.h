// The peripheral bus 2 device manager. No devices yet; it counts the fields
// it is signalled.
#pragma once

class ObjMap;

class CPBus2DeviceManager {
public:
    explicit CPBus2DeviceManager(ObjMap* map);
    void signalField() { ++mFields; }
    unsigned long getFieldCount() const { return mFields; }

private:
    ObjMap* mpMap;
    unsigned long mFields;
};
