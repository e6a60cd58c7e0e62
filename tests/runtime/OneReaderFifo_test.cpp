#include "runtime/OneReaderFifo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace one_reader_fifo_test {

namespace {

std::string popString(COneReaderFifo& f, long max = 256) {
    std::vector<char> out(static_cast<size_t>(max > 0 ? max : 1));
    long n = f.pop(out.data(), max);
    return n > 0 ? std::string(out.data(), static_cast<size_t>(n)) : std::string();
}

long pushString(COneReaderFifo& f, const std::string& s) {
    return f.push(s.data(), static_cast<long>(s.size()));
}

TEST(OneReaderFifo, OpensTakesInOrderAndCounts) {
    COneReaderFifo f;
    EXPECT_EQ(pushString(f, "x"), 0);  // not open
    EXPECT_EQ(f.open(9), -3);
    EXPECT_EQ(pushString(f, "x"), 0);
    ASSERT_EQ(f.open(100), 0);
    EXPECT_EQ(f.getSendBytesAvail(), 96u);
    EXPECT_EQ(f.push("", 0), 0);
    EXPECT_EQ(f.push(nullptr, 3), 0);
    for (const char* s : {"one", "two", "three"})
        EXPECT_GT(pushString(f, s), 0);
    EXPECT_EQ(f.getRecvMsgsAvail(), 3u);
    EXPECT_EQ(popString(f), "one");
    EXPECT_EQ(popString(f), "two");
    EXPECT_EQ(popString(f), "three");
    EXPECT_EQ(f.getRecvMsgsAvail(), 0u);
    // Nothing waiting, time-out 0: at once, 0.
    EXPECT_EQ(f.pop(nullptr, 0), 0);
    f.setTimeout(5);
    char c;
    EXPECT_EQ(f.pop(&c, 1), 0);
}

TEST(OneReaderFifo, AMessageThatDoesNotFitAtTheEndStartsAtTheFront) {
    COneReaderFifo f;
    ASSERT_EQ(f.open(40), 0);  // room for two 14-byte messages before the end
    const std::string a(10, 'a'), b(10, 'b'), c(10, 'c'), d(10, 'd');
    ASSERT_EQ(pushString(f, a), 10);
    ASSERT_EQ(pushString(f, b), 10);
    EXPECT_EQ(f.getRingOffset(), 28u);
    // Nothing is free at the front until the reader has moved on.
    EXPECT_EQ(pushString(f, c), 0);
    EXPECT_EQ(popString(f), a);
    ASSERT_EQ(pushString(f, c), 10);
    EXPECT_EQ(f.getRingOffset(), 14u);  // c went to the front
    // Up to the reader's position (14), no further.
    EXPECT_EQ(pushString(f, d), 0);
    EXPECT_EQ(popString(f), b);
    ASSERT_EQ(pushString(f, d), 10);
    EXPECT_EQ(popString(f), c);
    EXPECT_EQ(popString(f), d);
    EXPECT_EQ(f.getRecvMsgsAvail(), 0u);
}

TEST(OneReaderFifo, ADrainedRingTakesItsNextMessageAtTheFront) {
    COneReaderFifo f;
    ASSERT_EQ(f.open(4096), 0);
    const std::string m(36, 'm');
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(pushString(f, m), 36);
        // Where this one went: the front, every time.
        ASSERT_EQ(f.getRingOffset(), 40u);
        ASSERT_EQ(popString(f), m);
        ASSERT_EQ(f.getRingOffset(), 0u);
    }
    // Two queued go one after the other, then the front again.
    ASSERT_EQ(pushString(f, m), 36);
    ASSERT_EQ(pushString(f, m), 36);
    EXPECT_EQ(f.getRingOffset(), 80u);
    EXPECT_EQ(popString(f), m);
    EXPECT_EQ(popString(f), m);
    ASSERT_EQ(pushString(f, m), 36);
    EXPECT_EQ(f.getRingOffset(), 40u);
}

// Random pushes and pops against a model: what is taken comes out whole and
// in order, what is refused changes nothing, an empty ring refuses nothing
// that fits its size.
TEST(OneReaderFifo, AFullRingRefusesWholeAndLosesNothingStored) {
    constexpr long kSize = 64;
    COneReaderFifo f;
    ASSERT_EQ(f.open(kSize), 0);
    std::deque<std::string> model;
    std::mt19937 rng(7);
    int refused = 0;
    for (int step = 0; step < 20000; ++step) {
        if (rng() % 2 == 0) {
            const size_t len = 1 + rng() % 40;
            std::string m(len, static_cast<char>('a' + step % 26));
            m[0] = static_cast<char>(step);
            const bool empty = model.empty();
            long n = pushString(f, m);
            if (n > 0) {
                ASSERT_EQ(n, static_cast<long>(len));
                model.push_back(m);
            } else {
                ASSERT_FALSE(empty) << "an empty ring refused " << len << " bytes";
                ++refused;
            }
        } else if (!model.empty()) {
            ASSERT_EQ(popString(f), model.front());
            model.pop_front();
        }
        ASSERT_EQ(f.getRecvMsgsAvail(), model.size());
    }
    EXPECT_GT(refused, 100);
    EXPECT_EQ(pushString(f, std::string(kSize - 3, 'x')), 0);  // never fits
    while (!model.empty()) {
        ASSERT_EQ(popString(f), model.front());
        model.pop_front();
    }
    EXPECT_EQ(pushString(f, std::string(kSize - 4, 'x')), kSize - 4);
}

TEST(OneReaderFifo, AMessageLongerThanTheReadersBufferIsDroppedAlone) {
    COneReaderFifo f;
    ASSERT_EQ(f.open(256), 0);
    ASSERT_GT(pushString(f, "short"), 0);
    ASSERT_GT(pushString(f, std::string(50, 'L')), 0);
    ASSERT_GT(pushString(f, "after"), 0);
    EXPECT_EQ(popString(f, 10), "short");
    EXPECT_EQ(popString(f, 10), "");  // dropped
    EXPECT_EQ(popString(f, 10), "after");
    EXPECT_EQ(f.getRecvMsgsAvail(), 0u);
}

TEST(OneReaderFifo, ADeferredMessageWaitsForItsReleaseOrTheReadersTimeOut) {
    COneReaderFifo f;
    ASSERT_EQ(f.open(256), 0);
    unsigned long waiting = 0;
    ASSERT_EQ(f.pushDeferred("d1", 2, &waiting), 2);
    EXPECT_EQ(waiting, 1u);
    ASSERT_EQ(f.pushDeferred("d2", 2, &waiting), 2);
    EXPECT_EQ(waiting, 2u);
    // Time-out 0: no announcement, so the reader takes a deferred one itself.
    EXPECT_EQ(popString(f), "d1");
    // The other one is announced once; the reader busy, nobody was woken.
    EXPECT_FALSE(f.releaseDeferred());
    EXPECT_FALSE(f.releaseDeferred());
    EXPECT_EQ(popString(f), "d2");
    // No count is left behind by either way.
    EXPECT_EQ(f.pop(nullptr, 0), 0);
    EXPECT_FALSE(f.releaseDeferred());
}

TEST(OneReaderFifo, AReleaseWakesTheWaitingReader) {
    COneReaderFifo f;
    ASSERT_EQ(f.open(4096), 0);
    f.setTimeout(-1);  // only an announcement ends the reader's wait
    constexpr int kEnd = -1;
    std::vector<int> got;
    std::thread reader([&] {
        for (;;) {
            int v = 0;
            if (f.pop(reinterpret_cast<char*>(&v), sizeof v) == sizeof v) {
                if (v == kEnd)
                    return;
                got.push_back(v);
            }
        }
    });
    // Until one release finds the reader waiting; each message gets there
    // through its release, as the reader never times out.
    int sent = 0;
    bool woke = false;
    while (!woke) {
        if (f.pushDeferred(reinterpret_cast<const char*>(&sent), sizeof sent) == 0) {
            // Full: the reader has not started yet.
            f.releaseDeferred();
            std::this_thread::yield();
            continue;
        }
        ++sent;
        woke = f.releaseDeferred();
    }
    while (f.push(reinterpret_cast<const char*>(&kEnd), sizeof kEnd) == 0)
        std::this_thread::yield();  // full
    reader.join();
    ASSERT_EQ(got.size(), static_cast<size_t>(sent));
    for (int i = 0; i < sent; ++i)
        EXPECT_EQ(got[static_cast<size_t>(i)], i);
}

// Several writers, one of them deferring, and one reader on a ring small
// enough to be full and to wrap often: each writer's messages arrive
// complete and in its order.
TEST(OneReaderFifo, SeveralWritersOneReaderOnThreads) {
    constexpr int kWriters = 4;
    constexpr uint32_t kPerWriter = 20000;
    COneReaderFifo f;
    ASSERT_EQ(f.open(512), 0);
    f.setTimeout(1);
    struct Msg {
        uint32_t writer;
        uint32_t seq;
        uint32_t check;
        char pad[20];
    };
    std::vector<std::thread> writers;
    for (uint32_t w = 0; w < kWriters; ++w) {
        writers.emplace_back([&f, w] {
            for (uint32_t seq = 0; seq < kPerWriter; ++seq) {
                Msg m{w, seq, w * 7919u + seq * 31u, {}};
                std::memset(m.pad, static_cast<int>(seq & 0xFF), sizeof m.pad);
                // Lengths differ by writer and message, so the ring's ends move.
                const long len = static_cast<long>(12 + (seq + w) % sizeof m.pad);
                for (;;) {
                    long n = w == 0 ? f.pushDeferred(reinterpret_cast<const char*>(&m), len)
                                    : f.push(reinterpret_cast<const char*>(&m), len);
                    if (w == 0)
                        f.releaseDeferred();
                    if (n == len)
                        break;
                    ASSERT_EQ(n, 0);
                    std::this_thread::yield();  // full
                }
            }
        });
    }
    std::vector<uint32_t> next(kWriters, 0);
    uint32_t total = 0;
    while (total < kWriters * kPerWriter) {
        Msg m{};
        long n = f.pop(reinterpret_cast<char*>(&m), sizeof m);
        if (n == 0)
            continue;
        ASSERT_GE(n, 12);
        ASSERT_LT(m.writer, static_cast<uint32_t>(kWriters));
        ASSERT_EQ(m.seq, next[m.writer]) << "writer " << m.writer;
        ASSERT_EQ(m.check, m.writer * 7919u + m.seq * 31u);
        for (long i = 12; i < n; ++i)
            ASSERT_EQ(static_cast<unsigned char>(m.pad[i - 12]), m.seq & 0xFF);
        ++next[m.writer];
        ++total;
    }
    for (auto& t : writers)
        t.join();
    EXPECT_EQ(f.getRecvMsgsAvail(), 0u);
}

TEST(OneReaderFifo, CloseEndsAWaitingReadersWaitAndRefusesWriters) {
    COneReaderFifo f;
    ASSERT_EQ(f.open(256), 0);
    f.setTimeout(-1);
    long got = -1;
    std::thread reader([&] {
        char buf[16];
        got = f.pop(buf, sizeof buf);
    });
    f.close();
    reader.join();
    EXPECT_EQ(got, 0);
    EXPECT_EQ(pushString(f, "late"), 0);
    EXPECT_EQ(f.getRecvMsgsAvail(), 0u);
    // Open again: nothing of before is left, not even the closing wake.
    ASSERT_EQ(f.open(256), 0);
    f.setTimeout(0);
    EXPECT_EQ(f.pop(nullptr, 0), 0);
    ASSERT_GT(pushString(f, "again"), 0);
    EXPECT_EQ(popString(f), "again");
}

}  // namespace

}  // namespace one_reader_fifo_test
