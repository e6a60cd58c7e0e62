// The background buses: a panel's source set from its message to its
// replay on the field task (decode, deferral into the delayed CPL queue,
// replay through the chain to the background, re-entry check and the bus's
// change under the source rules lock), and the per-field read sweep over
// every background of both suites (near source, engineering sources, fill
// and cut crosspoints). Each counts the heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "api/cpi/SysCPLIF.h"
#include "config/SystemConfig.h"
#include "core/DelayedCplQueue.h"
#include "core/ServiceRegistry.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEResourcesIF.h"
#include "fileops/xml/FileOpsFlags.h"
#include "panellink/CPISetData.h"
#include "suites/PhysicalME.h"
#include "suites/SuiteSourceRemapping.h"

namespace {

// The resource manager's M/E services: the remapping, and every change
// allowed (the frame has no re-entry table yet).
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
                mMEs.back()->physicalAcquired(static_cast<ePhysicalMEId>(slot++ % 9));
                for (unsigned short b = 0; b < kNumBkgdsPerME; ++b)
                    mBuses.push_back(mMEs.back()->hcGetBkgd(b)->hcBus());
            }
        for (size_t n = 0; n < mBuses.size(); ++n)
            mBuses[n]->refBusSourceFront() = static_cast<unsigned short>(747 + n % 20);
    }
    Resources mResources;
    std::vector<std::unique_ptr<CFrFeatureME>> mMEs;
    std::vector<CFrFeatureBus*> mBuses;
};

// The suite's chain as far as a background source set goes.
class BkgdChain : public CSysCPLIF {
public:
    explicit BkgdChain(CFrFeatureBkgd& bkgd) : mBkgd(bkgd) {}
    using CSysCPLIF::setParamValue;
    int setParamValue(CPISetData& data) override {
        data.setSetResult(mBkgd.setAbs(data));
        return 1;
    }

private:
    CFrFeatureBkgd& mBkgd;
};

void countAllocations(benchmark::State& state, long before) {
    state.counters["allocs_per_iteration"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_BkgdSourceSetToReplay(benchmark::State& state) {
    Frame frame;
    CFrFeatureBkgd& bkgd = *frame.mMEs[0]->hcGetBkgd(0);
    BkgdChain chain(bkgd);
    CDelayedCplQueue queue(&chain);
    // The panel's message body, as the scheduler receives it.
    unsigned char wire[2][64];
    unsigned long size[2];
    for (int i = 0; i < 2; ++i) {
        CPISetData msg(static_cast<PIDType>(CFrFeatureBus::kPIDBusSourceFront),
                       bkgd.getDevice().getID(), kCpl2Absolute, true);
        msg.setVal(static_cast<unsigned short>(741 + i));
        size[i] = msg.streamMsgOut(wire[i], sizeof wire[i]);
    }
    int n = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        CPISetData set;
        set.streamMsgIn(wire[n & 1], size[n & 1]);
        ++n;
        if (bkgd.hcBus()->isSource(set.getVal(static_cast<unsigned short>(0))))
            queue.addToCplQueue(set, kSuite1);
        queue.processRequests(true);
    }
    countAllocations(state, before);
    if (bkgd.getSourceFront() != 741 && bkgd.getSourceFront() != 742)
        state.SkipWithError("the replay did not change the source");
}
BENCHMARK(BM_BkgdSourceSetToReplay);

void BM_BusReadSweep(benchmark::State& state) {
    Frame frame;
    CFileOpsFlags flags;
    CSystemConfig config(CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)),
                         nullptr, flags);
    const long before = gAllocations.load();
    for (auto _ : state) {
        unsigned sum = 0;
        for (const CFrFeatureBus* bus : frame.mBuses)
            sum += bus->hcGetNearSourceID() + bus->fillEngSource() + bus->cutEngSource() +
                   bus->fillCrosspoint(&config) + bus->cutCrosspoint(&config);
        benchmark::DoNotOptimize(sum);
    }
    countAllocations(state, before);
    state.counters["buses"] = static_cast<double>(frame.mBuses.size());
}
BENCHMARK(BM_BusReadSweep);

}  // namespace
