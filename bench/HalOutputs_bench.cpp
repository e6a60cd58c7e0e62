// The output side of one field of the HAL calculation: nine M/Es with
// every keyer and background sent through a transform-engine channel and
// every background's video processing on, the 288 main crosspoints, 96
// outputs' video processing, colour correction and safe title, 32
// scalers' MatchDef and SetDef values, both background generators (mattes,
// wash, rotation and texture) and both test signals; into the real register
// images, heap allocations counted per field.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "BenchHalME.h"
#include "frame/api/HardwareSupport/FiAuxOutput.h"
#include "frame/api/HardwareSupport/FiScalerAux.h"
#include "frame/api/HardwareSupport/FiVorqMEXpt.h"
#include "frame/api/HardwareSupport/FiXptIO.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaHAL/HalBkgdGenIF.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/HalKeyerIF.h"
#include "frame/api/vorquillaHAL/HalScalerIF.h"
#include "frame/api/vorquillaHAL/HalXpts.h"
#include "frame/api/vorquillaHAL/PGMOutputIF.h"

namespace {

// Every keyer and background sent through a channel of its own, every
// background's video processing on.
struct BenchME : benchhal::BenchME {
    // One reading per bus, filled once in the constructor and copied out by hcReadBkgd, so every
    // field is computed from the same inputs.
    HalBkgdReading bkgds[6];
    BenchME() {
        // Keyers take channels 0 upward and the backgrounds 6 to 11 (6 + b), so no two senders
        // share a channel as long as kNumKeyersPerME is at most 6.
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            HalEfxSendReading& s = keyers[k].r.send;
            s.logicalME = 0;
            s.transformed = true;
            s.channel = static_cast<unsigned>(k);
        }
        for (int b = 0; b < 6; ++b) {
            HalBkgdReading& r = bkgds[b];
            r.bus = b;
            r.vp.enable = r.vp.pseudoColor = r.vp.posterize = r.vp.solarize = true;
            r.vp.pixelate = true;
            r.vp.pixelSize = 8;
            r.vp.posterizeLevels = 3;
            r.vp.solarizeLevels = 2;
            r.vp.rgbEnable[1] = true;
            r.send.logicalME = 0;
            r.send.transformed = true;
            r.send.channel = static_cast<unsigned>(6 + b);
        }
    }
    // The whole reading is copied out and take is cleared on each call. b indexes bkgds directly,
    // so it must stay below 6.
    bool hcReadBkgd(unsigned short b, HalBkgdReading& out, unsigned long long& take) override {
        take = 0;
        out = bkgds[b];
        return true;
    }
};

struct BenchScalers : CHalScalerConfigIF {
    // Even scalers report mode 1 and odd ones mode 2 (scaler 4 gives 1, scaler 5 gives 2), so both
    // modes occur among the 32.
    int getScalerMode(int scaler) const override { return 1 + scaler % 2; }
    int getNumScalersAvailable() const override { return 32; }
    int getSelectedVideoMode() const override { return 0; }
    // Writes just these two members and leaves the rest of v as the caller passed it; returning
    // true marks the reading as available for any scaler number.
    bool readMatchDef(int, HalMatchDefValues& v) override {
        v.crop[0] = 0.9f;
        v.hue = 0.1f;
        return true;
    }
    // What the calculation hands back through the three setters is dropped, so one field's results
    // cannot alter the next field's readings.
    void setMatchDefInputLineRate(int, eScalerControl) override {}
    bool readSetDef(int, HalSetDefValues& v) override {
        v.input16x9 = true;
        v.hOffset = 0.25f;
        return true;
    }
    void setSetDefInputLineRate(int, eScalerControl) override {}
    void setSetDefOffsets(int, float, short) override {}
};

struct BenchOptions : CHalSystemOptionsIF {
    unsigned short hcGetVideoSettingsAspectRatioVal() const override { return 1; }
    short hcGetMatteGenLimitVal() const override { return 0; }
    bool hcGetVideoSettingsAncDataOnVal() const override { return true; }
    // The upper half depends on the generator, 8 for generator 0 and 7 for generator 1, so the two
    // generators are not given the same signal.
    void hcGetTestSignalHalves(int generator, int& upper, int& lower) const override {
        upper = 8 - generator;
        lower = 0;
    }
};

// Holds the M/Es, scalers and options by value and hands out plain pointers to them, so those
// pointers are good only while this object lives. The benchmark gives it away as a unique_ptr to
// quietCalc.
struct BenchResources : CHalCalcResourcesIF {
    BenchME mes[kNumPhysicalMEIds];
    BenchScalers scalers;
    BenchOptions options;
    CHalSystemOptionsIF* getSystemOptions() override { return &options; }
    bool readBkgdGen(int gen, HalBkgdGenReading& r) override {
        // The first hue differs by generator, 30 for generator 0 and 60 for generator 1, while the
        // remaining values are shared.
        r.hue[0] = 30.0f * static_cast<float>(gen + 1);
        r.saturation[0] = r.saturation[1] = 0.5f;
        r.brightness[0] = r.brightness[1] = 0.5f;
        r.hue[1] = 200.0f;
        r.washOn = r.rotationOn = r.textureOn = true;
        r.washClip = 0.5f;
        r.washGain = 0.6f;
        r.rotationAngle = 0.125f;
        r.textureSource = 179;
        r.mixRatio = 0.2f;
        return true;
    }
    CHalMEIF* getLogicalME(ePhysicalMEId me) override { return &mes[me]; }
    bool outputVideoAdjust(unsigned short, HalKeyerVideoProc& v, bool& stands) override {
        stands = false;
        v.enable = true;
        v.rgbEnable[0] = true;
        return true;
    }
    bool outputSafeTitle(unsigned short, CBusServices::SafeTitleParams& p) override {
        p.safeTitleOn = p.centerCrossOn = true;
        p.safeAreaLeft = p.safeAreaRight = 0.1f;
        return true;
    }
    CHalScalerConfigIF* getScalerConfig() override { return &scalers; }
};

void BM_HalOutputsNineMEs(benchmark::State& state) {
    // open() is given a raw pointer into these buffers, and the library may call this function
    // several times, so they are static and outlast each call.
    static std::vector<uint16_t> windows[kNumPhysicalMEIds];
    auto calc = benchhal::quietCalc(std::make_unique<BenchResources>(), [] {
        for (int me = 0; me < kNumPhysicalMEIds; ++me) {
            const ePhysicalMEId id = static_cast<ePhysicalMEId>(me);
            // A window is filled and opened only when createImage reports success; otherwise
            // instance(id) is not touched for that M/E.
            if (CFiVorqMEXpt::createImage(id)) {
                windows[me].assign(1024, 0);
                CFiVorqMEXpt::instance(id)->open(windows[me].data());
            }
        }
        CFiXptIO::createImage();
        CFiSyncGen::createImage();
        for (int board = 0; board < 4; ++board)
            for (int fpga = 1; fpga <= 2; ++fpga)
                CFiAuxOutput::createImage(board, fpga);
        for (int board = 0; board < 8; ++board)
            CFiScalerAux::createImage(board);
    });
    // The field number is ignored, as the readings above are constant from field to field.
    benchhal::runFields(state, [&](long) { calc->halCalcEveryField(); });
}
BENCHMARK(BM_HalOutputsNineMEs)->Unit(benchmark::kMicrosecond);

// The 288 main crosspoints alone, into the crosspoint image.
void BM_MainCrosspoints(benchmark::State& state) {
    // The image is shared by the whole process and may already exist from the benchmark above;
    // creating it on demand lets this one run alone under a filter as well.
    if (!CFPGA_IOServices::imageGet("XptImage"))
        CFiXptIO::createImage();
    cHalXpts xpts(true);
    benchhal::runFields(state, [&](long field) {
        // The input moves on by one each field and wraps within 1 to 288: at field 0 output 1 gets
        // input 2 and output 288 gets input 1; at field 1 output 1 gets input 3. So no output
        // keeps its input from one field to the next.
        for (unsigned short d = 1; d <= cHalXpts::kNumXpts; ++d)
            xpts.setInputToOutput(static_cast<unsigned short>(1 + (d + field) % 288), d);
    });
}
BENCHMARK(BM_MainCrosspoints)->Unit(benchmark::kMicrosecond);

}  // namespace
