/*
 * Pins the texts made from a SYSTEMTIME, the fixed-length stamp that joins a time of day to a
 * 32-bit value, and the hex parser. Most tests start from one fixed time and change single fields,
 * then compare whole strings or the fields decoded from a stamp.
 */
#include "runtime/utilTime.h"

#include <gtest/gtest.h>

#include <string>

namespace util_time_test {

namespace {

// The one-digit day, hour, minute and second, and the two-digit milliseconds, make missing zero
// padding show up in the texts.
SYSTEMTIME fixedTime() {
    SYSTEMTIME t{};
    t.year = 2014;
    t.month = 3;
    t.dayOfWeek = 5;
    t.day = 7;
    t.hour = 9;
    t.minute = 5;
    t.second = 3;
    t.milliseconds = 42;
    return t;
}

TEST(UtilTimeTest, DateAndTimeTexts) {
    const SYSTEMTIME t = fixedTime();
    std::string out = "old";
    // The old text is replaced, not appended to, and the same string comes back by reference.
    EXPECT_EQ(&sysTimeToDateString(out, t), &out);
    EXPECT_EQ(out, "07 Mar 2014");
    EXPECT_EQ(sysTimeToTimeString(out, t, true), "09:05:03.042");
    EXPECT_EQ(sysTimeToTimeString(out, t, false), "09:05:03");
    EXPECT_EQ(sysTimeToString(out, t, true, true), "07 Mar 2014 09:05:03.042");
    EXPECT_EQ(sysTimeToString(out, t, true, false), "07 Mar 2014 09:05:03");
    EXPECT_EQ(sysTimeToString(out, t, false, true), "09:05:03.042");

    SYSTEMTIME late = t;
    late.hour = 23;
    late.minute = 59;
    late.second = 59;
    late.milliseconds = 999;
    late.day = 31;
    late.month = 12;
    EXPECT_EQ(sysTimeToString(out, late, true, true), "31 Dec 2014 23:59:59.999");
}

TEST(UtilTimeTest, MonthNamesAreTakenModuloThirteen) {
    const struct {
        // The remainder picks the name: 14 % 13 = 1 gives Jan and 65535 % 13 = 2 gives Feb.
        // Remainder 0 has an empty name, which leaves two blanks.
        uint16_t month;
        const char* text;
    } cases[] = {{0, "07  2014"},  {1, "07 Jan 2014"},  {12, "07 Dec 2014"},
                 {13, "07  2014"}, {14, "07 Jan 2014"}, {65535, "07 Feb 2014"}};
    for (const auto& c : cases) {
        SYSTEMTIME t = fixedTime();
        t.month = c.month;
        std::string out;
        EXPECT_EQ(sysTimeToDateString(out, t), c.text) << c.month;
    }
}

TEST(UtilTimeTest, StampsRoundTrip) {
    const SYSTEMTIME t = fixedTime();
    std::string stamp;
    // Nine digits of time (09 05 03 042) and eight hex digits make 17 characters.
    EXPECT_EQ(sysTimeEncodeStamp(stamp, t, 0xDEADBEEFul), "090503042deadbeef");

    SYSTEMTIME back{};
    back.year = 1999;
    unsigned long value = 0;
    ASSERT_TRUE(sysTimeDecodeStamp(stamp, back, value));
    EXPECT_EQ(value, 0xDEADBEEFul);
    EXPECT_EQ(back.hour, 9);
    EXPECT_EQ(back.minute, 5);
    EXPECT_EQ(back.second, 3);
    EXPECT_EQ(back.milliseconds, 42);
    EXPECT_EQ(back.year, 1999);  // not in the stamp

    // The stamp carries 32 bits of the value and keeps its length.
    EXPECT_EQ(sysTimeEncodeStamp(stamp, t, 0x1234567890ul).size(), 17u);
    ASSERT_TRUE(sysTimeDecodeStamp(stamp, back, value));
    EXPECT_EQ(value, 0x34567890ul);

    std::string shortStamp = "0905030420000000";  // 16 characters
    back = SYSTEMTIME{};
    // Preset so that a refused stamp can be seen to leave the value as it was.
    value = 7;
    EXPECT_FALSE(sysTimeDecodeStamp(shortStamp, back, value));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(back.hour, 0);
}

TEST(UtilTimeTest, HexOfEightCharacters) {
    EXPECT_EQ(aHexToUInt32("DEADbeef"), 0xDEADBEEFul);
    EXPECT_EQ(aHexToUInt32("00000010"), 0x10ul);
    EXPECT_EQ(aHexToUInt32("0000001g"), 0x10ul);  // not a digit: 0
    EXPECT_EQ(aHexToUInt32("123456789"), 0x12345678ul);
    // Digits fill from the top and missing ones count as 0, so "12" becomes 0x12000000, not 0x12.
    EXPECT_EQ(aHexToUInt32("12"), 0x12000000ul);  // nothing read past the end
    EXPECT_EQ(aHexToUInt32(nullptr), 0ul);
}

}  // namespace

}  // namespace util_time_test
