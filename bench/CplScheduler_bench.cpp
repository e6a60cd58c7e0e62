// Panel messages per second through the CPL scheduler: blocks of set-data
// messages cut, queued and dispatched to a chain that only counts them.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "NullConn.h"
#include "api/cpi/SysCPLIF.h"
#include "panellink/CPISetData.h"
#include "panellink/CPLScheduler.h"
#include "panellink/LinkedBufferPool.h"

namespace {

class CountingChain : public CSysCPLIF {
public:
    using CSysCPLIF::setParamValue;
    int setParamValue(CPISetData&) override {
        mCount.fetch_add(1, std::memory_order_relaxed);
        return 1;
    }
    std::atomic<long> mCount{0};
};

// A block of n set-data messages (22 bytes each), alternating priorities.
std::vector<unsigned char> makeBlock(int n, bool withReturnID) {
    std::vector<unsigned char> block;
    for (int i = 0; i < n; ++i) {
        CPISetData msg(static_cast<PIDType>(100 + i), 258, kCpl2Absolute, true);
        msg.setVal(static_cast<unsigned short>(i));
        msg.setReturnID(withReturnID ? static_cast<unsigned short>(i + 1) : 0);
        unsigned char out[64];
        const unsigned long size = msg.streamMsgOut(out, sizeof out);
        block.insert(block.end(), out, out + size);
    }
    return block;
}

// Queue and dispatch on one thread: the cost of cutting and dispatching.
void BM_QueueThenDispatch(benchmark::State& state) {
    const int perBlock = static_cast<int>(state.range(0));
    const std::vector<unsigned char> bytes = makeBlock(perBlock, false);
    CLinkedBufferPool pool;
    pool.allocateList(4, 1024);
    CountingChain chain;
    NullConn conn;
    CCPLScheduler scheduler(&chain, false);
    for (auto _ : state) {
        unsigned char* block = pool.getBuffer();
        memcpy(block, bytes.data(), bytes.size());
        scheduler.QueueMessage(&conn, 1, block, bytes.size(), 1);
        while (scheduler.dispatchNext()) {
        }
    }
    state.SetItemsProcessed(state.iterations() * perBlock);
}
BENCHMARK(BM_QueueThenDispatch)->Arg(1)->Arg(8)->Arg(46);

// A connection thread queues blocks while the scheduler task dispatches.
void BM_ThroughTheTask(benchmark::State& state) {
    const int perBlock = static_cast<int>(state.range(0));
    const bool withReturnID = state.range(1) != 0;
    const std::vector<unsigned char> bytes = makeBlock(perBlock, withReturnID);
    CLinkedBufferPool pool;
    pool.allocateList(1800, 1024);
    CountingChain chain;
    NullConn conn;
    CCPLScheduler scheduler(&chain);
    long queued = 0;
    // Stay inside the scheduler's node pool (a lost message would never be
    // counted); the message being dispatched still holds its node.
    const long maxOutstanding = static_cast<long>(CCPLScheduler::kNodeCount) - 1 - 2 * perBlock;
    for (auto _ : state) {
        while (queued - chain.mCount.load(std::memory_order_relaxed) > maxOutstanding) {
            std::this_thread::yield();
        }
        unsigned char* block;
        while ((block = pool.getBuffer()) == nullptr) {
            std::this_thread::yield();  // the scheduler still holds them
        }
        memcpy(block, bytes.data(), bytes.size());
        scheduler.QueueMessage(&conn, 1, block, bytes.size(), 1);
        queued += perBlock;
    }
    while (chain.mCount.load() < queued) {
        std::this_thread::yield();
    }
    state.SetItemsProcessed(queued);
}
BENCHMARK(BM_ThroughTheTask)
    ->Args({1, 0})
    ->Args({46, 0})
    ->Args({46, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
