// The M/Es the HAL calculation benchmarks read: six active keyers each
// (every keyer mode, chroma keys, preset patterns, masks, borderlines,
// both simple wipes, video processing and colour correction), four
// rotating, modulated complex wipes and every transition mid-way.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "AllocationCounter.h"
#include "frame/api/HardwareSupport/FiVorqMeVP.h"
#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/HalKeyerIF.h"
#include "frame/api/vorquillaHAL/PGMOutputIF.h"

namespace benchhal {

// Every hcRead hands out a full copy of r and succeeds, while the setters discard what is passed
// to them. The input therefore stays as the M/E's constructor left it, however many fields are
// run.
struct BenchKeyer : CHalKeyerIF {
    HalKeyerReading r;
    bool hcRead(HalKeyerReading& out) override {
        out = r;
        return true;
    }
    void hcSetOffsetGain(float, float) override {}
    void hcSetSuppression(bool, const HalSuppression&) override {}
    void hcSetSecondarySuppressionOn(bool) override {}
    void hcSetAutoSetupOff(bool, bool) override {}
    void hcSetCursorPosition(float, float) override {}
    void hcSetOpacity(float) override {}
    void hcSetShowKey(bool) override {}
    void hcSetMatteFill(bool) override {}
    void hcSetInvert(bool) override {}
    void hcSetKeyRampAutoSetup(bool) override {}
    void hcSetKeyReshaping(bool) override {}
    void hcSetBeingShaped(bool) override {}
};

// A wipe that rotates continuously, is modulated both ways, split and
// pattern-mixed.
inline void benchShape(HalWipeShape& s, int n) {
    // The remainder keeps the pattern within 0 to 64 for any n from zero up. Keyers pass n = 0 to
    // 5 and get 0, 7, 14, 21, 28 and 35; complex wipes pass 1 to 4 and get 7 to 28.
    s.pattern = n * 7 % 65;
    s.positionerMode = 1;
    s.horiz = 1.0f;
    s.rotationOn = true;
    s.rotationMode = 1;
    s.rotationSpeed = 0.5f;
    s.repeatHOn = true;
    s.repeatH = 2;
    s.modulationType = 3;
    s.modHAmplitude = s.modVAmplitude = 0.1f;
    s.splitOn = s.patternMixOn = true;
    s.split = 0.25f;
    s.patternMix = 0.5f;
}

// The constructor fills the keyers and the transition state once; the overrides then only read
// them. getHalKeyer gives out pointers into this object, so it must outlive whoever keeps one, and
// k is not range-checked.
struct BenchME : CHalMEIF {
    BenchKeyer keyers[kNumKeyersPerME];
    HalTransitionState trans;
    BenchME() {
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            HalKeyerReading& r = keyers[k].r;
            // Six keyers over five modes: 0, 1, 2, 3, 4, then 0 again for the last.
            r.mode = k % 5;  // every mode, chroma and pattern among them
            r.gain = 1.5f;
            r.sShapingMode = 2;
            r.generators.forceOpacity = 0.5f;
            r.chroma.shadowOn = r.chroma.flareOn = r.chroma.secondaryOn = true;
            r.vp.enable = r.vp.pseudoColor = r.vp.posterize = r.vp.solarize = true;
            r.vp.pixelate = true;
            r.vp.pixelSize = 16;
            r.vp.colorMode = k % 3;
            r.vp.posterizeLevels = 3;
            r.vp.solarizeLevels = 2;
            r.vp.rgbEnable[0] = r.vp.rgbEnable[2] = true;
            HalKeyerWipes& w = r.wipes;
            w.fillWash.source = 1 + k % 6;
            w.borderWash.source = 4;
            w.pattern.source = k % 2 ? 6 : 2;
            w.pattern.softnessOn = w.pattern.borderOn = true;
            w.pattern.softness = 0.2f;
            w.pattern.symmetry = -0.5f;
            w.force.source = 9;
            w.inhibit.source = 5;
            w.boxLeft = w.boxRight = 1.0f;
            // Types run from 1 to 4, then wrap: keyers 0 to 5 get 1, 2, 3, 4, 1, 2.
            w.borderline.type = 1 + k % 4;
            w.borderline.size = 0.1f;
            for (int m = 0; m < 3; ++m)
                w.mattes[m].washOn = true;
            // Both simple wipes of a keyer get the same k, hence the same shape; only different
            // keyers differ.
            for (HalWipeShape& s : w.simple)
                benchShape(s, k);
            // Must agree with hasKeyer(), which answers true for every keyer.
            trans.hasKeyer[k] = true;
            trans.keyOpacity[k] = 1.0f;
            trans.keyRamps[k].ramp = 0.5f;
        }
        for (int p = 0; p < 2; ++p) {
            trans.ramps[p].ramp = 0.5f;
            trans.ramps[p].type = p ? 101 : 1;
            trans.wipeMattes[p][0].present = true;
            trans.wipeMattes[p][0].washOn = true;
            for (int n = 0; n < 2; ++n) {
                HalTransWipe& w = trans.transWipes[p][n];
                w.present = true;
                // Gives sources 1 and 2 for the first transition and 5 and 6 for the second, so no
                // two of the four wipes share one.
                w.source = p ? 5 + n : 1 + n;
                w.borderOn = w.softnessOn = true;
                w.borderWidth = 0.05f;
                w.softness = 0.1f;
                w.wash.source = 2 - n;
            }
        }
        for (int g = 0; g < 4; ++g)
            benchShape(trans.complexWipes[g], g + 1);
        for (HalPGMOutput& o : trans.outputs)
            for (int l = 0; l < kNumKeyersPerME; ++l) {
                // Row 0 keeps the keyers in their own order with only the odd places active. Row 1
                // is shifted by one, 1, 2, 3, 4, 5, 0, with every place active; the remainder
                // keeps the last index in range.
                o.key[0][l] = l;
                o.key[1][l] = (l + 1) % kNumKeyersPerME;
                o.active[0][l] = l % 2;
                o.active[1][l] = true;
            }
        trans.meMode = 3;
    }
    eMEincarnation getMEincarnation() const override { return kFullME; }
    bool isTransitionPaused() const override { return false; }
    bool hasKeyer(unsigned short) override { return true; }
    bool hasBkgd(unsigned short) override { return true; }
    CPGMOutputIF* getPGMOutputIF(eMEPGMOutputType) override { return nullptr; }
    bool isPartitionBackgroundActive(unsigned short) override { return false; }
    unsigned short get2ndPvwSource() const override { return 0; }
    CHalKeyerIF* getHalKeyer(unsigned short k) override { return &keyers[k]; }
    bool hcTransitionState(HalTransitionState& state) override {
        state = trans;
        return true;
    }
};

// The nine M/Es' mixer and VP images, and those makeMore adds, then the
// calculation over the resources and its first field, all with stdout
// silenced: without a DMA control the registry reports every image.
template <class MakeMore>
std::unique_ptr<CHalCalc> quietCalc(std::unique_ptr<CHalCalcResourcesIF> resources,
                                    MakeMore makeMore) {
    // Text already buffered must go out first, or it would be flushed into /dev/null after the
    // switch.
    std::fflush(stdout);
    // Keeps a second descriptor on the real stdout, the only way back once descriptor 1 is
    // replaced.
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    for (int me = 0; me < kNumPhysicalMEIds; ++me) {
        CFiVorqMixer::createImage(static_cast<ePhysicalMEId>(me));
        for (int vp = 0; vp < 3; ++vp)
            CFiVorqMeVP::createImage(static_cast<ePhysicalMEId>(me), vp);
    }
    makeMore();
    // Ownership of the resources passes to the calculation, so the caller's pointer is empty from
    // here on.
    auto calc = std::make_unique<CHalCalc>(std::move(resources), nullptr);
    // Running the first field here keeps its output silenced and its cost out of the measured
    // loop.
    calc->halCalcEveryField();
    // Flushed while descriptor 1 is still /dev/null; anything left in the buffer would otherwise
    // appear on the restored stdout.
    std::fflush(stdout);
    dup2(saved, 1);
    close(null);
    close(saved);
    return calc;
}

// One field(n) an iteration, heap allocations counted per field.
template <class Field>
void runFields(benchmark::State& state, Field field) {
    long fields = 0;
    const long before = gAllocations.load();
    // The callback receives 0, 1, 2 and so on, so it can vary its input by field.
    for (auto _ : state)
        field(fields++);
    // Read before the counter is stored, since adding an entry to the counters allocates too. The
    // count covers all threads of the process.
    const long allocations = gAllocations.load() - before;
    // The cast keeps the fraction: 5 allocations over 2 fields report 2.5. With no field run the
    // result is 0 instead of a division by zero.
    state.counters["allocs_per_field"] = fields ? static_cast<double>(allocations) / fields : 0;
}

}  // namespace benchhal
