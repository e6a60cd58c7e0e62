// One of the 32 output (SetDef) scaler configurations: the system-wide
// settings of the scaler behind crosspoint destination 65 + n, and the scaler
// control derived from its output line rate, format and detected input.
// The HAL reads it through the getters every field and writes back the
// detected input line rate and the measured offsets; the SetDef feature of
// the same number borrows its derivation.
#pragma once

#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ScalerTypes.h"
#include "core/FeatureBase.h"

class ObjMap;

class CSetDefScaler : public CFeature, public CScalerConfigReads<CSetDefScaler> {
    friend class CScalerConfigReads<CSetDefScaler>;
    friend struct CScalerFileOrder;

public:
    static constexpr unsigned short kFirstOutputBNC = 65;

    CSetDefScaler(CDeviceID did, ObjMap* map, const CScalerVideoIF& video);
    ~CSetDefScaler() override;

    bool setEnable(bool on);
    // The name of what feeds the scaler, for display.
    void setSource(const std::string& name, bool override);
    void setInputLineRate(eScalerControl rate);
    void setHoffset(float v) { mHOffset = v; }
    void setVoffset(short v) { mVOffset = v; }

    void setScalerControl();
    // The control of a line rate, correcting the format, centre cut and
    // input aspect in place; judges the input by this scaler's detected rate.
    eScalerControl makeScalerControl(eScalerLineRate rate, eScalerFormat& format,
                                     eCenterCutType& cut, bool& inputIs16x9) const;
    void setCropLimits();

    // ---- read by the HAL every field
    eScalerFormat getFormat() const { return static_cast<eScalerFormat>(mFormat.hcGetVal()); }
    bool getAutoDetectEnable() const { return true; }
    bool getInputAspectIs16x9() const { return mInputAspectIs16x9; }
    float getHoffset() const { return mHOffset.hcGetVal(); }
    short getVoffset() const { return mVOffset.hcGetVal(); }
    unsigned short getOutBNC() const {
        return static_cast<unsigned short>(kFirstOutputBNC + mNumber);
    }
    std::string getSource() const { return mSource.getVal(); }
    unsigned short getNumber() const { return mNumber; }

    short setAbs(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    bool featureTests(CMenuCallbacks* menu) override;
    void getPropertiesStr(std::string& text) const;

    // "kSetDefConfig1" to "kSetDefConfig32", "kSetDefConfigAll" for 32.
    static const char* getSetDefConfigStr(int n);

private:
    ObjMap* mpMap;
    const CScalerVideoIF& mVideo;
    unsigned short mNumber;
    eScalerControl mScalerControl;
    CParamBool mEnable;
    CParamState mFormat;
    CParamState mLineRate;
    CParamBool mCropEnable;
    CScalerCropEdges mCrop;
    CParamDegree mHue;
    CParamPercent mSaturation;
    CParamPercent mBrightness;
    CParamFloat mHOffset;
    CParamInt16 mVOffset;
    CParamString mSource;
    CParamBool mOverride;
    bool mInputAspectIs16x9;
    eCenterCutType mCenterCut;
    eScalerControl mInputLineRate;
};
