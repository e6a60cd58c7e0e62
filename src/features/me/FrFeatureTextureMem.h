// CFrFeatureTextureMem: six registers of a background generator's texture
// settings (source, mix ratio, length A, stretch, vertical mode), learnt
// and recalled by panel events 64 and 65 to the generator's device. Not
// keyframed and not saved; a register never learnt holds the wipe
// generator's defaults.
#pragma once

#include <array>

#include "core/FeatureBase.h"

class ObjMap;
class CFrFeatureBkgdWipeGen;

class CFrFeatureTextureMem : public CFeature {
public:
    static constexpr int kRegisters = 6;
    static constexpr unsigned short kEventLearn = 64;
    static constexpr unsigned short kEventRecall = 65;
    // A recall's value: the four bytes of its device field, then the register.
    static constexpr unsigned long kRecallRegisterByte = 4;

    CFrFeatureTextureMem(CDeviceID did, SuiteIDType suite, ObjMap* map,
                         CFrFeatureBkgdWipeGen& wipeGen);
    ~CFrFeatureTextureMem() override;
    CFrFeatureTextureMem(const CFrFeatureTextureMem&) = delete;
    CFrFeatureTextureMem& operator=(const CFrFeatureTextureMem&) = delete;

    // Reached as the generator device's event object, not by the
    // event-enjoyable test.
    bool isEventEnjoyable(EIDType) override { return false; }
    short setAbs(CPISetData& set) override;
    void enjoyEvent(CpiEventData& event) override;

    void learnRegister(const int& reg);
    void recallRegister(const int& reg);

private:
    ObjMap* mpObjMap;
    CFrFeatureBkgdWipeGen& mWipeGen;
    std::array<unsigned short, kRegisters> mSource;
    std::array<float, kRegisters> mMixRatio;
    std::array<unsigned short, kRegisters> mLengthA;
    std::array<unsigned short, kRegisters> mHStretch;
    std::array<unsigned short, kRegisters> mVMode;
};
