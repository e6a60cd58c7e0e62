// CFrFeatureTransWipe: what shapes one partition's wipe transition. Its
// transition source names the complex wipe generator (or utility input)
// that gives the pattern; it adds direction with a flip-flop that reverses
// after each wipe transition, softness and a border filled by its own
// matte generator with a wash from its own wash generator. It runs in
// E-MEM through the partition's transition sublevel and serves the keyer,
// wipe, M/E and matte copy/swaps itself.
#pragma once

#include <array>
#include <cstdint>

#include "api/cpi/ParamChangeMark.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/wipe/BlockRegOps.h"
#include "features/wipe/FrFMatteGen.h"
#include "features/wipe/FrFWashGen.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "features/wipe/GeneratorBlock.h"
#include "features/wipe/PathGroupFeature.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;

enum eWipeTransitionSource : short {
    kWipeTransSourceGen1 = 1,
    kWipeTransSourceGen2 = 2,
    kWipeTransSourceUtility1 = 3,
    kWipeTransSourceUtility2 = 4,
    kWipeTransSourceGen3 = 5,
    kWipeTransSourceGen4 = 6,
};

// The wipe words of a copy/swap request: the options ride in its kind
// word, the wipe information in its side word.
using WipesCopySwapOptions = uint16_t;
inline WipesCopySwapOptions wipeOptionsOf(const CopySwapInfo& r) {
    return r.getKind();
}
inline uint16_t wipeInfoOf(const CopySwapInfo& r) {
    return r.getSide();
}
inline uint16_t getDestinationWipeGenerator(WipesCopySwapOptions o) {
    return o & 0x000F;
}
// The source a wipe record carries: for a copy of the source, the generator
// the request names; else the block's own.
inline short wipeRecordSource(const CopySwapInfo& r, short own) {
    return r.getEntity() == kCopySwapSource
               ? static_cast<short>(getDestinationWipeGenerator(wipeOptionsOf(r)))
               : own;
}
inline uint16_t getWipeGenCopyType(WipesCopySwapOptions o) {
    return o & 0x0070;
}

// The M/E's four generators, index 0 to 3 (null where there is none).
using ComplexWipes = std::array<CFrFeatureComplexWipe*, 4>;

class CFrFeatureTransWipe : public CPathGroupFeature,
                            public CBlockRegOps<CFrFeatureTransWipe>,
                            public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "TransWipe";

    // did: a kDIDMEPartitionTransWipe ID.
    CFrFeatureTransWipe(CDeviceID did, SuiteIDType suite, ObjMap* map, const ComplexWipes& wipes,
                        WipePathChanged changed = nullptr);
    ~CFrFeatureTransWipe() override;
    CFrFeatureTransWipe(const CFrFeatureTransWipe&) = delete;
    CFrFeatureTransWipe& operator=(const CFrFeatureTransWipe&) = delete;

    // The default source by position: 1 and 2 on partition 0, 5 and 6 on 1.
    static short defaultSource(CDeviceID did);
    int getPartition() const { return mPartition; }

    // With the flip-flop on, a wipe transition (type 1 or 2) reverses the
    // direction.
    void enteredEOT(unsigned short transitionType);
    void setTransitionSource(short source) { mTransitionSource = source; }
    void updatePathGroupChanges(const bool& hold) override;
    // The main ramp's group joins the combined path type and hold.
    void setRampPathGroup(CKfPathGroup& group);
    // The generators of the destination side a wipe-form request reads.
    uint16_t translateCopySwapWipeGen(uint16_t info, uint16_t options) const;

    // For a kept run of the transition: every value the wipe interpolates,
    // in its order, into run, but the matte's wash colour, which follows
    // the effect only while the interpolated wash is on (washOn), into
    // washColour: the field runs washColour after run while washOn says so.
    void addKeptRunsTo(CEMemInterpRun& run, CEMemInterpRun& washColour);
    bool isWashColourInterpolated() const { return mMatteGen.hcWashOnVal(); }

    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // The path groups take every mode; the rest only 0, 1, 2 and 5.
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override { doCopySwapRecall(CKfCellID::mCopySwapReg); }
    void doCopySwapRecall(const CKfCellID& cell);

    bool hcBorderOnVal() const { return mBorderOn.getBoolVal(); }
    bool hcSoftnessOnVal() const { return mSoftnessOn.getBoolVal(); }
    float hcBorderWidthVal() const { return mBorderWidth.getVal(); }
    float hcBorderOffsetVal() const { return mBorderOffset.getVal(); }
    float hcBorderSoftnessSymmetryVal() const { return mBorderSoftnessSymmetry.getVal(); }
    float hcSoftnessVal() const { return mSoftness.getVal(); }
    short hcDirectionVal() const { return mDirection.getVal(); }
    bool hcFlipFlopOnVal() const { return mFlipFlopOn.getBoolVal(); }
    short hcTransitionSourceVal() const { return mTransitionSource.getVal(); }
    CFrFWashGen* hcWashGen() { return &mWashGen; }
    CFrFMatteGen* hcMatteGen() { return &mMatteGen; }
    CKfPathGroup& getPathGroup() { return mPathGroup; }
    CKfPathGroup& getBorderPathGroup() { return mBorderPathGroup; }

    CRegParamState& getDirection() { return mDirection; }
    CRegParamBool& getFlipFlopOn() { return mFlipFlopOn; }
    CRegParamBool& getBorderOn() { return mBorderOn; }
    CRegParamState& getTransitionSource() { return mTransitionSource; }
    CRegParamInterpPercent& getSoftness() { return mSoftness; }
    CRegParamInterpSPercent& getBorderWidth() { return mBorderWidth; }
    // Set by every store that moves one of the wipe's values, its wash's or
    // its matte's; the hardware reading takes it, and reads the wipe again
    // only after one.
    CParamChangeMark& hcReadingMark() { return mReadingMark; }

private:
    template <class F>
    void forEachParam(F&& f);
    friend class CBlockRegOps<CFrFeatureTransWipe>;
    template <class F>
    void forEachRegOps(F&& f);
    template <class F>
    void forCopySwapFull(F&& f);
    CKfPathGroup* pathGroupOf(unsigned long device) override;
    // Runs f over the generators a wipe-form request names, each with its
    // section tag.
    template <class F>
    void forRequestedGenerators(uint16_t mask, F&& f);
    void saveWipeForm(XMLNode& node);
    void loadWipeForm(XMLNode& node);
    // The "WipeObj" section: the header, its wipe values and the two path
    // groups.
    void saveWipeObj(XMLNode& node);
    void loadWipeObj(XMLNode& node);
    class CWipeObj;
    friend class CWipeObj;

    ObjMap* mpObjMap;
    ComplexWipes mComplexWipes;
    WipePathChanged mChanged;
    int mPartition = 0;
    int mNumber = 0;
    CParamChangeMark mReadingMark;
    CFrFWashGen mWashGen;
    CFrFMatteGen mMatteGen;
    CKfPathGroup mPathGroup;
    CKfPathGroup mBorderPathGroup;
    CRegParamBool mBorderOn;
    CRegParamInterpSPercent mBorderWidth;
    CRegParamInterpSPercent mBorderOffset;
    CRegParamInterpSPercent mBorderSoftnessSymmetry;
    CRegParamState mDirection;
    CRegParamBool mFlipFlopOn;
    CRegParamBool mSoftnessOn;
    CRegParamInterpPercent mSoftness;
    CRegParamState mTransitionSource;
    // The groups the main group summarises: border, the matte's base
    // colour, the wash.
    // Border, matte colour 0, wash, the main ramp (once given).
    std::array<CKfPathGroup*, 4> mPathList{};
    int mPathCount = 3;
    // The action the last wipe-form load stored by; its recall goes by the
    // same (0: nothing was stored).
    uint16_t mLoadedAction = 0;
};

extern template class CBlockRegOps<CFrFeatureTransWipe>;
