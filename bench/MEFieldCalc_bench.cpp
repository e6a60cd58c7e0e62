// The M/E per-field transform work of both suites: for every background of
// every M/E the TE field calculation (payload registration on the send's
// channel, options and frills; then the source and target parameters) and
// the resizer's frills, with the internal effects sends of backgrounds A to
// D switched on as far as the frame's channels go; then the whole per-field
// M/E work as the resource manager runs it. Counts the heap allocations per
// field.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "core/ServiceRegistry.h"
#include "features/me/BkgdEfxSend.h"
#include "features/me/EfxSendResourcesIF.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEResourcesIF.h"
#include "features/transform/TEManager.h"
#include "panellink/CPISetData.h"
#include "suites/PermissionPool.h"
#include "suites/PhysicalME.h"
#include "suites/SuiteSourceRemapping.h"
#include "suites/TEAllocator.h"

namespace {

class Resources : public CMEResourcesIF, public CEfxSendResourcesIF {
public:
    Resources() : mPools("BenchDPMPools", 16) {
        CTEManager::getInstance().checkAvailableTEHW(mAllocator, kNumTEHalChans);
        mPools.assignSuite(kSuite1, 8, 0);
        mPools.assignSuite(kSuite2, 8, 0);
        CServiceRegistry::instance().provide<CMEResourcesIF>(this);
        CServiceRegistry::instance().provide<CEfxSendResourcesIF>(this);
    }
    ~Resources() override {
        CServiceRegistry::instance().withdraw<CEfxSendResourcesIF>(this);
        CServiceRegistry::instance().withdraw<CMEResourcesIF>(this);
    }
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

    eTEHalChanID allocateTE(eTEHalChanID wanted, SuiteIDType suite, eLogicalMEId me,
                            eMEBusIDType bus) override {
        return mAllocator.allocateTE(wanted, suite, me, bus);
    }
    void releaseTEAllocation(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) override {
        mAllocator.releaseTEAllocation(suite, me, bus);
    }
    void forwardEffectsSendOnNotification(bool on, eTEHalChanID channel) override {
        mAllocator.recieveEffectsSendOnNotification(on, channel);
    }
    bool lockTEChan(bool on, eTEHalChanID channel) override {
        return mAllocator.lockTEChan(on, channel);
    }
    bool iDPMrequest(SuiteIDType suite) override { return mPools.useOneMoreIDpm(suite, false); }
    void iDPMrelease(SuiteIDType suite) override { mPools.useOneLessIDpm(suite); }
    bool eDPMrequest(SuiteIDType suite) override { return mPools.useOneMoreEDpm(suite, false); }
    void eDPMrelease(SuiteIDType suite) override { mPools.useOneLessEDpm(suite); }
    bool showStatusMessage(SuiteIDType, const std::string&) override { return true; }

    CSuiteSourceRemapping mRemapping[2];
    CFloatingTEAllocator mAllocator;
    CPermissionDPMPools mPools;
};

// Both suites' M/Es, acquired on slots 0 to 8 as far as they go, with the
// sends of A to D asked for.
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
                for (unsigned short b = 0; b < kNumBkgdsPerME; ++b) {
                    CFrFeatureBkgd* bkgd = mMEs.back()->hcGetBkgd(b);
                    mBkgds.push_back(bkgd);
                    CPISetData on(static_cast<PIDType>(CBkgdEfxSend::kPIDInternalEfxSendOn),
                                  bkgd->getDevice().getID(), kCpl2Absolute, false);
                    on.setVal(true);
                    bkgd->getEfxSend().setAbs(on);
                    if (bkgd->getEfxSend().isTEEnabled())
                        ++mSending;
                }
            }
    }
    Resources mResources;
    std::vector<std::unique_ptr<CFrFeatureME>> mMEs;
    std::vector<CFrFeatureBkgd*> mBkgds;
    int mSending = 0;
};

void BM_MEFieldTransformWork(benchmark::State& state) {
    Frame frame;
    // The first field registers the payloads; the benchmark measures the
    // steady fields after it.
    for (CFrFeatureBkgd* b : frame.mBkgds)
        b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
    const long before = gAllocations.load();
    for (auto _ : state) {
        for (CFrFeatureBkgd* b : frame.mBkgds)
            b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
        for (CFrFeatureBkgd* b : frame.mBkgds)
            b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldSourceTarget);
        for (CFrFeatureBkgd* b : frame.mBkgds)
            b->resizerFeatureFieldCalc();
    }
    state.counters["allocs_per_field"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["backgrounds"] = static_cast<double>(frame.mBkgds.size());
    state.counters["sends_on"] = static_cast<double>(frame.mSending);
}
BENCHMARK(BM_MEFieldTransformWork);

// The same field as the resource manager runs it, through each M/E's own
// entries: the 13-field update cycle (one background or keyer per M/E per
// field), the two TE passes and the resizers.
void BM_MEFieldCalcOfEveryME(benchmark::State& state) {
    Frame frame;
    for (auto& me : frame.mMEs)
        me->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
    const long before = gAllocations.load();
    for (auto _ : state) {
        for (auto& me : frame.mMEs)
            me->MEFeatureFieldCalc();
        for (auto& me : frame.mMEs)
            me->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
        for (auto& me : frame.mMEs)
            me->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldSourceTarget);
        for (auto& me : frame.mMEs)
            me->resizerFeatureFieldCalc();
    }
    state.counters["allocs_per_field"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["mes"] = static_cast<double>(frame.mMEs.size());
    state.counters["sends_on"] = static_cast<double>(frame.mSending);
}
BENCHMARK(BM_MEFieldCalcOfEveryME);

}  // namespace
