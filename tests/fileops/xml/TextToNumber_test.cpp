/*
 * Checks two text readers: one takes hexadecimal text to 32 bits, either returning success or
 * returning the value alone, and one takes leading decimal text into an unsigned short, which
 * keeps its value when there is no number to read.
 */
#include "fileops/xml/TextToNumber.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace text_to_number_test {

TEST(TextToNumber, HexTagsAndCorruptOnes) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"0x1A", true, 26},
        {"1a", true, 26},
        {"0X1a", true, 26},
        {"12345678", true, 0x12345678},
        {"0xffffffff", true, 0xffffffff},
        {"", true, 0},
        {"0x", true, 0},
        {"0x123456789", false, 0},  // nine digits
        {"1G", false, 0},           // would be 16 if G counted as 0
        {"2a3 ", false, 0},
        {"-1", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at 99, which no case expects, so a refused text must be seen to write 0.
        uint32_t v = 99;
        EXPECT_EQ(hexStringToUInt32(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }

    testing::internal::CaptureStdout();
    EXPECT_EQ(hexStringToUInt32("0x1A"), 26u);
    EXPECT_EQ(hexStringToUInt32("1G"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: hexStringToUInt32: corrupt hexadecimal tag \"1G\"\n");
}

TEST(TextToNumber, UnsignedShortFromText) {
    unsigned short v = 7;
    from_string(v, " 42xyz");
    EXPECT_EQ(v, 42);
    from_string(v, "none");
    EXPECT_EQ(v, 42);
}

}  // namespace text_to_number_test
