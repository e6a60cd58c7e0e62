// CFrFeatureVideoProc: the processing amplifier of one video path (every
// keyer, background and aux bus owns one): enable, luma/Cb/Cr gains and
// offsets with a derived chroma gain, the pseudo-colour effects and the
// pixelator, posterize and solarize effects. Panels set them through the
// object map, E-MEM learns and recalls them through the owner, and the
// per-field getters fold in the video adjustment of the bus's source.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamTypes.h"
#include "config/HalColorParams.h"
#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/keyer/FiniteValues.h"
#include "features/wipe/BlockRegOps.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "frame/api/vorquillaHAL/HalKeyerIF.h"
#include "runtime/Observer.h"

class CSourceVideoAdjustIF;
class IHalRGBVideoProcObjects;
class CSyncMutex;
class CVideoProcState;
class ObjMap;

// The 29 parameters in their declaration order.
struct VideoProcParams {
    explicit VideoProcParams(CKfPathGroup& group);

    CRegParamBool mVideoProcEnable;
    CFiniteSets<CParamPercent> mChromaGain;
    CFiniteSets<CRegParamInterpPercent> mLumaGain;
    CFiniteSets<CRegParamInterpSPercent> mLumaOffset;
    CFiniteSets<CRegParamInterpPercent> mCbGain;
    CFiniteSets<CRegParamInterpSPercent> mCbOffset;
    CFiniteSets<CRegParamInterpPercent> mCrGain;
    CFiniteSets<CRegParamInterpSPercent> mCrOffset;
    CFiniteSets<CRegParamInterpDegree> mHueRotateAngle;
    CRegParamState mPseudoColorMode;
    CFiniteSets<CRegParamInterpDegree> mBlackHue;
    CFiniteSets<CRegParamInterpPercent> mBlackSaturation;
    CFiniteSets<CRegParamInterpPercent> mBlackLuma;
    CFiniteSets<CRegParamInterpDegree> mWhiteHue;
    CFiniteSets<CRegParamInterpPercent> mWhiteSaturation;
    CFiniteSets<CRegParamInterpPercent> mWhiteLuma;
    CFiniteSets<CRegParamInterpPercent> mColorModGain;
    CFiniteSets<CRegParamInterpPercent> mColorModClip;
    CRegParamBool mPixelatorEnable;
    CFiniteSets<CRegParamInterpFloat> mPixelatorSize;
    CFiniteSets<CRegParamInterpSPercent> mPixelatorAspect;
    CRegParamBool mPosterizeEnable;
    CFiniteSets<CRegParamInterpFloat> mPosterizeLevels;
    CRegParamBool mSolarizeEnable;
    CFiniteSets<CRegParamInterpFloat> mSolarizeLevels;
    CFiniteSets<CRegParamInterpDegree> mHueOffset;
    CFiniteSets<CRegParamInterpPercent> mChromaIntensity;
    CRegParamBool mHueModInvert;
    CRegParamBool mPseudoColorEnable;

    // Every parameter, table order; f takes the parameter.
    template <class F>
    void forEach(F&& f);
    // The registered ones (all but the chroma gain), in file order.
    template <class F>
    void forEachRegistered(F&& f);

    void swapCWB(VideoProcParams& other);
    bool isVideoProcessingOn() const;
    bool isRGBGainOn() const;
    bool isPseudoColorOn() const;
    bool isPixelatorOn() const;
    bool isPosterizeOn() const;
    bool isSolarizeOn() const;
};

class CFrFeatureVideoProc : public CFeatureBase,
                            public CBlockRegOps<CFrFeatureVideoProc>,
                            public Orbelin::Interface::ObservableIF,
                            public CCopySwapSaveLoadIF,
                            public IHalVideoProcParams {
public:
    static constexpr const char* kSection = "VidProc";
    static constexpr const char* kPathGroupTag = "VideoProcPathGroup";

    // bus may be null (keyers and backgrounds set it later); app is the
    // owning M/E for keyers and backgrounds, null for aux buses.
    CFrFeatureVideoProc(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* app,
                        const CSourceVideoAdjustIF* bus);
    ~CFrFeatureVideoProc() override;
    CFrFeatureVideoProc(const CFrFeatureVideoProc&) = delete;
    CFrFeatureVideoProc& operator=(const CFrFeatureVideoProc&) = delete;

    // Panel sets; every set, supported or not, notifies the observers.
    // The result is the true one: unsupported PIDs and refused values say so.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;

    bool learnSrcMem(CVideoProcState& state);
    bool recallSrcMem(const CVideoProcState& state);

    void setIsClipStoreBusState(bool on);
    bool isClipStoreBus() const { return mIsClipStoreBus; }
    void setXptBus(const CSourceVideoAdjustIF* bus) {
        mpXptBus = bus;
        sReadingMoves.fetch_add(1, std::memory_order_release);
    }
    CKfPathGroup& getPathGroup() { return mPathGroup; }
    void swapVideoProcCWB(CFrFeatureVideoProc& other) { mParams.swapCWB(other.mParams); }
    void setSrcMemtoNVDirtyFlag(bool on) { mSrcMemDirty = on; }
    bool getSrcMemtoNVDirtyFlag() const { return mSrcMemDirty; }
    bool hcGetVideoProcessingOn() const { return mParams.isVideoProcessingOn(); }

    void addObserver(Orbelin::Interface::ObserverIF* observer) override;
    void deleteObservers() override { mObservers.clear(); }
    void notifyObservers() override;

    // Per-field getters.
    bool hcGetVideoProcEnable() const override;
    float hcGetLumaGain() const override;
    float hcGetLumaOffset() const override;
    float hcGetCbGain() const override;
    float hcGetCbOffset() const override;
    float hcGetCrGain() const override;
    float hcGetCrOffset() const override;
    void hcReadLevels(HalVideoProcLevels& v) const override;
    // The processor's own values as the field reads them, read again only
    // after a store moved one of them: the enable, gains and offsets are its
    // own, before the source's adjustment (hcReadLevels gives those); the
    // RGB fields are not its own and stand at their defaults.
    const HalKeyerVideoProc& hcOwnReading() const;
    // The adjustment of the bus's source now, which hcReadLevels joins.
    const IHalRGBVideoProcObjects* hcSourceObjects() const;
    const CSourceVideoAdjustIF* hcSourceBus() const { return mpXptBus; }
    // Moves when any processor's own values or bus move, or a processor comes or
    // goes: a reading of them kept while it stands is still right.
    static uint32_t readingMoves() { return sReadingMoves.load(std::memory_order_acquire); }
    bool hcGetPseudoColorEnable() const override { return mParams.mPseudoColorEnable.getBoolVal(); }
    bool hcGetEnable() const { return mParams.mVideoProcEnable.getBoolVal(); }
    unsigned short hcGetColorMode() const {
        return static_cast<unsigned short>(mParams.mPseudoColorMode.getVal());
    }
    float hcGetHueRotate() const { return mParams.mHueRotateAngle.getVal(); }
    float hcGetBlackHue() const { return mParams.mBlackHue.getVal(); }
    float hcGetBlackSat() const { return mParams.mBlackSaturation.getVal(); }
    float hcGetBlackLuma() const { return mParams.mBlackLuma.getVal(); }
    float hcGetWhiteHue() const { return mParams.mWhiteHue.getVal(); }
    float hcGetWhiteSat() const { return mParams.mWhiteSaturation.getVal(); }
    float hcGetWhiteLuma() const { return mParams.mWhiteLuma.getVal(); }
    float hcGetColorModClip() const { return mParams.mColorModClip.getVal(); }
    float hcGetColorModGain() const { return mParams.mColorModGain.getVal(); }
    float hcGetHueOffset() const { return mParams.mHueOffset.getVal(); }
    float hcGetChromaIntensity() const { return mParams.mChromaIntensity.getVal(); }
    bool hcGetHueModInvert() const { return mParams.mHueModInvert.getBoolVal(); }
    bool hcGetPixelatorEnable() const { return mParams.mPixelatorEnable.getBoolVal(); }
    float hcGetPixelatorSize() const { return mParams.mPixelatorSize.getVal(); }
    float hcGetPixelatorAspect() const { return mParams.mPixelatorAspect.getVal(); }
    bool hcGetPosterizeEnable() const { return mParams.mPosterizeEnable.getBoolVal(); }
    float hcGetPosterizeLevels() const { return mParams.mPosterizeLevels.getVal(); }
    bool hcGetSolarizeEnable() const { return mParams.mSolarizeEnable.getBoolVal(); }
    float hcGetSolarizeLevels() const { return mParams.mSolarizeLevels.getVal(); }

    VideoProcParams& params() { return mParams; }
    const VideoProcParams& params() const { return mParams; }

private:
    friend class CBlockRegOps<CFrFeatureVideoProc>;
    // The register operations' order.
    template <class F>
    void forEachRegOps(F&& f);
    void regValuesChanged();
    short applySet(CPISetData& msg, bool relative);
    short setChromaGain(CPISetData& msg, bool relative);
    void recomputeChromaGain();
    void applyClipStoreRule();
    const IHalVideoProcParams* sourceAdjust() const;
    template <class P>
    float combinedGain(const P& p, float (IHalVideoProcParams::*adjust)() const) const;
    template <class P>
    float combinedOffset(const P& p, float (IHalVideoProcParams::*adjust)() const) const;

    CKfPathGroup mPathGroup;
    VideoProcParams mParams;
    mutable CParamChangeMark mHcMark;
    mutable HalKeyerVideoProc mHcOwn;
    static inline std::atomic<uint32_t> sReadingMoves{0};
    bool mIsClipStoreBus = false;
    std::unique_ptr<CSyncMutex> mpMutex;
    const CSourceVideoAdjustIF* mpXptBus;
    bool mSrcMemDirty = false;
    std::vector<Orbelin::Interface::ObserverIF*> mObservers;
    ObjMap* mpObjMap;
};

extern template class CBlockRegOps<CFrFeatureVideoProc>;
