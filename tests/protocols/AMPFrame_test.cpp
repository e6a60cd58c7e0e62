// The AMP wire forms against the byte tables of the devices: serial frames
// with their sum, the load and gang forms, the speed byte, the "CMDS" text
// over TCP and the checked decode of reply text.
#include "protocols/AMPFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes serial(const amp::CCommand& c) {
    uint8_t out[amp::kMaxCommand + 1];
    const std::size_t n = amp::serialFrame(c, out, sizeof out);
    return Bytes(out, out + n);
}

amp::CCommand command(uint8_t cmd1, uint8_t cmd2, std::initializer_list<uint8_t> data) {
    amp::CCommand c(cmd1, cmd2);
    for (uint8_t b : data)
        c.add(b);
    return c;
}

TEST(AmpFrame, SerialFramesCloseWithTheSumOfTheirBytes) {
    struct Row {
        const char* what;
        amp::CCommand command;
        Bytes wire;
    };
    const uint8_t thirtyFrames[4] = {0x00, 0x01, 0x00, 0x00};
    const Row rows[] = {
        {"play", command(0x20, 0x01, {}), {0x20, 0x01, 0x21}},
        {"status sense", command(0x61, 0x20, {0x05}), {0x61, 0x20, 0x05, 0x86}},
        {"time sense", command(0x61, 0x0C, {0x03}), {0x61, 0x0C, 0x03, 0x70}},
        {"auto mode", command(0x40, 0x41, {}), {0x40, 0x41, 0x81}},
        {"load to start",
         amp::loadClipCommand("CLIP1", 5, nullptr),
         {0x4E, 0x14, 0x00, 0x08, 0x0A, 0x00, 0x05, 0x43, 0x4C, 0x49, 0x50, 0x31, 0xD2}},
        {"load to 30 frames",
         amp::loadClipCommand("CLIP1", 5, thirtyFrames),
         {0x4E, 0x14, 0x00, 0x0C, 0x0E, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x43, 0x4C, 0x49, 0x50,
          0x31, 0xDB}},
        {"clip status by name",
         amp::nameCommand(0xAA, 0x18, "CLIP1", 5),
         {0xAA, 0x18, 0x00, 0x07, 0x00, 0x05, 0x43, 0x4C, 0x49, 0x50, 0x31, 0x27}},
        {"gang ID 3", amp::enterGangCommand(3, 0x80), {0xA1, 0x32, 0x83, 0x56}},
        {"gang ID 0", amp::enterGangCommand(0, 0x80), {0xA1, 0x32, 0x00, 0xD3}},
        // The same sum rule closes the tape machines' frames.
        {"jog forward 1.0", command(0x21, 0x11, {amp::speedByte(1.0f)}), {0x21, 0x11, 0x40, 0x72}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(serial(r.command), r.wire) << r.what;

    // A name no length byte can carry is never sent.
    const std::string longName(256, 'x');
    EXPECT_EQ(amp::loadClipCommand(longName.c_str(), longName.size(), nullptr).size(), 0u);
    uint8_t small[3];
    EXPECT_EQ(amp::serialFrame(command(0x20, 0x01, {}), small, 2), 0u);
}

TEST(AmpFrame, TheSpeedByteFollowsTheLogarithmAndNeverGoesNegative) {
    EXPECT_EQ(amp::speedByte(0.0f), 0);
    EXPECT_EQ(amp::speedByte(1.0f), 64);
    EXPECT_EQ(amp::speedByte(10.0f), 96);
    EXPECT_EQ(amp::speedByte(0.1f), 32);
    EXPECT_EQ(amp::speedByte(0.001f), 0);
    EXPECT_EQ(amp::speedByte(-2.0f), 0);
}

TEST(AmpFrame, TheVariableFormIsKnownByItsNibbleSaveTheSpeedCommands) {
    EXPECT_TRUE(amp::isVariableLength(0xA2, 0x14));
    EXPECT_TRUE(amp::isVariableLength(0x4E, 0x14));
    EXPECT_FALSE(amp::isVariableLength(0xA1, 0x15));
    EXPECT_FALSE(amp::isVariableLength(0x22, 0x12));
    EXPECT_FALSE(amp::isVariableLength(0x23, 0x23));
    EXPECT_FALSE(amp::isVariableLength(0x62, 0x20));
    EXPECT_FALSE(amp::isVariableLength(0x82, 0x11));
}

TEST(AmpFrame, AnAnnouncedReplyCountIsCappedToTheReplyBuffer) {
    EXPECT_EQ(amp::cappedReplyCount(0xFFFF), amp::kSerialReplyBuffer - 5);
    EXPECT_EQ(amp::cappedReplyCount(300), 300u);
}

TEST(AmpFrame, CommandsTravelAsCmdsTextAndRepliesAreCheckedHex) {
    const uint8_t status[] = {0x61, 0x20, 0x0F};
    char text[64];
    const std::size_t n = amp::cmdsText(status, sizeof status, text, sizeof text);
    EXPECT_EQ(std::string(text, n), "CMDS000661200f\n");
    EXPECT_EQ(amp::cmdsText(status, sizeof status, text, 14), 0u);

    uint8_t reply[4] = {};
    ASSERT_TRUE(amp::decodeHex("8a14Ff", 6, reply, sizeof reply));
    EXPECT_EQ(Bytes(reply, reply + 3), (Bytes{0x8A, 0x14, 0xFF}));
    struct Bad {
        const char* text;
        const char* why;
    };
    for (const Bad& b :
         {Bad{"8a1", "cut in the middle of a byte"}, Bad{"8g14", "not hex"}, Bad{"0x14", "not hex"},
          Bad{"8a 4", "a space"}, Bad{"0102030405", "more than the buffer"}}) {
        uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_FALSE(amp::decodeHex(b.text, std::string(b.text).size(), out, sizeof out)) << b.why;
        EXPECT_EQ(out[0], 0xEE) << b.why;
    }
}

}  // namespace
