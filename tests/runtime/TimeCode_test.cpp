/*
 * Exercises CTimeCode, which holds one signed count and converts it to and from components, text
 * and packed decimal bytes. An interlaced count runs in fields, two to a frame, so many expected
 * values are twice the frame number plus the field; a progressive count runs in frames. The
 * helpers split and text read a timecode back in two forms, and the tests compare these with
 * worked values or turn them back into counts.
 */
#include "runtime/TimeCode.h"

#include <gtest/gtest.h>

#include <string>

namespace time_code_test {

namespace {

struct Hms {
    short h, m, s, f, field;
    bool negative;
};

Hms split(const CTimeCode& tc) {
    Hms r{};
    tc.GetTimeCode(r.h, r.m, r.s, r.f, r.field, r.negative);
    return r;
}

// A null prefix gives the default leading space, an empty one gives no lead at all.
std::string text(const CTimeCode& tc, bool noHours = false, const char* prefix = nullptr) {
    char buf[CTimeCode::kTextSize];
    return tc.GetTimeCode(buf, noHours, prefix);
}

// Drop frame leaves out frame numbers 00 and 01 at the start of each minute except every tenth.
// The first minute has 1800 frames and the next nine have 1798, which makes 17982 for ten minutes,
// 107892 for an hour and 2589408 for a day.
TEST(TimeCodeTest, DropFrameCountingSkipsTwoFrameNumbersAMinute) {
    CTimeCode tc(0L, kTCFrameRate30, kTCDropFrame, false);
    EXPECT_EQ(tc.GetType(), kTCDropFrame);
    EXPECT_EQ(tc.HMSToBinary(0, 1, 0, 2, 0), 3600);
    struct Case {
        long frame;
        short h, m, s, f;
    };
    const Case cases[] = {
        {1799, 0, 0, 59, 29}, {1800, 0, 1, 0, 2},        {3597, 0, 1, 59, 29},
        {3598, 0, 2, 0, 2},   {17981, 0, 9, 59, 29},     {17982, 0, 10, 0, 0},
        {17983, 0, 10, 0, 1}, {19782, 0, 11, 0, 2},      {107891, 0, 59, 59, 29},
        {107892, 1, 0, 0, 0}, {2589407, 23, 59, 59, 29},
    };
    for (const Case& c : cases) {
        short h, m, s, f, field;
        bool negative;
        tc.BinaryToHMS(c.frame * 2, h, m, s, f, field, negative);
        EXPECT_EQ(h, c.h) << c.frame;
        EXPECT_EQ(m, c.m) << c.frame;
        EXPECT_EQ(s, c.s) << c.frame;
        EXPECT_EQ(f, c.f) << c.frame;
        EXPECT_EQ(field, 0);
        EXPECT_FALSE(negative);
        EXPECT_EQ(tc.HMSToBinary(c.h, c.m, c.s, c.f, 1), c.frame * 2 + 1);
    }
    // The last separator shows both type and field: a comma is drop frame with field 0, a
    // semicolon is drop frame with field 1.
    tc.SetTimeCode(3600L);
    EXPECT_EQ(text(tc), " 00:01:00,02");
    tc.SetTimeCode(3601L);
    EXPECT_EQ(text(tc), " 00:01:00;02");
}

// Every field of a day at 30 drop frame: the components come back to the
// count, no dropped frame number appears, the text reads back to the same
// count, and one field more than the day wraps to zero.
TEST(TimeCodeTest, WholeDayOfDropFrameFieldsRoundTrips) {
    const long kDay = 2 * 2589408;
    CTimeCode tc(0L, kTCFrameRate30, kTCDropFrame, false);
    Hms prev{};
    for (long count = 0; count < kDay; ++count) {
        tc.SetTimeCode(count);
        ASSERT_EQ(tc.GetTimeCode(), count);
        const Hms c = split(tc);
        ASSERT_FALSE(c.negative);
        ASSERT_EQ(c.field, count & 1);
        ASSERT_TRUE(c.f >= 0 && c.f < 30 && c.s < 60 && c.m < 60 && c.h < 24) << count;
        ASSERT_FALSE(c.s == 0 && c.f < 2 && c.m % 10 != 0) << "dropped frame number at " << count;
        ASSERT_EQ(tc.HMSToBinary(c.h, c.m, c.s, c.f, c.field), count);
        // Both numbers are worked out as if nothing were dropped, so the change from 00:00:59;29
        // to 00:01:00;02 goes from 1799 to 1802, a step of 3. Elsewhere the step is 1.
        if (count > 0 && c.field == 0) {
            // The next frame number follows the previous one.
            const long prevFrame = ((prev.h * 60L + prev.m) * 60 + prev.s) * 30 + prev.f;
            const long frame = ((c.h * 60L + c.m) * 60 + c.s) * 30 + c.f;
            const long step = frame - prevFrame;
            ASSERT_TRUE(step == 1 || step == 3) << count;
        }
        // Text is read back for a sample of the five million counts. Seven is odd, so the sample
        // takes in both fields.
        if (count % 7 == 0 || c.s == 0 || (c.s == 59 && c.f == 29)) {  // every minute change
            long back = -1;
            CTimeCode reader(0L, kTCFrameRate30, kTCNonDropFrame, false);
            ASSERT_TRUE(reader.AsciiToBinary(text(tc).c_str(), back)) << text(tc);
            ASSERT_EQ(back, count) << text(tc);
            ASSERT_EQ(reader.GetType(), kTCDropFrame);
        }
        prev = c;
    }
    tc.SetTimeCode(kDay - 1);
    tc += 1L;
    EXPECT_EQ(tc.GetTimeCode(), 0);
    EXPECT_EQ(text(tc), " 00:00:00,00");
}

// SetTimeCode takes out whole days and keeps the sign, so -(day + 1) becomes -1. Under24HourFlip
// brings a negative count up into the day instead, so -1 becomes day - 1.
TEST(TimeCodeTest, CountsWrapAtTwentyFourHoursKeepingTheirSign) {
    struct Case {
        TCFrameRate rate;
        TCType type;
        bool progressive;
        long day;
    };
    // A day is 86400 seconds times the rate, doubled when the count is in fields: a rate of 25
    // gives 2160000 progressive and 4320000 interlaced. Drop frame has 2592 frames fewer than
    // 2592000, which leaves 2589408.
    const Case cases[] = {
        {kTCFrameRate24, kTCNonDropFrame, false, 2 * 2073600},
        {kTCFrameRate25, kTCNonDropFrame, false, 2 * 2160000},
        {kTCFrameRate30, kTCNonDropFrame, false, 2 * 2592000},
        {kTCFrameRate30, kTCDropFrame, false, 2 * 2589408},
        {kTCFrameRate48, kTCNonDropFrame, false, 2 * 4147200},
        {kTCFrameRate50, kTCNonDropFrame, false, 2 * 4320000},
        {kTCFrameRate60, kTCNonDropFrame, false, 2 * 5184000},
        {kTCFrameRate25, kTCNonDropFrame, true, 2160000},
        {kTCFrameRate30, kTCDropFrame, true, 2589408},
    };
    for (const Case& c : cases) {
        CTimeCode tc(0L, c.rate, c.type, c.progressive);
        const struct {
            long in, out;
        } counts[] = {
            {c.day / 2 + 1, c.day / 2 + 1},
            {c.day - 1, c.day - 1},
            {c.day, 0},
            {c.day + 1, 1},
            {-(c.day + 1), -1},
            {-(c.day - 1), -(c.day - 1)},
            {5 * c.day + 7, 7},
        };
        for (const auto& n : counts) {
            tc.SetTimeCode(n.in);
            EXPECT_EQ(tc.GetTimeCode(), n.out) << c.rate << "/" << c.type << " " << n.in;
        }
        EXPECT_EQ(tc.Under24HourFlip(-1, c.rate, c.type), c.day - 1);
        EXPECT_EQ(tc.Under24HourFlip(-3 * c.day - 2, c.rate, c.type), c.day - 2);
        EXPECT_EQ(tc.Under24HourFlip(5, c.rate, c.type), 5);
        // The last timecode of the day, written out, is one field short of it.
        const Hms last = split(CTimeCode(c.day - 1, c.rate, c.type, c.progressive));
        EXPECT_EQ(last.h, 23);
        EXPECT_EQ(last.m, 59);
        EXPECT_EQ(last.s, 59);
        // The rate's numeric value is its frames per second, so the last frame number is one less,
        // such as 47 at 48.
        EXPECT_EQ(last.f, c.rate - 1);
    }
}

// With a rate that has no known day length the count is set to 0 and drop frame falls back to
// non-drop, while Under24HourFlip hands its input back unchanged.
TEST(TimeCodeTest, RatesOutsideTheTable) {
    CTimeCode tc(1234L, kFrameRateUnknown, kTCDropFrame, false);
    EXPECT_EQ(tc.GetTimeCode(), 0);
    EXPECT_EQ(tc.GetType(), kTCNonDropFrame);
    tc.SetTimeCode(999999L);
    EXPECT_EQ(tc.GetTimeCode(), 0);
    EXPECT_EQ(tc.Under24HourFlip(-5, static_cast<TCFrameRate>(999), kTCNonDropFrame), -5);
    // Without a rate to divide by there are no components, and no crash.
    tc.SetFrameRate(static_cast<TCFrameRate>(0));
    tc.SetTimeCode(0, 0, 0, 12, 1);
    const Hms c = split(tc);
    EXPECT_EQ(c.f, 0);
    EXPECT_EQ(c.field, 1);
}

// The constructors accept drop frame only with a rate of 30 and otherwise store non-drop without
// reporting it. A text with a semicolon asks for drop frame and is held to the same rule.
TEST(TimeCodeTest, DropFrameOnlyAtThirty) {
    EXPECT_EQ(CTimeCode(0L, kTCFrameRate25, kTCDropFrame, false).GetType(), kTCNonDropFrame);
    EXPECT_EQ(CTimeCode(0L, kFrameRate30, kTCDropFrame, false).GetType(), kTCDropFrame);
    EXPECT_EQ(CTimeCode(0, 0, 0, 0, 0, kTCFrameRate60, kTCDropFrame, false).GetType(),
              kTCNonDropFrame);
    EXPECT_EQ(CTimeCode("00:00:10;00", kTCFrameRate30, false).GetType(), kTCDropFrame);
    EXPECT_EQ(CTimeCode("00:00:10;00", kTCFrameRate25, false).GetType(), kTCNonDropFrame);
    // Setters change only their field.
    CTimeCode tc(100L, kTCFrameRate25, kTCNonDropFrame, false);
    // SetType makes no check against the rate, so drop frame at 25 is stored here, and the count
    // of 100 is not rescaled when the rate changes.
    tc.SetType(kTCDropFrame);
    tc.SetFrameRate(kTCFrameRate24);
    EXPECT_EQ(tc.GetType(), kTCDropFrame);
    EXPECT_EQ(tc.GetFrameRate(), kTCFrameRate24);
    EXPECT_EQ(tc.GetTimeCode(), 100);
}

TEST(TimeCodeTest, ConstructionFromFramesComponentsAndCopies) {
    // The frame count is doubled and the field added: 100 * 2 + 1 = 201. A progressive count is
    // not doubled, but the field is still added, hence 101.
    EXPECT_EQ(CTimeCode(100L, kFieldTwo, kFrameRate25, kTCNonDropFrame, false).GetTimeCode(),
              201);
    EXPECT_EQ(CTimeCode(100L, kFieldOne, kFrameRate25, kTCNonDropFrame, false).GetTimeCode(),
              200);
    EXPECT_EQ(CTimeCode(100L, kFieldTwo, kFrameRate25, kTCNonDropFrame, true).GetTimeCode(),
              101);
    CTimeCode frames(2160000L, kFieldOne, kFrameRate25, kTCNonDropFrame, false);
    EXPECT_EQ(frames.GetTimeCode(), 0);  // exactly one day

    // The first non-zero component carries the sign.
    CTimeCode neg(0, -1, 30, 0, 0, kTCFrameRate30, kTCNonDropFrame, false);
    EXPECT_EQ(neg.GetTimeCode(), -(90 * 30 * 2));
    const Hms c = split(neg);
    EXPECT_TRUE(c.negative);
    EXPECT_EQ(c.m, 1);
    EXPECT_EQ(c.s, 30);
    EXPECT_EQ(text(neg), "-00:01:30.00");

    CTimeCode p(61L, kTCFrameRate50, kTCNonDropFrame, true);
    // The copy is progressive although false is passed, so the source's mode wins over the second
    // argument.
    CTimeCode copy(p, false);
    EXPECT_TRUE(copy.isProgressive());
    EXPECT_EQ(copy, p);
    CTimeCode assigned(0L, kTCFrameRate24, kTCNonDropFrame, false);
    // Assignment takes over the rate and the mode along with the count; otherwise a frame would
    // still have two fields here.
    assigned = p;
    EXPECT_TRUE(assigned == p);
    EXPECT_EQ(assigned.FieldsPerFrame(), 1);
    EXPECT_EQ(assigned.GetFrameCount(), 61);
    // Halving rounds towards zero: -61 fields give -30 frames, where rounding down would give -31.
    EXPECT_EQ(CTimeCode(-61L, kTCFrameRate50, kTCNonDropFrame, false).GetFrameCount(), -30);

    // Components too big for a day are wrapped, never cut to 32 bits.
    CTimeCode huge(32767, 59, 59, 29, 1, kTCFrameRate30, kTCNonDropFrame, false);
    EXPECT_EQ(huge.GetTimeCode(), huge.Over24HourFlip(huge.HMSToBinary(32767, 59, 59, 29, 1),
                                                      kTCFrameRate30, kTCNonDropFrame));
    const Hms hc = split(huge);
    EXPECT_EQ(hc.h, 32767 % 24);
    EXPECT_EQ(hc.f, 29);
}

// A negative count leads with a minus sign, which replaces even a given prefix. In non-drop text
// the last separator is a colon for field 1 and a full stop for field 0.
TEST(TimeCodeTest, TextOutput) {
    struct Case {
        long count;
        TCType type;
        bool noHours;
        const char* prefix;
        const char* text;
    };
    // One hour is 3600 * 60 = 216000 fields, and 754 frames are 25 seconds and 4 frames. With
    // noHours the hours are left out, not folded into the minutes, so the last row shows 00:00 for
    // a count of one hour.
    const Case cases[] = {
        {216001, kTCNonDropFrame, false, nullptr, " 01:00:00:00"},
        {216000, kTCNonDropFrame, false, nullptr, " 01:00:00.00"},
        {-61, kTCNonDropFrame, false, nullptr, "-00:00:01:00"},
        {-61, kTCNonDropFrame, false, "*", "-00:00:01:00"},
        {216001, kTCNonDropFrame, false, "*", "*01:00:00:00"},
        {216001, kTCNonDropFrame, false, "", "01:00:00:00"},
        {216001 + 2 * 754, kTCNonDropFrame, true, nullptr, " 00:25:04"},
        {2 * 107892 + 1, kTCDropFrame, false, nullptr, " 01:00:00;00"},
        {2 * 107892, kTCDropFrame, true, ">", ">00:00,00"},
    };
    for (const Case& c : cases) {
        CTimeCode tc(c.count, kTCFrameRate30, c.type, false);
        EXPECT_EQ(text(tc, c.noHours, c.prefix), c.text) << c.count;
    }
    // A long prefix is cut to the buffer, not written past it.
    char buf[CTimeCode::kTextSize + 8];
    std::string longPrefix(100, 'x');
    CTimeCode(1L, kTCFrameRate30, kTCNonDropFrame, false)
        .GetTimeCode(buf, false, longPrefix.c_str());
    EXPECT_EQ(std::string(buf).size(), CTimeCode::kTextSize - 1);
}

// Numbers fill the components from the right, so 1:00.15 is one minute and 15 frames. Nothing is
// carried over: 90s stays 90 seconds. The field is 1 unless a full stop or comma stands third from
// the end.
TEST(TimeCodeTest, TextInput) {
    struct Case {
        const char* text;
        short h, m, s, f, field;
        bool negative;
        TCType type;
    };
    // A bare number up to 300 is a frame count here, but 301 is split into digit pairs as 3
    // seconds and 1 frame. Empty parts count as zero, which makes 10:: ten minutes, while a
    // separator after four numbers changes nothing.
    const Case cases[] = {
        {"01:00:00:00", 1, 0, 0, 0, 1, false, kTCNonDropFrame},
        {"1:00.15", 0, 1, 0, 15, 0, false, kTCNonDropFrame},
        {"10;00", 0, 0, 10, 0, 1, false, kTCDropFrame},
        {"00:00:10,05", 0, 0, 10, 5, 0, false, kTCDropFrame},
        {"90s", 0, 0, 90, 0, 1, false, kTCNonDropFrame},
        {"90s ", 0, 0, 90, 0, 1, false, kTCNonDropFrame},
        {"2m", 0, 2, 0, 0, 1, false, kTCNonDropFrame},
        {"3H", 3, 0, 0, 0, 1, false, kTCNonDropFrame},
        {"12f", 0, 0, 0, 12, 1, false, kTCNonDropFrame},
        {"-5", 0, 0, 0, 5, 1, true, kTCNonDropFrame},
        {"-2m", 0, 2, 0, 0, 1, true, kTCNonDropFrame},
        {"1:2", 0, 0, 1, 2, 1, false, kTCNonDropFrame},
        {"10::", 0, 10, 0, 0, 1, false, kTCNonDropFrame},
        {"123", 0, 0, 0, 123, 1, false, kTCNonDropFrame},
        {"-250", 0, 0, 0, 250, 1, true, kTCNonDropFrame},
        {"300", 0, 0, 0, 300, 1, false, kTCNonDropFrame},
        {"301", 0, 0, 3, 1, 1, false, kTCNonDropFrame},
        {"1234", 0, 0, 12, 34, 1, false, kTCNonDropFrame},
        {"01:02:03:04:", 1, 2, 3, 4, 1, false, kTCNonDropFrame},
        {"1 2\t3.4", 1, 2, 3, 4, 1, false, kTCNonDropFrame},  // '.' is not 3 from the end
        {"-00:00:01:00", 0, 0, 1, 0, 1, true, kTCNonDropFrame},
    };
    for (const Case& c : cases) {
        // Each row needs a new object, because a semicolon or comma switches the type to drop
        // frame and would carry over to the next row.
        CTimeCode tc(0L, kTCFrameRate30, kTCNonDropFrame, false);
        Hms r{};
        ASSERT_TRUE(tc.AsciiToHMS(c.text, r.h, r.m, r.s, r.f, r.field, r.negative)) << c.text;
        EXPECT_EQ(r.h, c.h) << c.text;
        EXPECT_EQ(r.m, c.m) << c.text;
        EXPECT_EQ(r.s, c.s) << c.text;
        EXPECT_EQ(r.f, c.f) << c.text;
        EXPECT_EQ(r.field, c.field) << c.text;
        EXPECT_EQ(r.negative, c.negative) << c.text;
        EXPECT_EQ(tc.GetType(), c.type) << c.text;
    }
    CTimeCode tc(0L, kTCFrameRate30, kTCNonDropFrame, false);
    long count = 0;
    // Without a mark for field 0 the text means field 1, so -5 is 5 * 2 + 1 = 11 fields before
    // zero.
    ASSERT_TRUE(tc.AsciiToBinary("-5", count));
    EXPECT_EQ(count, -11);
    ASSERT_TRUE(tc.AsciiToBinary("1:00.15", count));
    EXPECT_EQ(count, (60 * 30 + 15) * 2);
}

// A unit letter must end the entry, so 1h30 is refused, and so is a number too large to hold.
// After a refusal the outputs are zero and the type is unchanged.
TEST(TimeCodeTest, TextThatIsNotATimecode) {
    const char* bad[] = {
        "12x", "1h30", "", "1s2", "5ss", "5s s", "1m:2", "abc", "99999999999999999999h", "1+2"};
    for (const char* t : bad) {
        CTimeCode tc(0L, kTCFrameRate30, kTCDropFrame, false);
        Hms r{1, 1, 1, 1, 1, true};
        EXPECT_FALSE(tc.AsciiToHMS(t, r.h, r.m, r.s, r.f, r.field, r.negative)) << t;
        EXPECT_EQ(r.h + r.m + r.s + r.f + r.field, 0) << t;
        EXPECT_FALSE(r.negative) << t;
        long count = 7;
        EXPECT_FALSE(tc.AsciiToBinary(t, count)) << t;
        EXPECT_EQ(count, 0) << t;
        EXPECT_EQ(tc.GetType(), kTCDropFrame) << t;
    }
    CTimeCode tc(0L, kTCFrameRate30, kTCNonDropFrame, false);
    long count = 7;
    EXPECT_FALSE(tc.AsciiToBinary(nullptr, count));
    EXPECT_EQ(CTimeCode("12x", kTCFrameRate30, false).GetTimeCode(), 0);

    // A failed entry leaves the timecode as it was.
    CTimeCode kept(4321L, kTCFrameRate30, kTCNonDropFrame, false);
    EXPECT_FALSE(kept.SetTimeCode("1h30"));
    EXPECT_EQ(kept.GetTimeCode(), 4321);
    EXPECT_TRUE(kept.SetTimeCode("00:00:01:00"));
    EXPECT_EQ(kept.GetTimeCode(), 61);
    // The literal 0 could also convert to a null text pointer; the result shows that it is taken
    // as a count.
    kept.SetTimeCode(0);
    EXPECT_EQ(kept.GetTimeCode(), 0);
}

TEST(TimeCodeTest, TextRoundTripsAtEveryRate) {
    for (TCFrameRate rate : {kTCFrameRate24, kTCFrameRate25, kTCFrameRate30, kTCFrameRate48,
                             kTCFrameRate50, kTCFrameRate60}) {
        CTimeCode tc(0L, rate, kTCNonDropFrame, false);
        // The step of 997 is odd, so the fields alternate, and the range starts below zero to
        // cover the minus sign. At 24 and 25 it passes the end of the day, so the comparison uses
        // the wrapped value from tc and not count.
        for (long count = -5000; count < 5000000; count += 997) {
            tc.SetTimeCode(count);
            const std::string t = text(tc);
            CTimeCode back(t.c_str(), rate, false);
            ASSERT_EQ(back.GetTimeCode(), tc.GetTimeCode()) << t << " at " << rate;
        }
    }
}

TEST(TimeCodeTest, ProgressiveEntryCountsFrames) {
    CTimeCode tc(0, 0, 1, 0, 0, kTCFrameRate25, kTCNonDropFrame, true);
    EXPECT_EQ(tc.GetTimeCode(), 25);
    // Entry by components ignores the field in progressive mode, so field 1 adds nothing to 60 *
    // 25 + 3, unlike in the constructor that takes a frame count and a field.
    tc.SetTimeCode(0, 1, 0, 3, 1);
    EXPECT_EQ(tc.GetTimeCode(), 60 * 25 + 3);
    EXPECT_EQ(tc.GetFrames(), 3);
    EXPECT_EQ(CTimeCode(text(tc).c_str(), kTCFrameRate25, true).GetTimeCode(), 60 * 25 + 3);
    tc.SetTimeBCD(0x00, 0x00, 0x02, 0x10, 0x00);
    EXPECT_EQ(tc.GetTimeCode(), 2 * 25 + 10);
}

TEST(TimeCodeTest, BcdBytes) {
    CTimeCode tc(10, 20, 30, 15, 1, kTCFrameRate30, kTCNonDropFrame, false);
    unsigned char h, m, s, f, field;
    tc.GetTimeBCD(h, m, s, f, field);
    EXPECT_EQ(h, 0x10);
    EXPECT_EQ(m, 0x20);
    EXPECT_EQ(s, 0x30);
    EXPECT_EQ(f, 0x15);
    EXPECT_EQ(field, 0x01);

    CTimeCode back(0L, kTCFrameRate30, kTCNonDropFrame, false);
    back.SetTimeBCD(h, m, s, f, field);
    EXPECT_EQ(back.GetTimeCode(), tc.GetTimeCode());

    CTimeCode big(120, 0, 0, 0, 0, kTCFrameRate30, kTCNonDropFrame, false);  // not wrapped
    EXPECT_EQ(big.GetHours(), 120);
    // Two decimal digits hold at most 99, so 120 hours is limited to 0x99. A value below zero
    // becomes 0x00.
    big.GetTimeBCD(h, m, s, f, field);
    EXPECT_EQ(h, 0x99);
    EXPECT_EQ(tc.BinaryToBCD(-3), 0x00);
    EXPECT_EQ(tc.BinaryToBCD(59), 0x59);
    EXPECT_EQ(tc.BCDToBinary(0x59), 59);
    // The low half is added without a check that it is a decimal digit: 0 * 10 + 15 = 15.
    EXPECT_EQ(tc.BCDToBinary(0x0F), 15);
}

TEST(TimeCodeTest, ComponentsAndArithmetic) {
    CTimeCode tc(1, 2, 3, 4, 1, kTCFrameRate25, kTCNonDropFrame, false);
    EXPECT_EQ(tc.GetHours(), 1);
    EXPECT_EQ(tc.GetMinutes(), 2);
    EXPECT_EQ(tc.GetSeconds(), 3);
    EXPECT_EQ(tc.GetFrames(), 4);
    EXPECT_EQ(tc.GetFieldID(), 1);
    tc.SetMinutes(40);
    tc.SetFieldID(0);
    EXPECT_EQ(text(tc), " 01:40:03.04");

    // A timecode before zero stays before zero when one component changes.
    CTimeCode neg(-51L, kTCFrameRate25, kTCNonDropFrame, false);  // -00:00:01:00
    // -51 is one second of 50 fields plus field 1. With five frames put in, the size is 50 + 10 +
    // 1 = 61, and the sign is kept.
    neg.SetFrames(5);
    EXPECT_EQ(neg.GetTimeCode(), -61);

    const long day = 2 * 2160000;
    CTimeCode a(day - 10, kTCFrameRate25, kTCNonDropFrame, false);
    CTimeCode b(30L, kTCFrameRate25, kTCNonDropFrame, false);
    // A sum past the end of the day wraps: day - 10 + 30 gives 20. A difference below zero stays
    // negative and is not brought up into the day: 30 - (day - 10) = 40 - day.
    EXPECT_EQ((a + b).GetTimeCode(), 20);
    EXPECT_EQ((a + 10L).GetTimeCode(), 0);
    EXPECT_EQ((b - a).GetTimeCode(), 40 - day);
    EXPECT_EQ((b - 50L).GetTimeCode(), -20);
    EXPECT_EQ(text(b - 50L), "-00:00:00.10");
    a += b;
    EXPECT_EQ(a.GetTimeCode(), 20);
    a -= 30L;
    EXPECT_EQ(a.GetTimeCode(), -10);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= a);
    EXPECT_TRUE(b >= a);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    CTimeCode other(30L, kTCFrameRate30, kTCNonDropFrame, false);
    EXPECT_TRUE(other != b);  // same count, other rate
    EXPECT_FALSE(other > b);
}

}  // namespace

}  // namespace time_code_test
