// CFrFeatureResizer: the 2D resizer of one keyer, background or partition.
// It holds the resizer's panel parameters (enable, locate, size, aspect,
// crop, edge pin, outside border, background colour, use of the global
// resizer) and six path groups; once a field its owner makes it copy them
// into its transform and effects records, which the resizer manager turns
// into the hardware's record. E-MEM reaches it through its sublevel
// wrapper; register files and copy/swap through its own sections.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "api/cpi/ParamChangeMark.h"
#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemInterpRun.h"
#include "emem/KfPathGroup.h"
#include "features/transform/TEParamSet.h"
#include "features/transform/TEPayload.h"
#include "features/transform/TETransformInfo.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class CKeyerTEenabledIF;
class ObjMap;

namespace rsz {
enum Pid : unsigned short {
    ResizerOn = 6444,
    ResizerXPosition = 6445,
    ResizerYPosition = 6446,
    ResizerZPosition = 6491,
    ResizerSize = 6447,
    ResizerAspectX = 6448,
    ResizerAspectY = 6449,
    ResizerAspectRatio = 6450,
    ResizerBkgdOn = 6451,
    ResizerBkgdColorHue = 6452,
    ResizerBkgdColorSaturation = 6453,
    ResizerBkgdColorBrightness = 6454,
    ResizerBkgdColorFillSource = 6455,
    OutsideBorderMode = 6456,
    OutsideBorderWidthLeft = 6457,
    OutsideBorderWidthRight = 6458,
    OutsideBorderWidthTop = 6459,
    OutsideBorderWidthBottom = 6460,
    OutsideBorderSoftnessTop = 6462,
    OutsideBorderSoftnessBottom = 6463,
    OutsideBorderSoftnessLeft = 6464,
    OutsideBorderSoftnessRight = 6465,
    OutsideBorderColorHue = 6466,
    OutsideBorderColorSaturation = 6467,
    OutsideBorderColorBrightness = 6468,
    OutsideBorderOpacity = 6474,
    ResizerCropOn = 6475,
    ResizerCropLeft = 6476,
    ResizerCropRight = 6477,
    ResizerCropLeftRight = 6478,
    ResizerCropTop = 6479,
    ResizerCropBottom = 6480,
    ResizerCropTopBottom = 6481,
    EdgePinOn = 6483,
    LeftEdgePin = 6484,
    RightEdgePin = 6485,
    TopEdgePin = 6486,
    BottomEdgePin = 6487,
    EdgeViewThroughOpacityOn = 6488,
    EdgeViewThroughOpacity = 6489,
    UseGlobal = 6490,
    ResizerCropSoftnessLeft = 6492,
    ResizerCropSoftnessRight = 6493,
    ResizerCropSoftnessTop = 6494,
    ResizerCropSoftnessBottom = 6495,
};
}  // namespace rsz

class CFrFeatureResizer : public CFeatureBase,
                          public CEMemRegDiskOpsIF,
                          public CCopySwapSaveLoadIF {
public:
    static constexpr int kNumPathGroups = 6;
    static constexpr int kNumDualParams = 14;
    static constexpr const char* kSection = "Resizer";

    // owner: a keyer's level assignment (null for backgrounds and
    // partitions). map null registers nothing.
    CFrFeatureResizer(CDeviceID ownerDID, SuiteIDType suite, ObjMap* map, CKeyerTEenabledIF* owner);
    ~CFrFeatureResizer() override;
    CFrFeatureResizer(const CFrFeatureResizer&) = delete;
    CFrFeatureResizer& operator=(const CFrFeatureResizer&) = delete;

    // Production crop limits by frame message 23; anything else is common.
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    bool setResizerEnabled(bool on);
    bool isResizerEnabled() const { return mEnabled.b(); }
    const CTEParamSet::Pin& enabledPin() const { return mEnabled; }
    bool isResizerVisible() const { return mFrills.mResizerVisible; }
    CResizerFrills* getResizerFrills() { return &mFrills; }
    const CResizerFrills* getResizerFrills() const { return &mFrills; }
    CTETransformInfo* getResizerTransformInfo() { return &mInfo; }
    const CTETransformInfo* getResizerTransformInfo() const { return &mInfo; }
    void physicalAcquired() {}
    void physicalReleased() { setResizerEnabled(false); }

    // aspect 1 is 16:9; change 0 keep, 1 rescale, 2 reset. The fourteen
    // dual values always end inside the newly selected ranges.
    void changeAspectRatio(int aspect, int change);

    // Every field: keyers and backgrounds the frills (and so the transform
    // record), partitions the transform record only.
    void writeValsToFrills();
    void writeValsToTransInfo();
    // Off: an off record is built again after any store, not only after
    // one into the enable (a comparison keeps nothing).
    static void setKeepingOffRecord(bool on) { sKeepOff.store(on, std::memory_order_relaxed); }
    // For an owner whose level assignment is on a mark another reader
    // takes: that mark's count moves this, and the record asks the owner
    // again only after it moved.
    std::atomic<uint32_t>* ownerCount() {
        mOwnerCounted = true;
        return &mOwnerCount;
    }
    // A count shared by many resizers, for a reader that looks at them all
    // at once: every parameter's store moves it.
    void countMoves(std::atomic<uint32_t>* count) { mRecordMark.alsoCount(count); }
    // The owner's mark moves that shared count in place of the resizer's
    // own: the owner is asked again after any of the counted stores.
    void followOwnerCount(const std::atomic<uint32_t>* count) {
        mpOwnerCount = count;
        mOwnerCounted = true;
        mOwnerAsked = false;
    }
    // A partition's: the record written again only after a parameter moved
    // (its one reader of the parameters' mark).
    void writeMovedValsToTransInfo() {
        if (mRecordMark.take())
            writeValsToTransInfo();
    }

    // E-MEM, register file and copy/swap.
    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer kind) override;
    void clearEnables(eClearWorkBuffer kind);
    void clearTransforms(eClearWorkBuffer kind);
    void clearAll(eClearWorkBuffer kind);
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override;
    void doCopySwapRecall(const CKfCellID& cell) { recallRegister(cell); }

    CTEParamSet& params() { return mParams; }
    const CTEParamSet& params() const { return mParams; }
    CKfPathGroup& pathGroup(int n) { return *mGroups[n]; }

private:
    static CKfPathGroup* groupOf(void* self, int group);
    template <class F>
    void eachGroup(F&& f);
    template <class F>
    void eachParam(F&& f);

    void buildFrills(bool primaryGlobal);

    ObjMap* mpObjMap;
    CKeyerTEenabledIF* mpOwner;
    CFeatureFileOps mCopySwapFileOps;
    CTETransformInfo mInfo;
    CResizerFrills mFrills;
    // Set by every change of a parameter's value; outlives the parameters.
    CParamChangeMark mRecordMark;
    bool mRecordPrimaryGlobal = false;
    // The last build found the enable off and wrote only that.
    bool mOffBuilt = false;
    static constexpr uint8_t kEnableMoved = 0;
    static inline std::atomic<bool> sKeepOff{true};
    std::atomic<uint32_t> mOwnerCount{0};
    const std::atomic<uint32_t>* mpOwnerCount = &mOwnerCount;
    uint32_t mOwnerCountSeen = 0;
    bool mOwnerCounted = false;
    bool mOwnerAsked = false;
    std::unique_ptr<CKfPathGroup> mGroups[kNumPathGroups];
    CTEParamSet mParams;
    // The enable the HAL and the tally read every field.
    CTEParamSet::Pin mEnabled;
    // The interpolation walk's operations, looked up once.
    CEMemInterpRun mInterpolateWalk;
};
