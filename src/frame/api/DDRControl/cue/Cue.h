// A suite's cue: its memory of machine set-ups. A cue register (0 to 999)
// holds which assignment slots take part, the link, gang and play flags and
// the active slot, and through every machine's cue data that machine's
// selection, clip, marks, loop and gang. Learn stores all 42 machines,
// recall puts them back, sets their gangs up again and, with the play flag,
// starts them. Registers are saved and loaded as "CueMem" files.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"
#include "frame/api/DDRControl/cue/CueAssignment.h"
#include "frame/api/DDRControl/cue/CueData.h"

class CMachineControlPanelManager;
class CCurrentMachineEMemSubLevel;
class CpiEventData;

class CCue : public CFeature {
public:
    static constexpr unsigned short kNumSlots = 32;
    // Slots 1 to 6 follow the panels (the active slot, the assignment map
    // of older files, a clear); the others only keep their machines.
    static constexpr unsigned short kPanelSlots = 6;
    static constexpr unsigned short kNumMachines = 42;
    static constexpr unsigned short kNumRegisters = 1004;
    static constexpr unsigned short kNumCueRegisters = 1000;
    static constexpr unsigned short kUnspecifiedRegister = 1023;
    static constexpr EIDType kEIDClearAllSelectAssignments = static_cast<EIDType>(62);
    static constexpr EIDType kEIDLearn = static_cast<EIDType>(64);
    static constexpr EIDType kEIDRecall = static_cast<EIDType>(65);
    static constexpr EIDType kEIDExtDevClearAllEvents = static_cast<EIDType>(105);

    // What a register keeps of the cue itself.
    struct Stored {
        unsigned long map = 0;
        bool link = false;
        bool gang = false;
        bool play = false;
        unsigned short active = 0;
    };

    // One per machine: the gang a recall expects and the one reported.
    struct GangStatusMonitor {
        std::uint64_t expected = 0;
        std::uint64_t reported = 0;
        unsigned short gangType = 0;
        unsigned short primary = 0;
        unsigned short lowest = 0;
        bool reportedFlag = false;
        void resetMonitor() { *this = GangStatusMonitor(); }
        void addDeviceToGang(unsigned short machine, unsigned short type);
        void updateGangStatus(unsigned short machine, unsigned short status);
        bool isGangSetupComplete() const { return expected == reported; }
    };

    CCue(ObjMap* map, SuiteIDType suite);
    ~CCue() override;

    static CDeviceID cueDID();

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    short setAbs(CPISetData& set) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    bool featureTests(CMenuCallbacks* menu) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    void learnRegister(unsigned short reg);
    void recallRegister(unsigned short reg);
    void clearRegister(unsigned short reg);
    bool isEmpty(unsigned short reg) const;
    unsigned short findNextAvailableRegister(unsigned short reg) const;
    void setRegDirty(unsigned short reg);
    // Peeks: the flag is cleared only by a save that succeeded.
    bool isCMemRegisterChanged(unsigned short reg) const;
    Stored stored(unsigned short reg) const;

    CCueData* getCueData(unsigned short machine) const;
    CCueAssignment* getAssignment(unsigned short slot) const;
    void setSelectEnable(unsigned short reg, unsigned short machine, bool on);
    unsigned short getPrimaryGangDevice(unsigned short machine, unsigned short reg) const;
    void playClip(unsigned short machine);
    void triggerPlay();
    void triggerGangSetupTimeout();
    void updateGangStatus(unsigned short machine, unsigned short status, unsigned short detail);
    bool isGangAllSetupComplete() const;
    void setGangSpec(unsigned short primary, std::uint64_t devices, int surface, bool enable);
    void activateGang(int surface);
    void updateSDelChanged(int surface, bool on);
    void setMCPanelMgr(int index, CMachineControlPanelManager* manager);
    // A manager going away first takes itself out of the cue.
    void forgetMCPanelMgr(const CMachineControlPanelManager* manager);
    // Hands the current-machine sublevel to surface A's aux row.
    void setCurrentMachine();
    std::uint64_t getPlayMask() const { return mPlayMask; }
    std::uint64_t getGangMask() const { return mGangMask; }

    // The register an E-MEM effect or the panel last used.
    short getCurrentRegisterNumber() const { return mCurrentRegister.load(); }
    void setCurrentRegisterNumber(short reg);
    CCurrentMachineEMemSubLevel* getCurrentMachineSubLevel() const { return mpSublevel.get(); }

    // The surface a request came from: 0 or 1.
    int surfaceOf(short cpid) const;

private:
    unsigned short registerOf(XMLNode& node) const;
    void loadSlots(XMLNode& node, unsigned short reg, bool withMap, unsigned long& map);
    void clearSelectAssignments(short cpid);

    ObjMap* mpObjMap;
    CParamUInt16 mActive;
    CParamUInt32 mMap;
    CParamBool mLink;
    CParamBool mGang;
    CParamBool mPlay;
    CParamUInt16 mModuleID;
    std::array<Stored, kNumRegisters> mStored{};
    std::array<bool, kNumRegisters> mEmpty{};
    std::array<std::atomic<unsigned char>, kNumRegisters> mChanged{};
    // A recall of an empty register waits for its file to load.
    std::atomic<int> mPendingRecall{-1};
    bool mUserLoad = false;
    std::atomic<short> mCurrentRegister{kUnspecifiedRegister};
    mutable std::recursive_mutex mStoreMutex;
    mutable std::mutex mGangMutex;  // "GangStatusMutex"
    std::uint64_t mGangMask = 0;
    std::uint64_t mPlayMask = 0;
    GangStatusMonitor mMonitors[kNumMachines + 1];
    CMachineControlPanelManager* mpPanelMgrs[2] = {nullptr, nullptr};
    std::unique_ptr<CCueAssignment> mpSlots[kNumSlots];
    std::unique_ptr<CCueData> mpData[kNumMachines];
    CParamRegistrations mRegs;
    std::unique_ptr<CCurrentMachineEMemSubLevel> mpSublevel;
};
