/*
 * Pins the 16-bit clip and gain words that the encoders make from floating-point settings. A gain
 * word is a 12-bit mantissa under a 4-bit exponent and stands for the reciprocal of the gain, so a
 * stronger gain gives a smaller value. Tables fix single words, while sweeps check that the words
 * stay ordered and within range between those points.
 */
#include "frame/api/vorquillaHAL/GainWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gain_words_test {

namespace {

using halwords::clipAndGain;
using halwords::formatGain;

// Clip is held at 0.5 and its word dropped, so the gain alone decides the result.
uint16_t keyGain(float gain) {
    uint16_t clip = 0, word = 0;
    clipAndGain(0.5f, gain, &clip, &word);
    return word;
}

// The value a gain word stands for, in units of 2^-13.
double wordValue(uint16_t word) {
    // 0x34AE gives 1198 * 2^3 = 9584, and 0x24AE, the word for twice the gain, gives 4792.
    return static_cast<double>(word & 0xFFF) * std::pow(2.0, word >> 12);
}

TEST(GainWords, TheGainEncodersAsOneTable) {
    struct Case {
        bool key;  // the keyer's word, else the wipe's
        float gain;
        uint16_t word;
    };
    // Gain 0 encodes as 0.0025 does, which avoids a division by zero. Wipe gain 1 is 1024 at
    // exponent 3; each doubling takes one off the exponent until 8 reaches 0x0400, where stronger
    // gains stay.
    const Case cases[] = {
        {true, 0.0025f, 0xB750}, {true, 0.0f, 0xB750},   {true, 1.0f, 0x34AE},
        {true, 2.0f, 0x24AE},    {true, 8.0f, 0x04AE},   {true, 9.4f, 0x0400},
        {true, 10.0f, 0x0400},   {true, 100.0f, 0x0400}, {false, 1.0f, 0x3400},
        {false, 0.5f, 0x4400},   {false, 2.0f, 0x2400},  {false, 0.0f, 0xB640},
        {false, 8.0f, 0x0400},   {false, 16.0f, 0x0400}, {false, 1000.0f, 0x0400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key ? keyGain(c.gain) : formatGain(c.gain), c.word)
            << (c.key ? "key " : "wipe ") << c.gain;
}

TEST(GainWords, AStrongerGainNeverGivesAWeakerWord) {
    // The exponent is held at 0 at the strong end: no word wraps to 15.
    double last = wordValue(keyGain(0.0025f));
    double lastWipe = wordValue(formatGain(0.0025f));
    // Steps of one percent land on both sides of every exponent change. Equal neighbours are
    // allowed, since rounding and the held strong end repeat words.
    for (float g = 0.0025f; g < 200.0f; g *= 1.01f) {
        const uint16_t word = keyGain(g), wipe = formatGain(g);
        EXPECT_LE(wordValue(word), last) << g;
        EXPECT_LE(wordValue(wipe), lastWipe) << g;
        if (g > 1.0f) {
            EXPECT_LT(word >> 12, 4) << g;
            EXPECT_LT(wipe >> 12, 4) << g;
        }
        last = wordValue(word);
        lastWipe = wordValue(wipe);
    }
}

TEST(GainWords, KeyClipInSixteenthsOfAStepWithTheOneConstant) {
    uint16_t clip = 0, gain = 0;
    clipAndGain(0.5f, 1.0f, &clip, &gain);
    // 0.5 * 876 * 16 = 7008.
    EXPECT_EQ(clip, 7008);
    // 1024/875 gives mantissa 1198; 1024/876 would give 1196.
    EXPECT_EQ(gain & 0xFFF, 1198);
    EXPECT_DOUBLE_EQ(halwords::kGainScale, 1024.0 / 875.0);
}

TEST(GainWords, ShadowClipAndGain) {
    uint16_t clip = 0, gain = 0;
    halwords::shadowClipAndGain(512, 1024, &clip, &gain);
    EXPECT_EQ(clip, 8032);
    EXPECT_EQ(gain, 0xC400);
    halwords::shadowClipAndGain(0, 0, &clip, &gain);
    EXPECT_EQ(clip, 24096);
    EXPECT_EQ(gain, 0x4600);
}

TEST(GainWords, PosterizeTakesTheTopBandToWhiteAtEveryLevelCount) {
    EXPECT_EQ(halwords::posterize(3).levels, 8);
    EXPECT_EQ(halwords::posterize(3).step, 146);
    EXPECT_EQ(halwords::posterize(1).levels, 2);
    EXPECT_EQ(halwords::posterize(1).step, 876);
    // No band above black: nothing to divide by.
    EXPECT_EQ(halwords::posterize(0).levels, 1);
    EXPECT_EQ(halwords::posterize(0).step, 876);
    EXPECT_EQ(halwords::posterize(-3).levels, 1);
    for (float l = 0.0f; l <= 12.0f; l += 0.25f) {
        const halwords::PosterizeWords w = halwords::posterize(l);
        ASSERT_GE(w.levels, 1) << l;
        ASSERT_LE(w.levels, 1024) << l;
        // Integer division: 8 levels give 8 * 876 / 1024 = 6, and 876 / 6 is the step of 146
        // expected above.
        const int top = w.levels * 876 / 1024;
        if (top > 0) {
            EXPECT_LE(top * w.step, 876) << l;
            // Together with the line before, this makes step the whole quotient 876 / top: one
            // more per band would overshoot 876.
            EXPECT_GT(top * w.step + top, 876) << l;
        }
    }
}

TEST(GainWordsDeathTest, AnEncoderHandedANonNumberStopsADebugBuild) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    uint16_t clip = 0, gain = 0;
    // With NDEBUG defined the macro merely runs the statement and expects no death.
    EXPECT_DEBUG_DEATH(clipAndGain(nan, 1.0f, &clip, &gain), "isfinite");
    EXPECT_DEBUG_DEATH(clipAndGain(0.5f, inf, &clip, &gain), "isfinite");
    EXPECT_DEBUG_DEATH(formatGain(nan), "isfinite");
    EXPECT_DEBUG_DEATH(halwords::posterize(inf), "isfinite");
}

}  // namespace

}  // namespace gain_words_test
