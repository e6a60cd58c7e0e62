// One of the 32 input (MatchDef) scaler configurations: the system-wide
// settings of the scaler on input 161 + n, and the scaler control and centre
// cut derived from its input line rate, its format and the frame's aspect.
// It is bound to suite 0's MatchDef feature of the same number, which may
// take the scaler over (under E-MEM) only while this configuration is
// disabled, and which borrows its derivation.
#pragma once

#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ScalerTypes.h"
#include "core/FeatureBase.h"

class ObjMap;

// What the configuration tells its bound feature.
class CMatchDefFeatureIF {
public:
    virtual ~CMatchDefFeatureIF() = default;
    virtual void setOverride(bool on) = 0;
    // The configuration is going away; whichever side dies first unbinds.
    virtual void releaseConfig() = 0;
};

class CMatchDefSrc : public CFeature {
public:
    static constexpr unsigned short kFirstInputBNC = 161;

    CMatchDefSrc(CDeviceID did, ObjMap* map, const CScalerVideoIF& video);
    ~CMatchDefSrc() override;

    // Also sets the bound feature's override to the opposite.
    bool setEnable(bool on);
    void setMatchDefFeature(CMatchDefFeatureIF* feature);
    CMatchDefFeatureIF* getMatchDefFeature() const { return mpFeature; }
    void setSource(const std::string& name, bool override);
    // The HAL's detected input line rate (auto detect on).
    void setInputLineRate(eScalerControl rate);

    void setScalerControl();
    // The control of an input line rate, correcting the format and centre
    // cut in place; SD's 525/625 follows this configuration's auto detect
    // and detected rate.
    eScalerControl makeScalerControl(eScalerLineRate rate, eScalerFormat& format,
                                     eCenterCutType& cut) const;
    void setCropLimits();

    // ---- read by the HAL every field
    bool getEnable() const { return static_cast<bool>(mEnable.hcGetVal()); }
    bool getAutoDetectEnable() const { return static_cast<bool>(mAutoEnable.hcGetVal()); }
    eCenterCutType getCenterCut() const { return mCenterCut; }
    eScalerControl getScalerControl() const { return mScalerControl; }
    eScalerFormat getInputFormat() const { return static_cast<eScalerFormat>(mFormat.hcGetVal()); }
    bool getCropEnable() const { return static_cast<bool>(mCropEnable.hcGetVal()); }
    float getCropTop() const { return mCrop.getTop(); }
    float getCropLeft() const { return mCrop.getLeft(); }
    float getCropRight() const { return mCrop.getRight(); }
    float getCropBottom() const { return mCrop.getBottom(); }
    bool isCropRange2() const { return mCrop.isRange2(); }
    float getHue() const { return mHue.hcGetVal(); }
    float getSaturation() const { return mSaturation.hcGetVal(); }
    float getBrightness() const { return mBrightness.hcGetVal(); }
    unsigned short getInputBNC() const {
        return static_cast<unsigned short>(kFirstInputBNC + mNumber);
    }
    eScalerLineRate getLineRate() const {
        return static_cast<eScalerLineRate>(mLineRate.hcGetVal());
    }
    eScalerControl getInputLineRate() const { return mInputLineRate; }
    std::string getSource() const { return mSource.getVal(); }

    short setAbs(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    ObjMap* mpMap;
    const CScalerVideoIF& mVideo;
    unsigned short mNumber;
    eScalerControl mScalerControl;
    CParamBool mEnable;
    CParamState mFormat;
    CParamState mLineRate;
    CParamBool mAutoEnable;
    CParamState mAspectRatio;
    CParamBool mCropEnable;
    CScalerCropEdges mCrop;
    CParamDegree mHue;
    CParamPercent mSaturation;
    CParamPercent mBrightness;
    CParamString mSource;
    CParamBool mOverride;
    CMatchDefFeatureIF* mpFeature;
    eCenterCutType mCenterCut;
    eScalerControl mInputLineRate;
};
