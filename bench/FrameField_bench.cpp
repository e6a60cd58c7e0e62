// The running frame's own field work: the application is started in this
// process over a temporary frame disk, as the simulator starts it (its
// boards given configuration files, so that the M/Es come up), and once it
// is fully operational a field timer on the field-rate thread counts that
// thread's heap allocations and CPU time from one field to the next.
// BM_FrameFieldIdle: the frame stands idle, so allocs_per_field is what
// every field of an idle frame allocates. BM_FrameFieldLoad: the same,
// idle and busy, over 600 fields each, with the field thread's CPU time
// per field as median and p99, and the CPU time of the process's other
// threads per field.
//
// Busy is the whole busy workload (BusyWorkload.h, shared with its counts
// test), driven from this thread as each field comes: both suites' nine
// M/Es with boards (suite 2 acquires ME-C1 to ME-D2), keys 1 and 2 of each
// on air, an auto on each M/E's partition every 32 fields (mix and wipe in
// turn), a three-keyframe effect looping on every level (those of ME1 and
// ME2 by each suite's master, the others' by their local E-MEMs), aux 1
// mixing between two sources, an Ethernet tally client and ten subscribed
// panels. The autos are not dropped because no effect interpolates a
// partition: every M/E's transition sublevels are switched off in the
// suite's sublevel enables before the (held-down) learns, so the registers
// hold them off; the effects still move the keyers (opacity, clip,
// position), the first wipe generator, the partitions' global transforms
// and ME1's first keyer's transform. After every field the frame's own
// state is read (busyload::Counts) and shown beside the figures, per field
// seen: keys on air, partitions in a transition, levels running an effect,
// aux source changes, issues sent to the panels. A count below what the
// workload set up is an error, and no figure is given.
//
// The process runs in a network of its own, so the frame keeps its fixed
// ports (5000 for panels, 2012 for tally) beside other frames.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "BenchFrame.h"
#include "BusyWorkload.h"
#include "OwnNetwork.h"
#include "runtime/FieldTimer.h"
#include "system/SysResourceMgr.h"

namespace {

// The frame of this process, started once; null when it did not become
// fully operational.
CVirtualFrame* runningFrame() {
    static CVirtualFrame* const frame =
        benchframe::startFrame([] { testnet::ownNetwork(); });  // before the first thread
    return frame;
}

long threadCpuNanoseconds() {
    return benchframe::cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID);
}
long processCpuNanoseconds() {
    return benchframe::cpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID);
}

// Fires every field on the field-rate thread and counts what that thread
// allocated and the CPU time it used since the field before.
class FieldProbe {
public:
    FieldProbe() {
        // Room for every field of a run, so that the probe itself never
        // allocates on the field thread.
        mCpu.reserve(4096);
        mTimer.start(1, true, &FieldProbe::tick, this, nullptr);
    }
    ~FieldProbe() { mTimer.cancel(); }

    // Waits for the next field; false when none came within 5 s.
    bool nextField() {
        std::unique_lock<std::mutex> lk(mLock);
        const long seen = mFields;
        mWanted = seen + 1;
        return mFieldCame.wait_for(lk, std::chrono::seconds(5), [&] { return mFields > seen; });
    }
    // Waits until count fields came since the last reset; false when one
    // took more than 5 s. The field thread wakes this thread only then, so
    // an idle run's figures hold no wake of the benchmark's own per field.
    bool fieldsSinceReset(long count) {
        std::unique_lock<std::mutex> lk(mLock);
        mWanted = count;
        for (;;) {
            const long seen = mFields;
            if (seen >= count)
                return true;
            if (!mFieldCame.wait_for(lk, std::chrono::seconds(5) * (count - seen),
                                     [&] { return mFields >= count; }))
                return false;
        }
    }
    // Fields and their allocations since the last reset.
    void reset() {
        std::lock_guard<std::mutex> lk(mLock);
        mFields = 0;
        mAllocations = 0;
        mCpu.clear();
    }
    // The field thread's CPU time of each field since the last reset, ns.
    std::vector<long> cpuPerField() {
        std::lock_guard<std::mutex> lk(mLock);
        return mCpu;
    }
    long fields() {
        std::lock_guard<std::mutex> lk(mLock);
        return mFields;
    }
    long allocations() {
        std::lock_guard<std::mutex> lk(mLock);
        return mAllocations;
    }

private:
    static void tick(void* self, void*) {
        auto* p = static_cast<FieldProbe*>(self);
        const long now = tThreadAllocations;
        const long cpu = threadCpuNanoseconds();
        {
            std::lock_guard<std::mutex> lk(p->mLock);
            if (p->mLast >= 0) {
                p->mAllocations += now - p->mLast;
                ++p->mFields;
                if (p->mCpu.size() < p->mCpu.capacity())
                    p->mCpu.push_back(cpu - p->mLastCpu);
            }
            p->mLast = now;
            p->mLastCpu = cpu;
            if (p->mFields < p->mWanted)
                return;
        }
        p->mFieldCame.notify_all();
    }

    CFieldTimer mTimer;
    std::mutex mLock;
    std::condition_variable mFieldCame;
    long mLast = -1;  // the field thread's count at the field before
    long mLastCpu = 0;
    std::vector<long> mCpu;
    long mFields = 0;
    long mWanted = 0;  // the field count a waiter waits for
    long mAllocations = 0;
};

void BM_FrameFieldIdle(benchmark::State& state) {
    if (!runningFrame()) {
        state.SkipWithError("the frame did not become fully operational");
        return;
    }
    FieldProbe probe;
    // Past the first fields, so that what grows once has grown.
    for (int i = 0; i < 60; ++i)
        if (!probe.nextField()) {
            state.SkipWithError("no field came");
            return;
        }
    probe.reset();
    for (auto _ : state) {
        if (!probe.nextField()) {
            state.SkipWithError("no field came");
            return;
        }
    }
    const long fields = probe.fields();
    state.counters["fields"] = static_cast<double>(fields);
    state.counters["allocs_per_field"] =
        fields > 0 ? static_cast<double>(probe.allocations()) / static_cast<double>(fields) : 0.0;
    state.SetLabel("per field");
}
BENCHMARK(BM_FrameFieldIdle)->Iterations(120)->UseRealTime()->Unit(benchmark::kMillisecond);

double percentile(std::vector<long> v, double q) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t at =
        std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    return static_cast<double>(v[at]) / 1e6;  // ms
}

// range(0): 0 idle, 1 busy. Each iteration is one field. Busy, the frame's
// own state is read after every field (busyload::Counts) and the figures
// are given only when it shows all the work the workload set up.
void BM_FrameFieldLoad(benchmark::State& state) {
    if (!runningFrame()) {
        state.SkipWithError("the frame did not become fully operational");
        return;
    }
    const bool busy = state.range(0) != 0;
    FieldProbe probe;
    static busyload::Workload workload;
    std::unique_ptr<busyload::Peers> peers;
    if (busy) {
        static bool prepared = false;
        static std::string why;
        if (!prepared && why.empty()) {
            prepared = workload.prepare(
                [&](auto done) {
                    for (int i = 0; i < 600 && !done(); ++i)
                        if (!probe.nextField())
                            return false;
                    return done();
                },
                why);
        }
        if (!prepared) {
            state.SkipWithError(why.c_str());
            return;
        }
        peers = std::make_unique<busyload::Peers>();
        std::string peersWhy;
        if (!peers->start([&] { return probe.nextField(); }, peersWhy)) {
            state.SkipWithError(peersWhy.c_str());
            return;
        }
    }
    static long n = 0;
    busyload::Asked asked;
    busyload::Counts counts;
    auto runBusy = [&] {
        if (!busy)
            return;
        workload.runField(n, asked);
        ++n;
    };
    // Past the first fields (and, busy, the first transitions).
    for (int i = 0; i < 60; ++i) {
        runBusy();
        if (!probe.nextField()) {
            state.SkipWithError("no field came");
            return;
        }
        if (busy)
            counts.observe();
    }
    probe.reset();
    asked = busyload::Asked();
    counts.reset();
    const long processBefore = processCpuNanoseconds();
    const long peersBefore = peers ? peers->cpu() : 0;
    for (auto _ : state) {
        runBusy();
        // Idle, nothing is set between fields: one wait for them all.
        if (!(busy ? probe.nextField() : probe.fieldsSinceReset(state.max_iterations))) {
            state.SkipWithError("no field came");
            return;
        }
        if (busy)
            counts.observe();
    }
    const long processCpu =
        processCpuNanoseconds() - processBefore - (peers ? peers->cpu() - peersBefore : 0);
    const long fields = probe.fields();
    const std::vector<long> cpu = probe.cpuPerField();
    if (busy) {
        const std::string shortfalls = counts.shortfalls(asked);
        if (!shortfalls.empty()) {
            state.SkipWithError(
                ("the field did less than the workload sets up: " + shortfalls).c_str());
            return;
        }
    }
    state.counters["fields"] = static_cast<double>(fields);
    state.counters["allocs_per_field"] =
        fields > 0 ? static_cast<double>(probe.allocations()) / static_cast<double>(fields) : 0.0;
    state.counters["cpu_ms_median"] = percentile(cpu, 0.5);
    state.counters["cpu_ms_p99"] = percentile(cpu, 0.99);
    // The frame's other threads' CPU time per field: the process's but the
    // field thread's and the peers' (this thread's sets and E-MEM commands,
    // a panel dispatch's work, are counted in).
    long fieldCpu = 0;
    for (long c : cpu)
        fieldCpu += c;
    state.counters["other_cpu_ms"] =
        fields > 0 ? static_cast<double>(processCpu - fieldCpu) / 1e6 / static_cast<double>(fields)
                   : 0.0;
    if (busy) {
        // What the frame showed, per field seen.
        const busyload::Counts::Sums& c = counts.sums();
        const double seen = c.fields > 0 ? static_cast<double>(c.fields) : 1.0;
        state.counters["keys_on_air"] = static_cast<double>(c.keysOnAir) / seen;
        state.counters["partitions_in_transition"] =
            static_cast<double>(c.partitionsInTransition) / seen;
        state.counters["levels_running"] = static_cast<double>(c.levelsRunning) / seen;
        state.counters["aux_source_changes"] = static_cast<double>(c.auxSourceChanges) / seen;
        state.counters["panel_issues"] = static_cast<double>(c.panelIssues) / seen;
        state.counters["effect_starts"] = static_cast<double>(asked.effectStarts);
    }
    state.SetLabel(busy ? "busy, per field" : "idle, per field");
}
BENCHMARK(BM_FrameFieldLoad)
    ->ArgName("busy")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchframe::runThenLeave(argc, argv);
}
