// Push plus pop through a message FIFO: CFifo, and the FIFO whose one
// reader takes no lock.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/MsgQueues.h"
#include "runtime/OneReaderFifo.h"

namespace {

// Two templated benchmarks put the same traffic through either FIFO type, so their figures compare
// directly. One pushes and pops on a single thread, without contention; the other has four threads
// pushing while the benchmark thread alone pops, which keeps to COneReaderFifo's single reader.
constexpr long kFifoSize = 64 * 1024;

template <class Fifo>
void BM_FifoPushPop(benchmark::State& state) {
    const long len = static_cast<long>(state.range(0));
    Fifo fifo;
    fifo.open(kFifoSize);
    std::vector<char> msg(static_cast<size_t>(len), 'm');
    std::vector<char> out(static_cast<size_t>(len));
    for (auto _ : state) {
        // Each pop takes out what was just pushed, so the queue never builds up between
        // iterations.
        fifo.push(msg.data(), len);
        benchmark::DoNotOptimize(fifo.pop(out.data(), len));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * len);
}
// The message lengths run are 16, 64, 256 and 1024 bytes.
BENCHMARK(BM_FifoPushPop<CFifo>)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK(BM_FifoPushPop<COneReaderFifo>)->RangeMultiplier(4)->Range(16, 1024);

// Four writer threads and one reader; each iteration is one message read.
template <class Fifo>
void BM_FifoFourProducers(benchmark::State& state) {
    const long len = static_cast<long>(state.range(0));
    Fifo fifo;
    fifo.open(kFifoSize);
    fifo.setTimeout(-1);
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        // The lambda captures locals by reference, so every writer must be joined before this
        // function returns.
        writers.emplace_back([&] {
            std::vector<char> msg(static_cast<size_t>(len), 'm');
            while (!stop.load(std::memory_order_relaxed)) {
                // After the last pop nothing drains the FIFO; the 0 return brings a writer back to
                // the stop test.
                if (fifo.push(msg.data(), len) == 0)
                    std::this_thread::yield();  // full
            }
        });
    }
    std::vector<char> out(static_cast<size_t>(len));
    for (auto _ : state)
        benchmark::DoNotOptimize(fifo.pop(out.data(), len));
    stop = true;
    for (auto& t : writers)
        t.join();
    state.SetItemsProcessed(state.iterations());
    // A message counts once, though copied in and out: 1000 iterations of 64 bytes give 64000.
    state.SetBytesProcessed(state.iterations() * len);
}
BENCHMARK(BM_FifoFourProducers<CFifo>)->RangeMultiplier(4)->Range(16, 1024)->UseRealTime();
BENCHMARK(BM_FifoFourProducers<COneReaderFifo>)
    ->RangeMultiplier(4)
    ->Range(16, 1024)
    ->UseRealTime();

}  // namespace
