/*
 * Feeds hand-made wipe shapes, transitions and keyer readings to the halwipe and haltrans
 * functions and reads the results back from the wipe registers, keyer words and borderline
 * services. The fixture gives the complex wipes pattern 46, whose E register reveals the position
 * a generator received, and the helpers turn a lane, output or keyer into a register address.
 * Rotation accumulators belong to the caller and carry over from call to call, so repeated calls
 * advance a turning wipe. Many tests go on changing one state step by step, so later expectations
 * build on earlier settings.
 */
#include "frame/api/vorquillaHAL/WipeCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "frame/api/vorquillaHAL/BorderlineServices.h"
#include "frame/api/vorquillaHAL/HalImages.h"
#include "frame/api/vorquillaHAL/KeyerServices.h"
#include "frame/api/vorquillaHAL/MixerServices.h"
#include "frame/api/vorquillaHAL/TransitionCalc.h"
#include "frame/api/vorquillaHAL/WipeServices.h"

namespace wipe_calc_test {

namespace {

// The transition tests use other M/Es, so the two suites do not write into the same images.
constexpr ePhysicalMEId kME = kPhysicalMEId_MEB2;
using W = CWipeServices;

// Images are made once for the suite; the state, the accumulators and the wipe services are new
// for each test.
class WipeCalcTest : public testing::Test {
protected:
    static void SetUpTestSuite() { haltest::makeImages(kME); }
    void SetUp() override {
        w = std::make_unique<CWipeServices>(kME);
        ASSERT_NE(w->mixerWipeImage().base, nullptr);
        w->setDetectedStandard(true, kRefType1080);
        for (HalWipeShape& c : t.complexWipes)
            c.pattern = 46;  // its E register shows the position it was given
    }
    // The value comes back signed because coefficients can be negative. Checks on a bit pattern
    // such as 0xE800 cast it back to unsigned, as it would otherwise read as -6144.
    static int16_t reg(W::Lane lane, unsigned r) {
        return static_cast<int16_t>(lane.image->get16(W::kShapeRegs + r + lane.lane));
    }
    // The position a pattern-46 generator was given, from its E register.
    static float position(W::Lane lane) {
        // The register runs from -32767 to 32767 for positions 0 to 1, so 0 reads as 0.5 and 32767
        // as 1. A position of 0.25 is stored as about -16384.
        return static_cast<float>(reg(lane, W::kCoefE)) / 65534.0f + 0.5f;
    }
    // Outputs 0 and 2 have neighbouring 16-bit words. Any output other than 2 reads the first of
    // the pair.
    uint16_t trans(int output, unsigned block, unsigned r) const {
        return w->mixerWipeImage().get16(block + r + (output == 2 ? 2u : 0u));
    }
    // Two keyers share one image and the odd one has the second word of each pair: keyer 3 is in
    // image 1, two bytes further on.
    uint16_t keyerReg(int keyer, unsigned block, unsigned r) const {
        return w->vpWipeImage(keyer / 2).get16(block + r + (keyer % 2 ? 2u : 0u));
    }
    // Runs the four generators once at a rate of 60 with aspect 1 (16:9), each with its own
    // accumulator. One call therefore stands for one step in time for a turning wipe.
    void complexWipes() {
        for (int g = 0; g < 4; ++g)
            halwipe::complexWipe(t, g, 1, 60.0f, acc[g], *w);
    }
    HalTransitionState t;
    float acc[4] = {};
    std::unique_ptr<CWipeServices> w;
};

TEST(WipeCalc, RotationAndPositioner) {
    HalWipeShape s;
    // Starts away from 0 to show that a rotation switched off also clears the accumulator.
    float acc = 0.7f;
    EXPECT_FLOAT_EQ(halwipe::rotation(s, acc, 60, 0, true), 0.0f);  // off resets
    EXPECT_FLOAT_EQ(acc, 0.0f);
    s.rotationOn = true;
    // Whole turns are dropped from a fixed angle, so 1.25 becomes 0.25, and the result is stored
    // in the accumulator too.
    s.rotationAngle = 1.25f;
    EXPECT_FLOAT_EQ(halwipe::rotation(s, acc, 60, 0, true), 0.25f);  // fixed
    EXPECT_FLOAT_EQ(acc, 0.25f);
    s.rotationMode = 1;
    // The speed is in turns per second: at a rate of 50 each call adds 1/50, so three calls reach
    // 0.06.
    s.rotationSpeed = 1.0f;
    acc = 0.0f;
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(halwipe::rotation(s, acc, 50, 0, true), 0.02f * i, 1e-5);
    acc = 0.0f;
    // A rate of 100 advances by the step for 60, 1/60, and not by 1/100.
    EXPECT_NEAR(halwipe::rotation(s, acc, 100, 0, true), 1.0f / 60, 1e-5);
    acc = 0.99f;  // whole turns are dropped
    EXPECT_NEAR(halwipe::rotation(s, acc, 50, 0, true), 0.01f, 1e-5);
    // Mode 2 follows the transition: magnitude 2 times ramp 0.6 is 1.2 turns, of which 0.2
    // remains. The accumulator of 0.4 is neither used nor changed. With the last argument false
    // there is no transition to follow, and the fixed angle of 1.25 gives 0.25.
    s.rotationMode = 2;
    s.rotationMagnitude = 2.0f;
    acc = 0.4f;
    EXPECT_NEAR(halwipe::rotation(s, acc, 60, 0.6, true), 0.2f, 1e-6);
    EXPECT_FLOAT_EQ(halwipe::rotation(s, acc, 60, 0.6, false), 0.25f);  // a keyer's wipe
    EXPECT_FLOAT_EQ(acc, 0.4f);
    // frac also cuts the fraction after five decimals; rounding would have given 0.12346.
    EXPECT_FLOAT_EQ(halwipe::frac(2.123456f), 0.12345f);

    // Both axes are divided by the same number, 16 for aspect 1 and 4 for aspect 0: 8 and 9 become
    // 0.5 and 0.5625, or 2 and 2.25. With the positioner off both are set to 0.
    s.positionerMode = 1;
    s.horiz = 8.0f;
    s.vert = 9.0f;
    float h = 0, v = 0;
    halwipe::scalePosition(s, 1, h, v);
    EXPECT_FLOAT_EQ(h, 0.5f);
    EXPECT_FLOAT_EQ(v, 0.5625f);
    halwipe::scalePosition(s, 0, h, v);
    EXPECT_FLOAT_EQ(h, 2.0f);
    EXPECT_FLOAT_EQ(v, 2.25f);
    s.positionerMode = 0;
    halwipe::scalePosition(s, 0, h, v);
    EXPECT_FLOAT_EQ(h, 0.0f);
    EXPECT_FLOAT_EQ(v, 0.0f);

    // Each row names a mode and a generator, then the complex wipe and the ramp it should use. In
    // mode 3, generators 2 and 3 have wipes 2 and 3 on ramp 1; in the other modes tried they fall
    // back to wipes 0 and 1 on ramp 0.
    struct Source {
        int mode, g, wipe, ramp;
    } sources[] = {{0, 0, 0, 0}, {0, 1, 1, 0}, {0, 2, 0, 0}, {4, 3, 1, 0},
                   {3, 2, 2, 1}, {3, 3, 3, 1}, {3, 1, 1, 0}};
    for (const Source& c : sources) {
        // No row expects -1, so an output that the function leaves unset is noticed.
        int wipe = -1, ramp = -1;
        halwipe::complexWipeSource(c.mode, c.g, wipe, ramp);
        EXPECT_EQ(wipe, c.wipe) << c.mode << " " << c.g;
        EXPECT_EQ(ramp, c.ramp) << c.mode << " " << c.g;
    }
}

// A generator gets the ramp as its position only while a running transition wipe names it as its
// source; the others are held at 0.
TEST_F(WipeCalcTest, ComplexWipesFollowTheTransitionThatRunsThem) {
    t.ramps[0].ramp = 0.25f;
    t.ramps[0].type = 1;
    t.transWipes[0][0].present = true;
    t.transWipes[0][0].source = 2;  // runs generator 1
    complexWipes();
    // Generator 3 takes its shape from complex wipe 1 here, yet its position stays 0, as the
    // transition runs generator 1 and not its copy.
    for (int g = 0; g < 4; ++g)
        EXPECT_NEAR(position(w->meLane(g)), g == 1 ? 0.25f : 0.0f, 1e-4) << g;
    // The reversed direction sends 1 - ramp, so 0.25 becomes 0.75.
    t.transWipes[0][0].direction = 1;
    complexWipes();
    for (int g = 0; g < 4; ++g)
        EXPECT_NEAR(position(w->meLane(g)), g == 1 ? 0.75f : 0.0f, 1e-4) << g;
    // Type 2 runs the partition's second transition wipe.
    t.ramps[0].type = 2;
    // The second transition wipe has its own direction, still forward, so generator 0 gets 0.25
    // while the reversed first wipe is no longer run.
    t.transWipes[0][1].source = 1;
    complexWipes();
    EXPECT_NEAR(position(w->meLane(0)), 0.25f, 1e-4);
    EXPECT_NEAR(position(w->meLane(1)), 0.0f, 1e-4);
    // A mix leaves every generator at 0.
    t.ramps[0].type = 0;
    complexWipes();
    for (int g = 0; g < 4; ++g)
        EXPECT_NEAR(position(w->meLane(g)), 0.0f, 1e-4) << g;
    // Positioner mode 2 at the end of the transition is centred.
    t.ramps[0].type = 1;
    t.ramps[0].ramp = 1.0f;
    // Starting from a new wipe drops the reversed direction set above, which would turn a finished
    // ramp of 1 into position 0.
    t.transWipes[0][0] = HalTransWipe();
    t.transWipes[0][0].source = 1;
    t.complexWipes[0].positionerMode = 2;
    t.complexWipes[0].horiz = 4.0f;
    complexWipes();
    // 32767 is position 1 exactly, so the horizontal offset of 4 no longer shows at the end of the
    // ramp.
    EXPECT_EQ(reg(w->meLane(0), W::kCoefE), 32767);
}

// Wipes 2 and 3 keep pattern 46 from SetUp, so the solids of 10 and 14 in lanes 2 and 3 can only
// come from wipes 0 and 1. Split, modulation and rotation are copied along with the pattern.
TEST_F(WipeCalcTest, OutsideModeThreeTheLastGeneratorsCopyTheFirstWipes) {
    t.complexWipes[0].pattern = 10;
    t.complexWipes[1].pattern = 14;
    t.complexWipes[0].rotationOn = t.complexWipes[1].rotationOn = true;
    t.complexWipes[0].rotationMode = 1;
    t.complexWipes[0].rotationSpeed = 6.0f;
    t.complexWipes[0].splitOn = true;
    t.complexWipes[0].split = 0.5f;
    t.complexWipes[1].modulationType = 3;
    t.complexWipes[1].modHAmplitude = 1.0f;
    t.meMode = 0;
    complexWipes();
    EXPECT_EQ(reg(w->meLane(2), W::kWord4), 8192);  // solid 10
    EXPECT_EQ(reg(w->meLane(3), W::kWord4), 5734);  // solid 14
    EXPECT_EQ(static_cast<uint16_t>(reg(w->meLane(2), W::kSplitPosition)), 0xE800);
    EXPECT_EQ(reg(w->meLane(3), W::kModVAmplitude), 32767);  // horizontal in the Y slot
    // Six turns per second at a rate of 60 is 0.1 turn a call. If generators 0 and 2 shared an
    // accumulator, it would already stand at 0.2 after the first call.
    EXPECT_NEAR(acc[0], 0.1f, 1e-5);
    EXPECT_NEAR(acc[2], 0.1f, 1e-5);  // its own accumulator
    complexWipes();
    EXPECT_NEAR(acc[2], 0.2f, 1e-5);
    // In mode 3 generator 2 goes back to its own wipe, whose pattern was never changed from 46.
    t.meMode = 3;
    complexWipes();
    EXPECT_EQ(reg(w->meLane(2), W::kWord4), 16384);  // solid 46 of its own wipe
}

// Follows the main ramp through a mix, a wipe, fade through matte, FAM and the debug bypass. In a
// mix the first edge holds 1 - ramp and the second edge the ramp, each in steps of 1/1024 on top
// of 0x2000, so 0.5 gives 0x2200 in both.
TEST_F(WipeCalcTest, MainRampDrivesTheTransitionBlocks) {
    t.complexWipes[0].pattern = 1;
    t.ramps[0].ramp = 0.5f;
    t.ramps[0].type = 0;
    haltrans::mainRamp(t, t.ramps[0], 0, 0, *w);
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockControl), 0x2200);
    EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockControl), 0x2200);
    // Below 1/1024 every type is a mix.
    t.ramps[0].type = 1;
    // This ramp is about half a step of 1/1024. The first edge is still full at 0x400 and the
    // second still at 0, although the type asks for a wipe.
    t.ramps[0].ramp = 0.0005f;
    haltrans::mainRamp(t, t.ramps[0], 0, 0, *w);
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockControl), 0x2400);
    EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockControl), 0x2000);
    // A wipe: its source, border and softness reach the blocks.
    t.ramps[0].ramp = 0.5f;
    HalTransWipe& tw = t.transWipes[0][0];
    tw.present = true;
    tw.source = 1;
    tw.borderOn = true;
    tw.borderWidth = 0.1f;
    tw.wash.source = 2;
    tw.wash.gain = 1.0f;
    tw.wash.clip = 0.5f;
    haltrans::mainRamp(t, t.ramps[0], 0, 0, *w);
    // A wipe's control word lacks the 0x2000 that the mixes carry.
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockControl), 0);
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockOffset), 4505);
    EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockSelect), 0);
    // The select word is one less than the source: wash source 2 selects 1, and wipe source 1
    // selects 0 above.
    EXPECT_EQ(trans(0, W::kTransWash, W::kBlockSelect), 1);
    // The fade-through-matte and FAM points.
    t.ramps[0].type = 100;
    t.ramps[0].ftm1 = 0.5f;
    t.ramps[0].ftm2 = 0.9f;
    // 0.75 lies after the first point and before the second, where the first picture is already
    // gone and the second has not begun, so both edges hold a mix of 0.
    t.ramps[0].ramp = 0.75f;
    haltrans::mainRamp(t, t.ramps[0], 0, 0, *w);
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockControl), 0x2000);
    EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockControl), 0x2000);
    t.ramps[0].type = 101;
    // With both points at 0.5, the first part is over at ramp 0.75 and the second is halfway:
    // (0.75 - 0.5) / (1 - 0.5) is 0.5, or 0x200.
    t.ramps[0].fam1 = 0.5f;
    t.ramps[0].fam2 = 0.5f;
    haltrans::mainRamp(t, t.ramps[0], 0, 0, *w);
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockControl), 0x2000);
    EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockControl), 0x2200);
    // The debug bypass replaces the ramp value and keeps the real one.
    gEnableRampBypass = true;
    // The edge below shows 0x2300, which is 1 - 0.25 in steps of 1/1024, so the debug value was
    // used. The state's own ramp of 0.75 is reported in gDebugBaseRamp.
    gDebugRamp = 0.25f;
    t.ramps[0].type = 0;
    haltrans::mainRamp(t, t.ramps[0], 0, 0, *w);
    // The switch is a global, so it is turned off straight after the call and cannot reach later
    // calls or tests.
    gEnableRampBypass = false;
    EXPECT_FLOAT_EQ(gDebugBaseRamp, 0.75f);
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockControl), 0x2300);
}

// The two partitions get the same wipe and wash settings, so a difference between outputs 0 and 2
// comes from the split's change of wash source.
TEST_F(WipeCalcTest, SplitOutputsTakeTheSecondWashSources) {
    t.meMode = 3;
    // Complex wipes 0 and 2 need different patterns, because the pattern is what tells wash source
    // 1 from source 5 in the offset word.
    t.complexWipes[0].pattern = 1;
    t.complexWipes[2].pattern = 46;
    for (int p = 0; p < 2; ++p) {
        t.ramps[p].ramp = 0.5f;
        t.ramps[p].type = 1;
        HalTransWipe& tw = t.transWipes[p][0];
        tw.present = true;
        tw.source = 2;
        tw.wash.source = 1;
        tw.wash.gain = 1.0f;
        tw.wash.clip = 0.3f;
    }
    // Outputs 2 and 3 run on the second partition's ramp, as they show the other half of the
    // split.
    t.outputs[2].useRamp = 1;
    t.outputs[3].useRamp = 1;
    CMixerServices mixer(kME);
    haltrans::outputs(t, mixer, w.get());
    // Output 2's wash is source 5 with complex wipe 2's pattern (46).
    EXPECT_EQ(trans(2, W::kTransWash, W::kBlockOffset), 0x1000);
    // Source 5 selects the same input as source 1, namely 0; the two outputs differ in the offset
    // and not in the select word.
    EXPECT_EQ(trans(2, W::kTransWash, W::kBlockSelect), 0);
    EXPECT_NE(trans(0, W::kTransWash, W::kBlockOffset), 0x1000);
    EXPECT_EQ(trans(0, W::kTransWash, W::kBlockSelect), 0);
}

// Goes through the keyer's fill wash, pattern key and mask blocks. The reading is changed step by
// step, and each keyerWipe or keyerMasks call rewrites the words that are checked after it.
TEST_F(WipeCalcTest, KeyerWashesPatternsAndMasks) {
    // Patterns of the four complex wipes, indexed by wipe. Mask source 8 used further down means
    // the last entry, 46.
    const int complex[4] = {1, 2, 3, 46};
    HalKeyerReading r;
    // One accumulator for each of the keyer's two simple wipes.
    float racc[2] = {};
    HalKeyerWipes& k = r.wipes;
    // Fill wash on the box sends clip 0; a utility inverts the direction.
    k.fillWash.source = 4;
    k.fillWash.clip = 0.7f;
    k.fillWash.gain = 0.0f;
    r.matteFill = true;
    halwipe::keyerWipe(r, 0, complex, 1, 60, racc, *w);
    EXPECT_EQ(keyerReg(0, W::kFillWash, W::kBlockOffset), 0);
    EXPECT_EQ(keyerReg(0, W::kFillWash, W::kBlockControl), 0);
    k.fillWash.source = 5;
    halwipe::keyerWipe(r, 0, complex, 1, 60, racc, *w);
    EXPECT_EQ(keyerReg(0, W::kFillWash, W::kBlockControl), 0x1000);
    EXPECT_EQ(keyerReg(0, W::kFillWash, W::kBlockSelect), 2);

    // A preset-pattern key on utility 2 sends 1 - size to both masks.
    r.mode = 4;
    k.pattern.source = 6;
    k.pattern.size = 0.3f;
    halwipe::keyerWipe(r, 1, complex, 1, 60, racc, *w);
    // The third argument is 1 - size, so 0.3 becomes 0.7. The expected word comes from the same
    // calcStdOffset, so this checks the inputs chosen by keyerWipe and not the formula.
    const int expected = W::calcStdOffset(3, 1, 0.7f, 0.0f, 0, -256, 0x2000);
    // The offset can be negative while the register is read unsigned, hence the cast.
    EXPECT_EQ(keyerReg(1, W::kForceMask, W::kBlockOffset), static_cast<uint16_t>(expected));
    EXPECT_EQ(keyerReg(1, W::kInhibitMask, W::kBlockOffset), static_cast<uint16_t>(expected));
    EXPECT_EQ(keyerReg(1, W::kForceMask, W::kBlockControl), 0x2000);  // no width
    EXPECT_EQ(keyerReg(1, W::kForceMask, W::kBlockSelect), 3);
    // With a size above 1 the offset goes down to -0x200, which the register shows as 0xFE00.
    k.pattern.size = 1.2f;
    halwipe::keyerWipe(r, 1, complex, 1, 60, racc, *w);
    EXPECT_EQ(keyerReg(1, W::kForceMask, W::kBlockOffset), static_cast<uint16_t>(-0x200));
    // Symmetry shares the softness between the masks.
    k.pattern.source = 1;
    k.pattern.softnessOn = k.pattern.borderOn = true;
    k.pattern.softness = 0.4f;
    // One mask keeps the full softness and the other gets it reduced by the symmetry: 0.4 * (1 -
    // 0.5) is 0.2. A negative symmetry reduces the force mask, a positive one the inhibit mask.
    struct Sym {
        float symmetry, force, inhibit;
    } syms[] = {{-0.5f, 0.2f, 0.4f}, {0.5f, 0.4f, 0.2f}};
    for (const Sym& s : syms) {
        k.pattern.symmetry = s.symmetry;
        halwipe::keyerWipe(r, 1, complex, 1, 60, racc, *w);
        EXPECT_EQ(keyerReg(1, W::kForceMask, W::kBlockGain), W::formatGain(s.force));
        EXPECT_EQ(keyerReg(1, W::kInhibitMask, W::kBlockGain), W::formatGain(s.inhibit));
    }

    // The mask step: box sides by the aspect; masks from their generators.
    HalKeyerReading m;
    m.wipes.force.source = 4;
    // The side is divided by 4 or by 16 depending on the aspect, and 1 is stored as 8160. The same
    // 4 therefore gives 8160 on 4:3 and a quarter of it, 2040, on 16:9.
    m.wipes.boxLeft = 4.0f;
    halwipe::keyerMasks(m, 2, complex, 0, *w);
    EXPECT_EQ(keyerReg(2, W::kBoxMask + 16, 0), 8160);  // left 1 on 4:3
    halwipe::keyerMasks(m, 2, complex, 1, *w);
    EXPECT_EQ(keyerReg(2, W::kBoxMask + 16, 0), 2040);  // 0.25 on 16:9
    // The box side is still 4 in the reading; without the box as a source it is written as 0.
    m.wipes.force.source = 0;
    halwipe::keyerMasks(m, 2, complex, 1, *w);
    EXPECT_EQ(keyerReg(2, W::kBoxMask + 16, 0), 0);  // no box source
    EXPECT_EQ(keyerReg(2, W::kForceMask, W::kBlockControl), 0x2400);  // source none: off
    m.wipes.inhibit.source = 8;  // complex wipe 3's pattern (46)
    // The clip of 0.3 stays set for the utility case below, where it is sent as 0.7.
    m.wipes.inhibit.clip = 0.3f;
    halwipe::keyerMasks(m, 2, complex, 1, *w);
    EXPECT_EQ(keyerReg(2, W::kInhibitMask, W::kBlockControl), 0);
    EXPECT_EQ(keyerReg(2, W::kInhibitMask, W::kBlockOffset), 0x1000);
    m.wipes.inhibit.source = 6;  // utility: 1 - clip and the opposite invert
    halwipe::keyerMasks(m, 2, complex, 1, *w);
    EXPECT_EQ(keyerReg(2, W::kInhibitMask, W::kBlockControl), 0x1000);
    EXPECT_EQ(keyerReg(2, W::kInhibitMask, W::kBlockOffset),
              static_cast<uint16_t>(W::calcStdOffset(3, 1, 0.7f, 1.0f, 0, -256, 0x2000)));
}

// The keyer's simple generators take one common parameter, chosen in order: the inhibit mask's
// clip if it has a source, otherwise the force mask's, otherwise the border wash's.
TEST_F(WipeCalcTest, KeyerSimpleWipesAndTheMaskClip) {
    // None of these is 46, so a 46 returned by sourcePattern has to come from a simple wipe.
    const int complex[4] = {1, 2, 3, 4};
    HalKeyerReading r;
    float racc[2] = {};
    r.wipes.simple[0].pattern = 46;
    r.wipes.simple[1].pattern = 46;
    r.wipes.inhibit.source = 1;
    r.wipes.inhibit.clip = 0.25f;
    r.wipes.force.source = 2;
    r.wipes.force.clip = 0.75f;
    r.wipes.simple[1].rotationOn = true;
    r.wipes.simple[1].rotationMode = 1;
    r.wipes.simple[1].rotationSpeed = 1.0f;
    r.wipes.simple[0].splitOn = true;
    r.wipes.simple[0].split = 0.5f;
    halwipe::keyerWipe(r, 3, complex, 1, 50, racc, *w);
    // Both generators take the inhibit mask's clip as their parameter.
    EXPECT_NEAR(position(w->keyerLane(3, 0)), 0.25f, 1e-4);
    EXPECT_NEAR(position(w->keyerLane(3, 1)), 0.25f, 1e-4);
    // One turn per second at a rate of 50 is 0.02 a call, kept in the second simple wipe's
    // accumulator.
    EXPECT_NEAR(racc[1], 0.02f, 1e-6);
    EXPECT_EQ(static_cast<uint16_t>(reg(w->keyerLane(3, 0), W::kSplitPosition)), 0xE800);
    // With no inhibit source, its clip of 0.25 no longer counts, even though it is still set, and
    // the force mask's 0.75 takes over.
    r.wipes.inhibit.source = 0;
    halwipe::keyerWipe(r, 3, complex, 1, 50, racc, *w);
    EXPECT_NEAR(position(w->keyerLane(3, 0)), 0.75f, 1e-4);
    // Neither mask has a source now, so the generators follow the border wash's clip.
    r.wipes.force.source = 0;
    r.wipes.borderWash.clip = 0.4f;
    halwipe::keyerWipe(r, 3, complex, 1, 50, racc, *w);
    EXPECT_NEAR(position(w->keyerLane(3, 1)), 0.4f, 1e-4);
    EXPECT_EQ(halwipe::sourcePattern(9, complex, r.wipes), 46);
    // Source 7 is complex wipe 2, and the third entry of the table holds pattern 3.
    EXPECT_EQ(halwipe::sourcePattern(7, complex, r.wipes), 3);
}

// The borderline's offsets follow from its type, size and angle, and its two mattes from generator
// 2. A type of 0 turns it off and also decides which mattes are sent.
TEST_F(WipeCalcTest, BorderlineGeometryAndMattes) {
    CBorderlineServices b(kME, 0);
    HalKeyerReading r;
    r.wipes.borderline.size = 0.5f;
    r.wipes.borderline.opacity = 0.8f;
    r.wipes.borderWash.source = 5;
    // x is size * sin and y is size * cos of the angle. An extrude first goes to a multiple of 45
    // degrees: 30 becomes 45, whose sine and cosine are taken of 0.7853982 radians, and 20 becomes
    // 0. Types 1 and 4 ignore the angle and use the size on both axes.
    struct Case {
        int type;
        float angle, x, y;
        CBorderlineServices::eBLineMode mode;
    } cases[] = {
        {3, 30.0f, 0.5f * std::sin(0.7853982f), 0.5f * std::cos(0.7853982f),
         CBorderlineServices::kBLineExtrude},
        {3, 20.0f, 0.0f, 0.5f, CBorderlineServices::kBLineExtrude},
        {2, 90.0f, 0.5f, 0.0f, CBorderlineServices::kBLineShadow},
        {1, 10.0f, 0.5f, 0.5f, CBorderlineServices::kBLineBorderline},
        {4, 10.0f, 0.5f, 0.5f, CBorderlineServices::kBLineOutline},
        {0, 10.0f, 0.0f, 0.0f, CBorderlineServices::kBLineOff},
    };
    for (const Case& c : cases) {
        r.wipes.borderline.type = c.type;
        r.wipes.borderline.angle = c.angle;
        halwipe::keyerBorderline(r, 0, &b, *w);
        EXPECT_NEAR(b.x(), c.x, 1e-5) << c.type << " " << c.angle;
        EXPECT_NEAR(b.y(), c.y, 1e-5) << c.type << " " << c.angle;
        EXPECT_EQ(b.mode(), c.mode);
    }
    // The last case switched the borderline off, and the opacity still reads 0.8.
    EXPECT_FLOAT_EQ(b.opacity(), 0.8f);
    EXPECT_EQ(keyerReg(0, W::kBorderWash, W::kBlockSelect), 2);

    CKeyerServices k(kME, 0);
    CBt709Matte first, second;
    HalMatteGen& gen = r.wipes.mattes[2];
    gen.colour[0] = {120.0f, 0.5f, 0.5f, 0};
    gen.colour[1] = {240.0f, 0.5f, 0.5f, 1};
    gen.washOn = true;
    // The loop above ended on type 0, which would send default mattes instead of these colours.
    r.wipes.borderline.type = 1;
    halwipe::keyerMatteGen(r, 2, k, &b, first, second, kMatteLimitDecRgb);
    EXPECT_FLOAT_EQ(b.matte(0).hue, 120.0f);
    EXPECT_FLOAT_EQ(b.matte(1).hue, 240.0f);
    // Fill sources are passed on as they are here, unlike those of a pattern key's border, which
    // are sent one lower.
    EXPECT_EQ(b.fillSource(0), 0);
    EXPECT_EQ(b.fillSource(1), 1);
    // Without wash the second takes the first's colour and source.
    gen.washOn = false;
    halwipe::keyerMatteGen(r, 2, k, &b, first, second, kMatteLimitDecRgb);
    EXPECT_FLOAT_EQ(b.matte(1).hue, 120.0f);
    EXPECT_EQ(b.fillSource(1), 0);
    // A normal key border: default mattes whatever the generator holds.
    r.wipes.borderline.type = 0;
    // A source other than 0 makes it visible that the default is sent and not the generator's
    // value.
    gen.colour[0].fillSource = 2;
    halwipe::keyerMatteGen(r, 2, k, &b, first, second, kMatteLimitDecRgb);
    const CBt709Matte plain;
    EXPECT_FLOAT_EQ(b.matte(0).hue, plain.getHue());
    EXPECT_FLOAT_EQ(b.matte(1).luminance, plain.getLuminance());
    EXPECT_EQ(b.fillSource(0), 0);
    EXPECT_EQ(b.fillSource(1), 0);
}

// Generator 0 is the key fill and generator 1 the border of a pattern key. Both are written to the
// keyer's words and need no borderline services, so null is passed for them.
TEST_F(WipeCalcTest, KeyFillAndPresetPatternBorderMattes) {
    CKeyerServices k(kME, 1);
    CBt709Matte first, second;
    HalKeyerReading r;
    r.matteFill = true;
    HalMatteGen& fillGen = r.wipes.mattes[0];
    fillGen.colour[0] = {0.0f, 0.0f, 1.0f, 0};
    fillGen.colour[1] = {0.0f, 0.0f, 0.0f, 0};
    fillGen.washOn = true;
    halwipe::keyerMatteGen(r, 0, k, nullptr, first, second, kMatteLimitDecRgb);
    // The expected words come from mattes set with the same colours and limit, so the test does
    // not repeat the conversion.
    CBt709Matte white, black;
    white.setMatte(0.0f, 0.0f, 1.0f, kMatteLimitDecRgb);
    black.setMatte(0.0f, 0.0f, 0.0f, kMatteLimitDecRgb);
    unsigned short y = 0, cb = 0, cr = 0;
    // The components are worth comparing only if the conversion succeeded, so the test stops here
    // when it fails.
    ASSERT_TRUE(white.getMatteComponentsWithoutOffset(y, cb, cr));
    EXPECT_EQ(k.word(CKeyerServices::kFillMatte1), y);
    ASSERT_TRUE(black.getMatteComponentsWithoutOffset(y, cb, cr));
    EXPECT_EQ(k.word(CKeyerServices::kFillMatte2), y);
    EXPECT_EQ(k.word(CKeyerServices::kVPControl) & 0x20, 0u);  // fill matte on
    // Illegal colours land as legal 10-bit words.
    fillGen.colour[0] = {400.0f, -0.5f, -1.0f, 0};
    fillGen.colour[1] = {-30.0f, 3.0f, 7.0f, 0};
    halwipe::keyerMatteGen(r, 0, k, nullptr, first, second, kMatteLimitDecRgb);
    // Each matte takes three words, four bytes apart, and a 10-bit word cannot exceed 0x3FF.
    for (unsigned at : {CKeyerServices::kFillMatte1, CKeyerServices::kFillMatte2})
        for (unsigned w = 0; w < 3; ++w)
            EXPECT_LE(k.word(at + 4 * w), 0x3FFu) << at << " " << w;
    // The auto-setup cursor holds the fill matte off.
    r.chroma.cursorOn = true;
    halwipe::keyerMatteGen(r, 0, k, nullptr, first, second, kMatteLimitDecRgb);
    EXPECT_EQ(k.word(CKeyerServices::kVPControl) & 0x20, 0x20u);
    r.chroma.cursorOn = false;

    // A pattern key's border: video A and B from the colours' sources.
    HalMatteGen& border = r.wipes.mattes[1];
    border.colour[0].fillSource = 1;
    border.colour[1].fillSource = 2;
    border.washOn = true;
    // Mode 4 together with borderOn makes this a pattern key with a border, and the sources are
    // then sent to bits 8 to 9 and 10 to 11.
    r.mode = 4;
    r.wipes.pattern.borderOn = true;
    halwipe::keyerMatteGen(r, 1, k, nullptr, first, second, kMatteLimitDecRgb);
    const uint32_t vp = k.word(CKeyerServices::kVPControl);
    EXPECT_EQ((vp >> 8) & 3, 0u);  // source 1 → 0
    EXPECT_EQ((vp >> 10) & 3, 1u);  // source 2 → 1
    EXPECT_EQ(vp & 2, 2u);          // border wash on
    // In mode 2 the key has no pattern border, and both source fields become 3 whatever the
    // colours hold, which makes four set bits.
    r.mode = 2;
    halwipe::keyerMatteGen(r, 1, k, nullptr, first, second, kMatteLimitDecRgb);
    EXPECT_EQ((k.word(CKeyerServices::kVPControl) >> 8) & 0xF, 0xFu);  // both 3
    // A chroma key in foreground/background mode 2 fills with no matte.
    r.mode = 3;
    r.fgBgMode = 2;
    // Even with matteFill off, this mode leaves the hold-off bit clear, but the first matte word
    // is 0 and not the colour still set in the generator.
    r.matteFill = false;
    halwipe::keyerMatteGen(r, 0, k, nullptr, first, second, kMatteLimitDecRgb);
    EXPECT_EQ(k.word(CKeyerServices::kVPControl) & 0x20, 0u);
    EXPECT_EQ(k.word(CKeyerServices::kFillMatte1), 0u);
}

}  // namespace

}  // namespace wipe_calc_test
