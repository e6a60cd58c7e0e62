/*
 * Runs the sublevel wrapper around a complex wipe generator. One part compares two identical
 * generators, one walking everything and one skipping values that stand still, and expects the
 * same values and panel change counts from both after each kind of change. The rest checks the
 * wrapper's type, name and file context for each logical ME used, and that learn, recall and clear
 * reach the wipe behind it. In both set-ups the wrapper is built on a wipe that the test also
 * holds, so a test sets values on the wipe and drives registers through the wrapper.
 */
#include "features/wipe/FrFeatureComplexWipeGen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "emem/EMemSublevel.h"
#include "emem/KeptWalkTwins.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "ids/DeviceID.h"

namespace complex_wipe_gen_test {

namespace {

// The wipe is declared ahead of the wrapper that is built on it. The wrapper's callback captures
// this object's address, so a Rig must not be copied or moved.
struct Rig {
    Rig(eLogicalMEId me, int gen)
        : wipe(CDeviceID(me, static_cast<WipeGenIDType>(gen), static_cast<eEMemLevel>(0)),
               SuiteIDType{}, nullptr),
          wrapper(CDeviceID(me, static_cast<ComplexWipeGenIDType>(gen), static_cast<eEMemLevel>(0)),
                  SuiteIDType{}, wipe, nullptr, [this] { return partition; }) {}
    CFrFeatureComplexWipe wipe;
    CFrFeatureComplexWipeGen wrapper;
    unsigned short partition = 0;
};

// A wipe whose single-range floats the kept walk's test reaches.
struct ReachedWipe : CFrFeatureComplexWipe {
    using CFrFeatureComplexWipe::CFrFeatureComplexWipe;
    using CWipePattern::mPatternMixRatio;
    using CWipePattern::mRotationAngle;
};

CKfCellID cell(int k) {
    return CKfCellID(5, static_cast<uint8_t>(k));
}

// Wraps a keyframe number into a learn operation, so the tests differ only in the operation kind
// and the keyframe.
CKfLearnSubOp learnOp(CKfLearnSubOp::eSubOp kind, int k) {
    return CKfLearnSubOp(kind, cell(k), true, false, CKfCellID::mUnspecified);
}

// A generator under an effect of three keyframes: the mix ratio and the
// texture move, the pattern and the rotation angle stand; no group holds.
struct Generator {
    Generator() {
        // Each pass sets the current values, adds the keyframe's page and learns into it; the page
        // is added first so that the learn has somewhere to store.
        for (int kf = 0; kf < 3; ++kf) {
            // Holds are taken off the combined group and all five component groups, so that the
            // paths are free to move the values.
            wipe.getPathGroup().setPathOnHold(false);
            for (int g = 0; g < 5; ++g)
                wipe.getComponentGroup(g).setPathOnHold(false);
            // The mix ratio runs 0.2, 0.8, 0.8 and the texture off, on, off, so between keyframes
            // 0 and 1 both change while the pattern stays at 4.
            wipe.mPatternMixRatio = kf == 0 ? 0.2f : 0.8f;
            wipe.getTextureOn() = CBoolean(kf == 1);
            wipe.getPattern() = 4;
            EXPECT_EQ(gen.getEMemObject()->addPage(cell(kf)), 0);
            CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpLearn, kf);
            gen.learnRegister(op);
        }
        // The loop leaves keyframe 2's values current; recalling keyframe 0 starts the generator
        // from the beginning of the effect.
        gen.recallRegister(cell(0));
        EXPECT_EQ(gen.getEMemObject()->addPage(CKfCellID::mUndoReg), 0);
    }
    void interpolate(CInterpParams& p) { gen.interpolate(p); }
    // What the field leaves: the values and their panels' change counts.
    std::string state() {
        // The change counts are part of the text so that two generators ending on equal values
        // still differ if one notified its panels more often.
        std::ostringstream o;
        o << "mix " << wipe.mPatternMixRatio.getVal() << "/"
          << wipe.mPatternMixRatio.getCPLChangeCount() << " angle "
          << wipe.mRotationAngle.getVal() << "/" << wipe.mRotationAngle.getCPLChangeCount()
          << " pattern " << wipe.getPattern().getVal() << "/"
          << wipe.getPattern().getCPLChangeCount() << " texture "
          << wipe.getTextureOn().getBoolVal() << "/" << wipe.getTextureOn().getCPLChangeCount()
          << " horizontal " << wipe.hcPositionerHorizVal();
        return o.str();
    }
    ReachedWipe wipe{CDeviceID(kLogicalME1, static_cast<WipeGenIDType>(0), static_cast<eEMemLevel>(0)),
                     SuiteIDType{}, nullptr};
    CFrFeatureComplexWipeGen gen{
        CDeviceID(kLogicalME1, static_cast<ComplexWipeGenIDType>(0), static_cast<eEMemLevel>(0)),
        SuiteIDType{}, wipe, nullptr, [] { return static_cast<unsigned short>(0); }};
};

// An empty result means equal; otherwise both full states are returned, so a failure shows every
// value side by side.
std::string firstDifference(Generator& a, Generator& b) {
    const std::string sa = a.state();
    const std::string sb = b.state();
    return sa == sb ? "" : sa + " where " + sb;
}

// With 16 steps to a segment, each position such as 3/16 is exact in a float, so both generators
// are given identical positions.
constexpr int kFields = 16;
using ComplexWipeKeptWalk = KeptWalkTwins<Generator, kFields>;

}  // namespace

// The generator's values are one kept run: after each change mid-segment
// the field leaves what a generator that walks everything leaves, and a
// kept field visits only the values that move.
TEST_F(ComplexWipeKeptWalk, EveryChangeMidSegmentLeavesWhatAWalkOfEverythingLeaves) {
    // Each row changes something that could make a remembered set of still values out of date: a
    // current value, a range, a stored cell, a page or the recalled keyframe.
    const struct {
        const char* change;
        std::function<void(Generator&)> apply;
        std::function<void(Generator&)> later = nullptr;
    } changes[] = {
        {"nothing", [](Generator&) {}},
        {"a still stepped value set", [](Generator& g) { g.wipe.getPattern() = 9; }},
        {"a still float set", [](Generator& g) { g.wipe.mRotationAngle = 0.25f; }},
        {"a still float's range raised above it",
         [](Generator& g) { g.wipe.mRotationAngle.setMin(0.125f); }},
        {"the current keyframe learned with a new still value",
         [](Generator& g) {
             g.wipe.mRotationAngle = 0.125f;
             CKfLearnSubOp op = learnOp(CKfLearnSubOp::kSubOpLearn, 0);
             g.gen.learnRegister(op);
         }},
        {"keyframe 1's mix ratio cell written",
         [](Generator& g) { g.wipe.mPatternMixRatio.ememSet(0.9f, cell(1)); }},
        {"keyframe 1's page deleted and inserted fresh",
         [](Generator& g) {
             EXPECT_TRUE(g.gen.getEMemObject()->deletePage(cell(1)));
             EXPECT_EQ(g.gen.getEMemObject()->addPage(cell(1)), 0);
         }},
        {"a recall of keyframe 1", [](Generator& g) { g.gen.recallRegister(cell(1)); }},
    };
    // Each change is applied and compared on its own, and the trace names the row that failed.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        EXPECT_EQ(firstDifferenceAfter(c), "");
    }
    // Fresh generators are made here so that the counts below are not affected by the changes
    // tried above.
    whole = std::make_unique<Generator>();
    kept = std::make_unique<Generator>();
    segment(0);
    field(0.0f);
    // The first field is the baseline, as nothing has been kept yet and all values are visited.
    const size_t all = kept->gen.interpolatedLastField();
    field(1.0f / kFields);
    field(2.0f / kFields);
    for (int f = 3; f < 6; ++f) {
        field(static_cast<float>(f) / kFields);
        // A kept field must visit fewer than a quarter of the baseline: with 40 values in the
        // first field, 9 would pass and 10 would not.
        EXPECT_LT(kept->gen.interpolatedLastField() * 4, all) << f;
        // The cheaper walk counts for nothing if the results drift, so the two states are compared
        // in the same fields.
        ASSERT_EQ(difference(), "") << f;
    }
}

TEST(FrFeatureComplexWipeGen, TypesNamesAndFileContexts) {
    struct Case {
        eLogicalMEId me;
        int gen;
        int type;
        const char* name;
        eEMemFileContext context;
    };
    // Names count generators from one while IDs count from zero, so generator 2 is "Wipe3". The
    // eDPM row is the one with a file context of its own.
    const Case cases[] = {
        {kLogicalME1, 0, 132, " Wipe1 ME1", kEMemRegisterFileContext},
        {kLogicalME2, 2, 148, " Wipe3 ME2", kEMemRegisterFileContext},
        {kLogicalMEPGM, 3, 180, " Wipe4 PGM", kEMemRegisterFileContext},
        {kLogicalME4, 1, 196, " Wipe2 ME4", kEMemRegisterFileContext},
        {kLogicalMEeDPM, 1, 216, " Wipe2 eDPM", kEMemEDPMFileContext},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.me, c.gen);
        EXPECT_EQ(static_cast<int>(rig.wrapper.getSublevelType()), c.type);
        EXPECT_EQ(rig.wrapper.getSublevelID(), c.gen);
        std::string name;
        rig.wrapper.getSublevelName(name);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(rig.wrapper.getEMemFileContext(), c.context);
        EXPECT_TRUE(rig.wrapper.isSublevelVisible());
        EXPECT_EQ(rig.wrapper.getEMemObject() != nullptr, true);
    }
}

// A keyframe register learnt through the sublevel comes back on recall; a
// clear of a kind the wipe does not take (3) leaves it.
TEST(FrFeatureComplexWipeGen, RegistersLearnAndRecallThroughTheSublevel) {
    Rig rig(kLogicalME1, 0);
    const CKfCellID cell(5, 0);
    // The register needs its page before the learn below can store into it.
    ASSERT_EQ(rig.wrapper.getEMemObject()->addPage(cell), 0);
    rig.wipe.getPattern() = 12;
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    rig.wrapper.learnRegister(op);
    // 3 differs from the learned 12 and from the cleared 0, so each later step shows in the
    // pattern.
    rig.wipe.getPattern() = 3;
    rig.wrapper.clearWorkBuffer(kClearWBSrcMemAllLevels);
    EXPECT_EQ(rig.wipe.hcPatternVal(), 3);
    rig.wrapper.recallRegister(cell);
    EXPECT_EQ(rig.wipe.hcPatternVal(), 12);
    rig.wrapper.clearWorkBuffer(kClearWBAllLevels);
    // Clearing all levels does reach the wipe and returns the pattern to its factory value of 0.
    EXPECT_EQ(rig.wipe.hcPatternVal(), 0);
}

}  // namespace complex_wipe_gen_test
