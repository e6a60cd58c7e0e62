// CFrFeatureRGBColorCorrector: per-component (red, green, blue) colour
// correction of one video path: enable, gain, lift, gamma and a white level
// kept equal to gain + lift. Which components follow a set one, and whether
// the panel works in gain or white mode, are the requesting panel's
// preferences, fetched at the start of every set.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "api/cpi/ParamChangeMark.h"
#include "config/HalColorParams.h"
#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemInterpRun.h"
#include "emem/EMemParams.h"
#include "emem/RegParamInterp.h"
#include "features/keyer/FiniteValues.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "runtime/Observer.h"

class CRGBColorCorrectorState;
class CSourceVideoAdjustIF;
class IHalRGBVideoProcObjects;
class CSyncMutex;
class ObjMap;

enum eColorComponentType : unsigned short {
    kColorComponentRed = 1,
    kColorComponentGreen = 2,
    kColorComponentBlue = 4,
};

// The twelve registered values: enables, gains, gammas, lifts, each red,
// green, blue.
struct CRGBColorCorrectorParams {
    CRGBColorCorrectorParams();

    CRegParamBool mRedOn;
    CRegParamBool mGreenOn;
    CRegParamBool mBlueOn;
    CFiniteSets<CRegParamInterpPercent> mRedGain;
    CFiniteSets<CRegParamInterpPercent> mGreenGain;
    CFiniteSets<CRegParamInterpPercent> mBlueGain;
    CFiniteSets<CRegParamInterpPercent> mRedGamma;
    CFiniteSets<CRegParamInterpPercent> mGreenGamma;
    CFiniteSets<CRegParamInterpPercent> mBlueGamma;
    CFiniteSets<CRegParamInterpIRE> mRedLift;
    CFiniteSets<CRegParamInterpIRE> mGreenLift;
    CFiniteSets<CRegParamInterpIRE> mBlueLift;

    void swapCWB(CRGBColorCorrectorParams& other);
    bool isRedCorrectorOn() const;
    bool isGreenCorrectorOn() const;
    bool isBlueCorrectorOn() const;
    bool isRGBColorCorrectorOn() const;
};

class CFrFeatureRGBColorCorrector : public CFeatureBase,
                                    public CEMemRegDiskOpsIF,
                                    public Orbelin::Interface::ObservableIF,
                                    public CCopySwapSaveLoadIF,
                                    public IHalRGBColorCorrectorParams {
public:
    static constexpr const char* kSection = "RgbColorCorrect";
    static constexpr unsigned short kEventSetDefault = 1230;
    static constexpr int kGainMode = 0;
    static constexpr int kWhiteMode = 1;

    CFrFeatureRGBColorCorrector(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                const CSourceVideoAdjustIF* bus);
    ~CFrFeatureRGBColorCorrector() override;
    CFrFeatureRGBColorCorrector(const CFrFeatureRGBColorCorrector&) = delete;
    CFrFeatureRGBColorCorrector& operator=(const CFrFeatureRGBColorCorrector&) = delete;

    // Panel sets; the observers hear of every one. The result is the set
    // component's own.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    // Event 1230 on this device resets the named component and those
    // coupled with it to unity; the owner passes its events on.
    void enjoyEvent(CpiEventData& event) override;

    void interpolate(CInterpParams& p) override;
    // For an owner's kept run: the nine values, and the enables after them
    // for an owner whose run walks them too; on a clip store bus the
    // owner's enablesInterpolated after the run puts the enables back off.
    void addValuesTo(CEMemInterpRun& run);
    void addEnablesTo(CEMemInterpRun& run);
    void enablesInterpolated() { enablesClipStore(); }
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;

    bool learnSrcMem(CRGBColorCorrectorState& state);
    bool recallSrcMem(const CRGBColorCorrectorState& state);

    void addObserver(Orbelin::Interface::ObserverIF* observer) override;
    void deleteObservers() override { mObservers.clear(); }
    void notifyObservers() override;

    void setIsClipStoreBusState(bool on);
    void setXptBus(const CSourceVideoAdjustIF* bus) {
        mpXptBus = bus;
        sReadingMoves.fetch_add(1, std::memory_order_release);
    }
    void swapRGBColorCorrectorCWB(CFrFeatureRGBColorCorrector& o) { mParams.swapCWB(o.mParams); }
    void setSrcMemtoNVDirtyFlag(bool on) { mSrcMemDirty = on; }
    bool getSrcMemtoNVDirtyFlag() const { return mSrcMemDirty; }
    bool hcGetIsRGBColorCorrectorOn() const;
    bool isRGBColorCorrectorRGBWhiteOn() const;

    unsigned short getCoupling(int component) const { return mCoupled[component]; }
    int getMode() const { return mMode; }

    bool hcGetRedEnable() const override { return enableOf(0); }
    bool hcGetGreenEnable() const override { return enableOf(1); }
    bool hcGetBlueEnable() const override { return enableOf(2); }
    float hcGetRedGain() const override { return gainOf(0); }
    float hcGetGreenGain() const override { return gainOf(1); }
    float hcGetBlueGain() const override { return gainOf(2); }
    float hcGetRedLift() const override { return liftOf(0); }
    float hcGetGreenLift() const override { return liftOf(1); }
    float hcGetBlueLift() const override { return liftOf(2); }
    float hcGetRedGamma() const override { return gammaOf(0); }
    float hcGetGreenGamma() const override { return gammaOf(1); }
    float hcGetBlueGamma() const override { return gammaOf(2); }
    void hcReadChannels(HalRGBChannels& c) const override;
    // The correction of the bus's source now, which hcReadChannels joins.
    const IHalRGBVideoProcObjects* hcSourceObjects() const;
    const CSourceVideoAdjustIF* hcSourceBus() const { return mpXptBus; }
    // Moves when any corrector's own values or bus move, or a corrector comes or
    // goes: a reading of them kept while it stands is still right.
    static uint32_t readingMoves() { return sReadingMoves.load(std::memory_order_acquire); }
    // Moves when any corrector's white value moves: with readingMoves it
    // covers all that hcGetIsRGBColorCorrectorOn reads.
    static uint32_t whiteMoves() { return sWhiteMoves.load(std::memory_order_acquire); }

    CRGBColorCorrectorParams& params() { return mParams; }
    CFiniteSets<CRegParamIRE>& white(int component) { return *mpWhite[component]; }

private:
    struct Component {
        CRegParamBool* on;
        CFiniteSets<CRegParamInterpPercent>* gain;
        CFiniteSets<CRegParamInterpIRE>* lift;
        CFiniteSets<CRegParamInterpPercent>* gamma;
        CFiniteSets<CRegParamIRE>* white;
    };

    // The requesting panel's coupling masks and mode; a failed request keeps
    // what was there.
    void getColorCorrectorCoupledComponents(short cpid);
    short applySet(CPISetData& msg, bool relative);
    bool isCoupled(int component, int other) const;
    void whiteFromGainLift(int c);
    void afterGain(int c);
    void afterLift(int c);
    void afterWhite(int c);
    void whiteFromGainLiftAll();
    void resetToUnity(int c);
    void enablesClipStore();
    template <class F>
    void forEachEnable(F&& f);
    template <class F>
    void forEachValue(F&& f);
    template <class F>
    void forEachSaved(F&& f);
    template <class F>
    void forEachRecalled(F&& f);

    const IHalRGBColorCorrectorParams* sourceAdjust() const;
    const HalRGBChannels& hcOwnChannels() const;
    bool enableOf(int c) const;
    float gainOf(int c) const;
    float liftOf(int c) const;
    float gammaOf(int c) const;

    CRGBColorCorrectorParams mParams;
    // The field's reading of the twelve own values, read again only after
    // a store moved one of them (the source's adjustment is read each time).
    mutable CParamChangeMark mHcMark;
    mutable HalRGBChannels mHcOwn;
    static inline std::atomic<uint32_t> sReadingMoves{0};
    // Set by the whites; read through its count only, never taken.
    CParamChangeMark mWhiteMark;
    static inline std::atomic<uint32_t> sWhiteMoves{0};
    CFiniteSets<CRegParamIRE> mRedWhite;
    CFiniteSets<CRegParamIRE> mGreenWhite;
    CFiniteSets<CRegParamIRE> mBlueWhite;
    CFiniteSets<CRegParamIRE>* mpWhite[3];
    Component mComponents[3];
    std::vector<Orbelin::Interface::ObserverIF*> mObservers;
    unsigned short mCoupled[3] = {0, 0, 0};
    int mMode = kGainMode;
    bool mSrcMemDirty = false;
    bool mIsClipStoreBus = false;
    std::unique_ptr<CSyncMutex> mpMutex;
    const CSourceVideoAdjustIF* mpXptBus;
    ObjMap* mpObjMap;
};
