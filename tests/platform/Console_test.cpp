/*
 * Tests the console capture, which collects output in buffers lent by the caller. An exchange
 * lends a new buffer and hands back the one lent before, with its filled length and the number of
 * bytes lost. The first two tests feed a ConsoleCapture directly, and the last one captures the
 * real standard output of the process.
 */
#include "platform/Console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace console_test {

namespace {

TEST(ConsoleCapture, ExchangeHandsBackTheFilledBuffer) {
    plat::ConsoleCapture c;
    char a[8];
    char b[8];
    c.feed("early", 5);  // nothing lent yet: held for the first buffer

    char* buf = a;
    unsigned long len = sizeof a;
    unsigned long lost = 99;
    // No buffer was lent before, so none comes back, and the 99 in lost is overwritten with 0.
    EXPECT_EQ(c.operation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost), 0);
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(lost, 0u);
    EXPECT_TRUE(c.hasBuffer());

    c.feed("hello world", 11);  // 3 fit after the held text, 8 lost
    buf = b;
    len = sizeof b;
    EXPECT_EQ(c.operation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost), 0);
    EXPECT_EQ(buf, a);
    EXPECT_EQ(std::string(a, len), "earlyhel");
    EXPECT_EQ(lost, 8u);

    // The query answers 1 while text is collected and 0 while it is ignored.
    EXPECT_EQ(c.operation(plat::ConsoleCapture::kOpQuery, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(c.operation(plat::ConsoleCapture::kOpIgnoreOn, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(c.operation(plat::ConsoleCapture::kOpQuery, nullptr, nullptr, nullptr), 0);
    c.feed("ignored", 7);
    EXPECT_EQ(c.operation(plat::ConsoleCapture::kOpIgnoreOff, nullptr, nullptr, nullptr), 0);
    c.feed("ok", 2);

    buf = nullptr;  // take the buffers back
    len = 0;
    EXPECT_EQ(c.operation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost), 0);
    EXPECT_EQ(buf, b);
    EXPECT_EQ(std::string(b, len), "ok");
    // Text fed while ignoring was on is dropped without counting as lost.
    EXPECT_EQ(lost, 0u);
    EXPECT_FALSE(c.hasBuffer());
    EXPECT_EQ(c.operation(42, nullptr, nullptr, nullptr), -1);
}

TEST(ConsoleCapture, HoldsABoundedAmountUntilABufferIsLent) {
    plat::ConsoleCapture c;
    std::string big(plat::ConsoleCapture::kHoldBytes + 10, 'x');
    c.feed(big.data(), big.size());
    // The first buffer takes just half of the held text. The 10 bytes beyond the hold limit are
    // reported as lost already at this exchange.
    std::string first(plat::ConsoleCapture::kHoldBytes / 2, '\0');
    char* buf = first.data();
    unsigned long len = first.size();
    unsigned long lost = 0;
    c.operation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost);
    EXPECT_EQ(lost, 10u);
    // The rest of the held text goes into the next buffer.
    std::string second(plat::ConsoleCapture::kHoldBytes, '\0');
    buf = second.data();
    len = second.size();
    c.operation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost);
    EXPECT_EQ(buf, first.data());
    EXPECT_EQ(len, first.size());
    buf = nullptr;
    len = 0;
    c.operation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost);
    EXPECT_EQ(buf, second.data());
    EXPECT_EQ(len, plat::ConsoleCapture::kHoldBytes - first.size());
}

TEST(ConsoleCapture, CapturesTheStandardOutput) {
    ASSERT_TRUE(plat::startConsoleCapture());
    EXPECT_TRUE(plat::consoleCaptureActive());
    char buffer[256];
    char* buf = buffer;
    unsigned long len = sizeof buffer;
    unsigned long lost = 0;
    plat::consoleCaptureOperation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost);

    std::printf("captured line\n");
    // Without the flush the text could stay in the stdio buffer and never reach the capture.
    std::fflush(stdout);

    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char other[256];
    char* lend = other;
    // The text may arrive late or in pieces, so got gathers the parts until the whole line is
    // there or 30 seconds have passed.
    while (got.find("captured line\n") == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        buf = lend;
        len = sizeof other;
        plat::consoleCaptureOperation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost);
        if (buf)
            got.append(buf, len);
        // The two arrays take turns: the one just emptied is lent next, so the array being read is
        // never the one being filled.
        lend = buf ? buf : other;
    }
    // Lending no buffer takes the last one back, so the capture holds no pointer to these local
    // arrays when the test returns.
    buf = nullptr;
    plat::consoleCaptureOperation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost);
    plat::stopConsoleCapture();
    EXPECT_FALSE(plat::consoleCaptureActive());
    EXPECT_NE(got.find("captured line\n"), std::string::npos) << got;
}

}  // namespace

}  // namespace console_test
