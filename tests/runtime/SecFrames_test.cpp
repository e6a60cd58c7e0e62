#include "runtime/SecFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace sec_frames_test {

namespace {

class SecFramesTest : public ::testing::Test {
protected:
    void TearDown() override { CSecFrames::setLineRate(60); }
};

TEST_F(SecFramesTest, WireBytesGiveTheSecondsAndTheirFields) {
    struct Case {
        unsigned char bytes[4];
        float seconds;
        long fieldsAt60;
        long fieldsAt50;
    };
    const Case cases[] = {
        {{0x3F, 0xC0, 0x00, 0x00}, 1.5f, 90, 75},
        {{0x00, 0x00, 0x00, 0x00}, 0.0f, 0, 0},
        {{0xBF, 0x80, 0x00, 0x00}, -1.0f, -60, -50},
        {{0x41, 0x20, 0x00, 0x00}, 10.0f, 600, 500},
    };
    for (const Case& c : cases) {
        CSecFrames d(7.0f);
        EXPECT_EQ(d.setCPLEncodedDuration(c.bytes), 4);
        EXPECT_FLOAT_EQ(d.getDurationInSeconds(), c.seconds);
        CSecFrames::setLineRate(60);
        EXPECT_EQ(d.getDurationInFields(), c.fieldsAt60) << c.seconds;
        CSecFrames::setLineRate(50);
        EXPECT_EQ(d.getDurationInFields(), c.fieldsAt50) << c.seconds;
    }
}

TEST_F(SecFramesTest, WireBytesThatAreNotAFiniteNumberAreRefused) {
    const unsigned char bad[][4] = {
        {0x7F, 0xC0, 0x00, 0x00},  // quiet NaN
        {0xFF, 0xC0, 0x00, 0x01},  // negative NaN with payload
        {0x7F, 0x80, 0x00, 0x01},  // signalling NaN
        {0x7F, 0x80, 0x00, 0x00},  // +inf
        {0xFF, 0x80, 0x00, 0x00},  // -inf
    };
    for (const auto& bytes : bad) {
        CSecFrames d(2.5f);
        EXPECT_EQ(d.setCPLEncodedDuration(bytes), 0);
        EXPECT_FLOAT_EQ(d.getDurationInSeconds(), 2.5f);
    }
    CSecFrames d(2.5f);
    EXPECT_EQ(d.setCPLEncodedDuration(nullptr), 0);
    EXPECT_FLOAT_EQ(d.getDurationInSeconds(), 2.5f);
}

TEST_F(SecFramesTest, FieldsAndFramesRoundHalfAwayFromZero) {
    struct Case {
        int rate;
        float seconds;
        long fields;
        long frames;
    };
    const Case cases[] = {
        {60, -0.5f, -30, -15}, {50, 0.25f, 13, 6},  // 12.5 fields, 6.25 frames
        {50, -0.25f, -13, -6}, {60, 1.0f, 60, 30},
        {50, 1.0f, 50, 25},    {50, 0.05f, 3, 1},    // 2.5 fields, 1.25 frames
        {60, -1.5f, -90, -45}, {24, 0.0625f, 2, 1},  // 1.5 fields, 0.75 frames
        {60, -0.025f, -2, -1},                       // -1.5 fields, -0.75 frames
    };
    for (const Case& c : cases) {
        CSecFrames::setLineRate(c.rate);
        CSecFrames d(c.seconds);
        EXPECT_EQ(d.getDurationInFields(), c.fields) << c.seconds << " s at " << c.rate;
        EXPECT_EQ(d.getDurationInFrames(), c.frames) << c.seconds << " s at " << c.rate;
    }
}

TEST_F(SecFramesTest, OutOfRangeSecondsConvertToTheEndsOfTheRange) {
    const long kMax = std::numeric_limits<long>::max();
    const long kMin = std::numeric_limits<long>::min();
    CSecFrames d;
    d.setDurationInSeconds(3.4028235e38f);
    EXPECT_EQ(d.getDurationInFields(), kMax);
    EXPECT_EQ(d.getDurationInFrames(), kMax);
    d.setDurationInSeconds(-3.4028235e38f);
    EXPECT_EQ(d.getDurationInFields(), kMin);
    EXPECT_EQ(d.getDurationInFrames(), kMin);
    d.setDurationInSeconds(std::numeric_limits<float>::infinity());
    EXPECT_EQ(d.getDurationInFields(), kMax);
    d.setDurationInSeconds(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(d.getDurationInFields(), 0);
    EXPECT_EQ(d.getDurationInFrames(), 0);
    std::string text;
    EXPECT_EQ(d.display(text), "nan");
    d.setDurationInSeconds(1e30f);
    d.display(text);  // must not convert out of range
    EXPECT_EQ(text.rfind("9223372036854775807:", 0), 0u) << text;
}

TEST_F(SecFramesTest, FieldAndFrameCountsComeBackAtEveryLineRate) {
    for (int rate : {24, 25, 30, 48, 50, 60}) {
        CSecFrames::setLineRate(rate);
        for (long n = -3000; n <= 3000; ++n) {
            CSecFrames d;
            d.setDurationInFields(n);
            ASSERT_EQ(d.getDurationInFields(), n) << "rate " << rate;
            d.setDurationInFrames(n);
            ASSERT_EQ(d.getDurationInFrames(), n) << "rate " << rate;
            ASSERT_EQ(d.getDurationInFields(), 2 * n) << "rate " << rate;
        }
    }
}

TEST_F(SecFramesTest, SecondsFramesAndFieldsConstructorAndLineRate) {
    CSecFrames d(2, 15, 1);
    EXPECT_FLOAT_EQ(d.getDurationInSeconds(), 2.0f + 31.0f / 60.0f);
    EXPECT_EQ(d.getDurationInFields(), 151);

    CSecFrames::setLineRate(50);
    EXPECT_FLOAT_EQ(CSecFrames(1, 5, 0).getDurationInSeconds(), 1.2f);
    // A rate that would divide by zero is ignored.
    CSecFrames::setLineRate(0);
    CSecFrames::setLineRate(-60);
    EXPECT_EQ(CSecFrames::getLineRate(), 50);
}

TEST_F(SecFramesTest, ArithmeticAndComparisonsOnSeconds) {
    CSecFrames a(1.5f);
    CSecFrames b(0.5f);
    EXPECT_FLOAT_EQ((a + b).getDurationInSeconds(), 2.0f);
    EXPECT_FLOAT_EQ((0.25f + b).getDurationInSeconds(), 0.75f);
    a += b;
    EXPECT_FLOAT_EQ(a.getDurationInSeconds(), 2.0f);
    a -= CSecFrames(3.0f);
    EXPECT_FLOAT_EQ(a.getDurationInSeconds(), -1.0f);
    a *= -2.5f;
    EXPECT_FLOAT_EQ(a.getDurationInSeconds(), 2.5f);
    a = 0.1f;
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_FALSE(a > a);
    a = b;
    EXPECT_FLOAT_EQ(a.getDurationInSeconds(), 0.5f);
}

TEST_F(SecFramesTest, DisplayShowsSecondsFramesAndAnOddField) {
    struct Case {
        int rate;
        float seconds;
        const char* text;
    };
    const Case cases[] = {
        {60, 1.5f, "1:15"},
        {60, 1.5f + 1.0f / 60.0f, "1:15f"},
        {60, 0.0f, "0:00"},
        {60, -0.5f, "-0:15"},
        {60, -(1.0f + 3.0f / 60.0f), "-1:01f"},
        {50, 2.0f, "2:00"},
        {50, 0.02f, "0:00f"},
        {50, 12.48f, "12:12"},
        {24, 100.0f + 23.0f / 24.0f, "100:11f"},
    };
    for (const Case& c : cases) {
        CSecFrames::setLineRate(c.rate);
        std::string text;
        EXPECT_EQ(CSecFrames(c.seconds).display(text), c.text) << c.seconds << " at " << c.rate;
    }
}

TEST_F(SecFramesTest, ParserEntersSecondsFramesAndFields) {
    struct Case {
        const char* keys;
        int consumed;
        float seconds;
    };
    const Case cases[] = {
        {"45=", 3, 1.5f},    // a single number counts frames
        {"2.15=", 5, 2.5f},  // seconds and frames
        {"2.15.1=", 7, 2.0f + 31.0f / 60.0f},
        {"-1.15=", 6, -1.5f},                // sign first
        {"1.15-=", 6, -1.5f},                // sign at any time
        {"-1.15+=", 7, 1.5f},                // and cleared again
        {".10=", 4, 1.0f / 3.0f},            // seconds left out
        {"1..1=", 5, 1.0f + 1.0f / 60.0f},   // frames left out
        {"3.2=99", 4, 3.0f + 4.0f / 60.0f},  // stops at the completing key
    };
    for (const Case& c : cases) {
        CSecFramesParsed p(9.0f);
        EXPECT_EQ(p.parseInput(std::string(c.keys)), c.consumed) << c.keys;
        EXPECT_NEAR(p.getDurationInSeconds(), c.seconds, 1e-6) << c.keys;
        EXPECT_EQ(p.getState(), CSecFramesParsed::kIdle) << c.keys;
    }
}

TEST_F(SecFramesTest, ParserCancelRefusalAndEmptyEntry) {
    CSecFramesParsed p(9.0f);
    EXPECT_EQ(p.parseInput(std::string("=")), 1);  // nothing typed: unchanged
    EXPECT_FLOAT_EQ(p.getDurationInSeconds(), 9.0f);
    EXPECT_EQ(p.parseInput(std::string("-=")), 2);
    EXPECT_FLOAT_EQ(p.getDurationInSeconds(), 9.0f);

    EXPECT_EQ(p.parseInput(std::string("12.3\x1b")), 5);  // escape cancels
    EXPECT_EQ(p.getState(), CSecFramesParsed::kIdle);
    EXPECT_FLOAT_EQ(p.getDurationInSeconds(), 9.0f);

    EXPECT_EQ(p.parseInput(std::string("1x=")), -1);
    EXPECT_EQ(p.parseInput('x'), -1);
    EXPECT_EQ(p.parseInput(' '), -1);
    EXPECT_FLOAT_EQ(p.getDurationInSeconds(), 9.0f);

    // A number that would no longer fit is refused, not wrapped.
    CSecFramesParsed q;
    EXPECT_EQ(q.parseInput(std::string("4294967295")), 10);
    EXPECT_EQ(q.parseInput('0'), -1);
    EXPECT_EQ(q.parseInput('='), 1);
    EXPECT_FLOAT_EQ(q.getDurationInSeconds(), 2.0f * 4294967295.0f / 60.0f);
}

TEST_F(SecFramesTest, ParserDisplaysTheEntrySoFar) {
    CSecFramesParsed p(1.5f);
    std::string text;
    EXPECT_EQ(p.display(text), "1:15");
    const struct {
        char key;
        const char* text;
    } steps[] = {
        {'-', "-0.0.0"},  {'1', "-1"},      {'2', "-12"},    {'.', "-12.0"},  {'3', "-12.3"},
        {'.', "-12.3.0"}, {'1', "-12.3.1"}, {'+', "12.3.1"}, {'=', "12:03f"},
    };
    for (const auto& s : steps) {
        p.parseInput(static_cast<unsigned char>(s.key));
        EXPECT_EQ(p.display(text), s.text) << "after " << s.key;
    }
}

}  // namespace

}  // namespace sec_frames_test
