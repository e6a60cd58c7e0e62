// One field of E-MEM interpolation over every M/E of both suites with an
// effect running on all of them: each partition's transition sublevel
// (main ramp and transition wipes, through the M/E's mode), the four
// complex wipes' sublevels, every keyer with its generator blocks (masks,
// preset pattern, box, borderline, mattes, washes) and colour units, and
// every keyer's wipe sublevel (both simple wipes). Counts the heap
// allocations a field.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "BenchMEResources.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEResourcesIF.h"
#include "features/transition/FrFeatureTransition.h"
#include "features/transition/METransitions.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "features/wipe/FrFeatureComplexWipeGen.h"
#include "features/wipe/FrFeatureKeyerWipe.h"
#include "suites/PhysicalME.h"
#include "suites/SuiteSourceRemapping.h"

namespace {

// Teaches two keyframes of one register to each transition, complex wipe, keyer and keyer wipe of
// both suites' M/Es, then times interpolating between them. The frame's constructor does the
// learning and sorts the features into one list per kind. Each simulated field then prepares a
// single parameter block, for the same pair of cells and the current point in the effect, and
// passes it to every listed feature. Learning has to come first, because the run names exactly the
// cells learned there.
constexpr uint16_t kRegister = 5;
constexpr float kFieldSeconds = 1.0f / 60.0f;
constexpr float kEffectSeconds = 2.0f;

CKfCellID cellOf(int k) {
    return CKfCellID(kRegister, static_cast<uint8_t>(k));
}

// Two keyframes of register 5 on a sublevel's feature.
template <class F>
void learnTwo(CEMemSublevel* sub, F&& learn) {
    // The page for a cell is added before the learn operation on that cell. A feature without a
    // sublevel object skips the page but still gets both learn operations.
    for (int k = 0; k < 2; ++k) {
        if (sub)
            sub->addPage(cellOf(k));
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cellOf(k), false, false,
                         CKfCellID::mUnspecified);
        // When the first keyframe is learned it is the only one; the second is appended behind it
        // as the last and names cell 0 as its predecessor.
        op.setKfPosition(k == 0 ? CKfLearnSubOp::kKfPositionOnly : CKfLearnSubOp::kKfPositionLast);
        if (k > 0)
            op.setPrevReg(cellOf(0));
        // The callback runs at once, on an operation that lives for this pass of the loop only, so
        // it must not keep the reference.
        learn(op);
    }
}

// Owns the M/Es and keeps borrowed pointers to their features, sorted by kind. The lists hold no
// null entries for keyers and keyer wipes, and they are valid only while mMEs is unchanged.
struct Frame {
    Frame() {
        int slot = 0;
        for (int s = 0; s < kNumSuites; ++s)
            for (int i = 0; i < kNumSuiteMEsAndEDPM; ++i) {
                const eLogicalMEId logical = i == 5 ? kLogicalMEeDPM : static_cast<eLogicalMEId>(i);
                mMEs.push_back(std::make_unique<CFrFeatureME>(CPhysicalME::logicalMEDevice(logical),
                                                              static_cast<SuiteIDType>(s), nullptr,
                                                              logical));
                CFrFeatureME& me = *mMEs.back();
                me.physicalAcquired(static_cast<ePhysicalMEId>(slot++ % 9));
                for (unsigned short k = 0; k < kNumKeyersPerME; ++k)
                    if (CFrFeatureKeyer* keyer = me.hcGetKeyer(k)) {
                        keyer->hcGenerators().box().changeAspectRatio(1, 2);
                        learnTwo(keyer->getEMemObject(),
                                 [&](CKfLearnSubOp& op) { keyer->learnRegister(op); });
                        mKeyers.push_back(keyer);
                        // A keyer may have no wipe sublevel, so mKeyerWipes can be shorter than
                        // mKeyers.
                        if (CDualKeyerWipeEMem* wipes = keyer->hcGenerators().wipeSublevel()) {
                            learnTwo(wipes->getEMemObject(),
                                     [&](CKfLearnSubOp& op) { wipes->learnRegister(op); });
                            mKeyerWipes.push_back(wipes);
                        }
                    }
                CMETransitions* t = me.getTransitions();
                // An M/E without transitions still contributes its keyers, which were added above;
                // only its partitions and complex wipes are left out.
                if (t == nullptr)
                    continue;
                for (int p = 0; p < 2; ++p) {
                    CFrFeatureTransition* tr = t->getPartition(p).hcGetTransition();
                    learnTwo(tr->getEMemObject(),
                             [&](CKfLearnSubOp& op) { tr->learnRegister(op); });
                    mTransitions.push_back(tr);
                }
                // Each M/E that gets here adds two transitions and four complex wipes, so the
                // complex_wipes counter is always twice the transitions counter.
                for (int g = 0; g < 4; ++g) {
                    CFrFeatureComplexWipeGen* gen = &t->getComplexWipeGen(g);
                    learnTwo(gen->getEMemObject(),
                             [&](CKfLearnSubOp& op) { gen->learnRegister(op); });
                    mWipes.push_back(gen);
                }
            }
    }
    // Comes before the M/Es so that it is constructed ahead of them and outlives them.
    CBenchMEResources mResources;
    std::vector<std::unique_ptr<CFrFeatureME>> mMEs;
    std::vector<CFrFeatureKeyer*> mKeyers;
    std::vector<CFrFeatureTransition*> mTransitions;
    std::vector<CFrFeatureComplexWipeGen*> mWipes;
    std::vector<CDualKeyerWipeEMem*> mKeyerWipes;
};

void BM_MEEMemInterpolateField(benchmark::State& state) {
    Frame frame;
    CInterpParams p;
    float t = 0.0f;
    // One field of the effect. The parameter block and the time are captured by reference, so the
    // time carries over from call to call.
    auto field = [&] {
        p.initEffRun(cellOf(0), cellOf(1));
        // The basis takes the elapsed fraction of the effect: at t = 0.5 s of the 2 s it is 0.25.
        p.calcHermiteBasis(t / kEffectSeconds);
        for (CFrFeatureTransition* tr : frame.mTransitions)
            tr->interpolate(p);
        for (CFrFeatureComplexWipeGen* w : frame.mWipes)
            w->interpolate(p);
        for (CDualKeyerWipeEMem* w : frame.mKeyerWipes)
            w->interpolate(p);
        for (CFrFeatureKeyer* keyer : frame.mKeyers)
            keyer->interpolate(p);
        t += kFieldSeconds;
        // About 120 steps of 1/60 s cover the effect before it starts over. The test is strict, so
        // a t of exactly 2 s still runs, and the fraction passed on never exceeds 1.
        if (t > kEffectSeconds)
            t = 0.0f;
    };
    // One field runs ahead of the count, so allocations made only on first use stay out of the
    // result.
    field();
    const long before = gAllocations.load();
    for (auto _ : state) {
        field();
        // Reads one interpolated value back as a visible result. front() requires at least one
        // keyer in the list.
        benchmark::DoNotOptimize(frame.mKeyers.front()->hcKeyerGainVal());
    }
    state.counters["allocs_per_field"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["keyers"] = static_cast<double>(frame.mKeyers.size());
    state.counters["transitions"] = static_cast<double>(frame.mTransitions.size());
    state.counters["complex_wipes"] = static_cast<double>(frame.mWipes.size());
    state.SetLabel("per field");
}
BENCHMARK(BM_MEEMemInterpolateField);

}  // namespace
