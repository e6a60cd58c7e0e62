/*
 * Checks the framing shared by the panel messages: a 12-byte big-endian header with a checksum,
 * followed by a body that the derived class writes and reads. FixedMsg supplies a plain body, so
 * the tests can watch what the base class does around it. Reading a header validates it and then
 * rewrites the caller's block in host byte order, so the same block cannot be treated as wire data
 * afterwards. The later tests cover the static helpers that write or read one value and move the
 * pointer past it, and what assignment carries over.
 */
#include "panellink/CpiMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace cpi_message_test {

namespace {

using Bytes = std::vector<unsigned char>;

// A message with a fixed body of n bytes (0xAA each) and a settable priority.
class FixedMsg : public CCpiMessage {
public:
    FixedMsg(unsigned long n, unsigned char priority = 1) : mN(n) {
        mHeader.priority = priority;
        setMsgToken(kCpl2Set);
    }
    unsigned long getDataSize() const override { return mN; }
    unsigned long streamDataOut(unsigned char* p, unsigned long size) override {
        if (size < mN)
            return 0;
        memset(p, 0xAA, mN);
        return mN;
    }
    // Records the length it was handed and reads no bytes. mSeen staying 0 therefore shows that
    // the framing refused a message before it asked for the body.
    unsigned long streamDataIn(unsigned char*, unsigned long len) override {
        mSeen = len;
        return len;
    }
    unsigned long mN;
    unsigned long mSeen = 0;
};

// Builds a header in wire order. The sum is given by the caller instead of being computed, so that
// a test can pass a wrong one.
Bytes header(unsigned char prio, unsigned char ver, uint16_t token, uint16_t rid, uint16_t len,
             uint32_t sum) {
    return {prio,
            ver,
            static_cast<unsigned char>(token >> 8),
            static_cast<unsigned char>(token),
            static_cast<unsigned char>(rid >> 8),
            static_cast<unsigned char>(rid),
            static_cast<unsigned char>(len >> 8),
            static_cast<unsigned char>(len),
            static_cast<unsigned char>(sum >> 24),
            static_cast<unsigned char>(sum >> 16),
            static_cast<unsigned char>(sum >> 8),
            static_cast<unsigned char>(sum)};
}

}  // namespace

TEST(CpiMessageTest, HeaderTravelsBigEndianWithItsChecksum) {
    FixedMsg msg(14);
    msg.setReturnID(0x0102);
    Bytes out(26, 0);
    ASSERT_EQ(msg.streamMsgOut(out.data(), out.size()), 26u);
    // The sum adds whole fields and not single bytes: 1 + 2 + 6 + 0x0102 + 14 = 281 = 0x0119.
    // Adding the bytes would count the return ID 0x0102 as 3 instead of 258.
    const Bytes golden = {0x01, 0x02, 0x00, 0x06, 0x01, 0x02, 0x00, 0x0E, 0x00, 0x00, 0x01, 0x19};
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 12), golden);
    EXPECT_EQ(msg.getHeader().checksum, 281u);
    EXPECT_EQ(out[12], 0xAA);
}

TEST(CpiMessageTest, StreamHdrInValidatesAndRewritesInHostOrder) {
    struct Case {
        const char* what;
        Bytes hdr;
        bool accepted;
        unsigned char priority;
    };
    // Apart from the flipped bit, each sum fits its header, so a refusal has one cause. Version 1
    // comes with 280, one less than 281, and fails on the version alone. Priority 7 comes with
    // 287, which shows that the sum is checked against the priority as received, before it is
    // replaced by 1.
    const Case cases[] = {
        {"good", header(1, 2, 6, 0x0102, 14, 281), true, 1},
        {"version 1", header(1, 1, 6, 0x0102, 14, 280), false, 0},
        {"checksum bit flipped", header(1, 2, 6, 0x0102, 14, 281 ^ 0x100), false, 0},
        {"priority 7 taken as 1", header(7, 2, 6, 0x0102, 14, 287), true, 1},
        {"priority 0", header(0, 2, 5, 0, 0, 7), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsing changes the block in place and the cases are const, so each one works on a copy.
        Bytes block = c.hdr;
        CCpiMessage msg;
        Cpl2Header* rec = msg.streamHdrIn(block.data());
        EXPECT_EQ(rec != nullptr, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(msg.getMsgPriority(), c.priority);
            // The body is not copied: the message points into the caller's block, which has to
            // outlive its use.
            EXPECT_EQ(msg.getMessageData(), block.data() + 12);
            EXPECT_EQ(rec->token, static_cast<eCpl2TokenType>(msg.getMsgToken()));
        } else {
            EXPECT_EQ(msg.getMessageData(), nullptr);
        }
    }
    Bytes block = header(1, 2, 6, 0x0102, 14, 281);
    CCpiMessage msg;
    ASSERT_NE(msg.streamHdrIn(block.data()), nullptr);
    // The bytes of a little-endian host: token 6 becomes 06 00, and the sum 0x0119 becomes 19 01
    // 00 00. The first two header fields are single bytes and have no order to change, so the
    // comparison starts at offset 2.
    const Bytes rewritten = {0x06, 0x00, 0x02, 0x01, 0x0E, 0x00, 0x19, 0x01, 0x00, 0x00};
    EXPECT_EQ(Bytes(block.begin() + 2, block.end()), rewritten);
}

TEST(CpiMessageTest, BoundedReadsRefuseShortBlocksAndLyingLengths) {
    Bytes good = header(1, 2, 6, 0, 4, 13);
    good.resize(16, 0);
    struct Case {
        const char* what;
        Bytes block;
        unsigned long avail;
        bool accepted;
    };
    // The message takes 12 + 4 = 16 bytes. With 11 the header itself is incomplete, while with 15
    // the header is whole but its length reaches one byte too far. The last case keeps one byte in
    // the vector so that the pointer is valid and just the count is 0.
    const Case cases[] = {
        {"whole message", good, 16, true},
        {"header cut short", Bytes(good.begin(), good.begin() + 11), 11, false},
        {"length beyond the block", good, 15, false},
        {"nothing", Bytes(1, 0), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes hdrBlock = c.block;
        CCpiMessage hdr;
        testing::internal::CaptureStdout();
        EXPECT_EQ(hdr.streamHdrIn(hdrBlock.data(), c.avail) != nullptr, c.accepted);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("ERROR:", 0) == 0, !c.accepted) << out;

        // A fresh copy is needed because an accepted streamHdrIn has already turned the first one
        // to host order.
        Bytes msgBlock = c.block;
        FixedMsg msg(4);
        testing::internal::CaptureStdout();
        unsigned long got = msg.streamMsgIn(msgBlock.data(), c.avail);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(got, c.accepted ? 16u : 0u);
        EXPECT_EQ(msg.mSeen, c.accepted ? 4u : 0u);
    }
}

TEST(CpiMessageTest, StreamMsgOutRefusesASmallBufferAndWritesNothing) {
    FixedMsg msg(8);
    // One byte short of the 12 + 8 = 20 needed, so even the header, which would fit, must not be
    // written.
    Bytes out(19, 0x55);
    EXPECT_EQ(msg.streamMsgOut(out.data(), 19), 0u);
    EXPECT_EQ(out, Bytes(19, 0x55));
    EXPECT_EQ(msg.getHeader().dataLength, 8u);  // updated all the same
    Bytes big(20);
    EXPECT_EQ(msg.streamMsgOut(big.data(), 20), 20u);
}

TEST(CpiMessageTest, AppendHelpersWriteBigEndian) {
    struct Case {
        const char* what;
        void (*write)(unsigned char*&);
        Bytes bytes;
    };
    // The fixed format has 16 fraction bits: 1.5 * 65536 = 0x00018000. -1.00001 * 65536 is about
    // -65536.66 and must be cut towards zero to -65536 = 0xFFFF0000; rounding would give
    // 0xFFFEFFFF.
    const Case cases[] = {
        {"fixed 1.5",
         [](unsigned char*& p) { CCpiMessage::AppendFixed(p, 1.5f); },
         {0x00, 0x01, 0x80, 0x00}},
        {"fixed -1.00001",
         [](unsigned char*& p) { CCpiMessage::AppendFixed(p, -1.00001f); },
         {0xFF, 0xFF, 0x00, 0x00}},
        {"float 1.0",
         [](unsigned char*& p) { CCpiMessage::AppendFloat(p, 1.0f); },
         {0x3F, 0x80, 0x00, 0x00}},
        {"double 1.0",
         [](unsigned char*& p) { CCpiMessage::AppendDouble(p, 1.0); },
         {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"64-bit 1",
         [](unsigned char*& p) { CCpiMessage::Append64(p, 1); },
         {0, 0, 0, 0, 0, 0, 0, 1}},
        {"word -2", [](unsigned char*& p) { CCpiMessage::AppendWord(p, -2); }, {0xFF, 0xFE}},
        {"long 258", [](unsigned char*& p) { CCpiMessage::AppendLong(p, 258); }, {0, 0, 1, 2}},
        {"zero 3", [](unsigned char*& p) { CCpiMessage::AppendZero(p, 3); }, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned char buf[16];
        // 0x77 occurs in none of the expected results, so a byte that a helper skipped shows up in
        // the comparison.
        memset(buf, 0x77, sizeof buf);
        unsigned char* p = buf;
        c.write(p);
        EXPECT_EQ(static_cast<size_t>(p - buf), c.bytes.size());
        EXPECT_EQ(Bytes(buf, buf + c.bytes.size()), c.bytes);
    }
}

TEST(CpiMessageTest, ExtractHelpersReadBigEndianAndAdvance) {
    const unsigned char fixed[] = {0xFF, 0xFF, 0x80, 0x00};
    const unsigned char* q = fixed;
    // 0xFFFF8000 is -32768 as a signed number, and divided by 65536 that is -0.5.
    EXPECT_FLOAT_EQ(CCpiMessage::ExtractFixed(q), -0.5f);
    EXPECT_EQ(q, fixed + 4);

    unsigned char bytes[] = {0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x2A};
    unsigned char* p = bytes;
    EXPECT_EQ(CCpiMessage::ExtractInt16(p), -2);
    // Four bytes are taken and their sign is extended, so 0x80000001 stays negative even where
    // long has 64 bits. The read starts at offset 2, where ExtractInt16 left the pointer.
    EXPECT_EQ(CCpiMessage::ExtractLong(p), static_cast<long>(INT32_MIN + 1));
    EXPECT_EQ(CCpiMessage::Extract64(p), 0x2A);
    EXPECT_EQ(p, bytes + sizeof bytes);
    const unsigned char one[] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
    q = one;
    EXPECT_EQ(CCpiMessage::ExtractDouble(q), 1.0);
}

// Every integer reader takes its own width and sign from the same bytes.
TEST(CpiMessageTest, IntegerExtractsKeepTheirWidthAndSign) {
    struct Case {
        const char* what;
        long long (*read)(const unsigned char*&);
        long long value;
        long width;
    };
    const Case cases[] = {
        {"UByte", [](const unsigned char*& p) -> long long { return CCpiMessage::ExtractUByte(p); },
         0xFF, 1},
        {"Byte", [](const unsigned char*& p) -> long long { return CCpiMessage::ExtractByte(p); },
         -1, 1},
        {"UInt16",
         [](const unsigned char*& p) -> long long { return CCpiMessage::ExtractUInt16(p); }, 0xFFFE,
         2},
        {"Int16", [](const unsigned char*& p) -> long long { return CCpiMessage::ExtractInt16(p); },
         -2, 2},
        {"Word", [](const unsigned char*& p) -> long long { return CCpiMessage::ExtractWord(p); },
         -2, 2},
        {"UInt32",
         [](const unsigned char*& p) -> long long { return CCpiMessage::ExtractUInt32(p); },
         0xFFFEFDFCLL, 4},
        {"Int32", [](const unsigned char*& p) -> long long { return CCpiMessage::ExtractInt32(p); },
         -0x10204LL, 4},
        {"Long", [](const unsigned char*& p) -> long long { return CCpiMessage::ExtractLong(p); },
         -0x10204LL, 4},
        {"64", [](const unsigned char*& p) -> long long { return CCpiMessage::Extract64(p); },
         -0x1020304050608LL, 8},
    };
    // With the top bit set, signed and unsigned readers must differ: the first two bytes are
    // 0xFFFE = 65534 or -2, and the first four are 0xFFFEFDFC or -0x10204.
    const unsigned char bytes[] = {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned char* p = bytes;
        EXPECT_EQ(c.read(p), c.value);
        EXPECT_EQ(p - bytes, c.width);
    }
}

TEST(CpiMessageTest, CopyDropsTheBodyPointerAndKeepsTheTargetsLostCount) {
    Bytes block = header(0, 2, 6, 0, 0, 8);
    CCpiMessage a;
    ASSERT_NE(a.streamHdrIn(block.data()), nullptr);
    a.setControlPointID(12);
    CCpiMessage b;
    b.incLostCount();
    b = a;
    // The pointer leads into a block that belongs to the caller of the source message, so
    // assignment leaves it out while it takes the control point ID.
    EXPECT_EQ(b.getMessageData(), nullptr);
    EXPECT_EQ(b.getControlPointID(), 12);
    EXPECT_EQ(b.getLostCount(), 1);
    // The lost count belongs to the target and stays 1 through the assignment; once a dispatch has
    // been started and ended it reads 0.
    b.setDispatchInProgress(true);
    b.setDispatchInProgress(false);
    EXPECT_EQ(b.getLostCount(), 0);
}

}  // namespace cpi_message_test
