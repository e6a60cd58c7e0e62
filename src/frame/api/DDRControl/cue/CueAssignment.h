// One numbered slot (1 to 32) of a suite's cue: the machine it names, per
// cue register, and for each of the suite's two surfaces the gang that
// belongs to that machine, set up or cleared when the slot becomes active.
#pragma once

#include <cstdint>

#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"

class CCue;

class CCueAssignment : public CFeature {
public:
    static constexpr unsigned short kNumRegisters = 1004;

    struct GangSpec {
        std::uint64_t devices = 0;
        unsigned short primary = 0;
        bool enable = false;
    };

    CCueAssignment(unsigned short slot, ObjMap* map, SuiteIDType suite, CCue& cue);
    ~CCueAssignment() override;

    static CDeviceID slotDID(unsigned short slot);
    unsigned short getSlot() const { return mSlot; }

    short setAbs(CPISetData& set) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    void learnRegister(unsigned short reg, bool link, bool gang);
    void recallRegister(unsigned short reg);
    void clearRegister(unsigned short reg);
    unsigned short getPrimaryGangDevice(unsigned short reg) const;
    void setGangSpec(unsigned short primary, std::uint64_t devices, int surface, bool enable);
    void activateGang(int surface);
    void setActiveDevice(int surface) { mGangActive[surface & 1] = true; }
    unsigned short getMachineAssignment() const { return mMachine.hcGetVal(); }
    unsigned short getMachineAssignment(unsigned short reg) const {
        return reg < kNumRegisters ? mStored[reg] : 0;
    }
    void setMachineAssignment(unsigned short reg, unsigned short machine) {
        if (reg < kNumRegisters)
            mStored[reg] = machine;
    }
    const GangSpec& getGangSpec(int surface) const { return mSpec[surface & 1]; }

private:
    CCue& mCue;
    unsigned short mSlot;
    CParamUInt16 mMachine;
    unsigned short mStored[kNumRegisters] = {};
    GangSpec mSpec[2];
    bool mGangActive[2] = {false, false};
    CParamRegistrations mRegs;
};
