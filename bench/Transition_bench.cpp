// The per-field transition pass of both suites: every M/E (five and the
// external DPM M/E, twice) runs an auto transition with all six keys in it,
// each partition 0 lever arm with 90 connected panels, all enabled, their
// levers resting off the ramp. One iteration is one field: the pending
// cuts, every M/E's doTransitions, then every M/E's doOutputStacks. A
// transition that ends is started again inside the field, as a panel would.
// allocs_per_field counts heap allocations per field. The second benchmark
// runs the same pass while another thread sends lever sets of all panels
// at panel rate, taking "LeverArmMutex" against the field.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "../tests/features/transition/TransitionTestRig.h"
#include "AllocationCounter.h"
#include "api/cpi/CPIDParamRegistry.h"
#include "features/transition/METransitions.h"
#include "features/transition/MainRamp.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

namespace {

constexpr int kPanels = 90;
constexpr int kSuites = 2;

struct Frame {
    transition_rig::FakeFrame frame;
    CCPIDParamRegistry panels;
    std::vector<std::unique_ptr<transition_rig::FakeME>> mes;
    std::vector<std::unique_ptr<CMETransitions>> transitions;

    Frame() {
        unsigned long meDid = 0x02000000ul;
        for (int s = 0; s < kSuites; ++s) {
            for (eLogicalMEId id : kTransitionFieldMEs) {
                mes.push_back(std::make_unique<transition_rig::FakeME>(id));
                transitions.push_back(std::make_unique<CMETransitions>(
                    CDeviceID(meDid++), id, static_cast<SuiteIDType>(s), nullptr, *mes.back(),
                    &panels, nullptr));
                CMainRamp& ramp = transitions.back()->getMainRamp(0);
                ramp.setAutoTransRate(2.0f);
                for (int k = 0; k < kNumKeyersPerME; ++k)
                    ramp.keyNextAdd(k);
            }
        }
        for (short cpid = 1; cpid <= kPanels; ++cpid)
            panels.activateCPIDParams(cpid);
        for (auto& t : transitions) {
            CTransLeverArm& lever = t->getMainRamp(0).getAutoSM().getSharedData().getLeverArm();
            for (short cpid = 1; cpid <= kPanels; ++cpid) {
                lever.getEnable()[cpid] = true;
                lever.getLeverArm()[cpid] = 0.9f;
            }
            t->getMainRamp(0).autotrans();
        }
    }
    ~Frame() {
        for (short cpid = 1; cpid <= kPanels; ++cpid)
            panels.deactivateCPIDParams(cpid);
    }

    void field() {
        for (auto& t : transitions)
            t->clearPendingMainCut(1);
        for (auto& t : transitions)
            t->doTransitions();
        for (auto& t : transitions)
            t->doOutputStacks();
        for (auto& t : transitions)
            if (t->getMainRamp(0).getAutoSM().getMainRampState() == kMainInSyncState)
                t->getMainRamp(0).autotrans();
    }
};

void runPass(benchmark::State& state, Frame& frame) {
    for (int i = 0; i < 200; ++i)
        frame.field();
    const long before = gAllocations.load();
    long fields = 0;
    for (auto _ : state) {
        frame.field();
        ++fields;
    }
    state.counters["allocs_per_field"] =
        fields ? static_cast<double>(gAllocations.load() - before) / static_cast<double>(fields)
               : 0.0;
}

void BM_TransitionFieldPass(benchmark::State& state) {
    Frame frame;
    runPass(state, frame);
}
BENCHMARK(BM_TransitionFieldPass)->Unit(benchmark::kMicrosecond);

void BM_TransitionFieldPassWithLeverSets(benchmark::State& state) {
    Frame frame;
    std::atomic<bool> stop{false};
    std::atomic<long> sets{0};
    std::thread sender([&] {
        CPISetData set(kPIDLeverArm, 0, kCpl2Absolute, false);
        float v = 0.0f;
        while (!stop.load()) {
            // Every panel moves its lever once per field (60 per second).
            for (auto& t : frame.transitions) {
                CCPIDParamTransLeverArm& arm =
                    t->getMainRamp(0).getAutoSM().getSharedData().getLeverArm().getLeverArm();
                for (short cpid = 1; cpid <= kPanels; ++cpid) {
                    set.setControlPointID(cpid);
                    set.setVal(v);
                    arm.setAbs(set);
                    sets.fetch_add(1, std::memory_order_relaxed);
                }
            }
            v = v >= 0.9f ? 0.0f : v + 0.01f;
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
    });
    runPass(state, frame);
    stop = true;
    sender.join();
    state.counters["lever_sets"] = static_cast<double>(sets.load());
}
BENCHMARK(BM_TransitionFieldPassWithLeverSets)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
