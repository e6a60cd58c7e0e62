// The E-MEM sublevel "Dev n" of one external machine: the machine-control
// register commands carried out on that machine, and E-MEM gangs (per
// register the machine can join a gang led by another, and a run switches
// the gang on or takes the machine out). Join and leave requests go to the
// machines of this level's own suite only.
#pragma once

#include <cstdint>

#include "frame/api/DDRControl/logicaldevice/MachineControlEMemSubLevel.h"

class CLogicalSrcMachine;

class CSolvexControlEMemLevel : public CMachineControlEMemSubLevel {
public:
    static constexpr short kActionJoin = 8;
    static constexpr short kActionLeave = 9;
    static constexpr unsigned short kEMemGangType = 4;

    CSolvexControlEMemLevel(CDeviceID did, ObjMap* map, SuiteIDType suite);
    ~CSolvexControlEMemLevel() override;

    // The machine attaches when it opens and detaches (null) when it closes.
    void setLogicalMachinePtr(CLogicalSrcMachine* machine);
    unsigned short getLogicalDeviceNumber() const { return mMachine; }

    // Gang map and switches.
    std::uint64_t getEMemGangMap() const;
    void setEMemGangMap(std::uint64_t map);
    void setEMemGangEnable(bool on);
    void setEMemGangDisable(bool on);
    unsigned short getEMemGangDevice() const { return mGangDevice.getVal(); }
    bool isEMemGangEnable() const { return mGangEnable.getBoolVal(); }
    bool isEMemGangDisable() const { return mGangDisable.getBoolVal(); }

    short setAbs(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void clearAllEvents() override;
    void updateRadioControls(unsigned long flags) override;
    void doParamRun(bool fromRecall) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    eEMemSublevelType getSublevelType() override { return kSublevelDev; }
    unsigned short getSublevelID() override { return mMachine; }
    void getSublevelName(std::string& name) override { name = "Dev " + std::to_string(mMachine); }

    // The machine operations go to the attached machine.
    CLogicalSrcMachine* controlledMachine() const override { return mpMachine; }
    bool isMachineActive() const override { return mpMachine != nullptr; }
    unsigned short getMachineID() const override { return mMachine; }

private:
    // The levels of the acquired machines of the map in this suite.
    template <class Action>
    void forEachInMap(std::uint64_t map, Action action);
    void sendRequest(short action, unsigned short machine);

    CLogicalSrcMachine* mpMachine;
    unsigned short mMachine;
    CRegParamUInt16 mGangDevice;
    CRegParamBool mGangEnable;
    CRegParamBool mGangDisable;
    CRegParamUInt16 mGangedCount;
    CRegParamUInt32 mGangLow;
    CRegParamUInt32 mGangHigh;
};
