#include "platform/Console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

TEST(ConsoleCapture, ExchangeHandsBackTheFilledBuffer) {
    plat::ConsoleCapture c;
    char a[8];
    char b[8];
    c.feed("early", 5);  // nothing lent yet: lost

    char* buf = a;
    unsigned long len = sizeof a;
    unsigned long lost = 99;
    EXPECT_EQ(c.operation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost), 0);
    EXPECT_EQ(buf, nullptr);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(lost, 5u);
    EXPECT_TRUE(c.hasBuffer());

    c.feed("hello world", 11);  // 8 fit, 3 lost
    buf = b;
    len = sizeof b;
    EXPECT_EQ(c.operation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost), 0);
    EXPECT_EQ(buf, a);
    EXPECT_EQ(std::string(a, len), "hello wo");
    EXPECT_EQ(lost, 3u);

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
    EXPECT_EQ(lost, 0u);
    EXPECT_FALSE(c.hasBuffer());
    EXPECT_EQ(c.operation(42, nullptr, nullptr, nullptr), -1);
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
    std::fflush(stdout);

    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char other[256];
    char* lend = other;
    while (got.find("captured line\n") == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        buf = lend;
        len = sizeof other;
        plat::consoleCaptureOperation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost);
        if (buf)
            got.append(buf, len);
        lend = buf ? buf : other;
    }
    buf = nullptr;
    plat::consoleCaptureOperation(plat::ConsoleCapture::kOpExchange, &buf, &len, &lost);
    plat::stopConsoleCapture();
    EXPECT_FALSE(plat::consoleCaptureActive());
    EXPECT_NE(got.find("captured line\n"), std::string::npos) << got;
}

}  // namespace
