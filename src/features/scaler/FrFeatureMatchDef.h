// One of suite 0's 32 MatchDef features: the settings of an input scaler as
// registered parameters, so that E-MEM learns, recalls and interpolates them.
// While its configuration is disabled the feature's override is on, and in
// E-MEM mode the HAL reads the scaler from here. The derivation is the bound
// configuration's.
#pragma once

#include "config/MatchDefSrc.h"
#include "core/FeatureBase.h"
#include "features/scaler/ScalerRegParams.h"

class ObjMap;

class CFrFeatureMatchDef : public CFeatureBase, public CScalerRegOps, public CMatchDefFeatureIF {
    friend struct CScalerFileOrder;

public:
    CFrFeatureMatchDef(CDeviceID did, CMatchDefSrc* config, SuiteIDType suite, ObjMap* map);
    ~CFrFeatureMatchDef() override;

    void setOverride(bool on) override;
    void releaseConfig() override { mpConfig = nullptr; }
    bool setEnable(bool on);
    bool isEnabled() const { return hcOverride() && hcEnable(); }
    void setInputLineRate(eScalerControl rate);
    void setScalerControl() override;
    void setCropLimits();

    // ---- read by the HAL every field in E-MEM mode
    bool hcOverride() const { return mOverride.getBoolVal(); }
    bool hcEnable() const { return mEnable.getBoolVal(); }
    bool hcAutoDetectEnable() const { return mAutoEnable.getBoolVal(); }
    bool hcCropEnable() const { return mCropEnable.getBoolVal(); }
    eCenterCutType hcGetCenterCut() const { return mCenterCut; }
    eScalerControl getScalerControl() const { return mScalerControl; }
    eScalerFormat hcGetInputFormat() const {
        return static_cast<eScalerFormat>(mFormat.hcGetVal());
    }
    eScalerLineRate getLineRate() const {
        return static_cast<eScalerLineRate>(mLineRate.hcGetVal());
    }
    float hcHue() const { return mHue.hcGetVal(); }
    float hcSat() const { return mSaturation.hcGetVal(); }
    float hcBri() const { return mBrightness.hcGetVal(); }
    float hcTop() const { return mCrop.mTop.normalised(); }
    float hcLeft() const { return mCrop.mLeft.normalised(); }
    float hcRight() const { return mCrop.mRight.normalised(); }
    float hcBottom() const { return mCrop.mBottom.normalised(); }
    bool isCropRange2() const { return mCrop.isRange2(); }

    short setAbs(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;

private:
    ObjMap* mpMap;
    CMatchDefSrc* mpConfig;
    eScalerControl mScalerControl;
    // Read-only for panels; follows the configuration's enable, inverted.
    CRegParamBoolHdr mOverride;
    CRegParamBoolHdr mEnable;
    CRegParamStateHdr mFormat;
    CRegParamStateHdr mLineRate;
    CRegParamBoolHdr mAutoEnable;
    CRegParamStateHdr mAspectRatio;
    CRegParamBoolHdr mCropEnable;
    CRegScalerCropEdges mCrop;
    CRegParamDegreeHdr mHue;
    CRegParamPercentHdr mSaturation;
    CRegParamPercentHdr mBrightness;
    eCenterCutType mCenterCut;
};
