// What the running frame's threads other than the field-rate thread cost
// while it stands idle: the application is started in this process as
// BM_FrameFieldIdle starts it, and over 300 fields the process's CPU time,
// less the field-rate thread's and this benchmark thread's own, is counted
// per field (other_ms_per_field). The label names the threads that
// used the most, in microseconds per field, each with the times it was
// switched in per field (its wakes, from the host's per-thread switch
// counts; threads of one name are summed). other_wakes_per_field is the
// sum over every thread but the field-rate thread and this one.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    bool nextField() { return fields(1) == 1; }
    // Waits for count fields after the one seen last, woken only at the
    // last, so that the field thread wakes this one once for them all;
    // the fields that came.
    long fields(long count) {
        std::unique_lock<std::mutex> lk(mLock);
        const long from = mFields;
        mWanted = from + count;
        while (mFields < mWanted) {
            const long seen = mFields;
            if (!mCame.wait_for(lk, std::chrono::seconds(5) * (mWanted - seen),
                                [&] { return mFields >= mWanted; }))
                break;
        }
        return mFields - from;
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
            if (c->mFields < c->mWanted)
                return;
        }
        c->mCame.notify_all();
    }

    CFieldTimer mTimer;
    std::mutex mLock;
    std::condition_variable mCame;
    long mFields = 0;
    long mWanted = 0;
    long mFieldCpu = 0;
};

// Switches in (voluntary and not) of each thread of the process by its
// host name, and those of the calling thread alone.
struct Switches {
    std::map<std::string, long> byName;
    long self = 0;
};

Switches threadSwitches() {
    Switches out;
    const long me = static_cast<long>(gettid());
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return out;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string base = std::string("/proc/self/task/") + e->d_name;
        std::string name;
        std::getline(std::ifstream(base + "/comm"), name);
        std::ifstream status(base + "/status");
        long count = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                count += std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10);
        }
        if (std::strtol(e->d_name, nullptr, 10) == me)
            out.self = count;
        else
            out.byName[name] += count;
    }
    closedir(dir);
    return out;
}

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
    const Switches switches0 = threadSwitches();
    long n = 0;
    for (auto _ : state) {
        // One wait for every field of the run, on the first iteration.
        if (n == 0)
            n = fields.fields(state.max_iterations);
        if (n < state.max_iterations) {
            state.SkipWithError("no field came");
            return;
        }
    }
    const long field1 = fields.fieldCpu();
    const long process1 = cpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    const long self1 = cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID);
    const std::map<std::string, uint64_t> after = threadTimes();
    const Switches switches1 = threadSwitches();
    const double other = static_cast<double>((process1 - process0) - (field1 - field0) -
                                             (self1 - self0));
    state.counters["fields"] = static_cast<double>(n);
    state.counters["other_ms_per_field"] = n > 0 ? other / 1e6 / static_cast<double>(n) : 0.0;
    state.counters["field_ms_per_field"] =
        n > 0 ? static_cast<double>(field1 - field0) / 1e6 / static_cast<double>(n) : 0.0;
    // Wakes per field by host name (cut to 15 characters, as the host keeps it).
    std::map<std::string, double> wakes;
    double otherWakes = 0;
    for (const auto& [name, count] : switches1.byName) {
        const auto was = switches0.byName.find(name);
        const long from = was == switches0.byName.end() ? 0 : was->second;
        if (count > from && n > 0) {
            wakes[name] = static_cast<double>(count - from) / static_cast<double>(n);
            if (name != "FieldRate")
                otherWakes += wakes[name];
        }
    }
    state.counters["other_wakes_per_field"] = otherWakes;
    if (const auto f = wakes.find("FieldRate"); f != wakes.end())
        state.counters["field_wakes_per_field"] = f->second;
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
        char part[128];
        const auto w = wakes.find(used[i].second.substr(0, 15));
        std::snprintf(part, sizeof part, "%s%s %.0f us %.2f wakes", i ? ", " : "",
                      used[i].second.c_str(), used[i].first, w == wakes.end() ? 0.0 : w->second);
        label += part;
    }
    // Threads the frame did not start itself (a waitable timer's worker)
    // show their wakes only.
    for (const auto& [name, perField] : wakes) {
        const bool named = std::any_of(used.begin(), used.end(), [&](const auto& u) {
            return u.second.substr(0, 15) == name;
        });
        if (named || name == "FieldRate")
            continue;
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.2f wakes", label.empty() ? "" : ", ",
                      name.c_str(), perField);
        label += part;
    }
    state.SetLabel(label);
}
BENCHMARK(BM_FrameOtherThreadsIdle)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchframe::runThenLeave(argc, argv);
}
