// Cost of one field's pass over the field timers.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "runtime/FieldTimer.h"

namespace {

void noop(void*, void*) {}

// Armed timers that are not due: the pass looks at the first one only.
void BM_ProcTickNoneDue(benchmark::State& state) {
    CFieldTimer::init(nullptr);
    CFieldTimer::enable();
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<CFieldTimer>> timers;
    for (int i = 0; i < n; ++i) {
        timers.push_back(std::make_unique<CFieldTimer>());
        timers.back()->start(1000000000u + static_cast<unsigned>(i), false, noop, nullptr, nullptr);
    }
    unsigned long field = 0;
    for (auto _ : state)
        CFieldTimer::procTick(field++);
    state.SetLabel("per field");
}
BENCHMARK(BM_ProcTickNoneDue)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// Periodic timers with periods of 1 to 64 fields, as response time-outs and
// polls spread over the fields: about n/14 fire and are re-armed per field.
void BM_ProcTickPeriodic(benchmark::State& state) {
    CFieldTimer::init(nullptr);
    CFieldTimer::enable();
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<CFieldTimer>> timers;
    for (int i = 0; i < n; ++i) {
        timers.push_back(std::make_unique<CFieldTimer>());
        timers.back()->start(1 + static_cast<unsigned>(i * 7919) % 64, true, noop, nullptr,
                             nullptr);
    }
    unsigned long field = 1;
    for (auto _ : state)
        CFieldTimer::procTick(field++);
    state.SetLabel("per field");
}
BENCHMARK(BM_ProcTickPeriodic)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
