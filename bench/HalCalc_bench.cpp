// The HAL calculation of one field for nine M/Es with all six keyers active
// (chroma keys, preset patterns, masks, video processing and colour
// correction) and every transition mid-way, into the real mixer and
// VP register images; heap allocations counted per field.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "BenchHalME.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/HalKeyerIF.h"
#include "frame/api/vorquillaHAL/PGMOutputIF.h"

namespace {

using benchhal::BenchME;

struct BenchResources : CHalCalcResourcesIF {
    BenchME mes[kNumPhysicalMEIds];
    CHalMEIF* getLogicalME(ePhysicalMEId me) override { return &mes[me]; }
};

void BM_HalCalcNineMEs(benchmark::State& state) {
    auto calc = benchhal::quietCalc(std::make_unique<BenchResources>(), [] {});
    benchhal::runFields(state, [&](long) { calc->halCalcEveryField(); });
}
BENCHMARK(BM_HalCalcNineMEs)->Unit(benchmark::kMicrosecond);

}  // namespace
