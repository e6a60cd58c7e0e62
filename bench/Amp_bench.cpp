// AMP: the hexadecimal "CMDS" text of one command and the checked decode of
// one reply (no heap allocation expected), and the serial frame of a load.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "protocols/AMPFrame.h"

namespace {

void BM_AmpEncodeCommand(benchmark::State& state) {
    const long before = gAllocations.load();
    char text[64];
    for (auto _ : state) {
        amp::CCommand c(0x61, 0x20);
        c.add(0x0F);
        benchmark::DoNotOptimize(amp::cmdsText(c.data(), c.size(), text, sizeof text));
    }
    state.counters["allocs/command"] = benchmark::Counter(
        static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AmpEncodeCommand);

void BM_AmpDecodeReply(benchmark::State& state) {
    // A status-sense reply of fifteen status bytes.
    static const char kReply[] = "7f20000000010000000000000000000000";
    uint8_t bytes[32];
    const long before = gAllocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(amp::decodeHex(kReply, sizeof kReply - 1, bytes, sizeof bytes));
    state.counters["allocs/reply"] = benchmark::Counter(
        static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AmpDecodeReply);

void BM_AmpSerialLoadFrame(benchmark::State& state) {
    const uint8_t tc[4] = {0x00, 0x01, 0x00, 0x00};
    uint8_t out[amp::kMaxCommand + 1];
    const long before = gAllocations.load();
    for (auto _ : state) {
        const amp::CCommand c = amp::loadClipCommand("CLIP1", 5, tc);
        benchmark::DoNotOptimize(amp::serialFrame(c, out, sizeof out));
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AmpSerialLoadFrame);

}  // namespace
