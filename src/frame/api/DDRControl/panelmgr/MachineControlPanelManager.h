// The machine-control panel manager of one control surface, in its least
// form: it answers the frame's ready message and decides whether a panel
// of its suite may change a machine's enable.
#pragma once

#include "core/FeatureBase.h"

class ObjMap;
class CLogicalMachineSuiteMgr;

class CMachineControlPanelManager : public CFeatureBase {
public:
    // The source machine configuration's question: may the enable change?
    static constexpr short kActionMayChangeEnable = 7;

    CMachineControlPanelManager(ObjMap* map, SuiteIDType suite, CtrlSurfaceIndex surface,
                                CLogicalMachineSuiteMgr& machines);
    ~CMachineControlPanelManager() override;

    bool open() { return true; }
    eIOCReturnType processMsg(CFrameMsg& msg) override;

private:
    ObjMap* mpMap;
    CLogicalMachineSuiteMgr& mMachines;
};
