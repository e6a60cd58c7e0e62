#include "runtime/queues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace queues_test {

namespace {

// A queue end whose two sides lie over one caller-owned ring, as in a FIFO,
// so the test can look at the bytes.
class SharedRing : public ::testing::Test {
protected:
    static constexpr long kSize = 28;  // message area of 24 bytes
    static constexpr uint32_t kData = kSize - 4;

    void SetUp() override {
        ring.assign(kSize, '\0');
        ASSERT_EQ(end.QOpen(ring.data(), kSize, ring.data(), kSize, &end), 0);
    }
    // Moves both offsets to pos with filler messages that are read back.
    void advanceTo(uint32_t pos) {
        uint32_t at = 0;
        while (at != pos) {
            uint32_t step = (pos + kData - at) % kData;
            // A message uses 5 bytes at least; go round when fewer are left.
            uint32_t len = step >= 5 ? step - 4 : step + kData - 4;
            if (len > 15)
                len = 11;
            std::string filler(len, 'f');
            ASSERT_EQ(end.QWrite(filler.data(), static_cast<long>(len)), static_cast<long>(len));
            char out[32];
            ASSERT_EQ(end.QRead(out, sizeof out), static_cast<long>(len));
            at = (at + len + 4) % kData;
        }
    }
    uint32_t lengthAt(uint32_t pos) const {
        uint32_t v;
        char bytes[4];
        for (uint32_t i = 0; i < 4; ++i)
            bytes[i] = ring[(pos + i) % kData];
        std::memcpy(&v, bytes, 4);
        return v;
    }

    std::vector<char> ring;
    CQueueEnd end;
};

TEST_F(SharedRing, MessageWrapsAtEverySplitOfLengthAndBody) {
    const std::string body = "0123456789";
    for (uint32_t start = 0; start < kData; ++start) {
        SetUp();
        advanceTo(start);
        ASSERT_EQ(end.QWrite(body.data(), 10), 10) << "start " << start;
        // The length word and the bytes sit at consecutive offsets modulo
        // the area, however they straddle its end.
        EXPECT_EQ(lengthAt(start), 10u) << "start " << start;
        for (uint32_t i = 0; i < 10; ++i)
            ASSERT_EQ(ring[(start + 4 + i) % kData], body[i]) << "start " << start;
        char out[16] = {};
        ASSERT_EQ(end.QRead(out, sizeof out), 10) << "start " << start;
        EXPECT_EQ(std::string(out, 10), body);
        EXPECT_EQ(end.QRecvMsgsAvail(), 0u);
    }
}

TEST_F(SharedRing, RefusesWhatDoesNotLeaveFiveBytesFree) {
    EXPECT_EQ(end.QSendBytesAvail(), kData - 5);
    std::string big(kData - 5 + 1, 'x');
    EXPECT_EQ(end.QWrite(big.data(), static_cast<long>(big.size())), 0);
    EXPECT_EQ(end.QWrite(big.data(), static_cast<long>(big.size() - 1)),
              static_cast<long>(big.size() - 1));
    EXPECT_EQ(end.QSendBytesAvail(), 0u);
    EXPECT_EQ(end.QWrite("a", 1), 0);
    EXPECT_EQ(end.QRecvMsgsAvail(), 1u);
}

// The writer goes by the read index it saw last: room the reader freed since
// is still found when a message needs it, and a full ring stays full.
TEST_F(SharedRing, WriterFindsRoomTheReaderFreedAndNoMore) {
    ASSERT_EQ(end.QWrite("aaa", 3), 3);  // 7 bytes with its length
    ASSERT_EQ(end.QWrite("bbb", 3), 3);
    char out[32] = {};
    ASSERT_EQ(end.QRead(out, sizeof out), 3);
    EXPECT_EQ(std::string(out, 3), "aaa");
    // 24 - 7 queued - 5 kept free: room for 8 bytes only since the read.
    EXPECT_EQ(end.QSendBytesAvail(), 12u);
    ASSERT_EQ(end.QWrite("01234567", 8), 8);
    EXPECT_EQ(end.QSendBytesAvail(), 0u);
    EXPECT_EQ(end.QWrite("x", 1), 0);
    ASSERT_EQ(end.QRead(out, sizeof out), 3);
    EXPECT_EQ(std::string(out, 3), "bbb");
    ASSERT_EQ(end.QRead(out, sizeof out), 8);
    EXPECT_EQ(std::string(out, 8), "01234567");
    EXPECT_EQ(end.QRecvMsgsAvail(), 0u);
}

TEST_F(SharedRing, CorruptLengthResetsBothSides) {
    ASSERT_EQ(end.QWrite("abc", 3), 3);
    ASSERT_EQ(end.QWrite("defg", 4), 4);
    char out[16];
    ASSERT_EQ(end.QRead(out, sizeof out), 3);
    // Break the second message's length (it starts at offset 7).
    const uint32_t bad[] = {0u, 0x80000010u, 200u};
    for (uint32_t value : bad) {
        SetUp();
        ASSERT_EQ(end.QWrite("abc", 3), 3);
        ASSERT_EQ(end.QWrite("defg", 4), 4);
        ASSERT_EQ(end.QRead(out, sizeof out), 3);
        std::memcpy(&ring[7], &value, 4);
        testing::internal::CaptureStdout();
        EXPECT_EQ(end.QRead(out, sizeof out), 0);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("CFIFO reset the receive queue, msgSize = "), std::string::npos)
            << printed;
        EXPECT_EQ(end.QRecvMsgsAvail(), 0u);
        // Writer and reader start again together.
        ASSERT_EQ(end.QWrite("hello", 5), 5);
        ASSERT_EQ(end.QRead(out, sizeof out), 5) << "length " << value;
        EXPECT_EQ(std::string(out, 5), "hello");
    }
}

TEST(QueueEnd, OpenChecksItsArguments) {
    char a[16], b[16];
    CQueueEnd end;
    EXPECT_EQ(end.QOpen(a, 8, b, 16, &end), -3);
    EXPECT_EQ(end.QOpen(a, 16, b, 8, &end), -3);
    EXPECT_EQ(end.QOpen(nullptr, 16, b, 16, &end), -3);
    EXPECT_EQ(end.QOpen(a, 16, nullptr, 16, &end), -3);
    EXPECT_EQ(end.QOpen(a, 16, b, 16, nullptr), -3);
    EXPECT_EQ(end.QWrite("x", 1), 0);  // still closed
    EXPECT_EQ(end.QOpen(a, 9, b, 9, &end), 0);
    EXPECT_EQ(end.QClose(), 0);
    EXPECT_EQ(end.QWrite("x", 1), 0);
    EXPECT_EQ(end.QSendBytesAvail(), 0u);
}

TEST(FullDuplexQueue, EndsTalkBothWays) {
    CFullDuplexQueue q;
    EXPECT_EQ(q.create(19), -1);
    EXPECT_EQ(q.openEnd(), nullptr);
    ASSERT_EQ(q.create(64), 0);
    CBiDirQEnd* second = q.openEnd();
    CBiDirQEnd* first = q.openEnd();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(q.openEnd(), nullptr);

    char out[32] = {};
    EXPECT_EQ(first->write("ping", 4), 4);
    EXPECT_EQ(second->read(out, sizeof out), 4);
    EXPECT_EQ(std::string(out, 4), "ping");
    EXPECT_EQ(second->write("pong!", 5), 5);
    EXPECT_EQ(first->read(out, sizeof out), 5);
    EXPECT_EQ(std::string(out, 5), "pong!");
    EXPECT_EQ(first->read(out, sizeof out), 0);  // time-out 0: nothing waiting

    CBiDirQEnd stranger;
    EXPECT_EQ(q.closeEnd(&stranger), -1);
    EXPECT_EQ(q.closeEnd(second), 0);
    EXPECT_EQ(q.openEnd(), second);

    CFullDuplexQueue copy(q);
    EXPECT_EQ(copy.openEnd(), nullptr);  // fresh ends, no buffer
    EXPECT_FALSE(copy == q);
    EXPECT_TRUE(copy != q);

    q.destroy();
    EXPECT_EQ(first->write("late", 4), 0);
}

}  // namespace

}  // namespace queues_test
