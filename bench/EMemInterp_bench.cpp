// One field of an effect of 128 keyframes over one sublevel's interpolated
// parameters: the path group, two dozen positions and sizes on the curve
// path and two rotations, as a transform channel holds them. Counts the
// heap allocations per field, which should be none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "emem/EMemSublevel.h"
#include "emem/RegParamInterp.h"
#include "api/cpi/VectorF.h"

namespace {

constexpr int kKeyframes = 128;
constexpr int kFloats = 24;
constexpr uint16_t kRegister = 5;
constexpr float kFieldSeconds = 1.0f / 60.0f;

// Any index outside 0 to 127 gives mUnspecified, so learn() can ask for k - 1 and k - 2 at the
// first keyframes without a check.
CKfCellID cellOf(int k) {
    return k >= 0 && k < kKeyframes ? CKfCellID(kRegister, static_cast<uint8_t>(k))
                                    : CKfCellID::mUnspecified;
}
// Uneven spacing, 0, 0.5, 1.0, 1.2, 1.7 and so on, so the curve adjusts in learn() differ from 1
// at most keyframes.
float timeOf(int k) {
    return 0.4f * static_cast<float>(k) + 0.1f * static_cast<float>(k % 3);
}

struct Channel {
    Channel() : sublevel(params) {
        params.add(group);
        for (int i = 0; i < kFloats; ++i) {
            floats.emplace_back(group, static_cast<unsigned short>(4200 + i), 0.0f, -16.0f, 16.0f,
                                0.25f);
        }
        for (auto& f : floats)
            params.add(f);
        params.add(rotation);
        params.add(tilt);
        sublevel.registerParams();
        // The parameters must hold keyframe k's values before learn(k) runs, and the keyframes go
        // in ascending order because each names its two predecessors.
        for (int k = 0; k < kKeyframes; ++k) {
            sublevel.addPage(cellOf(k));
            for (int i = 0; i < kFloats; ++i)
                floats[i] = std::sin(0.3f * static_cast<float>(k + i)) * 8.0f;
            rotation = CVectorQuat(0.0f, 0.0f, std::sin(0.2f * k), std::cos(0.2f * k));
            tilt = CVectorQuat(std::sin(0.1f * k), 0.0f, 0.0f, std::cos(0.1f * k));
            learn(k);
        }
    }

    // Each keyframe is learned as the last so far, with its curve adjusts.
    void learn(int k) {
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cellOf(k), false, false,
                         CKfCellID::mUnspecified);
        op.setFirstReg(cellOf(k - 2));
        op.setPrevReg(cellOf(k - 1));
        op.setDerivRecalc(true);
        op.setKfPosition(k == 0 ? CKfLearnSubOp::kKfPositionOnly : CKfLearnSubOp::kKfPositionLast);
        if (k > 0) {
            const float t = timeOf(k), p = timeOf(k - 1);
            // Keyframe 1 has no keyframe two back, so its interval is mirrored before keyframe 0
            // and both adjusts come out as 1.
            const float before = k > 1 ? timeOf(k - 2) : p - (t - p);
            // The two adjusts weigh the intervals on either side of the previous keyframe and sum
            // to 2. For k = 3 the times 0.5, 1.0 and 1.2 give 1.43 incoming and 0.57 outgoing.
            op.setPrevIncomingAdjust(2.0f * (p - before) / (t - before));
            op.setPrevOutgoingAdjust(2.0f * (t - p) / (t - before));
            op.setCurrentIncomingAdjust(1.0f);
            op.setCurrentOutgoingAdjust(1.0f);
        }
        sublevel.learnRegister(op);
    }

    CEMemRegParamList params;
    CKfPathGroup group{CDeviceID(0x1b00), SuiteIDType(0), nullptr, 0, -32768, 32767};
    std::vector<CRegParamInterpScreenUnit> floats = [] {
        std::vector<CRegParamInterpScreenUnit> v;
        // Room for all the floats up front, so the constructor's emplace_back calls never
        // reallocate and move parameters already built.
        v.reserve(kFloats);
        return v;
    }();
    CRegParamInterpQuat rotation{group, 4300, kCPLWritable, defaultV4, minV4, maxV4};
    CRegParamInterpQuat tilt{group, 4301, kCPLWritable, defaultV4, minV4, maxV4};
    // Declared after params, which it is constructed from, and so destroyed before it.
    CEMemSublevel sublevel;
};

void BM_EMemInterpolateField128Kf(benchmark::State& state) {
    Channel channel;
    const float end = timeOf(kKeyframes - 1);
    float t = 0.0f;
    int k = 0;
    CInterpParams p;
    auto field = [&] {
        // k carries over between fields and only moves forward until the wrap. Stopping at
        // kKeyframes - 2 keeps k + 1 a real keyframe.
        while (k < kKeyframes - 2 && timeOf(k + 1) <= t)
            ++k;
        // At t = 0.6 the run is keyframe 1 to 2, so the fraction is (0.6 - 0.5) / 0.5 = 0.2.
        const float fraction = (t - timeOf(k)) / (timeOf(k + 1) - timeOf(k));
        p.initEffRun(cellOf(k), cellOf(k + 1));
        p.calcHermiteBasis(fraction < 1.0f ? fraction : 1.0f);
        channel.params.interpolate(p);
        t += kFieldSeconds;
        // Time and index restart together, since the search above cannot step k back.
        if (t > end) {
            t = 0.0f;
            k = 0;
        }
    };
    // One field before the count starts, so allocations made only on first use are left out.
    field();
    const long before = gAllocations.load();
    for (auto _ : state) {
        field();
        benchmark::DoNotOptimize(channel.floats[0].hcGetVal());
    }
    state.counters["allocs_per_field"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.SetLabel("per field");
}
BENCHMARK(BM_EMemInterpolateField128Kf);

}  // namespace
