// A suite's machines: its 42 logical machines and the machine-control
// panel managers of its two surfaces. Machine management reaches a suite's
// machines through forSuite().
#pragma once

#include <memory>

#include "config/SrcMachineConfig.h"
#include "core/FeatureBase.h"

class ObjMap;
class CLogicalSrcMachine;
class CMachineControlPanelManager;

class CLogicalMachineSuiteMgr : public CFeature {
public:
    static constexpr unsigned short kNumMachines = CSrcMachineConfig::kNumMachines;

    CLogicalMachineSuiteMgr(ObjMap* surfaceAMap, ObjMap* surfaceBMap, SuiteIDType suite);
    ~CLogicalMachineSuiteMgr() override;

    // Suite 0 or 1; null before its manager exists.
    static CLogicalMachineSuiteMgr* forSuite(SuiteIDType suite);
    // Machine 1 to 42; null outside.
    CLogicalSrcMachine* getLogicalSrcMachine(unsigned short machine) const;
    // Whether the suite holds the machine (it is attached), so a panel of
    // the suite may change its enable.
    bool isMachineAcquired(unsigned short machine) const;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

private:
    ObjMap* mpObjMap;
    std::unique_ptr<CLogicalSrcMachine> mpMachines[kNumMachines];
    std::unique_ptr<CMachineControlPanelManager> mpPanelMgrs[2];
};
