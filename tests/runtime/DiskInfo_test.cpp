#include "runtime/DiskInfo.h"

#include <gtest/gtest.h>

#include "ReportTestDisk.h"

namespace disk_info_test {

namespace {

TEST(DiskInfo, SizeTexts) {
    struct Case {
        unsigned long long bytes;
        const char* text;
    } cases[] = {
        {0, "0 Bytes"},
        {999, "999 Bytes"},
        {1000, "1,000 Bytes"},
        {1001, "1,001 Bytes"},
        {1000000, "1,000,000 Bytes"},
        {1002003, "1,002,003 Bytes"},
        {999999999, "999,999,999 Bytes"},
        {1000000000, "1,000,000,000 Bytes"},
        {12345678901ULL, "12,345,678,901 Bytes"},
        {1234567890123ULL, "1234,567,890,123 Bytes"},
    };
    for (const Case& c : cases) {
        std::string text;
        CDiskInfo::convertToDiskSize(c.bytes, text);
        EXPECT_EQ(text, c.text) << c.bytes;
    }
}

TEST(DiskInfo, SpacesOfTheFrameDisk) {
    ReportTestDisk disk;
    const unsigned long long total = CDiskInfo::getTotal("C:\\");
    const unsigned long long available = CDiskInfo::getAvailable("C:\\");
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
    std::string totalText, availableText;
    CDiskInfo::getDiskSpaces("C:\\", totalText, availableText);
    EXPECT_NE(totalText.find(" Bytes"), std::string::npos);

    // A volume that cannot be asked gives zeros.
    unsigned long long t = 1, a = 1;
    CDiskInfo::getDiskSpaces("C:\\no\\such\\folder", t, a);
    EXPECT_EQ(t, 0u);
    EXPECT_EQ(a, 0u);
    CDiskInfo::getDiskSpaces("C:\\no\\such\\folder", totalText, availableText);
    EXPECT_EQ(totalText, "0 Bytes");
}

}  // namespace

}  // namespace disk_info_test
