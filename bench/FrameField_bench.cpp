// The running frame's own field work: the application is started in this
// process over a temporary frame disk, as the simulator starts it (its
// boards given configuration files, so that the M/Es come up), and once it
// is fully operational a field timer on the field-rate thread counts that
// thread's heap allocations and CPU time from one field to the next.
// BM_FrameFieldIdle: the frame stands idle, so allocs_per_field is what
// every field of an idle frame allocates. BM_FrameFieldLoad: the same,
// idle and busy (the busy field script, BusyFieldScript.h, with its E-MEM
// effects and aux transition, run from this thread as each field comes;
// an Ethernet tally client and 10 subscribed panels on loopback taking what
// the frame sends), over 600 fields each, with the field thread's CPU time
// per field as median and p99, and the CPU time of the process's other
// threads per field.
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
#include "BusyFieldScript.h"
#include "OwnNetwork.h"
#include "panellink/TestPanel.h"
#include "tally/TallyTestClient.h"
#include "BenchFrame.h"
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

long threadCpuNanoseconds() { return benchframe::cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID); }
long processCpuNanoseconds() { return benchframe::cpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID); }

constexpr int kPanels = 10;
constexpr unsigned short kPanelPort = 5000;
constexpr unsigned short kTallyPort = 2012;
// 127.0.0.1 with its first octet in the lowest byte.
constexpr unsigned long kLoopback = 0x0100007F;

// What each panel subscribes to: every value the busy script and its
// effects move on suite 1.
std::vector<paneltest::Entry> busySubscriptions() {
    std::vector<paneltest::Entry> entries;
    for (eLogicalMEId me : busyfield::kMEs) {
        for (int k = 0; k < 2; ++k)
            for (unsigned pid : {kPIDKeyerOpacity, kPIDKeyerClipLo, kPIDKeyHorzPosition})
                entries.push_back({pid, 0, busyfield::keyerOf(me, k)});
        for (int p = 0; p < 2; ++p) {
            entries.push_back({kPIDMainRamp, 0, busyfield::partitionOf(me, p)});
            entries.push_back({kPIDTELocateXTarget, 0, busyfield::partitionOf(me, p)});
        }
        entries.push_back(
            {kPIDWipePositionerHoriz, 0,
             CDeviceID(me, static_cast<WipeGenIDType>(0), static_cast<eEMemLevel>(0)).getID()});
    }
    entries.push_back({kPIDBusSourceFront, 0, busyfield::auxFill(0)});
    return entries;
}

// The busy frame's peers: 10 panels connected and subscribed, and an
// Ethernet tally client of both suites, each on a thread of its own that
// takes (and acknowledges) what the frame sends until stopped.
class BusyPeers {
public:
    // False (and why) when a peer could not connect.
    bool start(std::string& why) {
        CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
        CCPLSuiteRouter* router = mgr ? mgr->getSuiteRouter(kSuite1) : nullptr;
        if (!router) {
            why = "no suite router";
            return false;
        }
        const unsigned long connection = CDeviceID(static_cast<eEthernetTallyID>(0)).getID();
        busyfield::set(*router, kSuite1, kPIDETallyIpAddress, connection, kLoopback, kCplUInt32);
        busyfield::set(*router, kSuite1, kPIDETallyEnabled, connection, true, kCplBool);
        if (!mTally.connect(kTallyPort)) {
            why = "the tally client could not connect";
            return false;
        }
        mTally.send(talltest::kAuthAll);
        mThreads.emplace_back([this] {
            long cpu = 0;
            while (!mStop && mTally.read(100)) {
                mTally.mText.clear();
                cpu = tookCpu(cpu);
            }
        });
        const paneltest::Bytes subscribe =
            paneltest::subscribeMsg(3, 0x0102, 0x0001, busySubscriptions());
        for (int i = 0; i < kPanels; ++i) {
            auto panel = std::make_unique<paneltest::Panel>();
            const std::string name = "BusyPanel" + std::to_string(i);
            const uint16_t port = panel->ok() ? panel->connect(kPanelPort, name) : 0;
            if (port == 0 || !panel->send(port, subscribe)) {
                why = name + " could not connect";
                return false;
            }
            paneltest::Panel* p = panel.get();
            mPanels.push_back(std::move(panel));
            mThreads.emplace_back([this, p] {
                long cpu = 0;
                while (!mStop) {
                    if (p->receive(100))
                        ++mIssues;
                    cpu = tookCpu(cpu);
                }
            });
        }
        return true;
    }
    ~BusyPeers() {
        mStop = true;
        for (std::thread& t : mThreads)
            t.join();
    }
    long issues() const { return mIssues; }
    // The CPU time the peers' threads have used, ns.
    long cpu() const { return mCpu; }

private:
    // Adds what this thread used since it last counted (at `before`).
    long tookCpu(long before) {
        const long now = threadCpuNanoseconds();
        mCpu += now - before;
        return now;
    }

    talltest::Client mTally;
    std::vector<std::unique_ptr<paneltest::Panel>> mPanels;
    std::vector<std::thread> mThreads;
    std::atomic<bool> mStop{false};
    std::atomic<long> mIssues{0};
    std::atomic<long> mCpu{0};
};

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

// range(0): 0 idle, 1 busy. Each iteration is one field.
void BM_FrameFieldLoad(benchmark::State& state) {
    if (!runningFrame()) {
        state.SkipWithError("the frame did not become fully operational");
        return;
    }
    const bool busy = state.range(0) != 0;
    FieldProbe probe;
    std::unique_ptr<BusyPeers> peers;
    if (busy) {
        static bool prepared = false;
        if (!prepared) {
            prepared = busyfield::prepareEffects([&](auto done) {
                for (int i = 0; i < 600 && !done(); ++i)
                    if (!probe.nextField())
                        return false;
                return done();
            });
            if (!prepared) {
                state.SkipWithError("the E-MEM effects could not be learnt");
                return;
            }
        }
        peers = std::make_unique<BusyPeers>();
        std::string why;
        if (!peers->start(why)) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    long n = 0;
    long starts = 0;
    auto runBusy = [&] {
        if (!busy)
            return;
        busyfield::runField(n, true);
        starts += busyfield::runEffects(n);
        ++n;
    };
    // Past the first fields (and, busy, the first transitions).
    for (int i = 0; i < 60; ++i) {
        runBusy();
        if (!probe.nextField()) {
            state.SkipWithError("no field came");
            return;
        }
    }
    probe.reset();
    starts = 0;
    const long issuesBefore = peers ? peers->issues() : 0;
    const long processBefore = processCpuNanoseconds();
    const long peersBefore = peers ? peers->cpu() : 0;
    for (auto _ : state) {
        runBusy();
        // Idle, nothing is set between fields: one wait for them all.
        if (!(busy ? probe.nextField() : probe.fieldsSinceReset(state.max_iterations))) {
            state.SkipWithError("no field came");
            return;
        }
    }
    const long processCpu = processCpuNanoseconds() - processBefore -
                            (peers ? peers->cpu() - peersBefore : 0);
    const long fields = probe.fields();
    const std::vector<long> cpu = probe.cpuPerField();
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
        state.counters["effect_starts"] = static_cast<double>(starts);
        state.counters["panel_issues_per_field"] =
            fields > 0 ? static_cast<double>(peers->issues() - issuesBefore) /
                             static_cast<double>(fields)
                       : 0.0;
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
