// CFrFeatureMaskGen: one mask of a keyer (its force or inhibit mask) or of
// a background: which generator's signal forms the mask, whether that
// source is on, and how the signal is clipped, softened, inverted and
// mixed. Switching the source off remembers it, so switching on again
// brings it back. The hardware calculation reads the hc getters every
// field; tally reads the source.
#pragma once

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/wipe/BlockRegOps.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;
class CMaskState;

enum eMaskGenSource : short {
    kMaskGenSourceNone = 0,
    kMaskGenSourcePrimaryWipe = 1,
    kMaskGenSourceSecondaryWipe = 2,
    kMaskGenSourceKeyerWipe = 3,
    kMaskGenSourceKeyerBox = 4,
    kMaskGenSourceUtility1 = 5,
    kMaskGenSourceUtility2 = 6,
    kMaskGenSourceWipe3 = 7,
    kMaskGenSourceWipe4 = 8,
    kMaskGenSourceKeyerWipe2 = 9,
};

// What the preset pattern zeroes on the keyer's masks.
class CFrMaskGenSoftnessIF {
public:
    virtual ~CFrMaskGenSoftnessIF() = default;
    virtual void zeroSoftness() = 0;
};

class CFrFeatureMaskGen : public CFeatureBase,
                          public CBlockRegOps<CFrFeatureMaskGen>,
                          public CFrMaskGenSoftnessIF,
                          public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "MaskGen";

    CFrFeatureMaskGen(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* owner);
    ~CFrFeatureMaskGen() override;
    CFrFeatureMaskGen(const CFrFeatureMaskGen&) = delete;
    CFrFeatureMaskGen& operator=(const CFrFeatureMaskGen&) = delete;

    // The source (4062) and source on (4063); other PIDs are not ours.
    short setAbs(CPISetData& set) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }

    short getMaskSource() const { return mSource.getVal(); }
    void setMaskSource(short source) { mSource = source; }
    short getRememberedSource() const { return mRememberedSource; }
    void saveMaskState(CMaskState& state) const;
    void loadMaskState(const CMaskState& state);
    void zeroSoftness() override { mGain = 0.0f; }

    float hcMaskGenClipVal() const { return mClip.getVal(); }
    float hcMaskGenGainVal() const { return mGain.getVal(); }
    float hcMaskGenOpacityVal() const { return mOpacity.getVal(); }
    // For a reader of the opacity that keeps what it built from it.
    void markOpacity(CParamChangeMark* mark, uint8_t bit = CParamChangeMark::kNoValue) {
        mOpacity.setChangeMark(mark, bit);
    }
    bool isOpacityMarked() const { return mOpacity.changeMark() != nullptr; }
    const CParamChangeMark* opacityMark() const { return mOpacity.changeMark(); }
    bool hcMaskGenInvertOnVal() const { return mInvertOn.getBoolVal(); }
    bool hcMaskGenSourceOnVal() const { return mSourceOn.getBoolVal(); }
    short hcMaskGenSourceVal() const {
        return mSourceOn.getBoolVal() ? mSource.getVal() : static_cast<short>(kMaskGenSourceNone);
    }
    CKfPathGroup& getPathGroup() { return mPathGroup; }

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall(const CKfCellID& cell);
    // The action the last wipe-form load resolved (0 none).
    uint16_t getLoadedWipeAction() const { return mLoadedAction; }

private:
    friend class CBlockRegOps<CFrFeatureMaskGen>;
    template <class F>
    void forEach(F&& f);
    // A source and its on flag into a stored cell: off stores 0 and
    // remembers the source.
    void storeSource(short source, bool on, const CKfCellID& cell);

    ObjMap* mpObjMap;
    CKfPathGroup mPathGroup;
    CRegParamInterpPercent mClip;
    CRegParamInterpPercent mGain;
    CRegParamBool mInvertOn;
    CRegParamInterpPercent mOpacity;
    CRegParamState mSource;
    CRegParamState mStagingSource;
    CRegParamBool mSourceOn;
    short mRememberedSource = kMaskGenSourceKeyerWipe;
    uint16_t mLoadedAction = 0;
};

extern template class CBlockRegOps<CFrFeatureMaskGen>;
