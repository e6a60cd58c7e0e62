/*
 * Checks that a connect message survives the trip to bytes and back. The body is a 2-byte type and
 * a 2-byte port, followed by an optional name carried as extra data. streamMsgOut puts a 12-byte
 * header in front, streamMsgIn reads header and body, and streamDataIn reads a bare body. A result
 * of 0 means refusal, after which the tests look for untouched fields and buffers.
 */
#include "panellink/CpiConnectData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace cpi_connect_data_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
using Bytes = std::vector<unsigned char>;
}

TEST(CpiConnectDataTest, ReplyTravelsAsGoldenBytes) {
    CpiConnectData msg(static_cast<CpiConnectData::eConnectType>(2), 5010);
    msg.setExtraData(reinterpret_cast<const unsigned char*>("P1"), 3);
    EXPECT_EQ(msg.getMsgToken(), kCpl2Connect);
    EXPECT_EQ(msg.getDataSize(), 7u);
    Bytes out(19);
    ASSERT_EQ(msg.streamMsgOut(out.data(), out.size()), 19u);
    // The header ends with the sum of its other fields: 0 + 2 + 0x1F + 0 + 7 = 0x28. The body
    // length 7 is the 4 fixed bytes plus "P1" with its terminator.
    const Bytes golden = {0x00, 0x02, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00,
                          0x00, 0x28, 0x00, 0x02, 0x13, 0x92, 0x50, 0x31, 0x00};
    EXPECT_EQ(out, golden);

    CpiConnectData in;
    EXPECT_EQ(in.streamMsgIn(out.data(), out.size()), 19u);
    EXPECT_EQ(static_cast<int>(in.getRequestType()), 2);
    EXPECT_EQ(in.getPort(), 5010);
    EXPECT_STREQ(in.getName(), "P1");
}

TEST(CpiConnectDataTest, ConfirmationWithoutName) {
    CpiConnectData msg(static_cast<CpiConnectData::eConnectType>(3), 0);
    EXPECT_EQ(msg.getDataSize(), 4u);
    EXPECT_EQ(msg.getName(), nullptr);
    Bytes body = {0x00, 0x03, 0x00, 0x00};
    CpiConnectData in;
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), 4u);
    EXPECT_EQ(static_cast<int>(in.getRequestType()), 3);
    EXPECT_EQ(in.getName(), nullptr);
}

TEST(CpiConnectDataTest, UnterminatedNameEndsWithItsExtraData) {
    // The name's bytes sit right before other data in the block; reading it
    // must stop at the end of the message.
    Bytes block = {0x00, 0x01, 0x13, 0x88, 'P', 'N', 'L', 'X', 'Y', 'Z'};
    CpiConnectData in;
    // Length 7 leaves 3 bytes for the name. 'X' follows them directly, so the terminator has to
    // come from the message's own storage.
    EXPECT_EQ(in.streamDataIn(block.data(), 7), 7u);
    ASSERT_NE(in.getName(), nullptr);
    EXPECT_EQ(std::string(in.getName()), "PNL");
    EXPECT_EQ(in.getExtraDataSize(), 3u);
}

TEST(CpiConnectDataTest, ShortBodyIsRefused) {
    Bytes body = {0x00, 0x03, 0x00};
    CpiConnectData in(static_cast<CpiConnectData::eConnectType>(7), 9);
    CaptureStdout();
    EXPECT_EQ(in.streamDataIn(body.data(), body.size()), 0u);
    EXPECT_NE(GetCapturedStdout().find("ERROR:"), std::string::npos);
    EXPECT_EQ(static_cast<int>(in.getRequestType()), 7);
    // The body needs 4 + 3 = 7 bytes and finds room for 5. The 0xEE fill would reveal a partial
    // write.
    Bytes out(5, 0xEE);
    CpiConnectData named(static_cast<CpiConnectData::eConnectType>(2), 1);
    named.setExtraData(reinterpret_cast<const unsigned char*>("AB"), 3);
    EXPECT_EQ(named.streamDataOut(out.data(), out.size()), 0u);
    EXPECT_EQ(out, Bytes(5, 0xEE));
}

TEST(CpiConnectDataTest, CopiesAndRemoteAddress) {
    CpiConnectData a(static_cast<CpiConnectData::eConnectType>(2), 5004);
    a.setExtraData(reinterpret_cast<const unsigned char*>("Q"), 2);
    plat::SockAddrIn addr{};
    addr.sin_addr = 0x0100007F;
    a.setRemoteAddress(addr);
    CpiConnectData b(a);
    CpiConnectData c;
    c = a;
    // Clearing the source after copying shows that b and c hold names of their own.
    a.setExtraData(nullptr, 0);
    EXPECT_STREQ(b.getName(), "Q");
    EXPECT_STREQ(c.getName(), "Q");
    EXPECT_EQ(c.getRemoteAddress().sin_addr, 0x0100007Fu);
    EXPECT_EQ(a.getName(), nullptr);
}

}  // namespace cpi_connect_data_test
