// The machine manager's field tick under a loaded queue, and one pass of
// the machine-control events task: 84 descriptors across both suites, suite
// 0's 42 machines behind one gang barrier. Allocations are counted per
// iteration.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"

namespace {

struct Machines {
    Machines()
        : suite0(std::make_unique<CLogicalMachineSuiteMgr>(nullptr, nullptr, kSuite1)),
          suite1(std::make_unique<CLogicalMachineSuiteMgr>(nullptr, nullptr, kSuite2)),
          manager(std::make_unique<CMachineManager>(nullptr)) {
        for (unsigned short n = 1; n <= 42; ++n)
            suite0->getLogicalSrcMachine(n)->attach(manager->getPhysicalMachine(n));
    }
    std::unique_ptr<CLogicalMachineSuiteMgr> suite0;
    std::unique_ptr<CLogicalMachineSuiteMgr> suite1;
    std::unique_ptr<CMachineManager> manager;
};

CMachineCtrlQDescriptor play(unsigned short machine) {
    CMachineCtrlQDescriptor d;
    d.mEventID = kMachineCtrlEventPlay;
    d.mMachineID = machine;
    return d;
}

void fill(CMachineCtrlEventsTask& task) {
    CMachineCtrlQDescriptor barrier;
    barrier.mEventID = kMachineCtrlEventGang;
    barrier.mGangCount = 42;
    task.insertEventstoMachineCtrlQ(barrier, kSuite1);
    for (unsigned short n = 1; n <= 42; ++n) {
        task.insertEventstoMachineCtrlQ(play(n), kSuite1);
        task.insertEventstoMachineCtrlQ(play(n), kSuite2);
    }
}

// The field tick only wakes the task, whatever is queued.
void BM_MachineManagerFieldTick(benchmark::State& state) {
    Machines m;
    CMachineCtrlEventsTask& task = *m.manager->getMachineCtrlEventsTask();
    for (long i = 0; i < state.range(0); ++i)
        task.insertEventstoMachineCtrlQ(play(static_cast<unsigned short>(i % 42 + 1)),
                                        i % 2 ? kSuite2 : kSuite1);
    const long before = gAllocations.load();
    bool frameField = false;
    for (auto _ : state) {
        frameField = !frameField;
        m.manager->doFieldTick(frameField);
    }
    state.counters["allocs/tick"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MachineManagerFieldTick)->Arg(0)->Arg(84)->Arg(1000);

void BM_EventsTaskPass(benchmark::State& state) {
    Machines m;
    CMachineCtrlEventsTask& task = *m.manager->getMachineCtrlEventsTask();
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fill(task);
        const long before = gAllocations.load();
        state.ResumeTiming();
        task.purgeMachineCtrlEventsQ();
        state.PauseTiming();
        allocations += gAllocations.load() - before;
        state.ResumeTiming();
    }
    state.counters["allocs/descriptor"] = benchmark::Counter(
        static_cast<double>(allocations) / (85.0 * static_cast<double>(state.iterations())));
}
BENCHMARK(BM_EventsTaskPass);

}  // namespace
