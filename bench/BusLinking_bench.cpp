// The per-field re-entry check and repair over nine M/Es of 36 crosspoints,
// and one master source change passed on to every other bus id: to 161
// slaves of one master and down a chain 161 deep, panel-driven (on the
// caller's thread, at once) and helper-driven (queued, then taken as the
// helper's task takes it). Reports the deepest stack the walk used.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "features/me/BusLinkingConfiguration.h"
#include "features/me/FrFeatureBusLinking.h"
#include "features/me/LinkableBus.h"
#include "features/me/MEReentryTable.h"

namespace {

// ---- re-entries

class Xpts : public CMEReentryTable::CXptSourceIF {
public:
    Xpts() {
        // Each M/E takes the next one's output on two crosspoints, the rest
        // plain sources.
        for (int m = 0; m < CMEReentryTable::kNumMEs; ++m)
            for (int x = 0; x < CMEReentryTable::kNumXpts; ++x)
                mXpts[m][x] =
                    x < 2 && m + 1 < CMEReentryTable::kNumMEs
                        ? static_cast<unsigned short>(CMEReentryTable::kFirstOutput + 7 * (m + 1))
                        : static_cast<unsigned short>(10 + x);
    }
    bool getCrosspoints(ePhysicalMEId slot,
                        unsigned short (&xpts)[CMEReentryTable::kNumXpts]) override {
        for (int x = 0; x < CMEReentryTable::kNumXpts; ++x)
            xpts[x] = mXpts[slot][x];
        return true;
    }
    unsigned short mXpts[CMEReentryTable::kNumMEs][CMEReentryTable::kNumXpts];
};

void BM_ReentryCheckAndRepair(benchmark::State& state) {
    CMEReentryTable table;
    Xpts xpts;
    bool drift = false;
    for (auto _ : state) {
        // Every other field one count has drifted and is put right.
        if ((drift = !drift))
            table.incrementReentries(kPhysicalMEId_MEA1, kMESlotAD2);
        benchmark::DoNotOptimize(table.isTableInSynch(xpts, true, false));
    }
}
BENCHMARK(BM_ReentryCheckAndRepair);

void BM_ReentryChangeRefused(benchmark::State& state) {
    // The longest search: a chain through all nine M/Es closed at its end.
    CMEReentryTable table;
    for (int m = 0; m + 1 < CMEReentryTable::kNumMEs; ++m)
        table.incrementReentries(static_cast<ePhysicalMEId>(m), static_cast<ePhysicalMEId>(m + 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            table.isChangeOK(kPhysicalMEId_MEA1, 304, CMEReentryTable::kFirstOutput + 7 * 8));
}
BENCHMARK(BM_ReentryChangeRefused);

// ---- linked buses

std::uintptr_t gStackTop = 0;
std::uintptr_t gStackLow = 0;

class Bus : public CLinkableBus {
public:
    Bus(CBusLinkingIF* linking, unsigned short id) : CLinkableBus(linking) { setBusIds(id, id); }
    // What a recall leaves: the source, not yet passed on.
    void setFront(unsigned short source) { mFront = source; }
    // A panel's change of this bus's front source, passed on at once.
    void panelChange(unsigned short source) {
        mFront = source;
        CLinkWalk walk(this);
        forEachSlave(walk, 0, [&](CLinkableBus& s) { s.followFront(source, walk, 1); });
    }
    void followFront(unsigned short master, CLinkWalk& walk, int depth) override {
        char here;
        const auto at = reinterpret_cast<std::uintptr_t>(&here);
        if (gStackLow == 0 || at < gStackLow)
            gStackLow = at;
        const unsigned short linked = getLinkedSourceId(master);
        if (!isLinkEnabled() || linked == 0)
            return;
        mFront = linked;
        forEachSlave(walk, depth, [&](CLinkableBus& s) { s.followFront(linked, walk, depth + 1); });
    }
    void followBack(unsigned short, CLinkWalk&, int) override {}
    SuiteIDType getSuiteId() const override { return kSuite1; }
    unsigned short getSourceFront() const override { return mFront; }
    unsigned short getSourceBack() const override { return mFront; }

private:
    unsigned short mFront = 740;
};

class Links {
public:
    explicit Links(bool chain)
        : mConfig(CDeviceID(static_cast<eBusLinkingLevel>(0), static_cast<eEMemLevel>(0)), kSuite1,
                  nullptr, CBusLinkingHelper::instance()) {
        mConfig.setFeatureBusLinking();
        CBusLinkingHelper& helper = CBusLinkingHelper::instance();
        for (unsigned short id = 0; id < CBusLinkingHelper::kNumBusIds; ++id) {
            mBuses.push_back(std::make_unique<Bus>(&helper, id));
            helper.setLinkableBus(id, mBuses.back().get());
        }
        for (unsigned short id = 1; id < CBusLinkingHelper::kNumBusIds; ++id)
            mConfig.getFeature(id)->setMasterBus(chain ? static_cast<unsigned short>(id - 1) : 0);
    }
    ~Links() {
        for (auto& b : mBuses)
            CBusLinkingHelper::instance().nullifyLinkableBus(b.get());
    }
    Bus& master() { return *mBuses[0]; }

private:
    CBusLinkingConfiguration mConfig;
    std::vector<std::unique_ptr<Bus>> mBuses;
};

void run(benchmark::State& state, bool chain, bool helperDriven) {
    Links links(chain);
    CBusLinkingHelper& helper = CBusLinkingHelper::instance();
    unsigned short source = 1;
    gStackLow = 0;
    char top;
    gStackTop = reinterpret_cast<std::uintptr_t>(&top);
    for (auto _ : state) {
        source = static_cast<unsigned short>(source % 800 + 1);
        if (helperDriven) {
            links.master().setFront(source);
            helper.addBusLinkingMasterBus(&links.master());
            helper.propagateQueued();
        } else {
            links.master().panelChange(source);
        }
    }
    state.counters["stack_bytes"] = static_cast<double>(gStackTop - gStackLow);
}

void BM_MasterTo161Slaves_Panel(benchmark::State& s) {
    run(s, false, false);
}
void BM_MasterTo161Slaves_Helper(benchmark::State& s) {
    run(s, false, true);
}
void BM_Chain161Deep_Panel(benchmark::State& s) {
    run(s, true, false);
}
void BM_Chain161Deep_Helper(benchmark::State& s) {
    run(s, true, true);
}
BENCHMARK(BM_MasterTo161Slaves_Panel);
BENCHMARK(BM_MasterTo161Slaves_Helper);
BENCHMARK(BM_Chain161Deep_Panel);
BENCHMARK(BM_Chain161Deep_Helper);

}  // namespace
