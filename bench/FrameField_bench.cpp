// The running frame's own field work: the application is started in this
// process over a temporary frame disk, as the simulator starts it (its
// boards given configuration files, so that the M/Es come up), and once it
// is fully operational a field timer on the field-rate thread counts that
// thread's heap allocations and CPU time from one field to the next.
// BM_FrameFieldIdle: the frame stands idle, so allocs_per_field is what
// every field of an idle frame allocates. BM_FrameFieldLoad: the same,
// idle and busy (the busy field script, BusyFieldScript.h, run from this
// thread as each field comes), over 600 fields each, with the field
// thread's CPU time per field as median and p99.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "BusyFieldScript.h"
#include "frame/mainframe/vorquilla/FrameStartUp.h"
#include "frame/mainframe/vorquilla/vframe.h"
#include "runtime/FieldTimer.h"
#include "system/SysResourceMgr.h"

namespace {

// The frame of this process, started once; null when it did not become
// fully operational.
CVirtualFrame* runningFrame() {
    static CVirtualFrame* const frame = []() -> CVirtualFrame* {
        char tmpl[] = "/tmp/vframe-bench-XXXXXX";
        if (mkdtemp(tmpl) == nullptr)
            return nullptr;
        setenv("VFRAME_DISK", tmpl, 1);
        makeMissingFpgaFiles();
        CSysResourceMgr::setPanelPorts(0, 0);  // never the frame's own ports
        readSimVideoModeSettings();
        CVirtualFrame* f = CVirtualFrame::create();
        if (!f || !f->startControlProc())
            return nullptr;
        f->startTheApplication(false);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!f->isFullyOperational() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return f->isFullyOperational() ? f : nullptr;
    }();
    return frame;
}

long threadCpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long>(t.tv_sec) * 1000000000L + t.tv_nsec;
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
        return mFieldCame.wait_for(lk, std::chrono::seconds(5), [&] { return mFields > seen; });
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

// range(0): 0 idle, 1 busy. Each iteration is one field.
void BM_FrameFieldLoad(benchmark::State& state) {
    if (!runningFrame()) {
        state.SkipWithError("the frame did not become fully operational");
        return;
    }
    const bool busy = state.range(0) != 0;
    FieldProbe probe;
    long n = 0;
    // Past the first fields (and, busy, the first transitions).
    for (int i = 0; i < 60; ++i, ++n) {
        if (busy)
            busyfield::runField(n);
        if (!probe.nextField()) {
            state.SkipWithError("no field came");
            return;
        }
    }
    probe.reset();
    for (auto _ : state) {
        if (busy)
            busyfield::runField(n++);
        if (!probe.nextField()) {
            state.SkipWithError("no field came");
            return;
        }
    }
    const long fields = probe.fields();
    const std::vector<long> cpu = probe.cpuPerField();
    state.counters["fields"] = static_cast<double>(fields);
    state.counters["allocs_per_field"] =
        fields > 0 ? static_cast<double>(probe.allocations()) / static_cast<double>(fields) : 0.0;
    state.counters["cpu_ms_median"] = percentile(cpu, 0.5);
    state.counters["cpu_ms_p99"] = percentile(cpu, 0.99);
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
