#include "runtime/MsgQueues.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace msg_queues_test {

namespace {

// Reaches the ring, to break it on purpose.
class ProbeFifo : public CFifo {
public:
    char* ring() { return mpBuffer.get(); }
    bool wakeUpPending() { return mpMsgSemaphore->lock(0); }
};

std::string popString(CFifo& f, long max = 256) {
    std::vector<char> out(static_cast<size_t>(max > 0 ? max : 1));
    long n = f.pop(out.data(), max);
    return n > 0 ? std::string(out.data(), static_cast<size_t>(n)) : std::string();
}

TEST(Fifo, OpenSizes) {
    CFifo f;
    EXPECT_EQ(f.push("x", 1), 0);  // closed
    EXPECT_EQ(f.open(9), -3);
    EXPECT_EQ(f.push("x", 1), 0);
    EXPECT_EQ(f.getSendBytesAvail(), 0u);

    ASSERT_EQ(f.open(10), 0);
    EXPECT_EQ(f.getSendBytesAvail(), 1u);
    EXPECT_EQ(f.push("ab", 2), 0);
    EXPECT_EQ(f.push("a", 1), 1);
    EXPECT_EQ(f.push("b", 1), 0);  // full until popped
    EXPECT_EQ(popString(f), "a");
    EXPECT_EQ(f.push("b", 1), 1);
    EXPECT_EQ(popString(f), "b");
}

TEST(Fifo, SpaceAndCounts) {
    constexpr long kSize = 100;
    CFifo f;
    ASSERT_EQ(f.open(kSize), 0);
    EXPECT_EQ(f.getSendBytesAvail(), static_cast<unsigned long>(kSize - 9));
    EXPECT_EQ(f.push("hello", 5), 5);
    EXPECT_EQ(f.getSendBytesAvail(), static_cast<unsigned long>(kSize - 9 - (5 + 4)));
    EXPECT_EQ(f.getRecvMsgsAvail(), 1u);
    EXPECT_EQ(f.push("", 0), 0);  // signals nothing
    EXPECT_EQ(f.getRecvMsgsAvail(), 1u);
    EXPECT_EQ(popString(f), "hello");
    EXPECT_EQ(f.pop(nullptr, 0), 0);  // time-out 0 and nothing waiting
    EXPECT_EQ(f.getRecvMsgsAvail(), 0u);

    // Fill to refusal, then one pop makes room again.
    int stored = 0;
    while (f.push("0123456789", 10) == 10)
        ++stored;
    EXPECT_EQ(stored, static_cast<int>((kSize - 4 - 1) / 14));
    EXPECT_EQ(f.getRecvMsgsAvail(), static_cast<unsigned long>(stored));
    EXPECT_EQ(popString(f), "0123456789");
    EXPECT_EQ(f.push("0123456789", 10), 10);
}

TEST(Fifo, WrapsAtEveryOffset) {
    // 23 bytes of area; a message always waits, so the ring is never
    // drained (which starts it at the front) and every body length from 1
    // to 9 steps it round through every start offset.
    CFifo f;
    ASSERT_EQ(f.open(27), 0);
    const std::string body = "ABCDEFGHI";  // beside a waiting "s": at most 9 bytes
    ASSERT_EQ(f.push("s", 1), 1);
    for (size_t len = 1; len <= body.size(); ++len) {
        for (int round = 0; round < 23; ++round) {
            ASSERT_EQ(f.push(body.data(), static_cast<long>(len)), static_cast<long>(len));
            ASSERT_EQ(popString(f), "s");
            ASSERT_EQ(f.push("s", 1), 1);
            ASSERT_EQ(popString(f), body.substr(0, len)) << "length " << len << " round " << round;
        }
    }
    // The largest message: 18 bytes, at whatever offset the ring is.
    ASSERT_NE(f.getRingOffset(), 0u);
    ASSERT_EQ(popString(f), "s");
    const std::string largest = "ABCDEFGHIJKLMNOPQR";
    ASSERT_EQ(f.push("t", 1), 1);
    ASSERT_EQ(f.push(largest.data(), 13), 13);
    ASSERT_EQ(popString(f), "t");
    ASSERT_EQ(popString(f), largest.substr(0, 13));
    ASSERT_EQ(f.push(largest.data(), 18), 18);
    ASSERT_EQ(popString(f), largest);
}

// A drained FIFO starts again at the front of its ring, so messages that
// are taken as fast as they come keep to the same few bytes of it; while a
// message waits the ring goes on.
TEST(Fifo, ADrainedFifoStartsAgainAtTheFront) {
    CFifo f;
    ASSERT_EQ(f.open(3072000), 0);
    const std::string issue(36, 'i');
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(f.push(issue.data(), 36), 36);
        ASSERT_EQ(popString(f), issue);
        ASSERT_EQ(f.getRingOffset(), 0u);
    }
    ASSERT_EQ(f.push(issue.data(), 36), 36);
    ASSERT_EQ(f.push("two", 3), 3);
    EXPECT_EQ(f.getRingOffset(), 36u + 4 + 3 + 4);
    EXPECT_EQ(popString(f), issue);
    EXPECT_EQ(f.getRingOffset(), 36u + 4 + 3 + 4);  // "two" still waits
    EXPECT_EQ(popString(f), "two");
    EXPECT_EQ(f.getRingOffset(), 0u);
    EXPECT_EQ(f.getSendBytesAvail(), 3072000u - 9);
}

TEST(Fifo, MessageLargerThanReaderBufferIsDropped) {
    CFifo f;
    ASSERT_EQ(f.open(64), 0);
    ASSERT_EQ(f.push("abcdef", 6), 6);
    ASSERT_EQ(f.push("xyz", 3), 3);
    char out[8];
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.pop(out, 5), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CFIFO dropped msg, msgSize = 6 maxBytes = 5\n");
    EXPECT_EQ(popString(f, 3), "xyz");
}

TEST(Fifo, CorruptLengthStartsBothEndsAgain) {
    ProbeFifo f;
    ASSERT_EQ(f.open(64), 0);
    ASSERT_EQ(f.push("one", 3), 3);
    ASSERT_EQ(f.push("two", 3), 3);
    ASSERT_EQ(f.push("three", 5), 5);
    const uint32_t bad = 0xFFFFFFF0u;
    std::memcpy(f.ring(), &bad, 4);
    testing::internal::CaptureStdout();
    EXPECT_EQ(popString(f), "");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("CFIFO reset the receive queue"),
              std::string::npos);
    EXPECT_EQ(f.getRecvMsgsAvail(), 0u);
    // The discarded messages' wake-ups went with them.
    EXPECT_FALSE(f.wakeUpPending());
    EXPECT_EQ(f.getSendBytesAvail(), 64u - 9);
    ASSERT_EQ(f.push("after", 5), 5);
    EXPECT_EQ(popString(f), "after");
}

TEST(Fifo, ReaderSleepsUntilAMessageArrives) {
    CFifo f;
    ASSERT_EQ(f.open(64), 0);
    f.setTimeout(-1);
    std::thread writer([&f] { f.push("wake", 4); });
    EXPECT_EQ(popString(f), "wake");
    writer.join();
}

// A deferred message waits for its release; a reader whose wait runs out
// takes one itself, and each message is counted once either way.
TEST(Fifo, DeferredMessagesAreCountedOnceWhicheverWayTheyAreTaken) {
    ProbeFifo f;
    ASSERT_EQ(f.open(64), 0);
    EXPECT_FALSE(f.releaseDeferred());  // nothing deferred
    ASSERT_EQ(f.pushDeferred("one", 3), 3);
    ASSERT_EQ(f.pushDeferred("two", 3), 3);
    EXPECT_EQ(f.pushDeferred("", 0), 0);  // stored nothing, defers nothing
    EXPECT_FALSE(f.wakeUpPending());
    EXPECT_EQ(popString(f), "one");  // time-out 0: taken by the reader itself
    EXPECT_FALSE(f.releaseDeferred());  // announces "two"; nobody was waiting
    ASSERT_EQ(f.push("three", 5), 5);
    EXPECT_EQ(popString(f), "two");
    EXPECT_EQ(popString(f), "three");
    EXPECT_EQ(popString(f), "");
    EXPECT_FALSE(f.wakeUpPending());
    EXPECT_FALSE(f.releaseDeferred());
}

TEST(Fifo, ADeferredMessageWakesAReaderThatWaitsWithoutLimitOnRelease) {
    CFifo f;
    ASSERT_EQ(f.open(64), 0);
    f.setTimeout(-1);
    std::string got;
    std::thread reader([&] { got = popString(f); });
    ASSERT_EQ(f.pushDeferred("late", 4), 4);
    f.releaseDeferred();
    reader.join();
    EXPECT_EQ(got, "late");
}

TEST(Fifo, ReopenStartsEmptyAndClosedFifoRefuses) {
    CFifo f;
    ASSERT_EQ(f.open(64), 0);
    ASSERT_EQ(f.push("old", 3), 3);
    ASSERT_EQ(f.open(64), 0);
    EXPECT_EQ(f.getRecvMsgsAvail(), 0u);
    EXPECT_EQ(f.close(), 0);
    EXPECT_EQ(f.close(), 0);
    EXPECT_EQ(f.push("x", 1), 0);
    char out[4];
    EXPECT_EQ(f.pop(out, 4), 0);
}

TEST(Fifo, ManyWritersOneReader) {
    constexpr int kWriters = 4;
    constexpr uint32_t kPerWriter = 3000;
    CFifo f;
    ASSERT_EQ(f.open(301), 0);  // small and odd: messages wrap at every split
    f.setTimeout(-1);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&f, w] {
            char msg[40];
            for (uint32_t seq = 0; seq < kPerWriter; ++seq) {
                uint32_t len = 8 + (seq * 7 + static_cast<uint32_t>(w)) % 32;
                std::memcpy(msg, &w, 4);
                std::memcpy(msg + 4, &seq, 4);
                for (uint32_t i = 8; i < len; ++i)
                    msg[i] = static_cast<char>(seq + i);
                while (f.push(msg, static_cast<long>(len)) == 0)
                    std::this_thread::yield();  // full: this writer retries
            }
        });
    }
    uint32_t next[kWriters] = {};
    uint32_t total = 0;
    bool intact = true;
    while (total < kWriters * kPerWriter && intact) {
        char out[64];
        long n = f.pop(out, sizeof out);
        if (n == 0)
            continue;
        int w;
        uint32_t seq;
        std::memcpy(&w, out, 4);
        std::memcpy(&seq, out + 4, 4);
        intact = w >= 0 && w < kWriters && seq == next[w] &&
                 n == static_cast<long>(8 + (seq * 7 + static_cast<uint32_t>(w)) % 32);
        for (long i = 8; intact && i < n; ++i)
            intact = out[i] == static_cast<char>(seq + static_cast<uint32_t>(i));
        if (intact)
            ++next[w];
        ++total;
    }
    for (auto& t : writers)
        t.join();
    EXPECT_TRUE(intact);
    EXPECT_EQ(total, kWriters * kPerWriter);
}

TEST(CPLFifo, LocksCarryTheName) {
    CCPLFifo f("PanelFifoTest");
    ASSERT_EQ(f.open(64), 0);
    ASSERT_EQ(f.push("msg", 3), 3);
    // The message's wake-up is on the semaphore named name + "Sem".
    CSyncSemaphore sem(0, 65535, "PanelFifoTestSem");
    EXPECT_TRUE(sem.lock(0));
    char out[8];
    EXPECT_EQ(f.pop(out, 8), 0);  // its count was taken above
    ASSERT_TRUE(sem.unlock());
    EXPECT_EQ(f.pop(out, 8), 3);
    EXPECT_EQ(std::string(out, 3), "msg");
}

TEST(ISRFifo, StaysDisabled) {
    CISRFifo f(64);
    EXPECT_FALSE(f.isEnabled());
    EXPECT_FALSE(f.isMessageAvailable());
    char out[8];
    EXPECT_EQ(f.push("x", 1), -3);
    EXPECT_EQ(f.pop(out, 8), -3);
}

}  // namespace

}  // namespace msg_queues_test
