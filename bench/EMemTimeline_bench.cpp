// One field of an effect run on a sublevel: the keyframe timeline fills the
// interpolation record from a register of 128 keyframes (the most a
// register holds), then every registered parameter takes its value. The
// allocations of a field are counted; the steady state should make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "api/cpi/ObjMap.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"
#include "emem/KeyframeTimeline.h"

namespace {

constexpr int kKeyframes = 128;
constexpr int kParams = 64;
constexpr uint16_t kRegister = 5;

struct Sublevel {
    std::vector<std::unique_ptr<CRegParamFloat>> params;
    CEMemRegParamList feature;
    CEMemSublevel sublevel{feature};
    ObjMap map;
    CKeyframeTimeline timeline{sublevel, CDeviceID(0x34000105), nullptr, &map};

    Sublevel() {
        for (int i = 0; i < kParams; ++i) {
            params.emplace_back(new CRegParamFloat(4000, 0.0f, -1000.0f, 1000.0f));
            feature.add(*params.back());
        }
        sublevel.registerParams();
        sublevel.setRegNum(CEMemRegisterID(kRegister));
        for (int k = 0; k < kKeyframes; ++k) {
            for (auto& p : params)
                *p = static_cast<float>(k);
            CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(kRegister, 0), true, false,
                             CKfCellID::mUnspecified);
            timeline.addKf(op, CEMemSnapTime(0.5f * k), kKfPauseOff, 0.0f, 0.0f);
            sublevel.learnRegister(op);
        }
    }
};

void BM_EffectField128Keyframes(benchmark::State& state) {
    Sublevel s;
    CInterpParams ip;
    const long fields = static_cast<long>(0.5f * kKeyframes * 60.0f);
    long field = 0;
    // One pass over the effect before counting.
    for (long f = 0; f < fields; ++f) {
        ip.mTime = static_cast<float>(f) / 60.0f;
        s.timeline.calcInterpParams(ip);
        s.feature.interpolate(ip);
    }
    const long before = gAllocations.load();
    for (auto _ : state) {
        ip.mTime = static_cast<float>(field) / 60.0f;
        s.timeline.calcInterpParams(ip);
        s.feature.interpolate(ip);
        benchmark::DoNotOptimize(ip.mH00);
        field = (field + 1) % fields;
    }
    state.counters["allocs_per_field"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                           static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EffectField128Keyframes);

}  // namespace
