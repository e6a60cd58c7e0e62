// The acquisition map of the 42 physical machines. An acquired machine's
// logical machine attaches it and takes up its configuration.
#pragma once

#include "suites/AcquisitionMap.h"

class CPhysicalSrcMachine;

class CMachineAcquisitionMap : public CAcquisitionMap {
public:
    explicit CMachineAcquisitionMap(ObjMap* map);
    ~CMachineAcquisitionMap() override;

    bool addMachineElement(CPhysicalSrcMachine* machine);
    CPhysicalSrcMachine* getPhysicalObjectPtr(const CDeviceID& physical) const;
    // Every machine back to suite 0 as the logical machine of its number.
    void performDefaultAssignments();
    void notifyPhysicalAcquired(const CDeviceID& logical, SuiteIDType suite, unsigned long physical,
                                CAcquisitionState* state) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

private:
    eIOCReturnType attachInternal(CFrameMsg& msg);
};
