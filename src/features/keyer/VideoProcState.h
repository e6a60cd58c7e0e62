// CVideoProcState: a snapshot of the 29 values of one video processor, kept
// by source memory and the backgrounds, saved and loaded as its own section.
#pragma once

#include <string>

#include "api/cpi/AdtTemplate.h"
#include "features/wipe/GeneratorStates.h"

class CVideoProcState : public CGeneratorState {
public:
    static constexpr const char* kSection = "VidProcState";

    CVideoProcState();
    CVideoProcState(const CVideoProcState& o);
    ~CVideoProcState() override;
    CVideoProcState& operator=(const CVideoProcState& o);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    void setDefault();
    // The eight console lines of the record.
    std::string debugText() const;
    void showDebug() const;
    // One line per differing field, in print order; true when none differs.
    bool showDiffs(const CVideoProcState& o) const;
    bool diffText(const CVideoProcState& o, std::string& out) const;

    static bool showDiff(const char* label, const CAdtTemplate<float>& a,
                         const CAdtTemplate<float>& b);
    static bool showDiff(const char* label, const CAdtTemplate<unsigned short>& a,
                         const CAdtTemplate<unsigned short>& b);
    static bool showDiff(const char* label, const CAdtSimpleTemplate<bool>& a,
                         const CAdtSimpleTemplate<bool>& b);

    CAdtSimpleTemplate<bool> mVideoProcEnable{false, "Video_Proc_Enable"};
    CAdtSimpleTemplate<bool> mPixelatorEnable{false, "Pixelator_Enable"};
    CAdtSimpleTemplate<bool> mPosterizeEnable{false, "Posterize_Enable"};
    CAdtSimpleTemplate<bool> mSolarizeEnable{false, "Solarize_Enable"};
    CAdtSimpleTemplate<bool> mPseudoColorEnable{false, "Pseudo_Color_Enable"};
    CAdtSimpleTemplate<bool> mHueModInvert{false, "Hue_Mod_Invert"};
    CAdtTemplate<float> mChromaGain{1.0f, "Chroma_Gain"};
    CAdtTemplate<float> mLumaGain{1.0f, "Luma_Gain"};
    CAdtTemplate<float> mLumaOffset{0.0f, "Luma_Offset"};
    CAdtTemplate<float> mCbGain{1.0f, "Cb_Gain"};
    CAdtTemplate<float> mCbOffset{0.0f, "Cb_Offset"};
    CAdtTemplate<float> mCrGain{1.0f, "Cr_Gain"};
    CAdtTemplate<float> mCrOffset{0.0f, "Cr_Offset"};
    CAdtTemplate<float> mHueRotateAngle{0.0f, "Hue_Rotate_Angle"};
    CAdtTemplate<unsigned short> mColorMode{0, "Color_Mode"};
    CAdtTemplate<float> mBlackHue{0.0f, "Black_Hue"};
    CAdtTemplate<float> mBlackSat{0.0f, "Black_Saturation"};
    CAdtTemplate<float> mBlackLuma{0.0f, "Black_Luma"};
    CAdtTemplate<float> mWhiteHue{0.0f, "White_Hue"};
    CAdtTemplate<float> mWhiteSat{0.0f, "White_Sat"};
    CAdtTemplate<float> mWhiteLuma{1.0f, "White_Luma"};
    CAdtTemplate<float> mColorModClip{0.5f, "Color_Mod_Clip"};
    CAdtTemplate<float> mColorModGain{1.0f, "Color_Mod_Gain"};
    CAdtTemplate<float> mHueOffset{0.0f, "Hue_Offset"};
    CAdtTemplate<float> mChromaIntensity{1.0f, "Chroma_Intensity"};
    CAdtTemplate<float> mPixelatorSize{0.0f, "Pixelator_Size"};
    CAdtTemplate<float> mPixelatorAspect{0.0f, "Pixelator_Aspect"};
    CAdtTemplate<float> mPosterizeLevels{10.0f, "Posterize_Levels"};
    CAdtTemplate<float> mSolarizeLevels{10.0f, "Solarize_Levels"};
};

// Loads a float tagged value; a non-finite text counts as unreadable and
// gives the default, with an error line.
void loadFiniteAdt(XMLNode& node, CAdtTemplate<float>& v);
