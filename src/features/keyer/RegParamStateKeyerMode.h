// The key mode ("KeyerMode"): a registered state its keyer drives. Panel
// sets reach the keyer first, which checks what its incarnation allows; the
// clears of the work buffer that leave keyers alone leave the mode alone.
#pragma once

#include "emem/EMemParams.h"

enum eKeyerMode : int {
    kKeyerModeFixedLinKey = 0,
    kKeyerModeLinKey = 1,
    kKeyerModeLumKey = 2,
    kKeyerModeChromaKey = 3,
    kKeyerModePstPttn = 4,
};

class CFrFeatureKeyer;

class CRegParamStateKeyerMode : public CRegParamState {
public:
    static constexpr unsigned short kPID = 4020;

    CRegParamStateKeyerMode(CFrFeatureKeyer& keyer, unsigned short pid, short d, short min,
                            short max);
    CRegParamStateKeyerMode(CFrFeatureKeyer& keyer, unsigned short pid, eCPLWritability w, short d,
                            short min, short max);

    CRegParamStateKeyerMode& operator=(eKeyerMode mode);
    void saveCurrentKeyerModeState(eKeyerMode mode) { *this = mode; }
    eKeyerMode getMode() const { return static_cast<eKeyerMode>(getVal()); }

    short setAbs(CPISetData& set) override;
    short setToFactoryDefault(CPISetData& set) override;
    // Only the clears that reach a keyer's settings reset the mode.
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    static bool clearsMode(eClearWorkBuffer mode);

private:
    CFrFeatureKeyer& mKeyer;
};
