// CFrFPresetPattern: a keyer's preset-pattern key: a wipe pattern taken
// from a pattern source (a wipe generator, the keyer's box or a utility
// input), sized, softened, given a direction and optionally a border. It
// lives on the keyer's device ID; the hardware calculation and tally read
// the hc getters every field.
#pragma once

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/wipe/BlockRegOps.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"

class ObjMap;
class CFrMaskGenSoftnessIF;
class CPstPttnState;

class CFrFPresetPattern : public CFeatureBase,
                          public CBlockRegOps<CFrFPresetPattern>,
                          public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "PresetPattern";

    CFrFPresetPattern(CDeviceID keyer, SuiteIDType suite, ObjMap* map,
                      CFrMaskGenSoftnessIF& forceMask, CFrMaskGenSoftnessIF& inhibitMask,
                      CAppObj* owner);
    ~CFrFPresetPattern() override;
    CFrFPresetPattern(const CFrFPresetPattern&) = delete;
    CFrFPresetPattern& operator=(const CFrFPresetPattern&) = delete;

    short hcSourceVal() const { return mSource.getVal(); }
    short hcDirectionVal() const { return mDirection.getVal(); }
    float hcSizeVal() const { return mSize.getVal(); }
    float hcSoftnessVal() const { return mSoftness.getVal(); }
    float hcBorderWidthVal() const { return mBorderWidth.getVal(); }
    float hcBorderOffsetVal() const { return mBorderOffset.getVal(); }
    float hcBorderOpacityVal() const { return mBorderOpacity.getVal(); }
    float hcBorderSoftnessSymmetryVal() const { return mBorderSymmetry.getVal(); }
    bool hcSoftnessOnVal() const { return mSoftnessOn.getBoolVal(); }
    bool hcBorderOnVal() const { return mBorderOn.getBoolVal(); }
    CKfPathGroup& getSizePathGroup() { return mSizeGroup; }
    CKfPathGroup& getBorderPathGroup() { return mBorderGroup; }

    void savePstPttnUniqueState(CPstPttnState& state) const;
    void loadPstPttnUniqueState(const CPstPttnState& state);
    static short remapPstPttnSource(fileSystemType system, short source);

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall(const CKfCellID& cell);
    // The action the last wipe-form load resolved (0 none).
    uint16_t getLoadedWipeAction() const { return mLoadedAction; }

private:
    friend class CBlockRegOps<CFrFPresetPattern>;
    // The register operations' order.
    template <class F>
    void forEachRegOps(F&& f);
    template <class F>
    void forEach(F&& f);
    template <class F>
    void forCopySwap(F&& f);
    // The wipe form's parameters for an action: 0x20, 0x90, or all.
    template <class F>
    bool forAction(uint16_t action, F&& f);

    ObjMap* mpObjMap;
    CRegParamState mSource;
    CRegParamState mStagingSource;
    CKfPathGroup mSizeGroup;
    CRegParamInterpPercent mSize;
    CRegParamBool mSoftnessOn;
    CRegParamInterpPercent mSoftness;
    CRegParamState mDirection;
    CKfPathGroup mBorderGroup;
    CRegParamInterpSPercent mBorderSymmetry;
    CRegParamInterpSPercent mBorderOpacity;
    CRegParamInterpSPercent mBorderWidth;
    CRegParamBool mBorderOn;
    CRegParamInterpSPercent mBorderOffset;
    CFrMaskGenSoftnessIF& mForceMask;
    CFrMaskGenSoftnessIF& mInhibitMask;
    uint16_t mLoadedAction = 0;
};

extern template class CBlockRegOps<CFrFPresetPattern>;
