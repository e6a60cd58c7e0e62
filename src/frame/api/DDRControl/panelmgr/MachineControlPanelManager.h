// The machine-control panel manager of one control surface, in its least
// form: it answers the frame's ready message, decides whether a panel of
// its suite may change a machine's enable, and keeps the last status each
// machine reported for its surface (fixed room: a report never allocates).
#pragma once

#include <atomic>

#include "config/SrcMachineConfig.h"
#include "core/FeatureBase.h"

class ObjMap;
class CLogicalMachineSuiteMgr;

// What a machine tells its suite's panels.
enum eMachineStatusKind : unsigned {
    kStatusXPort = 0,
    kStatusTimeCode,
    kStatusCue,
    kStatusShown,  // one of the shown states below, or 0 when lifted
    kStatusRecordEnable,
    kStatusRecordCapable,
    kStatusMachineControlMode,
    kStatusKindCount
};

// The states in which a device is not usable, as the panel shows them.
enum eMachineShownState : unsigned long {
    kShownNone = 0,
    kShownNoResponse,
    kShownOffLine,
    kShownBadList,
    kShownNoMedia,
};

class CMachineControlPanelManager : public CFeatureBase {
public:
    // The source machine configuration's question: may the enable change?
    static constexpr short kActionMayChangeEnable = 7;

    CMachineControlPanelManager(ObjMap* map, SuiteIDType suite, CtrlSurfaceIndex surface,
                                CLogicalMachineSuiteMgr& machines);
    ~CMachineControlPanelManager() override;

    bool open() { return true; }
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // Machine 1 to 42; others are ignored.
    void updateMachineStatus(unsigned short machine, eMachineStatusKind kind, unsigned long value);
    unsigned long getMachineStatus(unsigned short machine, eMachineStatusKind kind) const;
    unsigned long getUpdateCount() const { return mUpdates.load(); }
    // "* NO RESP  *" and the like, or "" when the machine is usable.
    static const char* shownText(unsigned long state);

private:
    static constexpr unsigned kMachines = CSrcMachineConfig::kNumMachines;
    std::atomic<unsigned long> mStatus[kMachines][kStatusKindCount] = {};
    std::atomic<unsigned long> mUpdates{0};
    ObjMap* mpMap;
    CLogicalMachineSuiteMgr& mMachines;
};
