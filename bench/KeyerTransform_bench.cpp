// The keyer transforms' share of one field: for every keyer and background
// of nine M/Es (108 transforms), the option refresh and the effects writer
// with four lights, the corner pinning and the transform record. Half the
// transforms have TE on (their lights, warps, splits and recursion live),
// the other half off (their lights forced off every field). Reports the
// heap allocations and the panel-visible change counts per field in steady
// state, and the time per field.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "ids/SuiteID.h"

namespace {

using namespace tekt;

struct Enabled : CKeyerTEenabledIF {
    explicit Enabled(bool on) : on(on) {}
    bool isTEEnabled() override { return on; }
    short levelAssignVal() const override { return 0; }
    bool on;
};

struct Frame {
    static constexpr int kMEs = 9;
    static constexpr int kPerME = 12;

    Frame() {
        for (int m = 0; m < kMEs; ++m)
            for (int i = 0; i < kPerME; ++i) {
                const eLogicalMEId me = static_cast<eLogicalMEId>(m % 5);
                const CDeviceID owner =
                    i < 6
                        ? CDeviceID(me, static_cast<KeyerIDType>(i), static_cast<eEMemLevel>(0))
                        : CDeviceID(me, static_cast<BkgdIDType>(i - 6), static_cast<eEMemLevel>(0));
                enables.push_back(std::make_unique<Enabled>(i % 2 == 0));
                transforms.push_back(std::make_unique<CFrFeatureTEKeyerTransform>(
                    CFrFeatureTEKeyerTransform::featureDeviceID(owner), owner, kSuite1, nullptr,
                    nullptr, enables.back().get()));
                CTEParamSet& p = transforms.back()->params();
                p.setS(TEWarpMode, static_cast<short>(i % 6));
                p.setB(TESplitsMode, true);
                p.setS(TEOutputRecursiveMode, 3);
                transforms.back()->cornerPin().params().setB(CFrFeatureTECornerPinning::kPIDOn,
                                                             true);
                for (int l = 0; l < CFrFeatureTEKeyerTransform::kNumLights; ++l)
                    transforms.back()->light(l).params().setS(CFrFeatureTELight::kPIDType, 2);
            }
        field();
    }
    void field() {
        for (auto& t : transforms) {
            t->updateTEOptions();
            t->writeValsToFrills();
        }
    }
    long changeCounts() const {
        long n = 0;
        for (const auto& t : transforms) {
            n += t->params().changeCount(TEOption1) + t->params().changeCount(TEOption2);
            for (int l = 0; l < CFrFeatureTEKeyerTransform::kNumLights; ++l)
                n += t->light(l).params().changeCount(CFrFeatureTELight::kPIDType);
        }
        return n;
    }
    std::vector<std::unique_ptr<Enabled>> enables;
    std::vector<std::unique_ptr<CFrFeatureTEKeyerTransform>> transforms;
};

void BM_KeyerTransformsField(benchmark::State& state) {
    Frame frame;
    const long allocations = gAllocations.load();
    const long changes = frame.changeCounts();
    long fields = 0;
    for (auto _ : state) {
        frame.field();
        benchmark::DoNotOptimize(frame.transforms.front()->getTEFrillsPtr());
        ++fields;
    }
    state.counters["allocs_per_field"] =
        fields ? static_cast<double>(gAllocations.load() - allocations) / fields : 0.0;
    state.counters["changes_per_field"] =
        fields ? static_cast<double>(frame.changeCounts() - changes) / fields : 0.0;
    state.counters["transforms"] = static_cast<double>(frame.transforms.size());
}
BENCHMARK(BM_KeyerTransformsField)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
