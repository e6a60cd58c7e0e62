// The running frame's own field work: the application is started in this
// process over a temporary frame disk, as the simulator starts it (its
// boards given configuration files, so that the M/Es come up), and once it
// is fully operational a field timer on the field-rate thread counts that
// thread's heap allocations from one field to the next. The frame stands
// idle: allocs_per_field is what every field of an idle frame allocates.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "AllocationCounter.h"
#include "system/SysResourceMgr.h"
#include "frame/mainframe/vorquilla/FrameStartUp.h"
#include "frame/mainframe/vorquilla/vframe.h"
#include "runtime/FieldTimer.h"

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

// Fires every field on the field-rate thread and counts what that thread
// allocated since the field before.
class FieldProbe {
public:
    FieldProbe() { mTimer.start(1, true, &FieldProbe::tick, this, nullptr); }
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
        {
            std::lock_guard<std::mutex> lk(p->mLock);
            if (p->mLast >= 0) {
                p->mAllocations += now - p->mLast;
                ++p->mFields;
            }
            p->mLast = now;
        }
        p->mFieldCame.notify_all();
    }

    CFieldTimer mTimer;
    std::mutex mLock;
    std::condition_variable mFieldCame;
    long mLast = -1;  // the field thread's count at the field before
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

}  // namespace
