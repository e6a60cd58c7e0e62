// The field-rate task's own cost per field: the field wait, the step timers,
// the locking walk and the bookkeeping, with no features behind the steps;
// and the field tick itself, the host timer's completion routine. Each
// counts the heap allocations per field.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "AllocationCounter.h"
#include "core/FieldRateTask.h"
#include "platform/Kernel.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/SynchronizationObject.h"
#include "system/FramePhases.h"
#include "system/SysResourceMgr.h"
#include "system/SystemModules.h"

namespace {

void countAllocations(benchmark::State& state, long before) {
    state.counters["allocs_per_field"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}

class HandInterrupt : public CFieldInterrupt {
public:
    int enable() override { return 0; }
    bool disable() override { return true; }
    void tick() {
        setEveryFieldTaskActive(false);
        fieldArrived();
    }
};

// Every step does nothing: what is left is the task itself.
class IdleServices : public CFramePhases {
public:
    IdleServices() : CFramePhases(nullptr, nullptr, nullptr) {}
    int setStartUpState(int t) override { return t == 3 ? 2 : 1; }
    bool issueMgrWasActive() override { return false; }
    void setActivityLEDs(unsigned, unsigned) override {}
    void updateAlternatingField() override {}
    void diagStrobeHigh(int) override {}
    void halDump() override {}
    void gpiOutput() override {}
    void signalField() override {}
    void processMacroDelay() override {}
    void lockAuxBusMutex() override {}
    void unlockAuxBusMutex() override {}
    bool lockME(int) override { return false; }
    void lockKeyDropMutex() override {}
    void unLockKeyDropMutex() override {}
    void doEMemOperation() override {}
    void signalBusLinking() override {}
    bool isField1() override { return false; }
    void doMachineCtrlFieldTick(bool) override {}
    void doTransition() override {}
    void doSuiteContainerFieldProcessing() override {}
    bool getResourceMutex(unsigned long) override { return true; }
    void releaseResourceMutex() override {}
    void halCalcEveryField() override {}
    void doDelayedCplQueueProcessing() override {}
    void halCalc() override {}
    void fieldTimersTick(unsigned long) override {}
    void checkGPIInputs() override {}
    void doCopySwap() override {}
    void tallyCalcEF() override {}
    void wakeRouterPolling() override {}
};

// The frame's own steps, but past the start-up pulse at once: the boot load
// never completes here.
class PulseDone : public CFramePhases {
public:
    using CFramePhases::CFramePhases;
    int setStartUpState(int t) override { return t == 3 ? 2 : 1; }
};

void runFields(benchmark::State& state, CFieldRateTask& task) {
    HandInterrupt fi;
    // Past the start-up pulse first.
    fi.tick();
    task.runField(fi);
    const long before = gAllocations.load();
    for (auto _ : state) {
        fi.tick();
        benchmark::DoNotOptimize(task.runField(fi));
    }
    countAllocations(state, before);
    state.SetLabel("per field");
}

// The task alone, every step a no-op.
void BM_FieldRateTaskIdleSteps(benchmark::State& state) {
    IdleServices services;
    CFieldRateTask task("FieldRate", 12, 0, 100000, 1000, 5000, 5000);
    task.init();
    registerFramePhases(task, services);
    task.addPhase("imageStoreTOF", eFieldBracket::kOpening, 10, [] {});
    runFields(state, task);
}
BENCHMARK(BM_FieldRateTaskIdleSteps);

// The task with the frame's own steps over a resource manager whose suites
// hold no features yet: the real mutex, system container and chain steps.
void BM_FieldRateTaskEmptyFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() /
        ("vframe-bench-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir / "V_FRAME" / "boot1");
    setenv("VFRAME_DISK", dir.c_str(), 1);
    {
        CSignalingEvent iocReady;
        CSysResourceMgr mgr(nullptr, iocReady, false);
        PulseDone phases(nullptr, nullptr, &mgr);
        CFieldRateTask task("FieldRate", 12, 0, 100000, 1000, 5000, 5000);
        task.init();
        registerFramePhases(task, phases);
        CSystemModules::addFieldPhases(task);
        HandInterrupt fi;
        fi.tick();
        task.runField(fi);
        const long before = gAllocations.load();
        for (auto _ : state) {
            fi.tick();
            benchmark::DoNotOptimize(task.runField(fi));
        }
        countAllocations(state, before);
        state.SetLabel("per field");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_FieldRateTaskEmptyFrame);

// The field tick as the frame runs it: a periodic host timer whose routine
// is queued to this thread and runs inside its alertable wait. A 1 ms period
// stands for the field.
void BM_FieldTickCompletionRoutine(benchmark::State& state) {
    plat::Handle timer = plat::createWaitableTimer(false, nullptr);
    plat::Handle never = plat::createEvent(true, false, nullptr);
    static std::atomic<long> ticks{0};
    plat::setWaitableTimer(timer, 1, 1, [] { ticks.fetch_add(1); });
    // Past the first ticks, so the thread's queue is in its steady state.
    while (ticks.load() < 3)
        plat::waitForSingleObject(never, -1, true);
    const long before = gAllocations.load();
    for (auto _ : state)
        plat::waitForSingleObject(never, -1, true);
    countAllocations(state, before);
    plat::cancelWaitableTimer(timer);
    state.SetLabel("per field");
}
BENCHMARK(BM_FieldTickCompletionRoutine)->UseRealTime();

}  // namespace
