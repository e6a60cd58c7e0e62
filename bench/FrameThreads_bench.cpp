// What the running frame's threads other than the field-rate thread cost
// while it stands idle: the application is started in this process as
// BM_FrameFieldIdle starts it, and over 300 fields the process's CPU time,
// less the field-rate thread's and this benchmark thread's own, is counted
// per field (other_ms_per_field). The label names the threads that
// used the most, in microseconds per field.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchFrame.h"
#include "runtime/FieldTimer.h"
#include "runtime/Thread.h"
#include "system/SysResourceMgr.h"

namespace {

CVirtualFrame* runningFrame() {
    static CVirtualFrame* const frame = benchframe::startFrame(
        [] { CSysResourceMgr::setPanelPorts(0, 0); });  // never the frame's own ports
    return frame;
}

using benchframe::cpuNanoseconds;

// Counts fields on the field-rate thread and keeps that thread's CPU time
// at the latest one.
class FieldCounter {
public:
    FieldCounter() { mTimer.start(1, true, &FieldCounter::tick, this, nullptr); }
    ~FieldCounter() { mTimer.cancel(); }
    // Waits for the field after the one seen last; false when none came in 5 s.
    bool nextField() {
        std::unique_lock<std::mutex> lk(mLock);
        const long seen = mFields;
        return mCame.wait_for(lk, std::chrono::seconds(5), [&] { return mFields > seen; });
    }
    long fieldCpu() {
        std::lock_guard<std::mutex> lk(mLock);
        return mFieldCpu;
    }

private:
    static void tick(void* self, void*) {
        auto* c = static_cast<FieldCounter*>(self);
        const long cpu = cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID);
        {
            std::lock_guard<std::mutex> lk(c->mLock);
            ++c->mFields;
            c->mFieldCpu = cpu;
        }
        c->mCame.notify_all();
    }

    CFieldTimer mTimer;
    std::mutex mLock;
    std::condition_variable mCame;
    long mFields = 0;
    long mFieldCpu = 0;
};

std::map<std::string, uint64_t> threadTimes() {
    std::vector<CThread::ThreadTime> times;
    CThread::enumerateThreadTimes(times);
    std::map<std::string, uint64_t> byName;
    for (const CThread::ThreadTime& t : times)
        byName[t.name] += t.timeUs;
    return byName;
}

void BM_FrameOtherThreadsIdle(benchmark::State& state) {
    if (!runningFrame()) {
        state.SkipWithError("the frame did not become fully operational");
        return;
    }
    FieldCounter fields;
    for (int i = 0; i < 30; ++i)
        if (!fields.nextField()) {
            state.SkipWithError("no field came");
            return;
        }
    const long field0 = fields.fieldCpu();
    const long process0 = cpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    const long self0 = cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID);
    const std::map<std::string, uint64_t> before = threadTimes();
    long n = 0;
    for (auto _ : state) {
        if (!fields.nextField()) {
            state.SkipWithError("no field came");
            return;
        }
        ++n;
    }
    const long field1 = fields.fieldCpu();
    const long process1 = cpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    const long self1 = cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID);
    const std::map<std::string, uint64_t> after = threadTimes();
    const double other = static_cast<double>((process1 - process0) - (field1 - field0) -
                                             (self1 - self0));
    state.counters["fields"] = static_cast<double>(n);
    state.counters["other_ms_per_field"] = n > 0 ? other / 1e6 / static_cast<double>(n) : 0.0;
    state.counters["field_ms_per_field"] =
        n > 0 ? static_cast<double>(field1 - field0) / 1e6 / static_cast<double>(n) : 0.0;
    std::vector<std::pair<double, std::string>> used;
    for (const auto& [name, us] : after) {
        if (name == "FieldRate")
            continue;
        const auto was = before.find(name);
        const uint64_t from = was == before.end() ? 0 : was->second;
        if (us > from && n > 0)
            used.emplace_back(static_cast<double>(us - from) / static_cast<double>(n), name);
    }
    std::sort(used.rbegin(), used.rend());
    std::string label;
    for (size_t i = 0; i < used.size() && i < 24; ++i) {
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.0f us", i ? ", " : "", used[i].second.c_str(),
                      used[i].first);
        label += part;
    }
    state.SetLabel(label);
}
BENCHMARK(BM_FrameOtherThreadsIdle)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
