// The machine manager: the frame's source machines. In its least form it
// holds the 42 physical machines, which take their configurations' notices;
// the field tick is counted.
#pragma once

#include <memory>

#include "ids/IdTypes.h"

class ObjMap;
class CTask;
class CPhysicalSrcMachine;

class CMachineManager {
public:
    static constexpr unsigned short kNumMachines = 42;
    explicit CMachineManager(ObjMap* map);
    ~CMachineManager();
    void doFieldTick(bool oddField);
    unsigned long getFieldTicks() const { return mTicks; }
    // The machine-control events task; none yet.
    CTask* getMachineCtrlEventsTask() { return nullptr; }
    void performDefaultAssignments() {}
    // False: no physical machine belongs to a suite yet.
    bool getLogicalMachineIDFromPhysicalID(unsigned short physical, unsigned short& logical,
                                           SuiteIDType& suite);
    // Machine 1 to 42; null outside.
    CPhysicalSrcMachine* getPhysicalMachine(unsigned short n) const;

private:
    ObjMap* mpMap;
    unsigned long mTicks;
    std::unique_ptr<CPhysicalSrcMachine> mpMachines[kNumMachines];
};
