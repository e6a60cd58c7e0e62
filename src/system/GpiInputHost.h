// What a suite's GPI inputs act on: the suite's agent, master E-MEM and macro
// manager. Each input recalls on its own levels through a group of levels of
// its own, registered with the master.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "config/GpiInputs.h"
#include "emem/EMemGroupOfLevels.h"

class CAgent;
class CFrFeatureMasterEMem;
class CFrFeatureMacroMgr;
class CEnableSimpleBool;

// One input's levels. Its recall only starts the levels; the input waits
// for them, bounded.
class CGpiLevelsGroup : public CEMemGroupOfLevels {
public:
    CGpiLevelsGroup(CFrFeatureMasterEMem* master, CEMemEnables& enables, CDeviceID did,
                    ObjMap* map);
    eEMemCmdStatus recallRegCmd(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                bool autoRun, CtrlSurfaceIndex surface, bool reverse) override;

private:
    CFrFeatureMasterEMem* mpMasterEMem;
};

class CGpiInputHost : public CGpiActionsIF {
public:
    // master and macros may be null (their actions then do nothing).
    CGpiInputHost(CAgent* agent, CFrFeatureMasterEMem* master, CFrFeatureMacroMgr* macros,
                  SuiteIDType suite, ObjMap* map);
    ~CGpiInputHost() override;

    short setParam(CPISetData& msg) override;
    void sendEvent(CpiEventData& event) override;
    bool isBackSourceSelected(unsigned long auxDevice) override;
    bool hasMasterEMem() const override { return mpMaster != nullptr; }
    void takeEMemCmdMutex() override;
    void releaseEMemCmdMutex() override;
    void masterRecall(unsigned short reg, bool autoRun) override;
    void masterRunEffect() override;
    void groupRecall(int gpi, unsigned short reg, const Levels& levels, bool autoRun) override;
    bool groupComplete(int gpi) override;
    void waitForSync(long ms) override;
    void playMacro(int number, short cpid) override;

private:
    struct Input {
        std::unique_ptr<CEMemEnables> enables;
        std::vector<std::unique_ptr<CEnableSimpleBool>> levels;
        std::unique_ptr<CGpiLevelsGroup> group;
    };

    CAgent* mpAgent;
    CFrFeatureMasterEMem* mpMaster;
    CFrFeatureMacroMgr* mpMacros;
    SuiteIDType mSuite;
    std::array<Input, CGpiInputs::kNumInputs> mInputs;
};
