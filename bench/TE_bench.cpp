// The transform engine's share of one field: the TE step with action 0 over
// nine M/Es (their 18 global transforms written), the TE manager's pass over
// 16 loaded channels with shadow, corner pinning and global assign on and a
// rotation that changes every field, and the step with action 1 (the global
// transforms read back). Mean, p99 and max over 1200 fields, and the heap
// allocations per field; then the specialised matrix products against the
// generic 4x4 product.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "features/transform/FrFeatureTETransform.h"
#include "features/transform/Matrix.h"
#include "features/transform/TEManager.h"
#include "frame/api/vorquillaHAL/TELLHal.h"
#include "ids/SuiteID.h"

namespace {

class NullHal : public CTEHal {
public:
    void loadTEValues(const CTELL& values, int) override {
        benchmark::DoNotOptimize(values.mTransform[0][0]);
    }
};

struct Keyer {
    CTETransformInfo info;
    CTERefInfo ref;
    CTEFrills frills;
};

struct Frame {
    static constexpr int kMEs = 9;
    static constexpr int kChannels = 16;

    Frame() : te(&hal) {
        for (int m = 0; m < kMEs; ++m)
            for (int p = 0; p < 2; ++p) {
                const eLogicalMEId me = static_cast<eLogicalMEId>(m % 5);
                CFrFeatureTETransform::Owner owner;
                owner.device =
                    CDeviceID(me, static_cast<eMEPartitionType>(p), static_cast<eEMemLevel>(0));
                owner.me = me;
                globals.push_back(std::make_unique<CFrFeatureTETransform>(
                    CFrFeatureTETransform::globalDeviceID(me, p), CDeviceID(), owner, kSuite1,
                    nullptr));
                CTEPayload g;
                g.mSlot = static_cast<ePhysicalMEId>(m);
                g.mpPrimaryTransInfo = globals.back()->getTETransformInfoPtr();
                g.mpPrimaryRefInfo = globals.back()->getTERefInfoPtr();
                te.registerGlobalPayload(g, static_cast<eMEPartitionType>(p));
            }
        for (int c = 0; c < kChannels; ++c) {
            keyers.push_back(std::make_unique<Keyer>());
            Keyer& k = *keyers.back();
            k.info.mScale.set(0.5f, 0.5f, 0.5f);
            k.info.mAspectScale.set(1, 1, 1);
            k.info.mPostTransform.set(0, 0, 1);
            k.info.mPerspective.set(0, 0, 0.06f);
            k.info.mLocation.set(1.0f, -0.5f, 2.0f);
            k.frills.mSkew.set(0, 0, 1);
            k.frills.mGlobalAssignOn = true;
            k.frills.mLevelAssignIsZero = (c % 2) == 0;
            k.frills.mShadowOn = true;
            k.frills.mShadowOffset.set(0.5f, -0.5f, 1.0f);
            k.frills.mCornerPinData = CTECornerPinning{true,  -3.5f, 2.5f,  3.8f,  2.9f, -4.0f,
                                                       -3.0f, 3.6f,  -2.4f, false, 0};
            CTEPayload payload;
            payload.mSlot = static_cast<ePhysicalMEId>(c % kMEs);
            payload.mBus = static_cast<eMEBusIDType>(1 + c / kMEs);
            payload.mpInfo = &k.info;
            payload.mpFrills = &k.frills;
            payload.mpRefInfo = &k.ref;
            te.registerKeyerPayload(payload, static_cast<eTEHalChanID>(c));
        }
    }

    void field(int n) {
        for (auto& g : globals)
            g->writeValsToTransInfo();
        const float a = 0.001f * static_cast<float>(n % 1000);
        for (auto& k : keyers) {
            k->info.mRotation = CVectorQuat(0.0f, std::sin(a), 0.0f, std::cos(a));
            k->info.mRotationChanged = true;
        }
        te.halCalc();
        for (auto& g : globals)
            g->updateSourceTargetParameters();
    }

    NullHal hal;
    CTEManager te;
    std::vector<std::unique_ptr<CFrFeatureTETransform>> globals;
    std::vector<std::unique_ptr<Keyer>> keyers;
};

void BM_TEField(benchmark::State& state) {
    Frame frame;
    frame.field(0);
    constexpr int kFields = 1200;
    std::vector<double> us(kFields);
    for (auto _ : state) {
        const long before = gAllocations.load();
        for (int f = 0; f < kFields; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            frame.field(f + 1);
            us[f] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                        .count();
        }
        const long allocations = gAllocations.load() - before;
        std::vector<double> sorted = us;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0.0;
        for (double v : us)
            sum += v;
        state.counters["mean_us"] = sum / kFields;
        state.counters["p99_us"] = sorted[static_cast<size_t>(kFields * 0.99)];
        state.counters["max_us"] = sorted.back();
        state.counters["allocs_per_field"] = static_cast<double>(allocations) / kFields;
    }
}
BENCHMARK(BM_TEField)->Iterations(3)->Unit(benchmark::kMillisecond);

// The local chain of a channel, specialised against generic products.
struct LocalChain {
    LocalChain()
        : locate(1, 2, 3), axis(0.5, 0.25, 0), negAxis(-axis), spin(0.1, 0.2, 0.3), skew(0.1, 0.0) {
        rotate.setRotate(0.1, 0.7, 0.1, 0.7);
        scale.setScale(0.5, 0.5, 0.5);
    }
    CMatrix4x4Translate locate, axis, negAxis;
    CMatrix4x4Spin spin;
    CMatrix4x4Rotate rotate;
    CMatrix4x4SkewXY skew;
    CMatrix4x4Scale scale;
};

void BM_MatrixChainSpecialised(benchmark::State& state) {
    const LocalChain c;
    for (auto _ : state) {
        CMatrix4x4 r =
            c.locate *
            (c.axis * (c.spin * (c.rotate * (c.spin * (c.negAxis * (c.skew * c.scale))))));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MatrixChainSpecialised);

void BM_MatrixChainGeneric(benchmark::State& state) {
    const LocalChain c;
    for (auto _ : state) {
        CMatrix4x4 r = tempMult(
            c.locate,
            tempMult(
                c.axis,
                tempMult(c.spin, tempMult(c.rotate,
                                          tempMult(c.spin, tempMult(c.negAxis,
                                                                    tempMult(c.skew, c.scale)))))));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MatrixChainGeneric);

}  // namespace
