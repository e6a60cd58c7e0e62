// The machine manager: the frame's logical and physical source machines.
// No machines yet; the field tick is counted.
#pragma once

#include "ids/IdTypes.h"

class ObjMap;
class CTask;

class CMachineManager {
public:
    explicit CMachineManager(ObjMap* map);
    void doFieldTick(bool oddField);
    unsigned long getFieldTicks() const { return mTicks; }
    // The machine-control events task; none yet.
    CTask* getMachineCtrlEventsTask() { return nullptr; }
    void performDefaultAssignments() {}
    // False: no physical machine is known.
    bool getLogicalMachineIDFromPhysicalID(unsigned short physical, unsigned short& logical,
                                           SuiteIDType& suite);

private:
    ObjMap* mpMap;
    unsigned long mTicks;
};
