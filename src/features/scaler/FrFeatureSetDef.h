// One of the 32 SetDef features: the settings of an output scaler as
// registered parameters for E-MEM. A SetDef output belongs to one suite at a
// time (the mapped output behind it says which): only that suite's panels
// change the feature and only that suite's SetDef sublevel stores and
// recalls it. In E-MEM mode the HAL reads the scaler from here; the
// derivation is the bound configuration's.
#pragma once

#include "config/SetDefScaler.h"
#include "core/FeatureBase.h"
#include "features/scaler/ScalerRegParams.h"

class ObjMap;

class CFrFeatureSetDef : public CFeatureBase, public CScalerRegOps {
    friend struct CScalerFileOrder;

public:
    CFrFeatureSetDef(CDeviceID did, CSetDefScaler* config, ObjMap* map);
    ~CFrFeatureSetDef() override;

    // The system suite (3) until the output behind the scaler gives one.
    void setSetDefOutputSuite(SuiteIDType suite) { setFeatureSuiteID(suite); }
    SuiteIDType getOutputSuite() const { return getFeatureSuiteID(); }
    bool setEnable(bool on);
    // False while the configuration itself is enabled.
    bool isEnabled() const;
    void setScalerControl() override;
    void setCropLimits();

    // ---- the HAL's write-backs and reads (E-MEM mode)
    void setInputLineRate(eScalerControl rate) { mInputLineRate = rate; }
    void hcSetHorizontalOffset(float v) { mHOffset = v; }
    void hcSetVerticalOffset(short v) { mVOffset = v; }
    bool hcEnable() const { return mEnable.getBoolVal(); }
    bool hcAutoDetectEnable() const { return true; }
    bool hcGetInputAspectIs16x9() const { return mInputAspectIs16x9; }
    bool hcCropEnable() const { return mCropEnable.getBoolVal(); }
    eCenterCutType hcGetCenterCut() const { return mCenterCut; }
    eScalerControl getScalerControl() const { return mScalerControl; }
    eScalerFormat getFormat() const { return static_cast<eScalerFormat>(mFormat.hcGetVal()); }
    eScalerLineRate getLineRate() const {
        return static_cast<eScalerLineRate>(mLineRate.hcGetVal());
    }
    float hcHue() const { return mHue.hcGetVal(); }
    float hcSat() const { return mSaturation.hcGetVal(); }
    float hcBri() const { return mBrightness.hcGetVal(); }
    float hcHorizontalOffset() const { return mHOffset.hcGetVal(); }
    short hcVerticalOffset() const { return mVOffset.hcGetVal(); }
    float hcTop() const { return mCrop.mTop.normalised(); }
    float hcLeft() const { return mCrop.mLeft.normalised(); }
    float hcRight() const { return mCrop.mRight.normalised(); }
    float hcBottom() const { return mCrop.mBottom.normalised(); }
    bool isCropRange2() const { return mCrop.isRange2(); }
    eScalerControl getInputLineRate() const { return mInputLineRate; }

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;

    static constexpr const char* kOtherSuiteText = "Menu NOT in the same suite as SetDef output!";

private:
    // False (and the status shown) when the sender's suite is not the
    // output's.
    bool fromOutputSuite(const CPISetData& msg) const;
    // The parameter of a PID that takes the plain set types; null for the
    // others.
    CParam* plainParam(unsigned short pid);

    ObjMap* mpMap;
    CSetDefScaler* mpConfig;
    eScalerControl mScalerControl;
    CParamBool mOverride;
    CRegParamBoolHdr mEnable;
    CRegParamStateHdr mFormat;
    CRegParamStateHdr mLineRate;
    CRegParamBoolHdr mCropEnable;
    CRegScalerCropEdges mCrop;
    CRegParamDegreeHdr mHue;
    CRegParamPercentHdr mSaturation;
    CRegParamPercentHdr mBrightness;
    CRegParamFloatHdr mHOffset;
    CRegParamInt16Hdr mVOffset;
    bool mInputAspectIs16x9;
    eCenterCutType mCenterCut;
    eScalerControl mInputLineRate;
};
