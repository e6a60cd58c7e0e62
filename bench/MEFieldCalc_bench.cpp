// The M/E per-field work of both suites, as the frame runs it: each suite's
// six M/Es (nine of the twelve on the nine physical M/Es, one of them the
// ME-90 hardware, suite 1's eDPM among them) with their object maps, so that
// keyers have their transforms and resizers and the partitions their global
// transforms and resizers. The internal effects sends of keyers and
// backgrounds are switched on as far as the frame's channels and the
// suites' DPMs go; suite 1 has four external DPMs, so the eDPM's channel
// keyers send too. Measured: the 13-field update cycle; the two TE passes
// (partitions, keyers 1-6, backgrounds A-U2 of every M/E, after the keyers'
// stale payloads are left) and the resizer pass in the same order; and the
// whole field. Counts the calls of each kind per field and the heap
// allocations per field.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchMEResources.h"
#include "api/cpi/ObjMap.h"
#include "core/ServiceRegistry.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/BkgdEfxSend.h"
#include "features/me/EfxSendResourcesIF.h"
#include "features/me/FrFEffectsSend.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/FrFeatureTETransform.h"
#include "features/transform/TEFieldStep.h"
#include "features/transform/TEManager.h"
#include "features/transition/FrFeaturePartition.h"
#include "panellink/CPISetData.h"
#include "suites/PermissionPool.h"
#include "suites/PhysicalME.h"
#include "suites/TEAllocator.h"

namespace {

class Resources : public CBenchMEResources, public CEfxSendResourcesIF {
public:
    Resources() : mPools("BenchDPMPools", 16) {
        CTEManager::getInstance().checkAvailableTEHW(mAllocator, kNumTEHalChans);
        // The eDPM's four channel keyers take the external ones.
        mPools.assignSuite(kSuite1, 8, 4);
        mPools.assignSuite(kSuite2, 8, 0);
        CServiceRegistry::instance().provide<CEfxSendResourcesIF>(this);
    }
    ~Resources() override { CServiceRegistry::instance().withdraw<CEfxSendResourcesIF>(this); }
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

    CFloatingTEAllocator mAllocator;
    CPermissionDPMPools mPools;
};

constexpr int kMEsPerSuite = CTEFieldStep::kNumMEs;

eLogicalMEId logicalAt(int i) {
    return i == kMEsPerSuite - 1 ? kLogicalMEeDPM : static_cast<eLogicalMEId>(i);
}

// Which physical M/E each suite's M/E holds: suite 1 all six, suite 2 its
// first three.
constexpr int kSlots[kNumSuites][kMEsPerSuite] = {
    {kPhysicalMEId_MEA1, kPhysicalMEId_MEA2, kPhysicalMEId_MEB1, kPhysicalMEId_MEB2,
     kPhysicalMEId_ME91, kMESlotAD2},
    {kPhysicalMEId_MEC1, kPhysicalMEId_MEC2, kPhysicalMEId_MED1, -1, -1, -1}};

// Both suites' M/Es, and what the TE field step reaches of them.
class Frame : public CTEFieldStep::FrameIF {
public:
    Frame() {
        for (int s = 0; s < kNumSuites; ++s)
            for (int i = 0; i < kMEsPerSuite; ++i) {
                const eLogicalMEId logical = logicalAt(i);
                const auto suite = static_cast<SuiteIDType>(s);
                mME[s][i] = std::make_unique<CFrFeatureME>(CPhysicalME::logicalMEDevice(logical),
                                                           suite, &mMaps[s], logical);
                CFrFeatureME& me = *mME[s][i];
                for (int p = 0; p < CTEFieldStep::kNumPartitions; ++p) {
                    CFrFeatureTETransform::Owner owner;
                    owner.device = CDeviceID(logical, static_cast<eMEPartitionType>(p),
                                             static_cast<eEMemLevel>(0));
                    owner.me = logical;
                    owner.meFeature = &me;
                    owner.frameLifetime = true;
                    mGlobals.push_back(std::make_unique<CFrFeatureTETransform>(
                        CFrFeatureTETransform::globalDeviceID(logical, p), CDeviceID(), owner,
                        suite, &mMaps[s]));
                    me.hcGetPartition(static_cast<unsigned short>(p))
                        ->attachGlobalTE(*mGlobals.back());
                }
                if (kSlots[s][i] >= 0)
                    me.physicalAcquired(static_cast<ePhysicalMEId>(kSlots[s][i]));
                mMEs.push_back(&me);
            }
        CTEFieldStep::instance().reset();
        CTEFieldStep::instance().setFrame(this);
        // The eDPM's channel keyers sent from their acquisition.
        for (CFrFeatureME* me : mMEs)
            if (me->getPhyMEIdAcquired() >= 0 && me->isEDPM())
                for (unsigned short k = 0; k < kNumKeyersPerME; ++k)
                    mEDPMSends += me->hcGetKeyer(k)->getEfxSend().isEDPMChanActive();
        // Keyer n and background n of every acquired M/E, rank by rank,
        // until the channels and the DPMs run out.
        for (unsigned short n = 0; n < kNumKeyersPerME; ++n) {
            for (CFrFeatureME* me : mMEs)
                if (me->getPhyMEIdAcquired() >= 0)
                    mKeyerSends += request(*me->hcGetKeyer(n));
            for (CFrFeatureME* me : mMEs)
                if (me->getPhyMEIdAcquired() >= 0)
                    mBkgdSends += request(*me->hcGetBkgd(n));
        }
        // What each pass calls: the M/E's step reaches every part it has.
        for (CFrFeatureME* me : mMEs) {
            for (unsigned short p = 0; p < 2; ++p)
                mCalls += me->hcGetPartition(p) != nullptr;
            for (unsigned short k = 0; k < kNumKeyersPerME; ++k)
                mCalls += me->hcGetKeyer(k) != nullptr;
            for (unsigned short b = 0; b < kNumBkgdsPerME; ++b)
                mCalls += me->hcGetBkgd(b) != nullptr;
        }
    }
    ~Frame() override {
        CTEFieldStep::instance().reset();
        CTEFieldStep::instance().setFrame(nullptr);
    }

    int physicalSlot(SuiteIDType suite, eLogicalMEId logical) override {
        CFrFeatureME* me = meOf(suite, logical);
        return me ? me->getPhyMEIdAcquired() : -1;
    }
    CFrFEffectsSend* keyerSend(SuiteIDType suite, eLogicalMEId logical, int k) override {
        CFrFeatureKeyer* keyer = keyerOf(suite, logical, k);
        return keyer ? &keyer->getEfxSend().getEffectsSend() : nullptr;
    }
    CFrFeatureTEKeyerTransform* keyerTransform(SuiteIDType suite, eLogicalMEId logical,
                                               int k) override {
        CFrFeatureKeyer* keyer = keyerOf(suite, logical, k);
        return keyer ? keyer->getKeyerTransform() : nullptr;
    }
    void keyerTEAssigned(SuiteIDType suite, eLogicalMEId logical, int k, bool on) override {
        if (CFrFeatureKeyer* keyer = keyerOf(suite, logical, k))
            keyer->setTEAssigned(on);
    }
    bool keyerTEEnabled(SuiteIDType suite, eLogicalMEId logical, int k) override {
        CFrFeatureKeyer* keyer = keyerOf(suite, logical, k);
        return keyer && keyer->getEfxSend().isTEEnabled();
    }
    void keyerFrontBack(SuiteIDType suite, eLogicalMEId logical, int k, bool backNear) override {
        if (CFrFeatureKeyer* keyer = keyerOf(suite, logical, k))
            keyer->frontBackUpdate(backNear);
    }

    // The TE passes around the TE manager's calculation, then the resizers.
    void teAndResizerFields() {
        CTEFieldStep& step = CTEFieldStep::instance();
        for (int action = 0; action < 2; ++action) {
            step.beginField(action);
            for (CFrFeatureME* me : mMEs)
                me->TEFeatureFieldCalc(action);
        }
        for (CFrFeatureME* me : mMEs)
            me->resizerFeatureFieldCalc();
    }
    void updateCycle() {
        for (CFrFeatureME* me : mMEs)
            me->MEFeatureFieldCalc();
    }
    // What the TE manager holds, by kind of owner: buses 1-6 are keyers.
    void payloads(int& keyers, int& bkgds) const {
        keyers = 0;
        bkgds = 0;
        for (int c = 0; c < kNumTEHalChans; ++c) {
            CTEPayload payload;
            if (!CTEManager::getInstance().getPayload(static_cast<eTEHalChanID>(c), payload))
                continue;
            if (payload.mBus >= kMEBusK1 && payload.mBus <= kMEBusK6)
                ++keyers;
            else
                ++bkgds;
        }
    }
    void report(benchmark::State& state, long allocations) const {
        state.counters["allocs_per_field"] =
            static_cast<double>(allocations) / static_cast<double>(state.iterations());
        state.counters["mes"] = static_cast<double>(mMEs.size());
        // Each TE pass and the resizer pass call this many steps.
        state.counters["calls_per_pass"] = static_cast<double>(mCalls);
        state.counters["keyer_sends_on"] = static_cast<double>(mKeyerSends);
        state.counters["bkgd_sends_on"] = static_cast<double>(mBkgdSends);
        state.counters["edpm_keyer_sends_on"] = static_cast<double>(mEDPMSends);
        int keyers = 0;
        int bkgds = 0;
        payloads(keyers, bkgds);
        state.counters["keyer_payloads"] = static_cast<double>(keyers);
        state.counters["bkgd_payloads"] = static_cast<double>(bkgds);
        state.counters["edpm_dpms_used"] = static_cast<double>(mResources.mPools.getEDPMsUsed(kSuite1));
    }

private:
    static CPISetData on(const CDeviceID& device) {
        CPISetData set(static_cast<PIDType>(CFrFeatureKeyer::kPIDInternalEfxSendOn),
                       device.getID(), kCpl2Absolute, false);
        set.setVal(true);
        return set;
    }
    static int request(CFrFeatureKeyer& keyer) {
        CPISetData set = on(keyer.getDevice());
        keyer.setAbs(set);
        return keyer.getEfxSend().isTEEnabled() ? 1 : 0;
    }
    static int request(CFrFeatureBkgd& bkgd) {
        CPISetData set = on(bkgd.getDevice());
        bkgd.getEfxSend().setAbs(set);
        return bkgd.getEfxSend().isTEEnabled() ? 1 : 0;
    }
    CFrFeatureME* meOf(SuiteIDType suite, eLogicalMEId logical) const {
        const int s = static_cast<int>(suite);
        if (s < 0 || s >= kNumSuites)
            return nullptr;
        for (int i = 0; i < kMEsPerSuite; ++i)
            if (logicalAt(i) == logical)
                return mME[s][i].get();
        return nullptr;
    }
    CFrFeatureKeyer* keyerOf(SuiteIDType suite, eLogicalMEId logical, int k) const {
        CFrFeatureME* me = meOf(suite, logical);
        return me ? me->hcGetKeyer(static_cast<unsigned short>(k)) : nullptr;
    }

    Resources mResources;
    ObjMap mMaps[kNumSuites];
    std::vector<std::unique_ptr<CFrFeatureTETransform>> mGlobals;
    std::unique_ptr<CFrFeatureME> mME[kNumSuites][kMEsPerSuite];
    std::vector<CFrFeatureME*> mMEs;
    int mKeyerSends = 0;
    int mEDPMSends = 0;
    int mBkgdSends = 0;
    int mCalls = 0;
};

// One field of the update cycle: one background or keyer of each M/E (the
// cycle's rest field among them).
void BM_MEUpdateCycle(benchmark::State& state) {
    Frame frame;
    frame.teAndResizerFields();
    const long before = gAllocations.load();
    for (auto _ : state)
        frame.updateCycle();
    frame.report(state, gAllocations.load() - before);
}
BENCHMARK(BM_MEUpdateCycle);

// The TE and resizer field calculations of every partition, keyer and
// background. The first field registers the payloads; the benchmark
// measures the steady fields after it.
void BM_METEAndResizerFields(benchmark::State& state) {
    Frame frame;
    frame.teAndResizerFields();
    const long before = gAllocations.load();
    for (auto _ : state)
        frame.teAndResizerFields();
    frame.report(state, gAllocations.load() - before);
}
BENCHMARK(BM_METEAndResizerFields);

// The whole per-field M/E work of both suites.
void BM_MEFieldCalcOfEveryME(benchmark::State& state) {
    Frame frame;
    frame.teAndResizerFields();
    const long before = gAllocations.load();
    for (auto _ : state) {
        frame.updateCycle();
        frame.teAndResizerFields();
    }
    frame.report(state, gAllocations.load() - before);
}
BENCHMARK(BM_MEFieldCalcOfEveryME);

}  // namespace
