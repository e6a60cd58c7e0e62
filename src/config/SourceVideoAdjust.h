// Per-alias picture correction: what the HAL reads of an alias's item, and
// the working parameters through which a panel adjusts one alias at a time.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "config/HalColorParams.h"
#include "config/HalRGBVideoProcObjects.h"

class CListItemSourceVideoAdjust;
class CPISetData;
class CAppObj;
class ObjMap;
class CDeviceID;

class CSourceVideoAdjustHalInterface : public IHalRGBVideoProcObjects,
                                       public IHalRGBColorCorrectorParams,
                                       public IHalVideoProcParams {
public:
    explicit CSourceVideoAdjustHalInterface(CListItemSourceVideoAdjust* item) : mpItem(item) {}

    const IHalVideoProcParams* hcVideoProc() const override { return this; }
    const IHalRGBColorCorrectorParams* hcRGBColorCorrector() const override { return this; }
    CListItemSourceVideoAdjust* getSourceVideoAdjustItem() const { return mpItem; }

    bool hcGetPseudoColorEnable() const override { return false; }
    bool hcGetVideoProcEnable() const override;
    bool hcGetRedEnable() const override;
    bool hcGetGreenEnable() const override;
    bool hcGetBlueEnable() const override;
    float hcGetRedGain() const override;
    float hcGetRedLift() const override;
    float hcGetRedGamma() const override;
    float hcGetGreenGain() const override;
    float hcGetGreenLift() const override;
    float hcGetGreenGamma() const override;
    float hcGetBlueGain() const override;
    float hcGetBlueLift() const override;
    float hcGetBlueGamma() const override;
    float hcGetLumaGain() const override;
    float hcGetLumaOffset() const override;
    float hcGetCbGain() const override;
    float hcGetCbOffset() const override;
    float hcGetCrGain() const override;
    float hcGetCrOffset() const override;
    // The getters' values in one call each, without a virtual call per value.
    void hcReadLevels(HalVideoProcLevels& v) const override;
    void hcReadChannels(HalRGBChannels& c) const override;

private:
    CListItemSourceVideoAdjust* mpItem;
};

// CurrentSource and the values it shows; the alias table hands them its
// panel sets.
class CSourceVideoAdjustParams {
public:
    static constexpr int kColours = 3;  // red, green, blue
    static constexpr int kKinds = 3;    // gain, lift, gamma
    static constexpr int kProcValues = 6;

    CSourceVideoAdjustParams();
    ~CSourceVideoAdjustParams();
    CSourceVideoAdjustParams(const CSourceVideoAdjustParams&) = delete;
    CSourceVideoAdjustParams& operator=(const CSourceVideoAdjustParams&) = delete;
    void registerIn(ObjMap* map, CDeviceID did, CAppObj* owner);
    void unregisterFrom(ObjMap* map, CDeviceID did);

    unsigned short getCurrentSource() const { return mCurrent.hcGetVal(); }
    // Whether the PID is one of these parameters.
    bool holds(unsigned short pid) const;
    // A panel set of one of them on the current source's item (null: the
    // parameter alone); true when it changed the item's values.
    bool set(CPISetData& msg, bool relative, CListItemSourceVideoAdjust* item);
    // The parameters take the item's values.
    void show(CListItemSourceVideoAdjust& item);
    // Spreads a change of chroma gain over the Cb and Cr gains.
    void applyChromaGain(float d);
    float getChromaGain() const { return mChromaGain.hcGetVal(); }

private:
    CParamUInt16 mCurrent;
    CParamBool* mpOn[kColours];
    CParamTemplate<float>* mpColour[kKinds][kColours];
    CParamUInt16* mpCoupled[kColours];
    CParamBool mProcEnable;
    CParamTemplate<float>* mpProc[kProcValues];
    CParamPercent mChromaGain;
};
