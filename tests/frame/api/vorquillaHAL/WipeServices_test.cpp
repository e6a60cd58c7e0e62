/*
 * Drives CWipeServices with wipe, mask, wash, modulation and shape settings and reads back the
 * 16-bit words it leaves in the register images. The images are made once for the suite while the
 * services object is made anew for each test, so register contents carry over and a test has to
 * write a register before it reads it. The small helpers turn an output, keyer or lane into an
 * image and an offset. Many expected offsets come from one rule: a position is placed in a signed
 * window that the width widens on both sides, and the edge is then moved by that width.
 */
#include "frame/api/vorquillaHAL/WipeServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "frame/api/vorquillaHAL/HalImages.h"

namespace wipe_services_test {

namespace {

constexpr ePhysicalMEId kME = kPhysicalMEId_MEA2;
using W = CWipeServices;

class WipeServicesTest : public testing::Test {
protected:
    // Runs once, ahead of the first SetUp, because SetUp finds the images through kME and stops
    // the test when a base is null.
    static void SetUpTestSuite() { haltest::makeImages(kME); }
    void SetUp() override {
        w = std::make_unique<CWipeServices>(kME);
        // The helpers read through these bases without a check of their own, so a missing image
        // has to end the test here.
        ASSERT_NE(w->mixerWipeImage().base, nullptr);
        for (int vp = 0; vp < 3; ++vp)
            ASSERT_NE(w->vpWipeImage(vp).base, nullptr);
        // Fixes the line standard that the expected numbers rest on: with 1080 a single copy has
        // an H scale of 34 and a V scale of 60. Tests that change to 525 or 625 rely on the next
        // SetUp to set 1080 again.
        w->setDetectedStandard(true, kRefType1080);
    }
    // A shape register of a lane.
    static int16_t reg(W::Lane lane, unsigned r) {
        // lane.lane is an offset ready to be added, not a lane number: lane 2 holds 4 there. The
        // cast gives the signed view, so an expected word of 0x8000 or more needs a cast back to
        // uint16_t.
        return static_cast<int16_t>(lane.image->get16(W::kShapeRegs + r + lane.lane));
    }
    // A transition block register of output 0 (lane 0) or 2 (lane 1).
    uint16_t trans(int output, unsigned block, unsigned r) const {
        // Any output but 2 reads lane 0, so the result says nothing about outputs 1 and 3; their
        // test compares the whole image instead.
        return w->mixerWipeImage().get16(block + r + (output == 2 ? 2u : 0u));
    }
    // A keyer block register.
    uint16_t keyerReg(int keyer, unsigned block, unsigned r) const {
        // Two keyers share an image: keyer 5 is read from image 2 at offset 2, keyer 4 from the
        // same image at offset 0.
        return w->vpWipeImage(keyer / 2).get16(block + r + (keyer % 2 ? 2u : 0u));
    }
    std::vector<uint8_t> mixerBytes() const {
        // Copies the image, so that the bytes taken before a call can be compared with those after
        // it.
        const CImageWords& m = w->mixerWipeImage();
        return std::vector<uint8_t>(m.base, m.base + m.size);
    }
    std::unique_ptr<CWipeServices> w;
};

TEST(WipeServices, EncodersAndSelectTables) {
    // The code is not proportional to the gain: 0.5, 1.0 and 2.0 step down by 0x1000 each, and 0.0
    // has a word of its own, which the edges without softness show again below.
    EXPECT_EQ(W::formatGain(1.0f), 0x3400);
    EXPECT_EQ(W::formatGain(0.5f), 0x4400);
    EXPECT_EQ(W::formatGain(2.0f), 0x2400);
    EXPECT_EQ(W::formatGain(0.0f), 0xB640);
    // This 409 is the amount that the edge and mask tests add to or take from an offset for a
    // width of 0.1.
    EXPECT_EQ(W::calcWidthSize(0.1f), 409);
    // The last two arguments of the call are the window's ends, -256 and 0x2000. Half-way is -256
    // + 0.5 x 8448 = 3968. A width of 409 makes it -665 to 8601 and a gain of 1 makes it -8448 to
    // 16384; both keep the middle at 3968, so these rows show that the widening is equal on both
    // sides. The select and some solids replace the window altogether.
    struct Case {
        int select, solid;
        float position, gain;
        int width, result;
    } cases[] = {
        {0, 1, 0.5f, 0.0f, 0, 3968},        // window -256 to 8192
        {0, 1, 0.5f, 0.0f, 409, 3968},      // widened both sides by the width
        {4, 1, 0.5f, 0.0f, 0, 8192},        // the box: 0 to 0x4000
        {2, 1, 0.0f, 0.0f, 0, -0x200},      // a utility: -0x200 to 0x4000
        {0, 6, 1.0f, 0.0f, 0, 32},          // solids 6 and 16: -32 to 32
        {0, 50, 0.0f, 0.0f, 0, -0x4000},    // full signed range
        {0, 46, 0.9f, 1.0f, 100, 0x1000},   // solid 46 is always centred
        {1, 1, 0.5f, 1.0f, 0, 3968},        // gain widens by hi x gain^2
    };
    for (const Case& c : cases)
        EXPECT_EQ(W::calcStdOffset(c.select, c.solid, c.position, c.gain, c.width, -256, 0x2000),
                  c.result)
            << c.select << " " << c.solid << " " << c.width;
    // The transition table ends at source 6, so sources 7 to 9 give -1, while the wash, mask and
    // pattern tables go on to 9 and agree with each other.
    const int transition[7] = {0, 0, 1, 2, 3, 0, 1};
    const int others[10] = {0, 1, 1, 0, 4, 2, 3, 1, 1, 1};
    for (int s = 0; s < 10; ++s) {
        EXPECT_EQ(W::transitionSelect(s), s < 7 ? transition[s] : -1);
        EXPECT_EQ(W::washSelect(s), others[s]);
        EXPECT_EQ(W::maskSelect(s), others[s]);
        EXPECT_EQ(W::patternSelect(s), others[s]);
    }
    // Both ends are checked, since -1 and 10 are the nearest values outside the ten sources.
    EXPECT_EQ(W::maskSelect(-1), -1);
    EXPECT_EQ(W::maskSelect(10), -1);
}

TEST(WipeServices, SolidTable) {
    EXPECT_EQ(wipeSolidDescriptorQuery(0)->word[0], 0);
    EXPECT_EQ(wipeSolidDescriptorQuery(64)->word[0], 64);
    // A solid outside the table still gives a record that can be read, marked by -1 in its first
    // word, so a caller need not test for null.
    EXPECT_EQ(wipeSolidDescriptorQuery(65)->word[0], -1);
    EXPECT_EQ(wipeSolidDescriptorQuery(-7)->word[0], -1);
    const WipeSolidDescriptor& d = *wipeSolidDescriptorQuery(8);
    EXPECT_EQ(d.byte(0), 0);
    EXPECT_EQ(d.byte(1), 2);
    EXPECT_EQ(d.byte(2), 17);
    EXPECT_EQ(d.byte(3), 0);
    EXPECT_EQ(d.word3Low(), 0x200);
    EXPECT_EQ(wipeSolidDescriptorQuery(28)->word3High(), 0x111);
    EXPECT_EQ(wipeSolidDescriptorQuery(46)->word[2], 180);
    // The first word of a record is its own solid number, so a record added or moved out of order
    // fails here by its index.
    for (int s = 0; s <= 64; ++s)
        EXPECT_EQ(wipeSolidDescriptorQuery(s)->word[0], s);
}

TEST_F(WipeServicesTest, TransitionWipeEdgesGainsAndWash) {
    // Direction 0 at half-way: the window -0xC00..0x2C00 widened by the
    // width (409) puts the edges either side of 4096.
    w->setTransitionWipe(0, 0.5f, 1, 1, 0, 0.1f, 0.0f, 0.0f, 0.0f, 0, 3, 1.0f, 0.5f);
    // Control 0 on one edge and 0x1000 on the other give the two edges opposite senses; the masks
    // below use the same two values for plain and inverted.
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockControl), 0);
    EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockControl), 0x1000);
    // The widened window is -3481 to 11673 and its middle 4096, so the edges are 4096 + 409 = 4505
    // and 4096 - 409 = 3687.
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockOffset), 4505);
    EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockOffset), 3687);
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockGain), 0xB640);
    EXPECT_EQ(trans(0, W::kTransWash, W::kBlockOffset), 4096);
    EXPECT_EQ(trans(0, W::kTransWash, W::kBlockGain), 0x3400);
    // Direction 1 runs the other way and swaps the edges' sense; output 2
    // is lane 1.
    w->setTransitionWipe(2, 0.25f, 1, 1, 1, 0.1f, 0.0f, 0.0f, 0.0f, 0, 3, 1.0f, 0.5f);
    EXPECT_EQ(trans(2, W::kTransFirstEdge, W::kBlockControl), 0x1000);
    EXPECT_EQ(trans(2, W::kTransSecondEdge, W::kBlockControl), 0);
    // Run the other way, 0.25 counts as 0.75: -3481 + 0.75 x 15154 = 7884.5, cut to 7884. The
    // width's sign swaps with the sense, so here the first edge is the lower one.
    EXPECT_EQ(trans(2, W::kTransFirstEdge, W::kBlockOffset), 7884 - 409);
    EXPECT_EQ(trans(2, W::kTransSecondEdge, W::kBlockOffset), 7884 + 409);
    // Balance softens one edge: positive the first, negative the second.
    w->setTransitionWipe(0, 0.5f, 1, 1, 0, 0.0f, 1.0f, 0.5f, 0.0f, 0, 3, 1.0f, 0.5f);
    // With a softness of 1.0, a balance of 0.5 leaves 0.5 on the first edge and 1.0 on the second;
    // the sign of the balance picks the edge.
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockGain), W::formatGain(0.5f));
    EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockGain), W::formatGain(1.0f));
    w->setTransitionWipe(0, 0.5f, 1, 1, 0, 0.0f, 1.0f, -0.5f, 0.0f, 0, 3, 1.0f, 0.5f);
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockGain), W::formatGain(1.0f));
    EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockGain), W::formatGain(0.5f));
    // A wash on the transition's own source is aligned to the edge.
    w->setTransitionWipe(0, 0.5f, 1, 1, 0, 0.1f, 0.0f, 0.0f, 0.5f, 1, 3, 1.0f, 0.5f);
    // The wash moves by half the width: 0.5 x 409 = 204.5, cut to 204.
    EXPECT_EQ(trans(0, W::kTransWash, W::kBlockOffset), 4096 + 204);
    // Solid 46 is centred on both edges whatever the position.
    for (float p : {0.0f, 0.3f, 1.0f}) {
        w->setTransitionWipe(0, p, 1, 46, 0, 0.2f, 0.5f, 0.0f, 0.5f, 1, 46, 1.0f, p);
        EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockOffset), 0x1000) << p;
        EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockOffset), 0x1000) << p;
    }
}

TEST_F(WipeServicesTest, OutputsOneAndThreeHaveNoTransitionBlocks) {
    // The whole image is compared because a call for output 1 or 3 that was not turned away could
    // land in any block, including those of outputs 0 and 2.
    const std::vector<uint8_t> before = mixerBytes();
    for (int out : {1, 3, -1, 4}) {
        w->setTransitionWipe(out, 0.5f, 1, 1, 0, 0.1f, 0.5f, 0.0f, 0.0f, 0, 3, 1.0f, 0.5f);
        w->setTransitionSource(out, 2);
        w->setTransitionWashSource(out, 2);
        w->setTransitionForceOutput(out, 0.5f);
        w->setTransitionForceOutput(out, 0.5f, 0.25f);
        w->setTransitionForceOutput(out, 0.5f, 0.25f, 0.75f);
    }
    EXPECT_EQ(mixerBytes(), before);
}

TEST_F(WipeServicesTest, TransitionSourcesAndForcedOutputs) {
    w->setTransitionSource(0, 4);
    // Source 4 becomes select 3 through transitionSelect, and both edges take it.
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockSelect), 3);
    EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockSelect), 3);
    w->setTransitionSource(0, 0);  // source 0 leaves the first edge's select
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockSelect), 3);
    EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockSelect), 0);
    w->setTransitionWashSource(2, 3);
    // Source 3 gives 2 here, as in transitionSelect; washSelect would give 0. A wash source of 0
    // then leaves the select as it was, so the second check still finds 2.
    EXPECT_EQ(trans(2, W::kTransWash, W::kBlockSelect), 2);
    w->setTransitionWashSource(2, 0);
    EXPECT_EQ(trans(2, W::kTransWash, W::kBlockSelect), 2);

    // The controls run from 0x2000 for 0 to 0x2400 for 1. Form 1 crosses over: 0.25 gives 0x2400 -
    // 0x100 and 0x2000 + 0x100. The rows of form 2 fit the ratio a / b: 0.75 / 0.5 = 1.5 leaves 2
    // - 1.5 = 0.5 on the first edge and holds the second at 1. Those of form 3 fit a first edge
    // gone by b and a second that starts at c: (0.75 - 0.5) / (1 - 0.5) = 0.5, or 0x2200. The rows
    // with b = 0 and c = 1 are the ones where such a division would have a zero divisor.
    struct Case {
        int form;
        float a, b, c;
        uint16_t first, second;
    } cases[] = {
        {1, 0.25f, 0, 0, 0x2300, 0x2100},     {1, 0.0f, 0, 0, 0x2400, 0x2000},
        {1, 1.0f, 0, 0, 0x2000, 0x2400},      {2, 0.75f, 0.5f, 0, 0x2200, 0x2400},
        {2, 0.25f, 0.5f, 0, 0x2400, 0x2200},  {3, 0.75f, 0.5f, 0.9f, 0x2000, 0x2000},
        {3, 0.75f, 0.5f, 0.5f, 0x2000, 0x2200}, {3, 1.0f, 0.5f, 1.0f, 0x2000, 0x2400},
        {3, 0.25f, 0.5f, 0.9f, 0x2200, 0x2000}, {3, 0.0f, 0.0f, 0.5f, 0x2000, 0x2000},
    };
    for (const Case& c : cases) {
        if (c.form == 1)
            w->setTransitionForceOutput(0, c.a);
        else if (c.form == 2)
            w->setTransitionForceOutput(0, c.a, c.b);
        else
            w->setTransitionForceOutput(0, c.a, c.b, c.c);
        EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockControl), c.first)
            << c.form << " " << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(trans(0, W::kTransSecondEdge, W::kBlockControl), c.second)
            << c.form << " " << c.a << " " << c.b << " " << c.c;
    }
    // The two-point form with b = 0 leaves the controls.
    w->setTransitionForceOutput(0, 0.5f, 0.0f);
    // The last row of the table left 0x2000 on both edges, and that is the value still expected
    // here.
    EXPECT_EQ(trans(0, W::kTransFirstEdge, W::kBlockControl), 0x2000);
}

TEST_F(WipeServicesTest, MasksWashesAndBox) {
    // Force mask on, not inverted, edge 0: the offset is widened outward.
    w->setForceMask(0, 0.5f, 0.0f, 0.0f, 0.1f, 0.0f, true, false, W::kInputOwnWipe, 1, false);
    EXPECT_EQ(keyerReg(0, W::kForceMask, W::kBlockControl), 0);
    // A keyer's window is -256 to 8192, so half-way is 3968 as in the first test, and the width is
    // added on top of it.
    EXPECT_EQ(keyerReg(0, W::kForceMask, W::kBlockOffset), 3968 + 409);
    EXPECT_EQ(keyerReg(0, W::kForceMask, W::kBlockGain), 0xB640);
    EXPECT_EQ(keyerReg(0, W::kForceMask, W::kBlockSelect), 0);
    w->setForceMask(0, 0.5f, 0.0f, 0.0f, 0.1f, 0.0f, true, true, W::kInputOwnWipe, 1, false);
    EXPECT_EQ(keyerReg(0, W::kForceMask, W::kBlockControl), 0x1000);
    // Inverting the mask turns the sign of the width, so that the widening still goes outward from
    // the inverted shape.
    EXPECT_EQ(keyerReg(0, W::kForceMask, W::kBlockOffset), 3968 - 409);
    w->setForceMask(0, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, true, false, W::kInputOwnWipe, 1, true);
    // The last argument overrides a mask that is on and forces 0x2000, the value for 0. A force
    // mask that is off is forced to 0x2400, the value for 1, which is the opposite of the inhibit
    // mask.
    EXPECT_EQ(keyerReg(0, W::kForceMask, W::kBlockControl), 0x2000);
    w->setForceMask(0, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, false, false, W::kInputOwnWipe, 1, false);
    EXPECT_EQ(keyerReg(0, W::kForceMask, W::kBlockControl), 0x2400);
    // The inhibit mask widens the other way; off it is forced to 0.
    w->setInhibitMask(3, 0.5f, 0.0f, 0.0f, 0.1f, 0.0f, true, false, W::kInputOwnWipe, 1);
    EXPECT_EQ(keyerReg(3, W::kInhibitMask, W::kBlockControl), 0);
    EXPECT_EQ(keyerReg(3, W::kInhibitMask, W::kBlockOffset), 3968 - 409);
    w->setInhibitMask(3, 0.5f, 0.0f, 0.0f, 0.1f, 1.0f, false, false, W::kInputOwnWipe, 1);
    EXPECT_EQ(keyerReg(3, W::kInhibitMask, W::kBlockControl), 0x2000);
    // The offset is written although the mask is off, and the argument that went from 0.0 to 1.0
    // moves the edge from the lower side of 3968 to the upper one.
    EXPECT_EQ(keyerReg(3, W::kInhibitMask, W::kBlockOffset), 3968 + 409);
    // A mask generator's utility source selects utility 1 and programs the
    // keyer's first generator with solid 23.
    w->setMaskGenForceMask(4, 1, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, true, false, 5, 1, false);
    EXPECT_EQ(keyerReg(4, W::kForceMask, W::kBlockSelect), 2);
    // A utility's window starts at -0x200, so position 0 gives just that. The cast is needed
    // because keyerReg returns the word unsigned.
    EXPECT_EQ(keyerReg(4, W::kForceMask, W::kBlockOffset), static_cast<uint16_t>(-0x200));
    EXPECT_EQ(reg(w->keyerLane(4, 0), W::kWord3Low), 0x211);
    // A preset pattern's programs none.
    w->setShapeParams(5, 0, 1, 10, 0, 0, 0, 0, 1, 1, 0, 0, 0);
    w->setPstPttnInhibitMask(5, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true, false, 4, 1);
    EXPECT_EQ(keyerReg(5, W::kInhibitMask, W::kBlockSelect), 4);
    EXPECT_EQ(reg(w->keyerLane(5, 0), W::kWord3Low), 0);

    w->setFillWash(1, 0.5f, 0.0f, true, true, 4, 1);
    EXPECT_EQ(keyerReg(1, W::kFillWash, W::kBlockControl), 0x1000);
    // Select 4 uses the box window 0 to 0x4000, whose middle is 8192.
    EXPECT_EQ(keyerReg(1, W::kFillWash, W::kBlockOffset), 8192);
    EXPECT_EQ(keyerReg(1, W::kFillWash, W::kBlockSelect), 4);
    w->setFillWash(1, 0.5f, 0.0f, false, true, 4, 1);
    EXPECT_EQ(keyerReg(1, W::kFillWash, W::kBlockControl), 0x2000);
    w->setBorderWash(2, 0.5f, 0.0f, false, false, 0.1f, 0.5f, 0, 1);
    EXPECT_EQ(keyerReg(2, W::kBorderWash, W::kBlockControl), 0x2000);
    // As with the transition's wash, half of 409 is added, and it is written even though the wash
    // is off.
    EXPECT_EQ(keyerReg(2, W::kBorderWash, W::kBlockOffset), 3968 + 204);
    w->setBorderWashInput(2, 6);
    EXPECT_EQ(keyerReg(2, W::kBorderWash, W::kBlockSelect), 3);

    w->setBoxMaskSides(1, 0.25f, 0.25f, 0.1f, 0.1f);
    // The first four words are the H start, H scale, V start and V scale of the 1080 standard. The
    // other four are the sides times the box scale of 8160, with a sign for each side: 0.25 x 8160
    // = 2040 and 0.1 x 8160 = 816.
    const int16_t box[8] = {static_cast<int16_t>(0x8091), 34, static_cast<int16_t>(0x818E), 60,
                            2040, -2040, -816, 816};
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(static_cast<int16_t>(keyerReg(1, W::kBoxMask + 4 * i, 0)), box[i]) << i;
    // The box words are made when the sides are set, so the sides are given again after the change
    // of standard. For 625 the scale is 7990, and 0.25 x 7990 = 1997.5 is cut to 1997.
    w->setDetectedStandard(true, kRefType625);
    w->setBoxMaskSides(1, 0.25f, 0.25f, 0.1f, 0.1f);
    EXPECT_EQ(keyerReg(1, W::kBoxMask + 8, 0), 0x8118);
    EXPECT_EQ(static_cast<int16_t>(keyerReg(1, W::kBoxMask + 16, 0)), 1997);
}

TEST_F(WipeServicesTest, ModulationPhaseSplitAndPatternMix) {
    const W::Lane lane = w->meLane(1);
    ASSERT_TRUE(lane);
    // Each call moves the H phase on by 218. After 300 calls it is 65400, still within 0xFFFF;
    // call 301 takes it to 65618, past the end but not yet wrapped, and the call after that starts
    // again from 0x8091.
    for (int i = 0; i < 301; ++i)
        w->setModulation(1, false, 0.5f, 2.0f, 1, false, 1.0f, 0.5f, 2);
    EXPECT_EQ(static_cast<uint16_t>(reg(lane, W::kModHStart)),
              static_cast<uint16_t>(0x8091 + 218 * 301));
    // The modulation's scales are the standard's own times the frequency: 34 x 0.5 = 17 and 60 x
    // 2.0 = 120. An amplitude of 1.0 is 32767, so 0.5 is cut to 16383.
    EXPECT_EQ(reg(lane, W::kModHScale), 17);
    EXPECT_EQ(reg(lane, W::kModVScale), 120);
    EXPECT_EQ(reg(lane, W::kByte3), 0x12);
    EXPECT_EQ(reg(lane, W::kModHAmplitude), 32767);
    EXPECT_EQ(reg(lane, W::kModVAmplitude), 16383);
    w->setModulation(1, false, 0.5f, 2.0f, 1, false, 1.0f, 0.5f, 2);
    EXPECT_EQ(static_cast<uint16_t>(reg(lane, W::kModHStart)), 0x8091);  // passed 0xFFFF
    w->setModulation(1, true, 0.5f, 2.0f, 1, false, 1.0f, 0.5f, 2);
    EXPECT_EQ(static_cast<uint16_t>(reg(lane, W::kModHStart)), 0x8091 + 218);
    EXPECT_EQ(static_cast<uint16_t>(reg(lane, W::kModVStart)), 0x818E);  // held

    w->setSplit(1, true, 0.5f);
    EXPECT_EQ(reg(lane, W::kSplitOn), 1);
    EXPECT_EQ(static_cast<uint16_t>(reg(lane, W::kSplitPosition)), 0xE800);
    w->setSplit(1, false, 0.5f);
    // Switching the split off clears the position, even though 0.5 is passed once more.
    EXPECT_EQ(reg(lane, W::kSplitPosition), 0);
    w->setPatternMix(3, 4, 0.25f, 2);  // keyer 3's second generator
    const W::Lane k = w->keyerLane(3, 4);
    EXPECT_EQ(k.image, &w->vpWipeImage(1));
    EXPECT_EQ(k.lane, 4u);  // an odd keyer's generator 0: lane 2
    EXPECT_EQ(reg(k, W::kPatternMixType), 2);
    EXPECT_EQ(reg(k, W::kPatternMix), 256);
    EXPECT_EQ(w->keyerLane(3, 1).lane, 6u);
    // A keyer or M/E number out of range gives a lane that tests false, so callers have to check a
    // lane before they use its image.
    EXPECT_FALSE(w->keyerLane(6, 0));
    EXPECT_FALSE(w->meLane(4));
}

TEST_F(WipeServicesTest, ShapeParameters) {
    const W::Lane lane = w->meLane(2);
    // Rotation, width and softness stay 0 in this shorthand; the tests that need one of them call
    // setShapeParams directly.
    auto shape = [&](unsigned short aspect, int solid, float x, float y, float ratio, int rh,
                     int rv, float parameter = 0.0f) {
        w->setShapeParams(2, aspect, solid, x, y, ratio, 0.0f, static_cast<unsigned short>(rh),
                          static_cast<unsigned short>(rv), parameter, 0.0f, 0.0f);
    };
    shape(0, 10, 0, 0, 0, 1, 1);
    EXPECT_EQ(reg(lane, W::kCoefA), 16384);
    EXPECT_EQ(reg(lane, W::kCoefB), 0);
    EXPECT_EQ(reg(lane, W::kCoefC), 0);
    // D carries the picture's shape: aspect 0 takes 3/4 of 16384, which is 12288, and aspect 1
    // takes 9/16, which is 9216 in the table below.
    EXPECT_EQ(reg(lane, W::kCoefD), 12288);
    EXPECT_EQ(reg(lane, W::kCoefE), 0);
    EXPECT_EQ(reg(lane, W::kCoefF), 0);
    EXPECT_EQ(reg(lane, W::kWord4), 8192);
    EXPECT_EQ(reg(lane, W::kWord8), 4096);
    EXPECT_EQ(static_cast<uint16_t>(reg(lane, W::kHStart)), 0x8091);
    EXPECT_EQ(reg(lane, W::kHScale), 34);
    // A repeat count divides its coefficient and multiplies its scale. Two copies across give A =
    // 16384 / 2 = 8192 and an H scale of 68; two copies down give D = 12288 / 2 = 6144 and a V
    // scale of 120.
    struct Repeats {
        unsigned short aspect;
        int rh, rv;
        int A, D;
    } repeats[] = {{0, 2, 1, 8192, 12288}, {1, 2, 1, 8192, 9216}, {0, 1, 2, 16384, 6144}};
    for (const Repeats& r : repeats) {
        shape(r.aspect, 10, 0, 0, 0, r.rh, r.rv);
        EXPECT_EQ(reg(lane, W::kCoefA), r.A) << r.rh << r.rv << r.aspect;
        EXPECT_EQ(reg(lane, W::kCoefD), r.D) << r.rh << r.rv << r.aspect;
        EXPECT_EQ(reg(lane, W::kHScale), r.rh * 34);
        EXPECT_EQ(reg(lane, W::kVScale), r.rv * 60);
    }
    // A positive aspect ratio takes D down and leaves A, a negative one takes A down and leaves D;
    // at the limits of 1 and -1 the coefficient reaches 0.
    shape(1, 10, 0, 0, 1.0f, 1, 1);
    EXPECT_EQ(reg(lane, W::kCoefC), 0);
    EXPECT_EQ(reg(lane, W::kCoefD), 0);
    EXPECT_EQ(reg(lane, W::kCoefA), 16384);
    shape(1, 10, 0, 0, -1.0f, 1, 1);
    EXPECT_EQ(reg(lane, W::kCoefA), 0);
    EXPECT_EQ(reg(lane, W::kCoefB), 0);
    // Solid 16 at 0.5: no width extra, 0x200, word 4 times cos(pi).
    shape(1, 16, 0, 0, 0, 1, 1, 0.5f);
    EXPECT_EQ(reg(lane, W::kWord3Low), 0x200);
    EXPECT_EQ(reg(lane, W::kWord4), -16384);
    EXPECT_EQ(reg(lane, W::kWord8), 0);
    EXPECT_EQ(reg(lane, W::kWord10), 0);
    EXPECT_EQ(reg(lane, W::kVScale), 2 * 60);  // its vertical repeat extra
    // Solid 6 with a parameter of 0.2 and softness: a width extra.
    w->setShapeParams(2, 1, 6, 0, 0, 0, 0, 1, 1, 0.2f, 0.0f, 0.5f);
    // (0.25 - 0.2) x 8 is 0.4, and 0.4 x 1024 is cut to 409.
    EXPECT_EQ(reg(lane, W::kWord8), static_cast<int>(1024.0f * (0.25f - 0.2f) * 8.0f));
    // A solid not in the table takes the end record.
    shape(1, 65, 0, 0, 0, 1, 1);
    EXPECT_EQ(reg(lane, W::kWord4), 16384);
    EXPECT_EQ(reg(lane, W::kWord7), 16384);
    EXPECT_EQ(reg(lane, W::kWord11), 16384);
    // Positions are held to +-2.
    shape(1, 10, 3.0f, 0, 0, 1, 1);
    // E is -16383 for each unit of position, so the limit of 2 gives -32766. Unlimited, 3.0 would
    // need -49149, which a signed 16-bit word cannot hold.
    EXPECT_EQ(reg(lane, W::kCoefE), -32766);
    // 4:3 takes the 4:3 forms of solids 1, 11, 21, 31 and 37.
    shape(0, 1, 0, 0, 0, 1, 1);
    // The 4:3 form is three quarters of the other one: 14563 x 0.75 is cut to 10922.
    EXPECT_EQ(reg(lane, W::kWord7), 10922);
    shape(1, 1, 0, 0, 0, 1, 1);
    EXPECT_EQ(reg(lane, W::kWord7), 14563);
    // Solid 46 moves E by the parameter; a parameter above 1 counts as 1.
    shape(1, 46, 0, 0, 0, 1, 1, 0.25f);
    // The values fit (2 x parameter - 1) x 32767: 0.25 gives -16383.5, cut to -16383, and 1 gives
    // 32767.
    EXPECT_EQ(reg(lane, W::kCoefE), -16383);
    shape(1, 46, 0, 0, 0, 1, 1, 5.0f);
    EXPECT_EQ(reg(lane, W::kCoefE), 32767);
    // A repeat count of 0 is one copy, never a division by zero.
    shape(1, 10, 0, 0, 0, 0, 0);
    EXPECT_EQ(reg(lane, W::kCoefA), 16384);
    EXPECT_EQ(reg(lane, W::kHScale), 34);
}

TEST_F(WipeServicesTest, HeadersAndLineStandards) {
    // One call changes both the values the object hands out and the header words of the mixer and
    // vp images, so both are looked at.
    w->updateXYvaluesForWipes(kRefType525);
    EXPECT_EQ(w->hStart(), 0x8035);
    EXPECT_EQ(w->vScale(), 134);
    EXPECT_EQ(w->mixerWipeImage().get16(0), 54);
    EXPECT_EQ(w->mixerWipeImage().get16(8), 4095);
    EXPECT_EQ(w->vpWipeImage(2).get16(6), 246);
    w->updateXYvaluesForBox(kRefType625);
    EXPECT_FLOAT_EQ(w->boxScale(), 7990.0f);
    w->updateXYvaluesForBox(kRefTypeUnknown);  // any other: 720
    EXPECT_EQ(w->hStart(), 0x8099);
    EXPECT_FLOAT_EQ(w->boxScale(), 8160.0f);
    // A shape takes the detected standard.
    w->setDetectedStandard(true, kRefType525);
    w->setShapeParams(0, 0, 10, 0, 0, 0, 0, 1, 1, 0, 0, 0);
    EXPECT_EQ(reg(w->meLane(0), W::kVScale), 134);
}

// A shape given again with the same values keeps its words (the byte the
// modulation shares put back); each change of a value, of the line
// standard or of the generation makes them again, to the words of a
// services object that never keeps.
TEST_F(WipeServicesTest, AShapeGivenAgainKeepsItsWordsAndEveryChangeMakesThemAgain) {
    // A second id gives the comparison object images of its own; with kME both objects would write
    // to the same bytes and the comparison would prove nothing.
    constexpr ePhysicalMEId kNeverKept = kPhysicalMEId_MEC1;
    haltest::makeImages(kNeverKept);
    struct Shape {
        unsigned short aspect = 1;
        int solid = 6;
        float x = 0.1f, y = -0.2f, ratio = 0.3f, rotation = 0.125f;
        unsigned short repeatH = 2, repeatV = 1;
        float parameter = 0.2f, width = 0.05f, softness = 0.1f;
    };
    using Change = std::function<void(Shape&, W& kept, W& never)>;
    const auto value = [](auto f) -> Change { return [f](Shape& s, W&, W&) { f(s); }; };
    struct Case {
        const char* name;
        Change change;
    };
    // Each row changes one thing, so a value left out of the check for an unchanged shape fails
    // under that value's name. The first row changes nothing and shows that keeping the words does
    // not alter the result.
    const std::vector<Case> cases = {
        {"nothing", value([](Shape&) {})},
        {"aspect", value([](Shape& s) { s.aspect = 0; })},
        {"solid", value([](Shape& s) { s.solid = 16; })},
        {"position x", value([](Shape& s) { s.x = 0.4f; })},
        {"position y", value([](Shape& s) { s.y = 0.0f; })},
        {"aspect ratio", value([](Shape& s) { s.ratio = -0.3f; })},
        {"rotation", value([](Shape& s) { s.rotation = 0.3f; })},
        {"repeat h", value([](Shape& s) { s.repeatH = 3; })},
        {"repeat v", value([](Shape& s) { s.repeatV = 4; })},
        {"parameter", value([](Shape& s) { s.parameter = 0.8f; })},
        {"width", value([](Shape& s) { s.width = 0.2f; })},
        {"softness", value([](Shape& s) { s.softness = 0.0f; })},
        {"the line standard",
         [](Shape&, W& kept, W& never) {
             kept.setDetectedStandard(true, kRefType525);
             never.setDetectedStandard(true, kRefType525);
         }},
        {"images cleared under a new generation",
         [](Shape&, W& kept, W& never) {
             // Clearing wipes out words that the shape's values alone would call up to date, so
             // `kept` is told of a new generation. The other object needs no such call, since it
             // is given a different shape before each real one.
             for (W* s : {&kept, &never}) {
                 const CImageWords& m = s->mixerWipeImage();
                 std::memset(m.base, 0, m.size);
                 const CImageWords& v = s->vpWipeImage(1);
                 std::memset(v.base, 0, v.size);
             }
             kept.keepShapesWhile(1);
         }},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // New objects for every row, so no shape kept for one row can help the next.
        W kept(kME), never(kNeverKept);
        // Both from the same bytes, whatever the tests before left.
        for (W* s : {&kept, &never}) {
            s->setDetectedStandard(true, kRefType1080);
            const CImageWords& m = s->mixerWipeImage();
            std::memset(m.base, 0, m.size);
            for (int vp = 0; vp < 3; ++vp)
                std::memset(s->vpWipeImage(vp).base, 0, s->vpWipeImage(vp).size);
        }
        // M/E generator 1 and keyer 3's second generator, the way the field
        // gives them: a shape, then its modulation. The one that never keeps
        // is given another shape first each time.
        const auto put = [](W& s, const Shape& v) {
            s.setShapeParams(1, v.aspect, v.solid, v.x, v.y, v.ratio, v.rotation, v.repeatH,
                             v.repeatV, v.parameter, v.width, v.softness);
            s.setShapeParams(3, 1, v.aspect, v.solid, v.x, v.y, v.ratio, v.rotation, v.repeatH,
                             v.repeatV, v.parameter, v.width, v.softness);
        };
        const auto shape = [&](W& s, const Shape& v) {
            // Solid 46 is used by no row, so the shape that follows differs from the last one
            // given and has to be worked out in full.
            if (&s == &never) {
                Shape other;
                other.solid = 46;
                other.x = 0.9f;
                put(s, other);
            }
            put(s, v);
        };
        const auto modulation = [](W& s) {
            s.setModulation(1, false, 0.5f, 2.0f, 1, false, 1.0f, 0.5f, 2);
            s.setModulation(3, 1, false, 0.5f, 2.0f, 1, false, 1.0f, 0.5f, 2);
        };
        const auto same = [&] {
            for (int vp = 0; vp < 3; ++vp) {
                const CImageWords& a = kept.vpWipeImage(vp);
                const CImageWords& b = never.vpWipeImage(vp);
                // memcmp reads a.size bytes from both images, so unequal sizes have to stop the
                // comparison first.
                ASSERT_EQ(a.size, b.size);
                EXPECT_EQ(std::memcmp(a.base, b.base, a.size), 0) << "VP wipe " << vp;
            }
            const CImageWords& a = kept.mixerWipeImage();
            const CImageWords& b = never.mixerWipeImage();
            ASSERT_EQ(a.size, b.size);
            EXPECT_EQ(std::memcmp(a.base, b.base, a.size), 0) << "mixer wipe";
        };
        Shape v;
        for (W* s : {&kept, &never}) {
            // Shape, modulation and shape again is the order that matters: the modulation
            // overwrites the shared byte, and the repeated shape must restore it even when its
            // other words are kept.
            shape(*s, v);
            modulation(*s);
            // Given again: the modulation's byte goes back to the shape's.
            shape(*s, v);
        }
        same();
        t.change(v, kept, never);
        for (W* s : {&kept, &never})
            shape(*s, v);
        same();
    }
}

}  // namespace

}  // namespace wipe_services_test
