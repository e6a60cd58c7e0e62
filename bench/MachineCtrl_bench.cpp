// The machine manager's field tick under a loaded queue, and one pass of
// the machine-control events task: 84 descriptors across both suites, suite
// 0's 42 machines behind one gang barrier; a panel's play on a gang of 42
// machines until the last command reaches its front end, and one timecode
// report fanned out to both panel managers. Allocations are counted per
// iteration.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "api/cpi/ObjMap.h"
#include "config/SrcMachineConfig.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/api/DDRControl/physicaldevice/MachineStatusIF.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace {

// Times the machine manager's field tick, the draining of its event queue, a gang play and a
// timecode report, on fixtures that build on one another. The base fixture attaches suite 0's
// logical machines to the manager's physical ones, the next configures and opens them, and the
// last gangs them. Plays travel as descriptors through the manager's events task, which the
// benchmarks drain by calling its purge themselves. The unbound front-end switch is static and is
// cleared by the fixture's destructor, so two fixtures must not overlap.
struct Machines {
    Machines()
        : suite0(std::make_unique<CLogicalMachineSuiteMgr>(nullptr, nullptr, kSuite1)),
          suite1(std::make_unique<CLogicalMachineSuiteMgr>(nullptr, nullptr, kSuite2)),
          manager(std::make_unique<CMachineManager>(nullptr)) {
        // No devices: a configured machine's front end opens and only
        // counts its commands.
        CPhysicalSrcMachine::setFrontEndsUnbound(true);
        // Machine numbers start at 1, and logical machine n gets physical machine n. Only suite 0,
        // which is kSuite1 in the calls, is attached; suite 1 stays without machines.
        for (unsigned short n = 1; n <= 42; ++n)
            suite0->getLogicalSrcMachine(n)->attach(manager->getPhysicalMachine(n));
    }
    ~Machines() { CPhysicalSrcMachine::setFrontEndsUnbound(false); }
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

// Queues 85 descriptors: the barrier, then 42 plays for each suite in alternation. The barrier
// goes in first and its count equals the number of kSuite1 plays that follow it.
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
    // Machine numbers cycle through 1 to 42 while the suites alternate: i = 0 is machine 1 for
    // kSuite1, i = 1 machine 2 for kSuite2, and i = 42 machine 1 for kSuite1 again.
    for (long i = 0; i < state.range(0); ++i)
        task.insertEventstoMachineCtrlQ(play(static_cast<unsigned short>(i % 42 + 1)),
                                        i % 2 ? kSuite2 : kSuite1);
    const long before = gAllocations.load();
    bool frameField = false;
    for (auto _ : state) {
        // Flips before each tick, so the first one passes true and the two kinds of field
        // alternate.
        frameField = !frameField;
        m.manager->doFieldTick(frameField);
    }
    state.counters["allocs/tick"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                           static_cast<double>(state.iterations()));
}
// Queue depths: empty, 42 plays for each of the two suites, and a long backlog. Comparing the
// three shows whether the tick's cost depends on the depth.
BENCHMARK(BM_MachineManagerFieldTick)->Arg(0)->Arg(84)->Arg(1000);

// All 42 machines of suite 0 configured and open.
struct OpenMachines : Machines {
    // The base constructor has already run, so the front ends are switched to unbound before any
    // machine is opened here.
    OpenMachines() {
        for (unsigned short n = 1; n <= 42; ++n) {
            const CDeviceID did(static_cast<eExternalDeviceType>(8), CInstanceID(n));
            // Machine n is kept at index n - 1, so machine 42 fills the last of the 42 entries.
            configs[n - 1] = std::make_unique<CSrcMachineConfig>(did, &map);
            CPISetData set(kPIDVtrIfProtocol, did.getID(), kCpl2Absolute, true);
            set.setVal(static_cast<short>(1));
            configs[n - 1]->setAbs(set);
            configs[n - 1]->setName("VDR-1");
            CFrameMsg msg;
            msg.setOpAction(CSrcMachineConfig::kActionUpdate);
            // The message carries a bare pointer, so the protocol and name are set beforehand and
            // the configuration stays owned by the array.
            msg.setVoidPtr(configs[n - 1].get());
            manager->getPhysicalMachine(n)->processMsg(msg);
        }
    }
    // Declared before the configurations, which are given its address, so that it is destroyed
    // after them.
    ObjMap map;
    std::unique_ptr<CSrcMachineConfig> configs[42];
};

// 2 to 42 ganged to machine 1.
struct GangedMachines : OpenMachines {
    GangedMachines() {
        // Starts at 2 because machine 1 is the primary itself. The gang is enabled only after all
        // 41 others have been assigned to it.
        for (unsigned short n = 2; n <= 42; ++n)
            suite0->getLogicalSrcMachine(n)->setPrimaryGangDevice(1);
        suite0->getLogicalSrcMachine(1)->updateGangEnable(true);
    }
};

// Suite 0's plays reach their front ends; suite 1 holds no machine.
void BM_EventsTaskPass(benchmark::State& state) {
    OpenMachines m;
    CMachineCtrlEventsTask& task = *m.manager->getMachineCtrlEventsTask();
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fill(task);
        // Taken after the fill and while the timer is paused, so neither the time nor the
        // allocations of queueing count; only the purge is measured.
        const long before = gAllocations.load();
        state.ResumeTiming();
        task.purgeMachineCtrlEventsQ();
        state.PauseTiming();
        allocations += gAllocations.load() - before;
        state.ResumeTiming();
    }
    // The divisor is what fill() queues in each iteration: 1 barrier + 42 + 42 plays = 85.
    state.counters["allocs/descriptor"] = benchmark::Counter(
        static_cast<double>(allocations) / (85.0 * static_cast<double>(state.iterations())));
}
BENCHMARK(BM_EventsTaskPass);

// Unlike the events task pass, this measures the queueing too: the primary's handling of the panel
// event and the purge after it are both timed and counted.
void BM_GangPlay42(benchmark::State& state) {
    GangedMachines m;
    CLogicalSrcMachine& primary = *m.suite0->getLogicalSrcMachine(1);
    CMachineCtrlEventsTask& task = *m.manager->getMachineCtrlEventsTask();
    // This variable hides the play() function above for the rest of the benchmark.
    CpiEventData play(CLogicalSrcMachine::kEIDPlay, primary.getDevice().getID());
    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        primary.enjoyEvent(play);
        task.purgeMachineCtrlEventsQ();
        allocations += gAllocations.load() - before;
    }
    // The 1 adds the primary to the count of the machines ganged to it.
    state.counters["gang"] = static_cast<double>(primary.getGangDeviceCnt() + 1);
    state.counters["allocs/play"] = benchmark::Counter(static_cast<double>(allocations) /
                                                       static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GangPlay42);

void BM_TimecodeReportFanOut(benchmark::State& state) {
    GangedMachines m;
    CMachineStatusIF device;
    // Machine 5 is one of the ganged machines, not the primary.
    device.bind(m.suite0->getLogicalSrcMachine(5));
    unsigned long fields = 0;
    const long before = gAllocations.load();
    for (auto _ : state)
        device.notifyTimeCodeChange(fields += 2, 30, false);
    // The loop passes the value after the addition, so the reports carry 2, 4, 6 and so on, and no
    // report repeats the one before.
    state.counters["allocs/report"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TimecodeReportFanOut);

}  // namespace
