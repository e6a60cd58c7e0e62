#include "frame/api/vorquillaHAL/TransitionCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/api/vorquillaHAL/HalImages.h"
#include "frame/api/vorquillaHAL/MixerServices.h"

namespace transition_calc_test {

namespace {

constexpr ePhysicalMEId kME = kPhysicalMEId_MEC1;

// One layer of a stack as the mixer image holds it.
struct Layer {
    unsigned fill, key, flags;
};

class TransitionCalcTest : public testing::Test {
protected:
    static void SetUpTestSuite() { haltest::makeImages(kME); }
    void SetUp() override {
        mixer = std::make_unique<CMixerServices>(kME);
        ASSERT_NE(mixer->mixerImage().base, nullptr);
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            t.hasKeyer[k] = true;
            t.keyOpacity[k] = 1.0f;
            for (int s = 0; s < 2; ++s)
                t.outputs[0].key[s][k] = k;
        }
    }
    // stack 0 transition, 1 current, 2 next.
    Layer layer(int output, int stack, int i) const {
        const CImageWords& m = mixer->mixerImage();
        const unsigned at = CMixerServices::kOutputBase[output] + 12u * stack;
        const unsigned shift = 20 - 4 * i;
        return {(m.get32(at) >> shift) & 0xF, (m.get32(at + 4) >> shift) & 0xF,
                (m.get32(at + 8) >> (10 - 2 * i)) & 3};
    }
    HalTransitionState t;
    std::unique_ptr<CMixerServices> mixer;
};

TEST(TransitionCalc, RampValuesAndTheSmallRampRule) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float ramp;
        float used;
        int type;  // of a wipe (1)
    } cases[] = {
        {1.5f, 1.0f, 1},       {-0.2f, 0.0f, 0},    {nan, 0.0f, 0},
        {0.0009f, 0.0009f, 0}, {0.001f, 0.001f, 1}, {0.5f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(haltrans::rampValue(c.ramp), c.used) << c.ramp;
        EXPECT_EQ(haltrans::effectiveType(1, c.ramp), c.type) << c.ramp;
    }
}

TEST_F(TransitionCalcTest, LayerStackRules) {
    struct Case {
        const char* what;
        int type;
        int k0, k1;
        bool a0, a1;
        bool edpm;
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
        const Layer got[3] = {layer(0, 1, 1), layer(0, 2, 1), layer(0, 0, 1)};
        const Layer want[3] = {c.cur, c.next, c.trans};
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(got[s].fill, want[s].fill) << c.what << " stack " << s;
            EXPECT_EQ(got[s].key, want[s].key) << c.what << " stack " << s;
            EXPECT_EQ(got[s].flags, want[s].flags) << c.what << " stack " << s;
        }
    }
}

TEST_F(TransitionCalcTest, ALayeredOutputShowsMatteOnItsCurrentAndNextFills) {
    t.layered[0] = true;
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

TEST_F(TransitionCalcTest, BackgroundStacks) {
    t.outputs[0].bkgd[0] = 1;
    t.outputs[0].bkgd[1] = 2;
    haltrans::outputs(t, *mixer);
    const CImageWords& m = mixer->mixerImage();
    EXPECT_EQ(m.get32(200), 0x00700661u);
    EXPECT_EQ(m.get32(204), 0x00700662u);
    EXPECT_EQ(m.get32(196), 0x00700627u);  // different backgrounds: matte, then next
    t.ramps[0].type = 101;
    haltrans::outputs(t, *mixer);
    EXPECT_EQ(m.get32(196), 0x00600621u);  // FAM: no first flag
}

TEST_F(TransitionCalcTest, KeyMixesFollowTheRampsAndCleanFeedTakesBothPartitions) {
    t.keyRamps[2].ramp = 1.5f;
    t.keyOpacity[2] = 0.5f;
    t.keyPartition[2] = 1;
    const CImageWords& w = mixer->wipeImage();
    w.put16(460, 0);
    haltrans::keyRamps(t, *mixer);
    EXPECT_EQ(w.get16(462), 0x2200);
    EXPECT_EQ(w.get16(460), 0);
    t.meMode = 1;
    haltrans::keyRamps(t, *mixer);
    EXPECT_EQ(w.get16(460), 0x2200);
    EXPECT_EQ(w.get16(462), 0x2200);
}

TEST_F(TransitionCalcTest, IllegalWipeMattesLandAsLegalWords) {
    HalTransWipeMattes& m = t.wipeMattes[0][0];
    m.present = true;
    m.washOn = true;
    m.colour[0] = {400.0f, -0.5f, -0.2f, 1};
    m.colour[1] = {-30.0f, 2.0f, 1.7f, 2};
    const CImageWords& image = mixer->mixerImage();
    for (unsigned at = 384; at < 408; at += 4)
        image.put32(at, 0xFFFFFFFF);
    CBt709Matte first, second;
    haltrans::wipeMattes(t, 0, first, second, kMatteLimitDecRgb, *mixer);
    for (unsigned at : {384u, 388u, 392u, 396u, 400u, 404u, 704u, 716u})
        EXPECT_LT(image.get32(at), 1024u) << at;
    EXPECT_EQ(image.get32(156) & 0xF, 0u + 4u * 1u);
}

TEST_F(TransitionCalcTest, OutsideSplitRampOneSetsNoMattes) {
    t.wipeMattes[1][0].present = true;
    const CImageWords& image = mixer->mixerImage();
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

}  // namespace

}  // namespace transition_calc_test
