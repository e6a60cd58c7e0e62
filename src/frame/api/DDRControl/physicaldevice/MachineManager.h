// The machine manager: the frame's 42 physical machines and their
// acquisition map, the machine-control events task and the machine-control
// part of every field.
#pragma once

#include <memory>

#include "config/SrcMachineConfig.h"
#include "core/FeatureBase.h"
#include "frame/api/DDRControl/logicaldevice/MachineCtrlQueue.h"
#include "ids/IdTypes.h"

class ObjMap;
class CTask;
class CPhysicalSrcMachine;
class CMachineAcquisitionMap;

class CMachineManager : public CFeatureBase, public CMachineCtrlExecutorIF {
public:
    static constexpr unsigned short kNumMachines = CSrcMachineConfig::kNumMachines;
    explicit CMachineManager(ObjMap* map);
    ~CMachineManager() override;

    static CMachineManager* instance() { return mpInstance; }

    // Wakes the events task on the frame's second field.
    void doFieldTick(bool frameField);
    unsigned long getFieldTicks() const { return mTicks; }
    CMachineCtrlEventsTask* getMachineCtrlEventsTask() { return mpEventsTask.get(); }
    bool insertEventstoMachineCtrlQ(const CMachineCtrlQDescriptor& descriptor,
                                    SuiteIDType suite) const;
    bool insertGangToMachineCtrlQ(const CMachineCtrlQDescriptor* items, std::size_t n,
                                  SuiteIDType suite) const;
    void executeMachineCtrlEvents(const CMachineCtrlQDescriptor& descriptor,
                                  SuiteIDType suite) override;
    void performDefaultAssignments();
    // False for a machine no suite holds; the outputs are then left alone.
    bool getLogicalMachineIDFromPhysicalID(unsigned short physical, unsigned short& logical,
                                           SuiteIDType& suite);
    // Machine 1 to 42; null outside.
    CPhysicalSrcMachine* getPhysicalMachine(unsigned short n) const;
    CMachineAcquisitionMap* getAcquisitionMap() const { return mpAcquisitionMap.get(); }
    eIOCReturnType processMsg(CFrameMsg& msg) override;

private:
    static CMachineManager* mpInstance;
    ObjMap* mpMap;
    unsigned long mTicks;
    std::unique_ptr<CMachineAcquisitionMap> mpAcquisitionMap;
    std::unique_ptr<CPhysicalSrcMachine> mpMachines[kNumMachines];
    std::unique_ptr<CMachineCtrlEventsTask> mpEventsTask;
};
