// The per-field read sweep of every keyer's colour units in both suites:
// the video processor's and the RGB corrector's getters, which fold in the
// video adjustment of the source on the keyer's bus, and the chroma key
// values. Every other keyer's source carries an enabled adjustment. Counts
// the heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "config/HalColorParams.h"
#include "config/HalRGBVideoProcObjects.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/keyer/SourceVideoAdjustIF.h"
#include "ids/FrameDimensions.h"

namespace {

// One object stands in for all three interfaces: both accessors return this, so fetching an
// adjustment allocates nothing. The values are constants, chosen unequal across the channels, with
// blue disabled while red and green are enabled.
struct Adjustment : IHalRGBVideoProcObjects, IHalVideoProcParams, IHalRGBColorCorrectorParams {
    const IHalVideoProcParams* hcVideoProc() const override { return this; }
    const IHalRGBColorCorrectorParams* hcRGBColorCorrector() const override { return this; }
    bool hcGetPseudoColorEnable() const override { return false; }
    bool hcGetVideoProcEnable() const override { return true; }
    float hcGetLumaGain() const override { return 1.1f; }
    float hcGetLumaOffset() const override { return 0.05f; }
    float hcGetCbGain() const override { return 0.9f; }
    float hcGetCbOffset() const override { return 0.0f; }
    float hcGetCrGain() const override { return 1.2f; }
    float hcGetCrOffset() const override { return -0.05f; }
    bool hcGetRedEnable() const override { return true; }
    bool hcGetGreenEnable() const override { return true; }
    bool hcGetBlueEnable() const override { return false; }
    float hcGetRedGain() const override { return 1.3f; }
    float hcGetGreenGain() const override { return 0.8f; }
    float hcGetBlueGain() const override { return 1.0f; }
    float hcGetRedLift() const override { return 0.1f; }
    float hcGetGreenLift() const override { return 0.0f; }
    float hcGetBlueLift() const override { return 0.0f; }
    float hcGetRedGamma() const override { return 0.2f; }
    float hcGetGreenGamma() const override { return 0.0f; }
    float hcGetBlueGamma() const override { return 0.0f; }
};

// Hands back whatever pointer it was given, null until one is set. It does not own the adjustment,
// so that object has to outlive the bus.
struct Bus : CSourceVideoAdjustIF {
    const IHalRGBVideoProcObjects* getSourceVideoAdjust() const override { return mpAdjust; }
    const IHalRGBVideoProcObjects* mpAdjust = nullptr;
};

struct Keyers {
    Keyers() {
        // One unit per keyer, suite by suite and M/E by M/E. Index 5 does not go through the cast
        // but is mapped to the eDPM id by name.
        for (int s = 0; s < kNumSuites; ++s)
            for (int m = 0; m < kNumSuiteMEsAndEDPM; ++m)
                for (int k = 0; k < kNumKeyersPerME; ++k) {
                    const eLogicalMEId me = m == 5 ? kLogicalMEeDPM : static_cast<eLogicalMEId>(m);
                    mUnits.push_back(std::make_unique<CKeyerColourUnits>(
                        CDeviceID(me, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)),
                        static_cast<SuiteIDType>(s), nullptr, me));
                }
        // The buses get their final number before any address is taken. Growing the vector after
        // the loop below would move its elements and leave the pointers given to setXptBus
        // dangling.
        mBuses.resize(mUnits.size());
        for (size_t n = 0; n < mUnits.size(); ++n) {
            // Odd positions share the one adjustment and even ones get null: unit 0 reads without
            // an adjustment, unit 1 with it, unit 2 without again. The sweep so runs both cases in
            // turn.
            mBuses[n].mpAdjust = n % 2 ? &mAdjustment : nullptr;
            mUnits[n]->setXptBus(&mBuses[n]);
            // The keyer's own video processor and red corrector are switched on for every unit,
            // also for those whose bus has no adjustment.
            mUnits[n]->videoProc().params().mVideoProcEnable = true;
            mUnits[n]->rgbCorrector().params().mRedOn = true;
        }
    }
    // Members are destroyed in reverse order, so the units go first, while the buses and the
    // adjustment they were pointed at still exist. Keep mUnits last.
    Adjustment mAdjustment;
    std::vector<Bus> mBuses;
    std::vector<std::unique_ptr<CKeyerColourUnits>> mUnits;
};

void BM_KeyerColourReadSweep(benchmark::State& state) {
    Keyers keyers;
    // Read after the keyers are built, so their construction does not count as allocations of the
    // sweep.
    const long before = gAllocations.load();
    for (auto _ : state) {
        // Each getter's result goes into one of these two totals, so no read is without a use.
        // Both start again at zero in each iteration, which keeps the float sum from growing over
        // a long run.
        float sum = 0.0f;
        unsigned on = 0;
        for (const auto& u : keyers.mUnits) {
            const CFrFeatureVideoProc& vp = u->videoProc();
            on += vp.hcGetVideoProcEnable() + vp.hcGetPseudoColorEnable() +
                  vp.hcGetVideoProcessingOn();
            sum += vp.hcGetLumaGain() + vp.hcGetCbGain() + vp.hcGetCrGain() + vp.hcGetLumaOffset() +
                   vp.hcGetCbOffset() + vp.hcGetCrOffset() + vp.hcGetHueRotate() +
                   vp.hcGetWhiteLuma() + vp.hcGetPosterizeLevels();
            const CFrFeatureRGBColorCorrector& cc = u->rgbCorrector();
            on += cc.hcGetRedEnable() + cc.hcGetGreenEnable() + cc.hcGetBlueEnable() +
                  cc.hcGetIsRGBColorCorrectorOn();
            sum += cc.hcGetRedGain() + cc.hcGetGreenGain() + cc.hcGetBlueGain() +
                   cc.hcGetRedLift() + cc.hcGetGreenLift() + cc.hcGetBlueLift() +
                   cc.hcGetRedGamma() + cc.hcGetGreenGamma() + cc.hcGetBlueGamma();
            const CFrFeatureChromaKeyer& ck = u->chromaKeyer();
            on += ck.hcCoringOnVal() + ck.hcShadowOnVal() + ck.hcAutoSetupCursorOnVal();
            sum += ck.hcShadowOpacityVal() + ck.hcAutoSetupXVal() + ck.hcAutoSetupYVal();
        }
        // Without these two lines the totals would be unused and the compiler could drop the reads
        // that feed them.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(on);
    }
    // The division comes after the loop, when iterations() is the number of sweeps that really
    // ran.
    state.counters["allocs_per_iteration"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    // Dividing the time of an iteration by this counter gives the time per keyer.
    state.counters["keyers"] = static_cast<double>(keyers.mUnits.size());
}
BENCHMARK(BM_KeyerColourReadSweep);

}  // namespace
