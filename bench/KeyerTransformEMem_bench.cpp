// One field of an effect for one suite's keyer transforms and resizers:
// the E-MEM interpolate walk of every keyer transform (four lights and the
// corner pinning on) and every keyer resizer of five M/Es half-way between
// two keyframes, then the resizer manager's pass over 108 enabled
// resizers with borders that follow their global resizer. Reports the heap
// allocations per field in steady state and the time per field.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "emem/EMemSublevel.h"
#include "emem/SublevelAssign.h"
#include "features/transform/FrFeatureResizer.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/ResizerEMemSublevelWrapper.h"
#include "features/transform/ResizerMgr.h"
#include "features/transform/TETransformInfo.h"
#include "ids/SuiteID.h"

namespace {

using namespace tekt;

// Reports TE as enabled and level 0 at all times, so no transform is passed over for being off.
struct Owner : CKeyerTEenabledIF {
    bool isTEEnabled() override { return true; }
    short levelAssignVal() const override { return 0; }
};

// A transform and a resizer wired together through pointers and references to sibling members.
// Such an object must stay where it was built, which is why the suite holds each one by
// unique_ptr.
struct Keyer {
    explicit Keyer(CDeviceID did)
        : assign(did, nullptr),
          te(CFrFeatureTEKeyerTransform::featureDeviceID(did), did, kSuite1, nullptr, nullptr,
             &owner, &assign),
          resizer(did, kSuite1, nullptr, &owner),
          wrapper(CResizerEMemSublevelWrapper::resizerDeviceID(did), kSuite1, nullptr, resizer,
                  CResizerEMemSublevelWrapper::kKeyerResizer, assign) {
        // These options are set once, before the learning, and stay the same for both keyframes.
        te.params().setB(TEShadowOn, true);
        te.params().setS(TEWarpMode, 3);
        te.params().setB(TESplitsMode, true);
        te.cornerPin().params().setB(CFrFeatureTECornerPinning::kPIDOn, true);
        for (int l = 0; l < CFrFeatureTEKeyerTransform::kNumLights; ++l)
            te.light(l).params().setS(CFrFeatureTELight::kPIDType, 1);
        resizer.params().setB(rsz::ResizerOn, true);
        // For each keyframe the page is added and the live values set before the learn that takes
        // them. Crop top is 1.0 in keyframe 0 and 2.0 in keyframe 1; the resizer's size is 0.5 and
        // 1.5. One operation serves both learns, but the transform and the wrapper each need a
        // page in their own E-MEM object.
        for (int kf = 0; kf < 2; ++kf) {
            const CKfCellID cell(5, static_cast<uint8_t>(kf));
            te.getEMemObject()->addPage(cell);
            te.params().setF(TECropTopPos, 1.0f + kf);
            resizer.params().setF(rsz::ResizerSize, 0.5f + kf);
            CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false,
                             CKfCellID::mUnspecified);
            te.learnRegister(op);
            wrapper.getEMemObject()->addPage(cell);
            wrapper.learnRegister(op);
        }
    }
    // The order matters: te is given the addresses of owner and assign, and wrapper refers to
    // resizer and assign. Members are constructed from top to bottom and destroyed from bottom to
    // top, so whatever is referred to has to stand higher up.
    Owner owner;
    CSublevelExplicit assign;
    CFrFeatureTEKeyerTransform te;
    CFrFeatureResizer resizer;
    CResizerEMemSublevelWrapper wrapper;
};

struct Suite {
    Suite() {
        // Five M/Es with six keyers each make 30 keyers.
        for (int m = 0; m < 5; ++m)
            for (int k = 0; k < 6; ++k)
                keyers.push_back(std::make_unique<Keyer>(CDeviceID(static_cast<eLogicalMEId>(m),
                                                                   static_cast<KeyerIDType>(k),
                                                                   static_cast<eEMemLevel>(0))));
        // The two cells have to be those learnt in Keyer: register 5, keyframes 0 and 1. The
        // position stays at 0.5 for the whole run, so each field repeats the same work.
        p.initEffRun(CKfCellID(5, 0), CKfCellID(5, 1));
        p.computeCoefs(0.5f);
    }
    // The resizer is reached through its wrapper, which holds its E-MEM side; the transform is
    // interpolated directly.
    void field() {
        for (auto& k : keyers) {
            k->te.interpolate(p);
            k->wrapper.interpolate(p);
        }
    }
    CInterpParams p;
    std::vector<std::unique_ptr<Keyer>> keyers;
};

void BM_EffectFieldInterpolate(benchmark::State& state) {
    Suite suite;
    // An untimed first field takes any one-time allocations before the counter is read.
    suite.field();
    const long allocations = gAllocations.load();
    long fields = 0;
    for (auto _ : state) {
        suite.field();
        benchmark::DoNotOptimize(suite.keyers.front()->te.params().f(TECropTopPos));
        ++fields;
    }
    // The check avoids a division by zero when no field was run.
    state.counters["allocs_per_field"] =
        fields ? static_cast<double>(gAllocations.load() - allocations) / fields : 0.0;
    // Counts pairs: 30 stands for 30 transforms and 30 resizers.
    state.counters["transforms_and_resizers"] = static_cast<double>(suite.keyers.size());
}
BENCHMARK(BM_EffectFieldInterpolate)->Unit(benchmark::kMicrosecond);

// Returns the same default-initialised video state on each read, so the passes do not differ in
// their input.
struct FixedVideo : CResizerMgr::VideoIF {
    CResizerMgr::Video read() const override { return {}; }
};

void BM_ResizerManagerPass(benchmark::State& state) {
    CResizerMgr mgr;
    // The payloads point at these objects. Holding them by unique_ptr keeps their addresses fixed
    // while the vectors grow; the globals need no such care in a fixed array.
    std::vector<std::unique_ptr<CTETransformInfo>> infos;
    std::vector<std::unique_ptr<CResizerFrills>> frills;
    CTETransformInfo globals[9];
    // Each M/E registers one global resizer and then 2 kinds of 6 resizers: 9 * 12 = 108, with the
    // 9 globals on top.
    for (int me = 0; me < 9; ++me) {
        globals[me].mLocation = CVectorF3(1, 0, 2);
        CResizerPayload g;
        g.mPhysMEId = static_cast<ePhysicalMEId>(me);
        g.mResizerKind = CResizerPayload::kGlobal;
        g.mPartitionId = 0;
        g.mpPrimaryTransInfo = &globals[me];
        mgr.registerResizerPayload(&g);
        for (int kind = 0; kind < 2; ++kind)
            for (int n = 0; n < 6; ++n) {
                infos.push_back(std::make_unique<CTETransformInfo>());
                infos.back()->mLocation = CVectorF3(0.5f, 0.5f, 1);
                infos.back()->mAspectScale = CVectorF3(1, 1, 1);
                frills.push_back(std::make_unique<CResizerFrills>());
                CResizerFrills& f = *frills.back();
                // All three flags are set together, so each resizer is on and follows its global
                // one. The border gets a width on the left and top, a colour and half opacity.
                f.mResizerOn = f.mUseGlobal = f.mUsePrimaryGlobal = true;
                f.mOutsideBorderMode = 1;
                f.mOutsideBorderWidthLeft = f.mOutsideBorderWidthTop = 0.5f;
                f.mOutsideBorderColorHue = 120;
                f.mOutsideBorderColorSaturation = 0.5f;
                f.mOutsideBorderColorBrightness = 0.5f;
                f.mOutsideBorderOpacity = 0.5f;
                CResizerPayload p;
                p.mPhysMEId = static_cast<ePhysicalMEId>(me);
                p.mResizerKind = kind;
                p.mKeyerId = p.mBkgdId = n;
                p.mpTransInfo = infos.back().get();
                p.mpFrills = &f;
                mgr.registerResizerPayload(&p);
            }
    }
    FixedVideo video;
    // Room for the 108 resizers registered besides the globals. The size is passed to halCalc() as
    // a separate number, so the array and both calls have to be changed together.
    CResizerLL records[108];
    // A first pass outside the measurement, for the same reason as the first field above.
    mgr.halCalc(records, 108, &video);
    const long allocations = gAllocations.load();
    long fields = 0;
    int count = 0;
    for (auto _ : state) {
        // Each pass writes over the same records. The count reported at the end is that of the
        // last pass, or 0 if none was run.
        count = mgr.halCalc(records, 108, &video);
        benchmark::DoNotOptimize(records[0].mBorder[0]);
        ++fields;
    }
    state.counters["allocs_per_field"] =
        fields ? static_cast<double>(gAllocations.load() - allocations) / fields : 0.0;
    state.counters["records"] = count;
}
BENCHMARK(BM_ResizerManagerPass)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main(), so it has to stand outside the unnamed namespace, and this source has to be
// linked as a program of its own.
BENCHMARK_MAIN();
