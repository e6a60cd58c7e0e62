/*
 * Checks the helpers behind the dual-port byte layout: counts, bounded texts, time records, status
 * words and little-endian numbers. The tests compare single bytes, or values read back, with
 * results worked out by hand.
 */
#include "imagestore/IseHostHINCDefs.h"

#include <gtest/gtest.h>

namespace ise_host_hinc_defs_test {

using namespace IseHostDpRam;

TEST(IseHostHINCDefs, CountsSkipZero) {
    // Zero is left out of the cycle: 0xFFFFFFFF wraps to 0 and is moved on to 1.
    EXPECT_EQ(nextCount(0xFFFFFFFFu), 1u);
    EXPECT_EQ(nextCount(0), 1u);
    EXPECT_EQ(nextCount(7), 8u);
}

TEST(IseHostHINCDefs, TextsAreBoundedByTheirField) {
    uint8_t field[kConfigTextSize + 4];
    std::memset(field, 0xAA, sizeof field);
    putText(field, kConfigTextSize, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The 20-byte field keeps 19 letters, A to S, and a closing zero.
    EXPECT_EQ(getText(field, kConfigTextSize), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(field[kConfigTextSize - 1], 0);
    EXPECT_EQ(field[kConfigTextSize], 0xAA);  // the next field is untouched

    uint8_t path[kPathSize];
    putText(path, kPathSize, std::string(200, 'p'));
    EXPECT_EQ(getText(path, kPathSize).size(), 127u);

    // A field filled to its end is read no further.
    uint8_t two[24];
    // Twelve letters fill the first field with no closing zero, so its size has to end the read.
    std::memcpy(two, "VIseBoardSim", 12);
    std::memcpy(two + 12, "2026-12-17\0\0", 12);
    EXPECT_EQ(getText(two, 12), "VIseBoardSim");
    EXPECT_EQ(getText(two + 12, 12), "2026-12-17");
}

TEST(IseHostHINCDefs, TimeRecord) {
    std::tm t{};
    t.tm_year = 99;
    t.tm_mon = 11;
    t.tm_mday = 31;
    const IseHostTime a(t);
    // tm_year counts from 1900 and tm_mon from 0, so 99 and 11 become 19, 99 and 12.
    EXPECT_EQ(a.bytes[0], 19);
    EXPECT_EQ(a.bytes[1], 99);
    EXPECT_EQ(a.bytes[2], 12);
    EXPECT_STREQ(a.monthName(), "Dec");
    t.tm_year = 100;
    const IseHostTime b(t);
    EXPECT_EQ(b.bytes[0], 20);
    EXPECT_EQ(b.bytes[1], 0);
    EXPECT_EQ(b.toTimeStruct().tm_year, 100);
    IseHostTime none;
    EXPECT_STREQ(none.monthName(), "");
    none.bytes[2] = 13;
    EXPECT_STREQ(none.monthName(), "");
}

TEST(IseHostHINCDefs, StatusWordAndLittleEndianFields) {
    // The type fills the top byte and the code the rest: 5 and 0x101 give 0x05000101.
    const uint32_t w = IseHostStatusMsg::status(5, 0x101);
    EXPECT_EQ(w, 0x05000101u);
    EXPECT_EQ(IseHostStatusMsg::type(w), 5u);
    EXPECT_EQ(IseHostStatusMsg::code(w), 0x101u);
    uint8_t b[4];
    put32(b, 0x11223344);
    EXPECT_EQ(b[0], 0x44);
    EXPECT_EQ(b[3], 0x11);
    IseHostOutChCommand cmd;
    cmd.setOptions(0x1003);
    EXPECT_EQ(cmd.bytes[0x0C], 0x03);
    EXPECT_EQ(cmd.bytes[0x0D], 0x10);
}

}  // namespace ise_host_hinc_defs_test
