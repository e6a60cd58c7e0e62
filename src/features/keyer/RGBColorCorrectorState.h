// CRGBColorCorrectorState: a snapshot of one RGB colour corrector (enables,
// gain, lift and gamma per component; not the white levels), kept by source
// memory and saved and loaded as its own section. No range is enforced
// here; the corrector clamps when it takes the values back.
#pragma once

#include <string>

#include "api/cpi/AdtTemplate.h"
#include "features/wipe/GeneratorStates.h"

class CRGBColorCorrectorState : public CGeneratorState {
public:
    static constexpr const char* kSection = "RgbColorCorrectState";

    CRGBColorCorrectorState();
    CRGBColorCorrectorState(const CRGBColorCorrectorState& o);
    ~CRGBColorCorrectorState() override;
    CRGBColorCorrectorState& operator=(const CRGBColorCorrectorState& o);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    void setDefault();
    std::string debugText() const;
    void showDebug() const;
    bool diffText(const CRGBColorCorrectorState& o, std::string& out) const;
    bool showDiffs(const CRGBColorCorrectorState& o) const;

    CAdtTemplate<float> mRGBColorCorrectorRedGain{1.0f, "Red_Gain"};
    CAdtTemplate<float> mRGBColorCorrectorRedLift{0.0f, "Red_Lift"};
    CAdtTemplate<float> mRGBColorCorrectorRedGamma{0.0f, "Red_Gamma"};
    CAdtTemplate<float> mRGBColorCorrectorGreenGain{1.0f, "Green_Gain"};
    CAdtTemplate<float> mRGBColorCorrectorGreenLift{0.0f, "Green_Lift"};
    CAdtTemplate<float> mRGBColorCorrectorGreenGamma{0.0f, "Green_Gamma"};
    CAdtTemplate<float> mRGBColorCorrectorBlueGain{1.0f, "Blue_Gain"};
    CAdtTemplate<float> mRGBColorCorrectorBlueLift{0.0f, "Blue_Lift"};
    CAdtTemplate<float> mRGBColorCorrectorBlueGamma{0.0f, "Blue_Gamma"};
    CAdtSimpleTemplate<bool> mRGBColorCorrectorRedHardwareEnable{false, "Red_HW_Enable"};
    CAdtSimpleTemplate<bool> mRGBColorCorrectorGreenHardwareEnable{false, "Green_HW_Enable"};
    CAdtSimpleTemplate<bool> mRGBColorCorrectorBlueHardwareEnable{false, "Blue_HW_Enable"};
};
