/*
 * Checks the video standard lookups and offset conversions, first the static ones over a table of
 * the 21 modes and then those that follow live state. The static functions translate between line
 * rate code, mode index and line geometry. The member functions answer for the current standard,
 * taken from the system line rate register, which the tests load through the sync generator
 * defaults. That register is shared by all objects, so a test loads its own code before it asks.
 */
#include "frame/api/vorquillaBoards/VideoReference.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"

namespace video_reference_test {

namespace {

typedef CVorquillaChassis::eHwLineRateCode Code;

// Also builds values outside the 21 modes, such as 21 and -1, for the bounds checks.
eFrameVideoMode M(int m) {
    return static_cast<eFrameVideoMode>(m);
}

// linePeriod is in microseconds, and samples and lines are totals for a full line and frame.
// Dividing the first two gives the time per pixel: 29.6296 / 2200 is about 0.01347.
struct ModeCase {
    Code code;
    float linePeriod;
    uint16_t samples;
    uint16_t lines;
    int aspect, definition, scan;
};

// The frame's 21 standards, as the mode index orders them.
const ModeCase kModes[kVideoModeCount] = {
    {0x083, 63.5556f, 858, 525, 0, 0, 1},   {0x483, 63.5556f, 858, 525, 1, 0, 1},
    {0x086, 64.0f, 864, 625, 0, 0, 1},      {0x486, 64.0f, 864, 625, 1, 0, 1},
    {0x4A5, 26.6667f, 1980, 750, 1, 1, 0},  {0x421, 22.2444f, 1650, 750, 1, 1, 0},
    {0x4A1, 22.2222f, 1650, 750, 1, 1, 0},  {0x484, 35.5556f, 2640, 1125, 1, 1, 1},
    {0x400, 29.6592f, 2200, 1125, 1, 1, 1}, {0x480, 29.6296f, 2200, 1125, 1, 1, 1},
    {0x454, 37.074f, 2750, 1125, 1, 1, 2},  {0x4D4, 37.037f, 2750, 1125, 1, 1, 2},
    {0x4C4, 35.5556f, 2640, 1125, 1, 1, 2}, {0x440, 29.6592f, 2200, 1125, 1, 1, 2},
    {0x4C0, 29.6296f, 2200, 1125, 1, 1, 2}, {0x4A4, 17.7778f, 2640, 1125, 1, 1, 0},
    {0x420, 14.8298f, 2200, 1125, 1, 1, 0}, {0x4A0, 14.8148f, 2200, 1125, 1, 1, 0},
    {0x7A4, 71.1111f, 5280, 1125, 1, 1, 0}, {0x720, 59.3184f, 4400, 1125, 1, 1, 0},
    {0x7A0, 59.2593f, 4400, 1125, 1, 1, 0},
};

TEST(VideoReference, TheTwentyOneModesBothWays) {
    // The row number is the mode number, so the rows of the table cannot be reordered.
    for (int m = 0; m < kVideoModeCount; ++m) {
        const ModeCase& c = kModes[m];
        SCOPED_TRACE(m);
        EXPECT_EQ(CVideoReference::lineRateFromVideoMode(M(m)), c.code);
        EXPECT_EQ(CVideoReference::getFrameVideoMode(c.code), m);
        EXPECT_TRUE(CVideoReference::isLineRateCodeValid(c.code));
        // Offsets count from zero, so a line of 2200 samples allows at most 2199.
        EXPECT_EQ(CVideoReference::getMaxHorizOffset(M(m)), c.samples - 1);
        EXPECT_EQ(CVideoReference::getMaxVertOffset(M(m)), c.lines - 1);
        EXPECT_FLOAT_EQ(CVideoReference::microSecPerPixel(c.code), c.linePeriod / c.samples);
        EXPECT_EQ(CVideoReference::videoAspectRatio(M(m)), c.aspect);
        EXPECT_EQ(CVideoReference::videoAspectRatio(c.code), c.aspect);
        EXPECT_EQ(CVideoReference::getDefinitionType(M(m)), c.definition);
        EXPECT_EQ(CVideoReference::convertToScanType(M(m)), c.scan);
        EXPECT_EQ(CVideoReference::videoScanType(M(m)), c.scan);
    }
    // 21 is the first index past the table and gives 2047; an index below zero gives scan type 0.
    EXPECT_EQ(CVideoReference::lineRateFromVideoMode(M(21)), 2047);
    EXPECT_EQ(CVideoReference::convertToScanType(M(-1)), 0);
}

TEST(VideoReference, CodesDecodeByTheirBits) {
    VidSyncStatus_tag s{};
    // 1024 is 0x400, mode 8 in the table. The three reference flags start out false, whatever the
    // code.
    CVideoReference().videoStatusInit(s, 1024);
    EXPECT_EQ(s.refType, kRefType1080);
    EXPECT_EQ(s.frameRate, kFrameRate60);
    EXPECT_EQ(s.scanType, 1);
    EXPECT_EQ(s.pixelClock, 0u);
    EXPECT_EQ(s.frameVideoMode, 8);
    EXPECT_FALSE(s.refPresent || s.refLocked || s.refMatched);
    // The cast picks the overload for a line rate code over the one for a mode.
    EXPECT_EQ(CVideoReference::videoAspectRatio(Code(1024)), 1);

    EXPECT_FALSE(CVideoReference::isLineRateCodeValid(0));
    // Code 0 belongs to no mode. The lookups answer undefined or zero, except the definition type,
    // which falls back to high.
    EXPECT_EQ(CVideoReference::getFrameVideoMode(Code(0)), kVideoModeUndefined);
    EXPECT_EQ(CVideoReference::microSecPerPixel(Code(0)), 0.0f);
    EXPECT_EQ(CVideoReference::getMaxHorizOffset(Code(0)), 0);
    EXPECT_EQ(CVideoReference::getMaxVertOffset(Code(0)), 0);
    EXPECT_EQ(CVideoReference::getDefinitionType(Code(0)), kHighDefinition);
    EXPECT_EQ(CVideoReference::videoFrameRate(2047), kFrameRateUnknown);
    EXPECT_EQ(CVideoReference::videoLineRate(0x083), kRefType525);
    EXPECT_EQ(CVideoReference::videoLineRate(0x086), kRefType625);
    EXPECT_EQ(CVideoReference::videoLineRate(0x421), kRefType720);
}

TEST(VideoReference, HorizontalOffsetConversionLimitsAtTheLine) {
    // The offset is passed by reference and may be rewritten; rewritten is the value expected in
    // it after the call.
    struct Case {
        float offset;
        uint16_t result;
        float rewritten;
    };
    // Microseconds per pixel for mode 9, the mode used in all the cases.
    const float p = 29.6296f / 2200.0f;
    // A positive offset counts back from the last pixel: 1.0 / p is about 74.25, rounded to 74,
    // and 2199 - 74 = 2125. A negative one gives the count itself, so -1.0 yields 74. 0.4 is about
    // 29.7 pixels, rounded to 30, hence 2169. Zero stays 0 and is not turned into 2199. Past the
    // line, the count stops at 2199 and the offset is rewritten to match.
    const Case cases[] = {
        {1.0f, 2125, 1.0f},
        {-1.0f, 74, -1.0f},
        {0.4f, 2169, 0.4f},
        {40.0f, 0, 2199 * p},
        {-40.0f, 2199, -2199 * p},
        {0.0f, 0, 0.0f},
        // Far past the 16-bit count: still limited, not wrapped.
        {500.0f, 0, 2199 * p},
        {-500.0f, 2199, -2199 * p},
        {1e6f, 0, 2199 * p},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // A copy, because the call writes to its argument and the table is const.
        float offset = c.offset;
        EXPECT_EQ(CVideoReference::getHOffsetConvert(M(9), offset), c.result);
        EXPECT_NEAR(offset, c.rewritten, 1e-4);
    }
    // Not a number gives 0 pixels.
    float offset = std::nanf("");
    EXPECT_EQ(CVideoReference::getHOffsetConvert(M(9), offset), 0);
    offset = 3.0f;
    // An undefined mode gives 0 and leaves the offset alone.
    EXPECT_EQ(CVideoReference::getHOffsetConvert(kVideoModeUndefined, offset), 0);
    EXPECT_EQ(offset, 3.0f);
    // 1152 is 0x480, the code of mode 9: 3.0 / p is about 222.75, rounded to 223.
    EXPECT_EQ(CVideoReference::getHOffsetConvert(Code(1152), offset), 2199 - 223);
}

TEST(VideoReference, PixelOffsetsLimitOnlyAbove) {
    // Here pixels go in and microseconds come out. 3000 is cut to 2199, and the cut value is
    // written back to the argument.
    short pixels = 3000;
    EXPECT_NEAR(CVideoReference::getHOffsetConvert(M(9), pixels), 2199 * 29.6296f / 2200, 1e-4);
    EXPECT_EQ(pixels, 2199);
    // Negative counts convert as they are, with no change to the argument.
    pixels = -10;
    EXPECT_NEAR(CVideoReference::getHOffsetConvert(M(9), pixels), -10 * 29.6296f / 2200, 1e-5);
    EXPECT_EQ(pixels, -10);
    pixels = 7;
    EXPECT_EQ(CVideoReference::getHOffsetConvert(kVideoModeUndefined, pixels), 0.0f);
    EXPECT_EQ(pixels, 7);
}

TEST(VideoReference, CurrentStandardFollowsTheSystemLineRate) {
    CVideoReference ref;
    struct Case {
        Code code;
        eRefType res;
        uint16_t maxH;
        int16_t maxV;
        bool levelA, levelB;
        int definition;
    };
    // The limits are one less than the table's totals, except for 0x7A0: its line has 4400 samples
    // in the mode table, but the limit for the current standard is 2199, as for a line of 2200.
    const Case cases[] = {
        {0x083, kRefType525, 857, 524, false, false, 0},
        {0x086, kRefType625, 863, 624, false, false, 0},
        {0x4A5, kRefType720, 1979, 749, false, false, 1},
        {0x421, kRefType720, 1649, 749, false, false, 1},
        {0x484, kRefType1080, 2639, 1124, false, false, 1},
        {0x4D4, kRefType1080, 2749, 1124, false, false, 1},
        {0x4A0, kRefType1080, 2199, 1124, true, false, 1},
        {0x7A0, kRefType1080, 2199, 1124, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A temporary object is enough, since the code lands in the shared register that ref
        // reads.
        CSyncGenServicesVorquilla().setSyncGenDefaults(c.code);
        EXPECT_EQ(ref.systemLineRateGet(), c.code);
        EXPECT_EQ(ref.getDetectedVerticalResolution(), c.res);
        EXPECT_EQ(ref.getMaxHorizOffset(), c.maxH);
        EXPECT_EQ(ref.getMaxVertOffset(), c.maxV);
        EXPECT_EQ(ref.isVideoModeLevelA(), c.levelA);
        EXPECT_EQ(ref.isVideoModeLevelB(), c.levelB);
        // 1080p means either level, so it must agree with the two flags above.
        EXPECT_EQ(ref.isVideoMode1080p(), c.levelA || c.levelB);
        EXPECT_EQ(ref.getDefinitionType(), c.definition);
        VidSyncStatus_tag s{};
        ref.frameOpStatusGet(s);
        EXPECT_EQ(s.lineRateCode, c.code);
        EXPECT_TRUE(s.refPresent && s.refLocked && s.refMatched);
        EXPECT_EQ(s.referenceInput, kReferenceInputAnalog);
    }
}

TEST(VideoReference, SetFrameVideoModeWritesOnlyAValidModeWhileUpdatesAreOn) {
    CFiSyncGen::ScopedFreshInstance fresh;
    CVideoReference ref;
    CSyncGenServicesVorquilla().setSyncGenDefaults(1024);
    // The stored mode is separate from the register: the register holds 1024, which is mode 8,
    // while the stored mode is a 720p one.
    EXPECT_EQ(CVideoReference::getFrameVideoMode(), kVideoMode720p5994);
    // No sync generator object yet: the mode is kept, the register is not.
    ref.setFrameVideoMode(M(2));
    EXPECT_EQ(CVideoReference::getFrameVideoMode(), 2);
    EXPECT_EQ(ref.systemLineRateGet(), 1024);
    // Once the object exists, the same call also reaches the register, where mode 2 becomes 0x086.
    CFiSyncGen::instance();
    ref.setFrameVideoMode(M(2));
    EXPECT_EQ(ref.systemLineRateGet(), 0x086);
    // 21 is no mode, so both the stored mode and the register keep their values.
    ref.setFrameVideoMode(M(21));
    EXPECT_EQ(CVideoReference::getFrameVideoMode(), 2);
    EXPECT_EQ(ref.systemLineRateGet(), 0x086);
}

TEST(VideoReference, AlternatingFieldFollowsTheToggleOnlyWhenProgressive) {
    CVideoReference ref;
    CSyncGenServicesVorquilla().setSyncGenDefaults(0x4A1);  // 720p
    // In a progressive standard the field comes from a software toggle, which each update flips
    // between 0 and 1.
    int first = ref.getAlternatingField();
    CVideoReference::updateAlternatingField();
    EXPECT_EQ(ref.getAlternatingField(), first ^ 1);
    EXPECT_FALSE(ref.isUpperField());
    CSyncGenServicesVorquilla().setSyncGenDefaults(0x400);  // 1080i
    // In an interlaced standard the field comes from getField(), so the toggle makes no
    // difference, and field 0 is the upper one.
    int field = ref.getField();
    CVideoReference::updateAlternatingField();
    EXPECT_EQ(ref.getAlternatingField(), field);
    EXPECT_EQ(ref.isUpperField(), field == 0);
}

}  // namespace

}  // namespace video_reference_test
