// Transport modes of status replies, the status flags and the byte texts.
#include "protocols/SourceDeviceStatus.h"

#include <gtest/gtest.h>

namespace {

TEST(SourceDeviceStatus, StatusRepliesDecodeToTransportModes) {
    struct Case {
        unsigned char motion, speed;
        uint32_t mode;
    };
    const Case cases[] = {
        {0x01, 0x0C, 0x9001}, {0x01, 0x00, 1},      {0x03, 0x00, 32},     {0x03, 0x3C, 32},
        {0x14, 0x00, 16},     {0x00, 0x02, 2},      {0x00, 0x08, 0x1001}, {0x00, 0x00, 0},
        {0x20, 0x00, 2},      {0x01, 0x10, 0x4001}, {0x01, 0x24, 0xA001}, {0x04, 0x00, 8},
        {0x08, 0x00, 4},      {0x01, 0x04, 0x8001},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeTransportMode(c.motion, c.speed), c.mode)
            << std::hex << int(c.motion) << " " << int(c.speed);
}

TEST(SourceDeviceStatus, FlagsAndTexts) {
    CSourceDeviceStatus s;
    s.SetOffline();
    s.SetClipCued();
    EXPECT_TRUE(s.IsOffline());
    EXPECT_EQ(s.word(), 0x00100001u);
    s = 0ul;
    EXPECT_FALSE(s.IsClipCued());
    char text[5] = {};
    const char bytes[2] = {0x1F, static_cast<char>(0xA0)};
    HexToBCD(2, bytes, text);
    EXPECT_STREQ(text, "1fa0");
    char back[2] = {};
    BCDToHex(4, "1fa0", back);
    EXPECT_EQ(back[0], 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(back[1]), 0xA0);
    char com[5];
    ConvertToCOMFormat("p3", com);
    EXPECT_STREQ(com, "COM5");
    char p[3];
    ConvertToSolvexFormat("COM9", p);
    EXPECT_STREQ(p, "P7");
    ConvertToSolvexFormat("com3", p);
    EXPECT_STREQ(p, "P1");
}

}  // namespace
