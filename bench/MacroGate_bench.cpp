// The macro manager's gate sits in front of every panel set of a suite;
// its delay pass runs on the field-rate task every field.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "ids/SuiteID.h"
#include "macros/FrFeatureMacroMgr.h"
#include "macros/MacroBase.h"
#include "panellink/CPISetData.h"

static void BM_MacroGatePanelSet(benchmark::State& state) {
    ObjMap a;
    ObjMap b;
    const CDeviceID did(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0));
    CFrFeatureMacroMgr mgr(did, kSuite1, &a, &b, nullptr);
    CPISetData data(static_cast<PIDType>(4158), 0x01000101ul, kCpl2Absolute, true);
    data.setSurfaceIdx(kSurfaceB);
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeSetParamVal);
    msg.setTargetDID(CDeviceID(0x01000101ul));
    msg.setCPIData(&data);
    for (auto _ : state)
        benchmark::DoNotOptimize(mgr.processIncomingMsg(msg, false));
}
BENCHMARK(BM_MacroGatePanelSet);

// The field-rate task's macro delay pass with 100 macros waiting on their
// delays (one play thread each), none of them ending during the run.
static void BM_MacroDelayPass100Waiting(benchmark::State& state) {
    constexpr int kWaiting = 100;
    std::vector<std::unique_ptr<CMacroDelaySync>> syncs;
    std::vector<std::thread> players;
    std::atomic<int> released{0};
    for (int i = 0; i < kWaiting; ++i)
        syncs.push_back(std::make_unique<CMacroDelaySync>(
            static_cast<SuiteIDType>(i % 2), static_cast<CtrlSurfaceIndex>(i / 2 % 2)));
    for (auto& sync : syncs) {
        sync->lock(0);  // created signalled, as a play takes it
        CMacroDelaySync* waiting = sync.get();
        players.emplace_back([waiting, &released] {
            waiting->blockWaitingForDelay(2000000000L);
            ++released;
        });
    }
    for (auto& sync : syncs)
        while (sync->getFieldsLeft() == 0)
            std::this_thread::yield();
    for (auto _ : state)
        for (auto& sync : syncs)
            sync->processDelay();
    // Syncs of one suite and surface share their named event: each set
    // releases one waiter, so set until all have gone.
    while (released.load() < kWaiting) {
        for (auto& sync : syncs)
            sync->setEvent();
        std::this_thread::yield();
    }
    for (auto& player : players)
        player.join();
    state.SetItemsProcessed(state.iterations() * kWaiting);
}
BENCHMARK(BM_MacroDelayPass100Waiting);
