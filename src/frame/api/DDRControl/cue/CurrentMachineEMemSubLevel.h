// The machine-control E-MEM sublevel "Cue" of a suite's cue: it commands
// whatever machine its machine control mapper has selected, and lets an
// E-MEM register recall a cue register. It shows the current cue register,
// the current machine and its folder.
#pragma once

#include <atomic>
#include <string>

#include "emem/EMemParams.h"
#include "frame/api/DDRControl/logicaldevice/MachineControlEMemSubLevel.h"

class CCue;
class CLogicalSrcMachine;
class CMachineControlMapper;

class CCurrentMachineEMemSubLevel : public CMachineControlEMemSubLevel {
public:
    // Invert, load, cue, play, stop, go to begin and go to end.
    static constexpr unsigned long kAllInvrtBaseFlags = 127;

    CCurrentMachineEMemSubLevel(CDeviceID did, CCue* cue, ObjMap* map, SuiteIDType suite);
    ~CCurrentMachineEMemSubLevel() override;

    void setLogicalMachinePtr(CMachineControlMapper* mapper);
    CMachineControlMapper* getMapper() const { return mpMapper.load(); }
    void setCurrentMachineID(unsigned short machine) { mCurrentSourceMachine = machine; }
    void updateCurrentFolder(const std::string& name) { mCurrentFolder = name; }
    unsigned short getCurrentMachineID() const { return mCurrentSourceMachine.hcGetVal(); }
    std::string getCurrentFolder() const { return mCurrentFolder.hcGetVal(); }
    void setCurrentRegisterNumber(short reg);
    short getCurrentRegisterNumber() const { return mCurRegNum.hcGetVal(); }
    short getCueRegister() const { return mCueRegNum.getVal(); }
    bool isCueRegisterEnabled() const { return mCueRegEnable.getBoolVal(); }
    static void setAllInvrtBaseFlags(unsigned long& flags) { flags |= kAllInvrtBaseFlags; }

    short setAbs(CPISetData& msg) override;
    void clearAllEvents() override;
    void doParamRun(bool fromRecall) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    eEMemSublevelType getSublevelType() override { return kSublevelCue; }
    unsigned short getSublevelID() override { return 0; }
    void getSublevelName(std::string& name) override { name = "Cue"; }

    // The machine operations go to the mapper's current machine.
    CLogicalSrcMachine* controlledMachine() const override;
    bool isMachineActive() const override { return mpMapper.load() != nullptr; }
    unsigned short getMachineID() const override { return 0; }

private:
    // Handed over when the frame is ready, read by the E-MEM field pass.
    std::atomic<CMachineControlMapper*> mpMapper{nullptr};
    CCue* mpCue;
    CParamInt16 mCurRegNum;
    CParamUInt16 mCurrentSourceMachine;
    CParamString mCurrentFolder;
    CRegParamInt16 mCueRegNum;
    CRegParamBool mCueRegEnable;
};
