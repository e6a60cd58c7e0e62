/*
 * Pins the conversion of hue, saturation and luminance into luma and chroma register words for the
 * HD and SD matte classes. The table test checks the limit entry chosen by mode and hue, and the
 * conversion tests check the words computed from it. The rest cover the limiting of inputs, the
 * modes and hues that make a conversion fail, and the offsets. Those offsets are static and shared
 * by all mattes, so a test that changes them must put them back.
 */
#include "frame/api/vorquillaHAL/Matte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace matte_test {

namespace {

// Lets the tests pass plain mode numbers, including ones the limiter has to refuse.
eMatteLimiterType L(int m) {
    return static_cast<eMatteLimiterType>(m);
}

struct Out {
    int y, cb, cr;
};

// The outputs are seeded with 1, so a component that the conversion left unwritten would show up
// as a wrong value.
Out with(const CMatte& m) {
    unsigned short y = 1, cb = 1, cr = 1;
    EXPECT_TRUE(m.getMatteComponents(y, cb, cr));
    return {y, cb, cr};
}

Out without(const CMatte& m) {
    unsigned short y = 1, cb = 1, cr = 1;
    EXPECT_TRUE(m.getMatteComponentsWithoutOffset(y, cb, cr));
    return {y, cb, cr};
}

TEST(Matte, TellingTableRows) {
    struct Row {
        bool hd;
        int mode;
        float hue;
        double lum, cr, cb;
    };
    // The table stores luma, Cr, Cb, whereas the register calls return Y, Cb, Cr. Modes 1 and 4
    // hold a circle of radius 448 instead: at hue 30, 448 * sin 30 = 224 and 448 * cos 30 =
    // 387.98.
    const Row rows[] = {
        {true, 0, 0, 80.324105, 0, 438.586986},
        {true, 0, 90, 200.730330, 438.586986, 0},
        {true, 0, 135, 438.000000, 284.480569, -241.431343},
        {true, 0, 180, 795.675895, 0, -438.586986},
        {true, 2, 180, 754.054413, 0, -415.644679},
        {false, 0, 0, 142.459344, 0, 423.413183},
        {false, 0, 180, 733.540656, 0, -423.413183},
        {false, 2, 180, 714.025516, 0, -412.148684},
        {true, 1, 30, 438, 224, 387.979381},
        {false, 4, 30, 438, 224, 387.979381},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hue);
        std::unique_ptr<CMatte> m;
        if (r.hd)
            m = std::make_unique<CBt709Matte>(L(r.mode), r.hue, 1.0f, 1.0f);
        else
            m = std::make_unique<CBt601Matte>(L(r.mode), r.hue, 1.0f, 1.0f);
        const double* e = m->getMatteLimitTableEntry();
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR(e[0], r.lum, 1e-4);
        EXPECT_NEAR(e[1], r.cr, 1e-4);
        EXPECT_NEAR(e[2], r.cb, 1e-4);
    }
}

TEST(Matte, ConversionsAtTheirTellingPoints) {
    struct Case {
        bool hd;
        int mode;
        float hue, sat, lum;
        bool offsets;
        Out out;
    };
    // First row, from the table entry 438, 284.48, -241.43: luma blends grey 876 with 438 by
    // saturation to 657, times luminance 0.5 is 328.5, plus 64 is 392. Chroma is scaled by 0.5 *
    // 0.5, so Cb is 512 - 60.36 = 451 and Cr is 512 + 71.12 = 583. Without offsets a negative
    // chroma wraps to 16 bits: -60 reads as 65476. Hue 359.8 gives the same words as hue 0.
    const Case cases[] = {
        {true, 0, 135, 0.5f, 0.5f, true, {392, 451, 583}},
        {true, 0, 135, 0.5f, 0.5f, false, {328, 65476, 71}},
        {false, 0, 135, 0.5f, 0.5f, true, {392, 448, 591}},
        {true, 0, 0, 1, 1, true, {144, 950, 512}},
        {true, 0, 359.8f, 1, 1, true, {144, 950, 512}},
        {true, 0, 180, 1, 1, true, {859, 73, 512}},
        {true, 2, 180, 1, 1, true, {818, 96, 512}},
        {false, 0, 180, 1, 1, true, {797, 88, 512}},
        {false, 2, 180, 1, 1, true, {778, 99, 512}},
        {true, 1, 90, 1, 0.8f, true, {764, 512, 870}},
        {true, 4, 90, 1, 0.8f, true, {764, 512, 960}},
        {true, 1, 90, 1, 0.1f, true, {151, 512, 897}},
        {true, 4, 270, 1, 1, false, {876, 0, 65088}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hue << " mode " << c.mode << " lum " << c.lum);
        std::unique_ptr<CMatte> m;
        if (c.hd)
            m = std::make_unique<CBt709Matte>(L(c.mode), c.hue, c.sat, c.lum);
        else
            m = std::make_unique<CBt601Matte>(L(c.mode), c.hue, c.sat, c.lum);
        Out o = c.offsets ? with(*m) : without(*m);
        EXPECT_EQ(o.y, c.out.y);
        EXPECT_EQ(o.cb, c.out.cb);
        EXPECT_EQ(o.cr, c.out.cr);
    }
    // A default matte converts to the same words as the first case.
    CBt709Matte def;
    Out o = with(def);
    EXPECT_EQ(o.y, 392);
    EXPECT_EQ(o.cb, 451);
    EXPECT_EQ(o.cr, 583);
}

TEST(Matte, GreyInEveryMode) {
    for (int mode : {0, 1, 2, 4}) {
        for (float lum : {0.0f, 0.5f, 1.0f}) {
            // At zero saturation the hue and the limit mode drop out: luma is 64 + 876 * lum, so
            // 0.5 gives 502, and both chroma words rest at 512.
            CBt709Matte m(L(mode), 200.0f, 0.0f, lum);
            Out o = with(m);
            EXPECT_EQ(o.y, static_cast<int>(64 + 876 * lum)) << mode;
            EXPECT_EQ(o.cb, 512);
            EXPECT_EQ(o.cr, 512);
        }
    }
}

TEST(Matte, SetMatteLimitsEveryValueAtBothEnds) {
    CBt709Matte m;
    // Hue 360 becomes 0, saturation and luminance stop at 1, and an unknown mode falls back to
    // unlimited instead of being kept.
    m.setMatte(360.0f, 1.5f, 2.0f, L(9));
    EXPECT_EQ(m.getHue(), 0.0f);
    EXPECT_EQ(m.getSaturation(), 1.0f);
    EXPECT_EQ(m.getLuminance(), 1.0f);
    EXPECT_EQ(m.GetMatteLimitType(), kMatteLimitUnlim);
    // Negative saturation or luminance would wrap in the registers.
    m.setMatte(90.0f, -0.5f, -0.25f, kMatteLimitDecRgb);
    EXPECT_EQ(m.getSaturation(), 0.0f);
    EXPECT_EQ(m.getLuminance(), 0.0f);
    Out o = with(m);
    EXPECT_EQ(o.y, 64);
    EXPECT_EQ(o.cb, 512);
    EXPECT_EQ(o.cr, 512);
    // These modes take luma straight from the luminance, so without the lower limit -1 would give
    // a negative luma.
    for (int mode : {1, 4}) {
        m.setMatte(90.0f, 1.0f, -1.0f, L(mode));
        EXPECT_EQ(with(m).y, 64);
    }
    const float nan = std::nanf("");
    m.setMatte(90.0f, nan, nan, kMatteLimitDecRgb);
    EXPECT_EQ(m.getSaturation(), 0.0f);
    EXPECT_EQ(m.getLuminance(), 0.0f);
    // A NaN saturation or luminance turns into 0, but a NaN hue is not repaired and makes the
    // conversion fail.
    m.setMatte(nan, 0.5f, 0.5f, kMatteLimitDecRgb);
    unsigned short y0 = 7, cb0 = 7, cr0 = 7;
    EXPECT_FALSE(m.getMatteComponents(y0, cb0, cr0));
    // Unlimited values from the constructor still give register words.
    CBt709Matte wild(kMatteLimitUnlim, 10.0f, 1e30f, nan);
    EXPECT_TRUE(wild.getMatteComponents(y0, cb0, cr0));
    // A negative hue is stored as given. It has no table entry, so the conversion returns false
    // and leaves the three outputs at 7, which add up to 21.
    m.setMatte(-1.0f, 0.5f, 0.5f, kMatteLimitDecRgb);
    EXPECT_EQ(m.getHue(), -1.0f);
    unsigned short y = 7, cb = 7, cr = 7;
    EXPECT_FALSE(m.getMatteComponents(y, cb, cr));
    EXPECT_EQ(y + cb + cr, 21);
    EXPECT_EQ(m.getMatteLimitTableEntry(), nullptr);
}

TEST(Matte, LimitModesOutsideTheTablesFail) {
    // The constructor accepts mode 3; it is the conversion that fails, printing a message and
    // leaving the outputs alone.
    CBt601Matte m(L(3), 10.0f, 0.5f, 0.5f);
    unsigned short y = 7, cb = 7, cr = 7;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m.getMatteComponents(y, cb, cr));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Incorrect matte limit mode 3, ", 0), 0u) << out;
    EXPECT_EQ(y, 7);
    EXPECT_TRUE(m.SetMatteLimitType(kMatteLimitUnlim));
    // Unlike setMatte, which replaces a bad mode, this setter returns false and keeps the mode set
    // before.
    EXPECT_FALSE(m.SetMatteLimitType(L(-1)));
    EXPECT_FALSE(m.SetMatteLimitType(L(5)));
    EXPECT_EQ(m.GetMatteLimitType(), kMatteLimitUnlim);
}

TEST(Matte, OffsetsAreClassWide) {
    CBt709Matte m(kMatteLimitDecRgb, 0.0f, 0.0f, 1.0f);
    // The arguments are white level, black level and chroma centre. Full luminance gives 100 +
    // (1000 - 100) * 1 = 1000, and zero saturation leaves Cb at 500. The matte was built
    // beforehand, so the offsets are read at conversion time.
    CMatte::SetMatteLimOffsets(1000, 100, 500);
    Out o = with(m);
    // Restored before any check, since the expected words elsewhere in these tests rest on 940, 64
    // and 512.
    CMatte::SetMatteLimOffsets(940, 64, 512);
    EXPECT_EQ(o.y, 1000);
    EXPECT_EQ(o.cb, 500);
}

}  // namespace

}  // namespace matte_test
