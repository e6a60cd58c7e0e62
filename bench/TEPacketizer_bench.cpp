// The hardware side of the transform engine in one field: 16 loaded
// channels packed into their dual-port blocks (every packet kind, warps,
// splits, filter, lighting with four sources, recursion), and the resizer
// pass over 108 records (every keyer and background of the nine M/Es, on,
// with crop and border). Mean, p99 and max over 1200 fields, heap
// allocations and "bsh2yuvMutex" round trips per field; then the packing of
// one block against a plain copy of that block.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "AllocationCounter.h"
#include "frame/api/HardwareSupport/FiTeDPRAM.h"
#include "frame/api/HardwareSupport/FiVorqMeVP.h"
#include "frame/api/HardwareSupport/TEPacketizer.h"
#include "frame/api/vorquillaHAL/HalCalcResizers.h"

namespace {

void makeImages() {
    static bool made = false;
    if (made)
        return;
    made = true;
    for (int me = 0; me < kNumPhysicalMEIds; ++me) {
        CFiTeDPRAM::createImage(static_cast<ePhysicalMEId>(me));
        for (int vp = 0; vp < 3; ++vp)
            CFiVorqMeVP::createImage(static_cast<ePhysicalMEId>(me), vp);
    }
    CTEPacketizer::open();
}

// A channel with every effect on.
CTELL busyChannel(int c) {
    CTELL v;
    v.mShadowOn = true;
    v.mCropEnable = true;
    v.mPerspValue = 0.25;
    v.mBorderMode = 3;
    v.mBorderBright = 0.5f;
    v.mShadowBright = 0.2f;
    v.mWarps.mWarpType = static_cast<int16_t>(1 + c % 7);
    v.mSplitsMode = 1;
    v.mGlowMode = 2;
    v.mGlowBright = 0.7f;
    v.mNamMatteOn = true;
    for (int s = 0; s < CTELL::kNumLights; ++s) {
        v.mLights[s].mType = static_cast<int16_t>(1 + s % 3);
        v.mLights[s].mHighlightBright = 0.9f;
        v.mLights[s].mFlareBright = 0.4f;
    }
    v.mRecursMode = 2;
    v.mRecursWindDirection = 0.3f;
    return v;
}

class Records : public CHalResizerCalc::SourceIF {
public:
    Records() {
        for (int me = 0; me < kNumPhysicalMEIds; ++me)
            for (int kind = 0; kind < 2; ++kind)
                for (int n = 0; n < CHalResizerCalc::kNumKeyers; ++n) {
                    CResizerLL r;
                    r.mME = static_cast<ePhysicalMEId>(me);
                    r.mKind = kind;
                    r.mKeyer = r.mBkgd = n;
                    r.mOn = true;
                    r.mTransform[0] = r.mTransform[2] = 0.5f;
                    r.mTransform[1] = 1.0f;
                    r.mCrop[4] = r.mCrop[5] = 0.2f;
                    r.mBorderType = 2;
                    r.mBorder[1] = 1.0f;
                    mRecords.push_back(r);
                }
        mState.logicalME = 0;
        mState.hasKeyer = true;
        mState.resizerEnabled = true;
    }
    int resizerRecords(CResizerLL* records, int max) override {
        const int n = std::min<int>(max, static_cast<int>(mRecords.size()));
        std::copy(mRecords.begin(), mRecords.begin() + n, records);
        return n;
    }
    ResizerKeyerState keyerState(ePhysicalMEId, int) override { return mState; }
    std::vector<CResizerLL> mRecords;
    ResizerKeyerState mState;
};

void BM_TEHardwareField(benchmark::State& state) {
    makeImages();
    CTEPacketizer packetizer;
    std::vector<CTELL> channels;
    for (int c = 0; c < CTEPacketizer::kNumChannels; ++c)
        channels.push_back(busyChannel(c));
    CHalResizerCalc resizers;
    Records records;
    constexpr int kFields = 1200;
    std::vector<double> teUs(kFields), resizerUs(kFields);
    for (auto _ : state) {
        const long allocationsBefore = gAllocations.load();
        const unsigned long locksBefore = CTEPacketizer::bsh2yuvLockRoundTrips();
        for (int f = 0; f < kFields; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int c = 0; c < CTEPacketizer::kNumChannels; ++c) {
                channels[c].mTransform[3][0] = 0.001 * f;
                packetizer.composeDPMMessage(c, channels[c], 0x400);
            }
            const auto t1 = std::chrono::steady_clock::now();
            resizers.halCalcResizers(records);
            const auto t2 = std::chrono::steady_clock::now();
            teUs[f] = std::chrono::duration<double, std::micro>(t1 - t0).count();
            resizerUs[f] = std::chrono::duration<double, std::micro>(t2 - t1).count();
        }
        const long allocations = gAllocations.load() - allocationsBefore;
        const unsigned long locks = CTEPacketizer::bsh2yuvLockRoundTrips() - locksBefore;
        auto summary = [&](std::vector<double> v, const char* name) {
            double sum = 0;
            for (double x : v)
                sum += x;
            std::sort(v.begin(), v.end());
            state.counters[std::string(name) + "_mean_us"] = sum / kFields;
            state.counters[std::string(name) + "_p99_us"] = v[static_cast<size_t>(kFields * 0.99)];
            state.counters[std::string(name) + "_max_us"] = v.back();
        };
        summary(teUs, "te16");
        summary(resizerUs, "resizer108");
        state.counters["allocs_per_field"] = static_cast<double>(allocations) / kFields;
        state.counters["bsh2yuv_locks_per_field"] = static_cast<double>(locks) / kFields;
    }
}
BENCHMARK(BM_TEHardwareField)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PackOneBlock(benchmark::State& state) {
    makeImages();
    CTEPacketizer packetizer;
    const CTELL values = busyChannel(3);
    for (auto _ : state) {
        packetizer.composeDPMMessage(0, values, 0x400);
        benchmark::DoNotOptimize(CTEPacketizer::packetImageAddrGet(0)[12]);
    }
}
BENCHMARK(BM_PackOneBlock);

void BM_CopyOneBlock(benchmark::State& state) {
    makeImages();
    std::vector<uint8_t> from(CTEPacketizer::kBlockSize, 0x5A);
    for (auto _ : state) {
        uint8_t* to = CTEPacketizer::packetImageAddrGet(0);
        std::memcpy(to, from.data(), from.size());
        benchmark::DoNotOptimize(to[12]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyOneBlock);

}  // namespace
