// The generator blocks a keyer owns: its force and inhibit masks, its two
// simple wipes, its preset pattern, box and borderline, its three mattes and
// its two washes (the fill's, and the preset pattern's and borderline's). Each answers its
// own panel sets through the object map; the keyer walks them in its E-MEM
// operations and its source memory, and hands them the aspect change.
//
// The hardware calculation reads them through the keyer
// (CFrFeatureKeyer::hcGenerators()) with the blocks' hc getters: no lock,
// no allocation.
#pragma once

#include <memory>

#include "emem/EMemParams.h"
#include "features/wipe/BlockRegOps.h"
#include "features/wipe/FrFBoxGen.h"
#include "features/wipe/FrFMatteGen.h"
#include "features/wipe/FrFPresetPattern.h"
#include "features/wipe/FrFWashGen.h"
#include "features/wipe/FrFeatureBorderline.h"
#include "features/wipe/FrFeatureKeyerWipe.h"
#include "features/wipe/FrFeatureMaskGen.h"
#include "features/wipe/FrFeatureSimpleWipe.h"

class CKeyerState;
class CopySwapInfo;
class CSublevelAssign;

class CKeyerGenerators : public CBlockRegOps<CKeyerGenerators, CEMemRegOpsIF> {
public:
    // keyer: the keyer's device; owner: its M/E (may be null).
    CKeyerGenerators(CDeviceID keyer, SuiteIDType suite, ObjMap* map, CAppObj* owner);
    ~CKeyerGenerators();

    CFrFeatureMaskGen& forceMask() { return mForceMask; }
    CFrFeatureMaskGen& inhibitMask() { return mInhibitMask; }
    CFrFeatureSimpleWipe& simpleWipe(int gen) { return gen == 0 ? mWipe1 : mWipe2; }
    CFrFPresetPattern& presetPattern() { return mPresetPattern; }
    CFrFBoxGen& box() { return mBox; }
    CFrFeatureBorderline& borderline() { return mBorderline; }
    // Mattes 0 to 2; washes 0 (fill) and 1 (pattern and borderline).
    CFrFMatteGen& matte(int n) { return mMattes[n < 0 || n > 2 ? 0 : n]; }
    CFrFWashGen& wash(int n) { return n == 1 ? mWash2 : mWash1; }
    const CFrFeatureMaskGen& forceMask() const { return mForceMask; }
    const CFrFeatureMaskGen& inhibitMask() const { return mInhibitMask; }
    const CFrFeatureSimpleWipe& simpleWipe(int gen) const { return gen == 0 ? mWipe1 : mWipe2; }
    const CFrFPresetPattern& presetPattern() const { return mPresetPattern; }
    const CFrFBoxGen& box() const { return mBox; }
    const CFrFeatureBorderline& borderline() const { return mBorderline; }

    void changeAspectRatio(int aspect, int change);

    // Set by a store that moves any value of the blocks; the field's one
    // reader of the blocks takes it and reads them again.
    bool takeReadingMark() { return mReadingMark.take(); }
    // A count the reading mark also moves, for another reader of the
    // blocks (null: none).
    const std::atomic<uint32_t>* readingCount() const { return mReadingMark.alsoCounted(); }
    // A second reader of the force mask's opacity (the keyer's transform
    // record): only a store into the opacity moves count (null: none); any
    // store into the blocks moves the reading mark's own count, which the
    // blocks' other readers keep on. False, nothing done, when the opacity
    // is not on the reading mark.
    bool countForceMaskOpacity(std::atomic<uint32_t>* count) {
        if (mForceMask.opacityMark() != &mReadingMark)
            return false;
        mOpacityCounts[0] = {count, uint64_t{1} << kOpacityValue};
        mForceMask.markOpacity(&mReadingMark, count ? kOpacityValue : CParamChangeMark::kNoValue);
        mReadingMark.alsoCountValues(count ? &mOpacityCounts : nullptr);
        mReadingMark.alsoCount(count ? &mReadingCount : nullptr);
        return true;
    }
    // The walk count of that reader's owner: the reading mark moves it too.
    void countForceMaskOpacityWalk(std::atomic<uint32_t>* count) {
        mReadingMark.alsoCountWalk(count);
        mpReadingWalk = count;
    }
    // That walk count (null: none): while it stands, no store moved the
    // reading mark, so its reader need not look at the mark.
    const std::atomic<uint32_t>* readingWalkCount() const { return mpReadingWalk; }
    // Asks ahead for the line a moved walk count sends its reader to.
    [[gnu::always_inline]] void prefetchReadingMark() const { __builtin_prefetch(&mReadingMark); }

    // A suite keyer's wipe sublevel: from now on the two simple wipes meet
    // E-MEM through it (it goes where the keyer's sublevel goes) and no
    // longer through the keyer's own operations below.
    void attachWipeSublevel(CDeviceID keyer, SuiteIDType suite, ObjMap* map,
                            CSublevelAssign& keyerAssign);
    CDualKeyerWipeEMem* wipeSublevel() { return mpDualWipe.get(); }
    // Asks ahead for the flags the keyer's choice of parts reads in turn.
    [[gnu::always_inline]] void prefetchChoiceFlags() {
        for (int n : {0, 2})
            __builtin_prefetch(matte(n).hcGetWashOn().valueAddress());
        __builtin_prefetch(mBorderline.hcBorderlineKeyBorderType().valueAddress());
        __builtin_prefetch(&mpDualWipe);
    }
    void physicalAcquired();
    void physicalReleased();
    void updateLevel();

    // The copy/swap register recalls the mattes, washes and pattern blocks
    // only as loaded.
    void recallRegister(const CKfCellID& cell) override;
    // Each block's own section under node.
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);

    // The keyer copy/swap's sections of the blocks; the mattes and washes and
    // the pattern blocks (preset pattern, simple wipes) only when asked. A
    // copy/swap recall takes those two groups only when they were loaded.
    void doCopySwapSave(XMLNode& node, const CopySwapInfo& request, bool fullKeyer);
    void doCopySwapLoad(XMLNode& node, const CopySwapInfo& request, bool fullKeyer, bool mattes,
                        bool patterns);
    // The copy/swap register's recall of the groups the last load took:
    // mattes and washes, preset pattern and simple wipes.
    void recallCopySwapGroups(const CKfCellID& cell);

    // Source memory: the blocks' records of a key state, with the mask
    // sources and the border kind in its key-mode record.
    void saveState(CKeyerState& state) const;
    void loadState(const CKeyerState& state);

private:
    friend class CBlockRegOps<CKeyerGenerators, CEMemRegOpsIF>;
    // The register operations' order: masks, simple wipes (until the wipe
    // sublevel is attached), preset pattern, box, borderline, mattes, washes.
    template <class F>
    void forEachRegOps(F&& f);
    template <class F>
    void forEach(F&& f);
    bool isCopySwapGroup(const CEMemRegOpsIF& block) const;

    // The reading's mark and walk count on one line.
    CParamChangeMark mReadingMark;
    const std::atomic<uint32_t>* mpReadingWalk = nullptr;
    std::atomic<uint32_t> mReadingCount{0};
    static constexpr uint8_t kOpacityValue = 0;
    CParamChangeMark::ValueCounts mOpacityCounts = {};
    // Gone first (the destructor): the wipe sublevel holds the simple wipes.
    std::unique_ptr<CFrFeatureKeyerWipe> mpKeyerWipe[2];
    std::unique_ptr<CDualKeyerWipeEMem> mpDualWipe;
    bool mCopySwapMattes = false;
    bool mCopySwapPatterns = false;
    // The blocks whose flags the keyer's choice of parts reads each field
    // of an effect first, near the front; the preset pattern after the
    // masks it holds.
    CFrFMatteGen mMattes[3];
    CFrFeatureBorderline mBorderline;
    CFrFeatureMaskGen mForceMask;
    CFrFeatureMaskGen mInhibitMask;
    CFrFPresetPattern mPresetPattern;
    CFrFeatureSimpleWipe mWipe1;
    CFrFeatureSimpleWipe mWipe2;
    CFrFBoxGen mBox;
    CFrFWashGen mWash1;
    CFrFWashGen mWash2;
};

extern template class CBlockRegOps<CKeyerGenerators, CEMemRegOpsIF>;
