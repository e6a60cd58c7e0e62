/*
 * Runs the haltrans calculations on a hand-filled HalTransitionState and checks the words they
 * leave in an M/E's mixer and wipe images. The plain tests compare returned values, while the
 * fixture tests fill the state, call one haltrans function and read the image back at fixed byte
 * offsets or through layer(). Images outlive a single test, so tests that look for untouched words
 * first put known values there. The last test walks one state through many changes and holds
 * KeptOutputs, which may skip writing, against haltrans::outputs, which is called after each
 * change on a second M/E.
 */
#include "frame/api/vorquillaHAL/TransitionCalc.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "frame/api/vorquillaHAL/HalImages.h"
#include "frame/api/vorquillaHAL/MixerServices.h"
#include "frame/api/vorquillaHAL/WipeServices.h"

namespace transition_calc_test {

namespace {

// The fixture tests share this M/E's images; KeptOutputsWalk uses two others, so its whole-image
// comparison does not meet their words.
constexpr ePhysicalMEId kME = kPhysicalMEId_MEC1;

// One layer of a stack as the mixer image holds it.
struct Layer {
    // As layer() masks them, fill and key are 4-bit numbers from 0 to 15 and flags is a bit pair
    // from 0 to 3.
    unsigned fill, key, flags;
};

// The images are made once for the suite, but the state and the mixer services are new for each
// test. Words written by one test can therefore still be in the image when the next one starts.
class TransitionCalcTest : public testing::Test {
protected:
    static void SetUpTestSuite() { haltest::makeImages(kME); }
    void SetUp() override {
        mixer = std::make_unique<CMixerServices>(kME);
        // A fatal failure here keeps the test body from running, so layer() and the direct image
        // reads do not work on a null base.
        ASSERT_NE(mixer->mixerImage().base, nullptr);
        // Layer k holds keyer k in both stacks, so the current and next stacks of output 0 start
        // out identical. A test that wants a difference sets it itself. The other outputs get no
        // keys here.
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            t.hasKeyer[k] = true;
            t.keyOpacity[k] = 1.0f;
            for (int s = 0; s < 2; ++s)
                t.outputs[0].key[s][k] = k;
        }
    }
    // stack 0 transition, 1 current, 2 next.
    Layer layer(int output, int stack, int i) const {
        // A stack takes three consecutive 32-bit words: fills, keys, flags. That makes 12 bytes,
        // so stack 2 starts 24 bytes after the output's base.
        const CImageWords& m = mixer->mixerImage();
        const unsigned at = CMixerServices::kOutputBase[output] + 12u * stack;
        // Layer 0 sits in the highest field: its nibble is at bits 20 to 23 and its flag pair at
        // bits 10 to 11, while layer 1 has bits 16 to 19 and 8 to 9. The index must stay within 0
        // to 5, because at 6 the shift would go below zero.
        const unsigned shift = 20 - 4 * i;
        return {(m.get32(at) >> shift) & 0xF, (m.get32(at + 4) >> shift) & 0xF,
                (m.get32(at + 8) >> (10 - 2 * i)) & 3};
    }
    HalTransitionState t;
    std::unique_ptr<CMixerServices> mixer;
};

// Ramp values are limited to 0 to 1 and NaN counts as 0. A tiny ramp keeps its value but turns the
// wipe into type 0, a mix.
TEST(TransitionCalc, RampValuesAndTheSmallRampRule) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows 0.0009 and 0.001 stand on either side of 1/1024, about 0.000977: the first gives
    // type 0, the second keeps type 1.
    struct Case {
        float ramp;
        float used;
        int type;  // of a wipe (1)
    } cases[] = {
        {1.5f, 1.0f, 1},       {-0.2f, 0.0f, 0},    {nan, 0.0f, 0},
        {0.0009f, 0.0009f, 0}, {0.001f, 0.001f, 1}, {0.5f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        // NaN compares unequal to everything, so the NaN row passes only if rampValue really
        // replaces it.
        EXPECT_FLOAT_EQ(haltrans::rampValue(c.ramp), c.used) << c.ramp;
        EXPECT_EQ(haltrans::effectiveType(1, c.ramp), c.type) << c.ramp;
    }
}

// Checks layer 1 of output 0 in the three stacks. Each row sets the type, both keys, both
// activities and the eDPM switch, so no row depends on what an earlier one left in the state.
TEST_F(TransitionCalcTest, LayerStackRules) {
    struct Case {
        const char* what;
        int type;
        // k0 and a0 belong to the current stack, k1 and a1 to the next one. An inactive key shows
        // as bit 0 of its stack's flags: current key 2 gives {2, 2, 2} when active and {2, 2, 3}
        // when not.
        int k0, k1;
        bool a0, a1;
        // With an eDPM the next stack keeps its key number but fills with 7 and loses the second
        // flag: inactive key 3 gives {7, 3, 1} where it would otherwise give {3, 3, 3}.
        bool edpm;
        // For differing keys the transition stack depends on the type. FAM gives the current key's
        // fill with key 7, a mix gives fill 8 with the current key number.
        Layer cur, next, trans;
    };
    // flags: bit 0 the first flag (bypass), bit 1 the second.
    const Case cases[] = {
        {"identical stacks show the key whatever the type",
         1,
         4,
         4,
         true,
         true,
         false,
         {4, 4, 2},
         {4, 4, 2},
         {4, 4, 2}},
        {"FAM with an active current key",
         101,
         2,
         3,
         true,
         false,
         false,
         {2, 2, 2},
         {3, 3, 3},
         {2, 7, 2}},
        {"FAM with an active next key",
         101,
         2,
         3,
         false,
         true,
         false,
         {2, 2, 3},
         {3, 3, 2},
         {3, 7, 2}},
        {"a mix between different keys",
         0,
         2,
         3,
         true,
         false,
         false,
         {2, 2, 2},
         {3, 3, 3},
         {8, 2, 0}},
        {"neither active sets the matte flag",
         0,
         2,
         3,
         false,
         false,
         false,
         {2, 2, 3},
         {3, 3, 3},
         {8, 2, 1}},
        {"an eDPM fills next and transition with 7",
         0,
         2,
         3,
         true,
         false,
         true,
         {2, 2, 2},
         {7, 3, 1},
         {7, 2, 0}},
        {"an eDPM with identical stacks",
         0,
         1,
         1,
         true,
         true,
         true,
         {1, 1, 2},
         {7, 1, 0},
         {7, 1, 2}},
    };
    for (const Case& c : cases) {
        t.edpm = c.edpm;
        t.ramps[0].type = c.type;
        t.outputs[0].key[0][1] = c.k0;
        t.outputs[0].key[1][1] = c.k1;
        t.outputs[0].active[0][1] = c.a0;
        t.outputs[0].active[1][1] = c.a1;
        haltrans::outputs(t, *mixer);
        // The image holds transition, current, next, but the rows list current, next, transition,
        // so the stacks are read as 1, 2, 0 to line up.
        const Layer got[3] = {layer(0, 1, 1), layer(0, 2, 1), layer(0, 0, 1)};
        const Layer want[3] = {c.cur, c.next, c.trans};
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(got[s].fill, want[s].fill) << c.what << " stack " << s;
            EXPECT_EQ(got[s].key, want[s].key) << c.what << " stack " << s;
            EXPECT_EQ(got[s].flags, want[s].flags) << c.what << " stack " << s;
        }
    }
}

// layered[0] acts on output 1 and leaves output 0 alone, which the last check shows with keyer 0's
// own fill.
TEST_F(TransitionCalcTest, ALayeredOutputShowsMatteOnItsCurrentAndNextFills) {
    t.layered[0] = true;
    // The copy is needed because SetUp gives keys to output 0 alone. It also makes both outputs
    // equal apart from the activity set next.
    t.outputs[1] = t.outputs[0];
    t.outputs[1].active[0][0] = true;
    haltrans::outputs(t, *mixer);
    EXPECT_EQ(layer(1, 1, 0).fill, 7u);
    EXPECT_EQ(layer(1, 2, 0).fill, 7u);
    EXPECT_EQ(layer(1, 0, 0).fill, 7u);
    EXPECT_EQ(layer(1, 0, 0).flags & 2, 0u);
    // Output 0 is not layered.
    EXPECT_EQ(layer(0, 1, 0).fill, 0u);
}

// Words 196, 200 and 204 hold the transition, current and next backgrounds, in the same order as
// the layer stacks. The lowest digit of the current and next words is the background number, here
// 1 and 2.
TEST_F(TransitionCalcTest, BackgroundStacks) {
    t.outputs[0].bkgd[0] = 1;
    t.outputs[0].bkgd[1] = 2;
    haltrans::outputs(t, *mixer);
    const CImageWords& m = mixer->mixerImage();
    EXPECT_EQ(m.get32(200), 0x00700661u);
    EXPECT_EQ(m.get32(204), 0x00700662u);
    EXPECT_EQ(m.get32(196), 0x00700627u);  // different backgrounds: matte, then next
    // Under FAM the two lowest digits become next 2 and current 1 instead of next 2 and matte 7,
    // and the lowest bit of the 7 higher up is cleared, which makes it 6.
    t.ramps[0].type = 101;
    haltrans::outputs(t, *mixer);
    EXPECT_EQ(m.get32(196), 0x00600621u);  // FAM: no first flag
}

// The low bits of a mix word count in steps of 1/1024. The ramp of 1.5 is first limited to 1 and
// then multiplied by the opacity 0.5, giving 512, or 0x200; without the limit it would be 0.75 and
// 0x300.
TEST_F(TransitionCalcTest, KeyMixesFollowTheRampsAndCleanFeedTakesBothPartitions) {
    t.keyRamps[2].ramp = 1.5f;
    t.keyOpacity[2] = 0.5f;
    t.keyPartition[2] = 1;
    const CImageWords& w = mixer->wipeImage();
    // Clearing the word first makes sure that the 0 read after the first call is not a matter of
    // what an earlier test left there.
    w.put16(460, 0);
    haltrans::keyRamps(t, *mixer);
    EXPECT_EQ(w.get16(462), 0x2200);
    EXPECT_EQ(w.get16(460), 0);
    // In mode 1 the same key reaches the words of both partitions, although keyPartition still
    // names partition 1.
    t.meMode = 1;
    haltrans::keyRamps(t, *mixer);
    EXPECT_EQ(w.get16(460), 0x2200);
    EXPECT_EQ(w.get16(462), 0x2200);
}

// Hues of 400 and -30 and components below 0 or above 1 must still end up as 10-bit words, so each
// one read has to be below 1024.
TEST_F(TransitionCalcTest, IllegalWipeMattesLandAsLegalWords) {
    HalTransWipeMattes& m = t.wipeMattes[0][0];
    m.present = true;
    m.washOn = true;
    m.colour[0] = {400.0f, -0.5f, -0.2f, 1};
    m.colour[1] = {-30.0f, 2.0f, 1.7f, 2};
    const CImageWords& image = mixer->mixerImage();
    // All ones is above the legal range, so a word that wipeMattes does not write fails the check.
    for (unsigned at = 384; at < 408; at += 4)
        image.put32(at, 0xFFFFFFFF);
    CBt709Matte first, second;
    haltrans::wipeMattes(t, 0, first, second, kMatteLimitDecRgb, *mixer);
    for (unsigned at : {384u, 388u, 392u, 396u, 400u, 404u, 704u, 716u})
        EXPECT_LT(image.get32(at), 1024u) << at;
    // The two colour sources are packed as 2-bit fields, each one less than the source in the
    // state: source 1 gives 0 in the low field and source 2 gives 1 in the next, together 4.
    EXPECT_EQ(image.get32(156) & 0xF, 0u + 4u * 1u);
}

// Ramp 1 writes its mattes only when the M/E is split (mode 3), and then at 704 rather than in
// ramp 0's words at 384.
TEST_F(TransitionCalcTest, OutsideSplitRampOneSetsNoMattes) {
    t.wipeMattes[1][0].present = true;
    const CImageWords& image = mixer->mixerImage();
    // The marker of all ones tells an untouched word from a written one; a legal matte word cannot
    // have this value.
    image.put32(384, 0xFFFFFFFF);
    image.put32(704, 0xFFFFFFFF);
    CBt709Matte first, second;
    haltrans::wipeMattes(t, 1, first, second, kMatteLimitDecRgb, *mixer);
    EXPECT_EQ(image.get32(384), 0xFFFFFFFFu);
    t.meMode = 3;
    haltrans::wipeMattes(t, 1, first, second, kMatteLimitDecRgb, *mixer);
    EXPECT_EQ(image.get32(384), 0xFFFFFFFFu);
    EXPECT_LT(image.get32(704), 1024u);
}

// On a split M/E, outputs 2 and 3 move wash sources 1 and 2 up by four, to 5 and 6. patternWipe
// then maps 5 to complex wipe 2 and 6 to complex wipe 3. Output 1 keeps source 1 and complex wipe
// 0, and sources 3 and 4 have no complex wipe, which is reported as -1.
TEST(TransitionCalc, SplitWashSources) {
    struct Case {
        int source;
        bool split;
        int output;
        int wash;
        int wipe;
    } cases[] = {
        {1, true, 2, 5, 2},  {2, true, 3, 6, 3},  {1, true, 1, 1, 0},
        {1, false, 2, 1, 0}, {3, true, 2, 3, -1}, {4, false, 0, 4, -1},
    };
    for (const Case& c : cases) {
        const int wash = haltrans::washSource(c.source, c.split, c.output);
        EXPECT_EQ(wash, c.wash) << c.source << " on " << c.output;
        EXPECT_EQ(haltrans::patternWipe(wash), c.wipe) << c.source << " on " << c.output;
    }
}


// One M/E keeps its outputs' words, a twin's are written every time: after
// each change of the walk both M/Es' images hold the same words.
TEST(TransitionCalc, KeptOutputsWalk) {
    constexpr ePhysicalMEId kKept = kPhysicalMEId_ME91, kFresh = kPhysicalMEId_MEA1;
    haltest::makeImages(kKept);
    haltest::makeImages(kFresh);
    CMixerServices keptMixer(kKept), freshMixer(kFresh);
    CWipeServices keptWipe(kKept), freshWipe(kFresh);
    ASSERT_NE(keptMixer.mixerImage().base, nullptr);
    ASSERT_NE(keptWipe.mixerWipeImage().base, nullptr);
    // The sizes are compared first so that memcmp does not read past the end of a shorter image.
    auto same = [](const CImageWords& a, const CImageWords& b) {
        return a.size == b.size && std::memcmp(a.base, b.base, a.size) == 0;
    };
    // The array holds pointers into the services, which therefore have to outlive it.
    auto images = [](CMixerServices& m, CWipeServices& w) {
        return std::array<const CImageWords*, 3>{&m.mixerImage(), &m.wipeImage(),
                                                 &w.mixerWipeImage()};
    };
    // Other tests of the process may have written either M/E's images.
    auto clear = [&] {
        // Whole images are compared later, so a leftover word in one M/E would look like a
        // difference.
        for (CMixerServices* m : {&keptMixer, &freshMixer})
            for (CWipeServices* w : {&keptWipe, &freshWipe})
                for (const CImageWords* i : images(*m, *w))
                    std::memset(i->base, 0, i->size);
    };
    clear();
    HalTransitionState t;
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        t.outputs[0].key[0][k] = t.outputs[0].key[1][k] = k;
        t.outputs[2].key[0][k] = t.outputs[2].key[1][k] = k;
    }
    // Output 2 runs on the other ramp, so that the rows changing ramps[1] reach an output's words.
    t.outputs[2].useRamp = 1;
    for (int p = 0; p < 2; ++p)
        for (int w = 0; w < 2; ++w) {
            t.transWipes[p][w].present = true;
            t.transWipes[p][w].source = 1 + w;
            t.transWipes[p][w].wash.source = 1;
        }
    // Every value of the first wipe shows in its words.
    HalTransWipe& wipe = t.transWipes[0][0];
    wipe.borderOn = wipe.softnessOn = true;
    wipe.borderWidth = wipe.borderOffset = 0.1f;
    wipe.symmetry = 0.2f;
    wipe.softness = 0.3f;
    // The split's second wash sources take another solid.
    t.complexWipes[2].pattern = 6;
    // Nothing is kept yet, so the first run has to write whatever the state holds.
    haltrans::KeptOutputs kept;
    // The number stands for the contents of the images: as long as it stays the same, KeptOutputs
    // may take the words it wrote earlier as still there.
    unsigned generation = 1;
    struct Row {
        const char* what;
        std::function<void()> change;
    };
    // Changes pile up from row to row, so the order matters: type 1 comes before the wipe's own
    // values, the new softness before softness is switched off, and a fade type before its points.
    // Each row must set a value that differs from the current one, or run would report the words
    // as kept and the row would fail.
    const Row rows[] = {
        {"a layer's next key", [&] { t.outputs[0].key[1][2] = 4; }},
        {"a layer's activity", [&] { t.outputs[0].active[1][3] = true; }},
        {"a next background", [&] { t.outputs[2].bkgd[1] = 3; }},
        {"a lap transition", [&] { t.outputs[1].pvwTrans = true; }},
        {"a layered partition", [&] { t.layered[0] = true; }},
        {"the other layered partition", [&] { t.layered[1] = true; }},
        {"a key's show-key", [&] { t.keyRamps[4].showKey = true; }},
        {"the ramp's value", [&] { t.ramps[0].ramp = 0.25f; }},
        {"the ramp's type", [&] { t.ramps[0].type = 1; }},
        {"the other ramp's value", [&] { t.ramps[1].ramp = 0.5f; }},
        {"the other ramp's type", [&] { t.ramps[1].type = 2; }},
        {"a wipe's border width", [&] { wipe.borderWidth = 0.3f; }},
        {"a wipe's border offset", [&] { wipe.borderOffset = 0.2f; }},
        {"a wipe's symmetry", [&] { wipe.symmetry = -0.4f; }},
        {"a wipe's softness", [&] { wipe.softness = 0.6f; }},
        {"a wipe's softness off", [&] { wipe.softnessOn = false; }},
        {"a wipe's border off", [&] { wipe.borderOn = false; }},
        {"a wipe's direction", [&] { wipe.direction = 1; }},
        {"a wipe's wash source", [&] { wipe.wash.source = 2; }},
        {"a wipe's wash gain", [&] { wipe.wash.gain = 0.7f; }},
        {"a wipe's wash clip", [&] { wipe.wash.clip = 0.3f; }},
        {"a wipe's source", [&] { wipe.source = 2; }},
        {"a complex wipe's pattern", [&] { t.complexWipes[1].pattern = 6; }},
        {"a split M/E", [&] { t.meMode = 3; }},
        {"an absent wipe", [&] { t.transWipes[1][1].present = false; }},
        {"its wash gain while absent", [&] { t.transWipes[1][1].wash.gain = 0.2f; }},
        {"the wipe back", [&] { t.transWipes[1][1].present = true; }},
        {"the ramp an output uses", [&] { t.outputs[2].useRamp = 0; }},
        {"the ramp's value again", [&] { t.ramps[0].ramp = 0.6f; }},
        {"fade through matte", [&] { t.ramps[0].type = haltrans::kTypeFadeThruMatte; }},
        {"its full background", [&] { t.ramps[0].ftmFullBkgd = true; }},
        {"its second point", [&] { t.ramps[0].ftm2 = 0.4f; }},
        {"its first point", [&] { t.ramps[0].ftm1 = 0.7f; }},
        {"FAM", [&] { t.ramps[0].type = haltrans::kTypeFAM; }},
        {"its second point", [&] { t.ramps[0].fam2 = 0.4f; }},
        {"its first point", [&] { t.ramps[0].fam1 = 0.7f; }},
        {"an external DPM", [&] { t.edpm = true; }},
        {"words lost with a moved generation",
         [&] {
             // The state does not change in this row. Just the new generation tells KeptOutputs
             // that the words it relies on are gone.
             clear();
             ++generation;
         }},
    };
    // run returns false when it has written and true when it left the words as they stood.
    EXPECT_FALSE(kept.run(t, keptMixer, &keptWipe, generation));
    haltrans::outputs(t, freshMixer, &freshWipe);
    EXPECT_TRUE(kept.run(t, keptMixer, &keptWipe, generation)) << "nothing moved";
    for (const Row& row : rows) {
        row.change();
        // The kept M/E is updated first, then the twin is written in full, and their images must
        // match. A change that KeptOutputs missed would show twice, as a wrong return value and as
        // differing words.
        EXPECT_FALSE(kept.run(t, keptMixer, &keptWipe, generation)) << row.what;
        haltrans::outputs(t, freshMixer, &freshWipe);
        const auto a = images(keptMixer, keptWipe), b = images(freshMixer, freshWipe);
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(same(*a[i], *b[i])) << row.what << ", image " << i;
        // A second run without a change must find nothing to do. This also makes sure that the
        // false in the next row comes from that row's change.
        EXPECT_TRUE(kept.run(t, keptMixer, &keptWipe, generation)) << "after " << row.what;
    }
    // Other services are written, whatever stands.
    EXPECT_FALSE(kept.run(t, freshMixer, &keptWipe, generation));
    // After the switch the other mixer is the one remembered, so the same call is now kept.
    EXPECT_TRUE(kept.run(t, freshMixer, &keptWipe, generation));
    // A null wipe service is accepted, and going from a real one to null counts as a change of
    // services.
    EXPECT_FALSE(kept.run(t, freshMixer, nullptr, generation));
}

}  // namespace

}  // namespace transition_calc_test
