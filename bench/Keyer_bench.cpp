// The keyers' per-field read sweep: every keyer of both suites' M/Es, read
// as the hardware calculation reads them each field (near fill and cut,
// engineering sources, fill and cut crosspoints, clip and gain). Counts
// the heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "config/SystemConfig.h"
#include "core/ServiceRegistry.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEResourcesIF.h"
#include "fileops/xml/FileOpsFlags.h"
#include "suites/PhysicalME.h"
#include "suites/SuiteSourceRemapping.h"

namespace {

// Builds the M/Es of both suites, gathers their keyers into one flat list and times a pass that
// only reads from them. A stub resource service enters itself in the service registry when
// constructed and withdraws when destroyed; it accepts every acquisition and ignores the table
// updates. The frame owns that service together with the M/Es, and has to be complete before the
// allocation counter is first read.
class Resources : public CMEResourcesIF {
public:
    Resources() { CServiceRegistry::instance().provide<CMEResourcesIF>(this); }
    ~Resources() override { CServiceRegistry::instance().withdraw<CMEResourcesIF>(this); }
    bool registerAcquiredME(ePhysicalMEId, CFrFeatureME*) override { return true; }
    bool unregisterAcquiredME(ePhysicalMEId) override { return true; }
    void updateAcquiredMEListItem(eLogicalMEId, SuiteIDType) override {}
    void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType, ePhysicalMEId) override {}
    void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType, BkgdGenIDType,
                                                          BkgdGenIDType) override {}
    void updateWBSourceForLogicalSourceTableForReleasing(ePhysicalMEId) override {}
    void updateWBSourceForLogicalSourceTableForReleasing(BkgdGenIDType) override {}
    // Only kSuite2 selects entry 1; any other value falls back to entry 0, so the index stays
    // inside the array. The pointer stays valid only as long as this object.
    const CSuiteSourceRemapping* getSourceRemapping(SuiteIDType s) const override {
        return &mRemapping[s == kSuite2 ? 1 : 0];
    }
    CSuiteSourceRemapping mRemapping[2];
};

// Both suites' M/Es, acquired on slots 0 to 8 as far as they go.
struct Frame {
    Frame() {
        int slot = 0;
        for (int s = 0; s < kNumSuites; ++s)
            for (int i = 0; i < kNumSuiteMEsAndEDPM; ++i) {
                const eLogicalMEId logical = i == 5 ? kLogicalMEeDPM : static_cast<eLogicalMEId>(i);
                mMEs.push_back(std::make_unique<CFrFeatureME>(CPhysicalME::logicalMEDevice(logical),
                                                              static_cast<SuiteIDType>(s), nullptr,
                                                              logical));
                // The slot counter runs on across the suites and the modulo keeps it within 0 to
                // 8: the ninth M/E built gets slot 8, a tenth gets slot 0 again.
                mMEs.back()->physicalAcquired(static_cast<ePhysicalMEId>(slot++ % 9));
                // Indexes without a keyer are dropped here, so the sweep can dereference every
                // entry untested. The M/Es keep ownership, and their heap addresses survive the
                // growth of mMEs.
                for (unsigned short k = 0; k < kNumKeyersPerME; ++k)
                    if (CFrFeatureKeyer* keyer = mMEs.back()->hcGetKeyer(k))
                        mKeyers.push_back(keyer);
            }
    }
    // Must stay the first member: it is then constructed before any M/E and destroyed after the
    // last one.
    Resources mResources;
    std::vector<std::unique_ptr<CFrFeatureME>> mMEs;
    std::vector<CFrFeatureKeyer*> mKeyers;
};

void BM_KeyerReadSweep(benchmark::State& state) {
    Frame frame;
    CFileOpsFlags flags;
    CSystemConfig config(CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)),
                         nullptr, flags);
    // Read after the set-up, so that building the frame and the configuration is not counted.
    const long before = gAllocations.load();
    for (auto _ : state) {
        unsigned sum = 0;
        float key = 0.0f;
        for (CFrFeatureKeyer* keyer : frame.mKeyers) {
            const CFrFeatureKeyerBusGrp& bus = keyer->readonlyBusGrp();
            sum += bus.hcGetNearFillSourceID() + bus.hcGetNearCutSourceID() + bus.fillEngSource() +
                   bus.cutEngSource() + bus.fillCrosspoint(&config) + bus.cutCrosspoint(&config);
            key += keyer->hcKeyerClipHiVal() + keyer->hcKeyerClipLoVal() + keyer->hcKeyerGainVal() +
                   keyer->hcKeyerOffsetVal();
        }
        // Without these two sinks the compiler could drop the reads, as nothing else uses the
        // sums.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(key);
    }
    // Dividing as double keeps fractions: 3 allocations in 2 iterations show as 1.5.
    state.counters["allocs_per_iteration"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["keyers"] = static_cast<double>(frame.mKeyers.size());
}
BENCHMARK(BM_KeyerReadSweep);

}  // namespace
