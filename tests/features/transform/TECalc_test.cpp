/*
 * Checks the per-field calculation of a picture channel: its transform, which side faces the
 * viewer, its visibility, crop, corner pins, shadow, strobe and error messages. A channel fixture
 * owns the input records, starts them off neutral and assigns them to the calculator through
 * pointers. A test then changes some inputs, runs one or more fields and reads the results from
 * the calculator, from its hardware record and from the reference records it writes back. Several
 * results depend on the previous field, so the number and order of the runs matter.
 */
#include "features/transform/TECalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "features/transform/TERefInfo.h"
#include "features/transform/TETransformInfo.h"

namespace te_calc_test {

namespace {

class Video : public CTECalc::VideoIF {
public:
    eRefType detectedVerticalResolution() const override { return ref; }
    int scanType() const override { return 1; }
    // Tests change this between runs to bring on or end a reference error.
    eRefType ref = kRefType525;
};

// A channel with a neutral picture (size 1, 4:3, default perspective) and
// the M/E's primary global transform, also neutral.
struct Channel {
    // The payload hands the calculator pointers to this object's own members, so values set after
    // construction take effect on the next run without another assignment.
    Channel() {
        neutral(info);
        neutral(global);
        frills.mSkew.set(0.0f, 0.0f, 1.0f);
        frills.mLevelAssignIsZero = true;
        CTEPayload p;
        p.mSlot = kPhysicalMEId_MEA1;
        p.mBus = kMEBusK1;
        p.mChannel = static_cast<eTEHalChanID>(3);
        p.mpInfo = &info;
        p.mpFrills = &frills;
        p.mpRefInfo = &ref;
        p.mpPrimaryTransInfo = &global;
        p.mpPrimaryRefInfo = &globalRef;
        EXPECT_TRUE(calc.AssignTEtoController(&p));
    }
    static void neutral(CTETransformInfo& t) {
        t.mScale.set(1, 1, 1);
        t.mAspectScale.set(1, 1, 1);
        t.mPostTransform.set(0, 0, 1);
        // The third value is the one used for depth; the identity row below finds it negated in
        // the matrix's last row.
        t.mPerspective.set(0, 0, 0.06f);
    }
    // One call of the calculation stands for one field.
    void run(int fields = 1) {
        for (int f = 0; f < fields; ++f)
            calc.CalcTEResults(&video);
    }
    double r(short row, short col) const { return calc.result()[row][col]; }

    CTETransformInfo info, global;
    CTERefInfo ref, globalRef;
    CTEFrills frills;
    Video video;
    // Declared last, so it is destroyed first, while the records it points to still exist.
    CTECalc calc;
};

std::string captured(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// Counts how often a message appears, which tells a line printed once from one repeated in each
// field.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

// One table of calculations: each row changes the neutral channel and
// checks what the transform, the facing and the records show.
TEST(TECalc, CalcTEResultsGoldenTable) {
    struct Row {
        const char* name;
        std::function<void(Channel&)> setup;
        std::function<void(Channel&)> check;
    };
    // The inputs are floats while the matrix is read as doubles, so exact equality is not to be
    // expected.
    const double kEps = 1e-6;
    const Row rows[] = {
        {"identity", [](Channel&) {},
         [&](Channel& c) {
             for (short i = 0; i < 3; ++i)
                 EXPECT_NEAR(c.r(i, 3), 0.0, kEps);
             EXPECT_NEAR(c.r(0, 0), 1.0, kEps);
             EXPECT_NEAR(c.r(1, 1), 1.0, kEps);
             EXPECT_NEAR(c.r(3, 2), -0.06, 1e-7) << "the perspective's row";
             EXPECT_TRUE(c.calc.frontNear());
             EXPECT_TRUE(c.ref.mVisible);
             EXPECT_FALSE(c.ref.mBackNear);
         }},
        {"source spin x a quarter turn about the matrix Y axis",
         [](Channel& c) { c.info.mSpinSource.set(0.25f, 0, 0); },
         [&](Channel& c) {
             // A positive quarter turn about Y carries z onto x, which puts the sine, 1, at row 0,
             // column 2 and the cosine, 0, on the diagonal.
             EXPECT_NEAR(c.r(0, 2), 1.0, kEps);
             EXPECT_NEAR(c.r(0, 0), 0.0, kEps);
         }},
        {"source spin y a quarter turn about the matrix X axis, negative",
         [](Channel& c) { c.info.mSpinSource.set(0, 0.25f, 0); },
         [&](Channel& c) {
             // A positive turn about X would give -1 here, so the 1 shows the reversed direction.
             EXPECT_NEAR(c.r(1, 2), 1.0, kEps);
             EXPECT_NEAR(c.r(1, 1), 0.0, kEps);
         }},
        {"180 degrees about Y faces the back",
         [](Channel& c) {
             // The quaternion is given as x, y, z, w, so this is a half turn about Y, which turns
             // both x and z round.
             c.info.mRotation = CVectorQuat(0, 1, 0, 0);
             c.frills.mBackHorizRevOn = true;
         },
         [&](Channel& c) {
             EXPECT_FALSE(c.calc.frontNear());
             EXPECT_TRUE(c.ref.mBackNear);
             // Rotated x is -x; the back reversal mirrors it back.
             EXPECT_NEAR(c.r(0, 0), 1.0, kEps);
             EXPECT_TRUE(c.ref.mRotationMatrixChanged);
         }},
        {"easy cube: the mirrored face is the far one",
         [](Channel& c) {
             c.info.mRotation = CVectorQuat(0, 1, 0, 0);
             c.info.mLocation.set(0, 0, -20);
             c.frills.mEasyCubeOn = true;
         },
         [&](Channel& c) {
             EXPECT_FALSE(c.calc.frontNear());
             EXPECT_TRUE(c.calc.forceOffscreen());
             EXPECT_TRUE(c.calc.getTELLref().mForceOffscreen);
         }},
        {"global perspective doubled", [](Channel& c) { c.global.mPerspective.set(0, 0, 0.12f); },
         [&](Channel& c) { EXPECT_NEAR(c.calc.perspZ(), 0.12, 1e-7); }},
        {"global locate moves the picture", [](Channel& c) { c.global.mLocation.set(2, 0, 0); },
         [&](Channel& c) { EXPECT_NEAR(c.r(0, 3), 2.0, kEps); }},
        {"global off leaves it",
         [](Channel& c) {
             // The same global move as in the row before, but with the assignment switched off the
             // picture has to stay put.
             c.global.mLocation.set(2, 0, 0);
             c.frills.mGlobalAssignOn = false;
         },
         [&](Channel& c) { EXPECT_NEAR(c.r(0, 3), 0.0, kEps); }},
        {"shadow offset",
         [](Channel& c) {
             c.frills.mShadowOn = true;
             c.frills.mShadowOffset.set(0.5f, -0.5f, 1.0f);
             c.frills.mShadowOpacity = 0.5f;
         },
         [&](Channel& c) {
             const CMatrix4x4& s = c.calc.shadowResult();
             // The offset is measured from the picture's own position, so the picture's
             // translation is taken off first.
             EXPECT_NEAR(s[0][3] - c.r(0, 3), 0.5, kEps);
             EXPECT_NEAR(s[1][3] - c.r(1, 3), -0.5, kEps);
             EXPECT_NEAR(s[0][0], c.r(0, 0), kEps);
             // The key transform in the hardware record has to carry the shadow's matrix, not the
             // picture's.
             EXPECT_EQ(c.calc.getTELLref().mKeyTransform[0][3], s[0][3]);
             EXPECT_FLOAT_EQ(c.calc.getTELLref().mShadowOpacity, 0.5f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Channel c;
        // Set before the row's setup runs, so that a row can still switch it off.
        c.frills.mGlobalAssignOn = true;
        row.setup(c);
        c.run();
        row.check(c);
    }
}

TEST(TECalc, GlobalAssignSwitchedOnRebuildsTheGlobalRotationForOneField) {
    Channel c;
    c.frills.mGlobalAssignOn = false;
    c.run();
    EXPECT_TRUE(c.calc.globalChanged()) << "a new channel starts with the global on";
    c.run();
    EXPECT_FALSE(c.calc.globalChanged());
    c.frills.mGlobalAssignOn = true;
    // Cleared by hand before each field of interest, so a true afterwards can only come from the
    // calculation.
    c.globalRef.mRotationMatrixChanged = false;
    c.run();
    EXPECT_TRUE(c.calc.globalChanged());
    EXPECT_TRUE(c.globalRef.mRotationMatrixChanged) << "rebuilt though its quaternion is the same";
    // With the switch unchanged and the same quaternion, the next field has no reason to rebuild,
    // and the cleared flag must stay false.
    c.globalRef.mRotationMatrixChanged = false;
    c.run();
    EXPECT_FALSE(c.calc.globalChanged());
    EXPECT_FALSE(c.globalRef.mRotationMatrixChanged);
}

TEST(TECalc, AssignmentMarksTheRotationAndAnEmptyPayloadChangesNothing) {
    Channel c;
    // Assigning a channel marks its rotation as changed, so the first field builds the matrix.
    // That field then clears the mark.
    EXPECT_TRUE(c.info.mRotationChanged);
    c.run();
    EXPECT_FALSE(c.info.mRotationChanged);
    const std::string out = captured([&] { EXPECT_FALSE(c.calc.AssignTEtoController(nullptr)); });
    EXPECT_NE(out.find("ERROR: CTECalc::AssignTEtoController() called with NULL ptr"),
              std::string::npos);
    // The refused null payload must leave the earlier assignment in force.
    EXPECT_TRUE(c.calc.isLoaded());
    c.calc.ReleaseTEtoController();
    EXPECT_FALSE(c.calc.isLoaded());
    EXPECT_EQ(c.calc.getTEHalChanId(), kTEHalChanNone);
    EXPECT_EQ(c.calc.debugLine(3), "");
}

// The crop screen constants of each aspect and reference; the blanking
// margins narrow the crop on all four edges.
TEST(TECalc, CropAdjustmentsAndTheirMargins) {
    struct Row {
        int aspect;
        eRefType ref;
        float edgeX, edgeY;
        // False for a reference the aspect does not support. The margins are filled in even then:
        // the rows expect 0.03 for the wide screen and 0.01 for 4:3.
        bool known;
    };
    const Row rows[] = {
        {1, kRefType525, 0.0325f, 0.04f, true},
        {1, kRefType1080, 0.025f, 0.025f, true},
        {1, static_cast<eRefType>(7), 0.03f, 0.03f, false},
        {0, kRefType625, 0.01f, 0.0125f, true},
        {0, kRefType720, 0.01f, 0.01f, false},
    };
    for (const Row& row : rows) {
        float w = 0, h = 0, ex = 0, ey = 0, se = 0;
        EXPECT_EQ(CTECalc::calcCropAdjustments(row.aspect, row.ref, 1.0f, w, h, ex, ey, se),
                  row.known);
        EXPECT_FLOAT_EQ(ex, row.edgeX);
        EXPECT_FLOAT_EQ(ey, row.edgeY);
        EXPECT_EQ(se, 0.0f);
        EXPECT_FLOAT_EQ(w, row.aspect == 1 ? 16.0f : 4.0f);
    }
    float w = 0, h = 0, ex = 0, ey = 0, se = 0;
    CTECalc::calcCropAdjustments(0, kRefType525, 0.5f, w, h, ex, ey, se);
    // At 0.5 the polynomial gives about 0.0709. At 1.0 it would give about -0.0024, yet the rows
    // above expect exactly 0 there.
    EXPECT_NEAR(se, 0.35682333 * 0.25 - 0.68184806 * 0.5 + 0.32257733, 1e-6);

    Channel c;
    c.frills.mCropOn = true;
    c.frills.mCropTop = 2.0f;
    c.frills.mCropBottom = -2.0f;
    c.frills.mCropLeft = -3.0f;
    c.frills.mCropRight = 3.0f;
    c.run();
    const CCrop& crop = c.calc.getTELLref().mCrop;
    // The margin pulls each edge inwards: the top drops from 2 to 1.9875 and the left edge moves
    // from -3 to -2.9875.
    EXPECT_FLOAT_EQ(crop.mTop, 2.0f - 0.0125f);
    EXPECT_FLOAT_EQ(crop.mLeft, -3.0f + 0.0125f);
    EXPECT_TRUE(c.calc.getTELLref().mCropEnable);
}

// A problem of the field prints its line when it starts, not again every
// field while it lasts, and again once it came back.
TEST(TECalc, ErrorLinesPrintOncePerChangeOfState) {
    for (int aspect : {0, 1}) {
        Channel c;
        c.frills.mAspect = static_cast<int16_t>(aspect);
        // Each aspect gets a reference it cannot use: 720 lines for 4:3, an unknown value for the
        // wide screen.
        c.video.ref = aspect == 0 ? kRefType720 : static_cast<eRefType>(9);
        const std::string line = aspect == 0 ? "Error: Invalid Reference Signal for 4x3!"
                                             : "Error: Invalid Reference Signal!";
        std::string out = captured([&] { c.run(5); });
        EXPECT_EQ(count(out, line), 1u) << out;
        // 525 lines suit both aspects, so these fields end the error state without printing.
        c.video.ref = kRefType525;
        out = captured([&] { c.run(3); });
        EXPECT_EQ(count(out, line), 0u) << out;
        // For 4:3 this is a different unusable reference from the first one, and it must print the
        // same line again.
        c.video.ref = aspect == 0 ? kRefType1080 : static_cast<eRefType>(9);
        out = captured([&] { c.run(3); });
        EXPECT_EQ(count(out, line), 1u) << out;
    }

    // Pinned points whose homogeneous coordinate is exactly 0.
    Channel c;
    c.info.mLocation.set(0, 0, 16);
    // 0.0625 is 1/16, so at Z = 16 the homogeneous coordinate is 1 - 16 * 0.0625 = 0. Both numbers
    // are exact in binary, so no rounding hides the zero.
    c.info.mPerspective.set(0, 0, 0.0625f);
    c.frills.mCornerPinData.mOn = true;
    const std::string out = captured([&] { c.run(4); });
    // Four fields with several corners each still print a single line.
    EXPECT_EQ(count(out, "Corner Pinning - Zero homo-coord after projection in ProjectPoint()"), 1u)
        << out;
}

TEST(TECalc, OnScreenTally) {
    Channel c;
    c.run();
    EXPECT_TRUE(c.ref.mVisible) << "an untransformed picture lies on the bounds";
    // The picture is 4 wide on either side, so at X = 20 its left edge lies at 16, well past the
    // screen's edge at 4.
    c.info.mLocation.set(20, 0, 0);
    c.run();
    EXPECT_FALSE(c.ref.mVisible);
    c.info.mLocation.set(0, 0, 0);
    // The corners move out to 40 and 30, so none of them is on the screen; the picture counts as
    // visible because it encloses the centre.
    c.info.mScale.set(10, 10, 10);
    c.run();
    EXPECT_TRUE(c.ref.mVisible) << "a picture larger than the screen surrounds its centre";

    // A point exactly on the edge counts as on the screen.
    EXPECT_EQ(c.calc.getSectorCode(CTECalc::k4x3X, 0.0), CTECalc::kOnScreen);
    EXPECT_EQ(c.calc.getSectorCode(-10, 10), CTECalc::kOffLeft | CTECalc::kOffAbove);
    // The ends share no side they are both beyond, so the codes alone cannot rule the segment out.
    // It passes y = 3 at x = -7.55 and y = -3 at x = -5.45, left of the screen's edge at -4 both
    // times.
    EXPECT_FALSE(c.calc.segmentIntersectsScreen(-10, 10, -3, -10));
    // Both ends are off the screen, yet the line between them runs straight through it.
    EXPECT_TRUE(c.calc.segmentIntersectsScreen(-10, 0, 10, 0));
    EXPECT_TRUE(CTECalc::imageSurroundsOrigin(-1, 1, -1, -1, 1, -1, 1, 1));
    EXPECT_FALSE(CTECalc::imageSurroundsOrigin(1, 1, 1, 2, 2, 2, 2, 1));

    // An empty crop is never visible.
    c.info.mScale.set(1, 1, 1);
    // The crop is switched on without setting any edges, which leaves it empty.
    c.frills.mCropOn = true;
    c.run();
    EXPECT_FALSE(c.ref.mVisible);
}

TEST(TECalc, CornerPinning) {
    Channel c;
    // Halves the picture and moves it by (1, 2), so a lost or doubled part of the transform would
    // show.
    CMatrix4x4 affine;
    affine[0][0] = 0.5;
    affine[1][1] = 0.5;
    affine[0][3] = 1.0;
    affine[1][3] = 2.0;
    // Pins on the picture's own corners reproduce the transform.
    c.frills.mCornerPinData = CTECornerPinning{true, -4, 3, 4, 3, -4, -3, 4, -3, false, 0};
    CMatrix4x4 m = affine;
    c.calc.calcSourceCornerPin(m);
    for (short r = 0; r < 4; ++r)
        for (short col = 0; col < 4; ++col)
            EXPECT_NEAR(m[r][col], affine[r][col], 1e-9) << r << "," << col;

    // A keystone: the pinned corners land where they were pinned.
    c.frills.mCornerPinData = CTECornerPinning{true, -3, 2, 3, 3, -4, -3, 4, -2, false, 0};
    // Starting from the identity leaves the effect of the pins alone in the matrix.
    m = CMatrix4x4();
    c.calc.calcSourceCornerPin(m);
    // Projecting overwrites x and y with the result, so the second corner has to be set anew.
    double x = -4, y = 3;
    ASSERT_TRUE(c.calc.ProjectPoint(x, y, m));
    EXPECT_NEAR(x, -3.0, 1e-9);
    EXPECT_NEAR(y, 2.0, 1e-9);
    x = 4;
    y = -3;
    ASSERT_TRUE(c.calc.ProjectPoint(x, y, m));
    EXPECT_NEAR(x, 4.0, 1e-9);
    EXPECT_NEAR(y, -2.0, 1e-9);
}

// Three pins on one line, or all four, recover nothing: the transform stays
// exactly as it was, also when its homogeneous scale is not 1.
TEST(TECalc, CollinearPinsLeaveTheTransformExactlyUnpinned) {
    Channel unpinned;
    unpinned.info.mLocation.set(0, 0, -20);
    unpinned.run();
    // Guards the test itself: with a scale of 1, a stray normalisation of the matrix would go
    // unnoticed.
    ASSERT_NE(unpinned.r(3, 3), 1.0);
    // The points run top left, top right, bottom left, bottom right. The first four rows put three
    // of them on one line: y = 0, y = 3, the diagonal through (4, 3) and (-4, -3), and x = -4. In
    // the last row all four lie on y = 0.
    const CTECornerPinning pins[] = {
        CTECornerPinning{true, -4, 0, 0, 0, 4, 0, 4, -3, false, 0},
        CTECornerPinning{true, -4, 3, 4, 3, -4, -3, 0, 3, false, 0},
        CTECornerPinning{true, -4, 3, 4, 3, -4, -3, 0, 0, false, 0},
        CTECornerPinning{true, -4, 3, 4, 3, -4, -3, -4, 1, false, 0},
        CTECornerPinning{true, -4, 0, -1, 0, 2, 0, 4, 0, false, 0},
    };
    for (const CTECornerPinning& pin : pins) {
        Channel pinned;
        pinned.info.mLocation.set(0, 0, -20);
        pinned.frills.mCornerPinData = pin;
        pinned.run();
        // Compared exactly, because unusable pins must leave the matrix alone rather than multiply
        // it by something close to the identity.
        for (short r = 0; r < 4; ++r)
            for (short col = 0; col < 4; ++col)
                EXPECT_EQ(pinned.r(r, col), unpinned.r(r, col))
                    << pin.mTLX << " " << pin.mTRX << ": " << r << "," << col;
    }
}

// The strobe freezes for its on fields and shows live for its off fields.
TEST(TECalc, StrobeCyclesFreeze) {
    Channel c;
    c.frills.mStrobeOn = true;
    c.frills.mStrobeCycleTime = 10;
    c.frills.mStrobeFreezeOnPercent = 0.5f;
    std::string pattern;
    // Twenty fields cover two cycles, so the pattern also shows that the second starts frozen like
    // the first.
    for (int f = 0; f < 20; ++f) {
        c.run();
        pattern += c.calc.getTELLref().mVideoFreeze ? 'F' : '-';
    }
    // on 5 - 2 (interlaced) = 3, off 7.
    EXPECT_EQ(pattern, "FFF-------FFF-------");
}

}  // namespace te_calc_test

namespace te_calc_test {

// The outside border modes reach the hardware record in its own codes.
TEST(TECalc, OutsideBorderModesTakeTheHardwareCodes) {
    // Mode 2 becomes code 3, while modes outside 0 to 2, such as 3 and -1, fall back to 0, which
    // stands for no border.
    const struct {
        int16_t mode, code;
    } rows[] = {{0, 0}, {1, 1}, {2, 3}, {3, 0}, {-1, 0}};
    for (const auto& row : rows) {
        Channel c;
        c.frills.mBorderMode = row.mode;
        c.run();
        EXPECT_EQ(c.calc.getTELLref().mBorderMode, row.code) << row.mode;
    }
}

}  // namespace te_calc_test
