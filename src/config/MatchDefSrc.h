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

class CMatchDefSrc : public CFeature, public CScalerConfigReads<CMatchDefSrc> {
    friend class CScalerConfigReads<CMatchDefSrc>;
    friend struct CScalerFileOrder;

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
    bool getAutoDetectEnable() const { return static_cast<bool>(mAutoEnable.hcGetVal()); }
    eScalerFormat getInputFormat() const { return static_cast<eScalerFormat>(mFormat.hcGetVal()); }
    unsigned short getInputBNC() const {
        return static_cast<unsigned short>(kFirstInputBNC + mNumber);
    }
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
