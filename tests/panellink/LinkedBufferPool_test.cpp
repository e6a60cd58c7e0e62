/*
 * Checks a pool that lends fixed-size buffers from one block: how many it lends, in which order
 * they come round again, what a repeated allocation does, and whether one thread may take while
 * another gives back. Each test builds its own pool, and allocateList has to succeed before
 * getBuffer can lend anything. getBuffer belongs to the pool object, while freeBuffer is static
 * and gets nothing but the buffer's address.
 */
#include "panellink/LinkedBufferPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace linked_buffer_pool_test {

namespace {

TEST(LinkedBufferPool, LendsOneLessThanItHoldsInFreeOrder) {
    CLinkedBufferPool pool;
    EXPECT_EQ(nullptr, pool.getBuffer());  // no block yet
    ASSERT_TRUE(pool.allocateList(3, 16));
    unsigned char* a = pool.getBuffer();
    unsigned char* b = pool.getBuffer();
    ASSERT_TRUE(a && b);
    // Of three elements two are lent; the last one stays in the pool, so the third request gives
    // null.
    EXPECT_EQ(nullptr, pool.getBuffer());
    EXPECT_EQ(2, pool.getBuffersInUse());
    for (int i = 0; i < 16; ++i) {  // the whole buffer is usable
        a[i] = b[i] = static_cast<unsigned char>(i);
    }
    CLinkedBufferPool::freeBuffer(a);
    CLinkedBufferPool::freeBuffer(nullptr);
    CLinkedBufferPool::freeBuffer(a);  // a second give-back is ignored
    EXPECT_EQ(1, pool.getBuffersInUse());
    // The third element, free all along, goes before the one given back.
    unsigned char* c = pool.getBuffer();
    ASSERT_TRUE(c);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
    EXPECT_EQ(nullptr, pool.getBuffer());
    CLinkedBufferPool::freeBuffer(b);
    // b joined the queue behind a, so a, given back earlier, is lent first.
    EXPECT_EQ(a, pool.getBuffer());

    pool.freeAll();
    EXPECT_EQ(0, pool.getBuffersInUse());
    EXPECT_TRUE(pool.getBuffer());
    CLinkedBufferPool::freeBuffer(c);  // lent before the rebuild: already free
    EXPECT_EQ(1, pool.getBuffersInUse());
}

TEST(LinkedBufferPool, KeepsItsFirstBlock) {
    CLinkedBufferPool pool;
    EXPECT_FALSE(pool.allocateList(0, 16));
    ASSERT_TRUE(pool.allocateList(4, 32));
    EXPECT_TRUE(pool.allocateList(4, 32));
    // A smaller request is met by the block already there; five elements or 64-byte buffers exceed
    // it and are refused.
    EXPECT_TRUE(pool.allocateList(2, 8));
    EXPECT_FALSE(pool.allocateList(5, 32));
    EXPECT_FALSE(pool.allocateList(4, 64));
}

TEST(LinkedBufferPool, OneThreadTakesWhileAnotherGivesBack) {
    CLinkedBufferPool pool;
    ASSERT_TRUE(pool.allocateList(8, 64));
    constexpr int kRounds = 20000;
    std::atomic<unsigned char*> slots[4] = {};
    std::atomic<bool> done{false};
    std::thread giver([&] {
        int freed = 0;
        while (freed < kRounds) {
            for (auto& s : slots) {
                if (unsigned char* p = s.exchange(nullptr)) {
                    CLinkedBufferPool::freeBuffer(p);
                    ++freed;
                }
            }
        }
        done = true;
    });
    int taken = 0;
    while (taken < kRounds) {
        unsigned char* p = pool.getBuffer();
        if (!p) {
            std::this_thread::yield();
            continue;
        }
        p[0] = static_cast<unsigned char>(taken);
        for (;;) {
            unsigned char* expected = nullptr;
            bool placed = false;
            for (auto& s : slots) {
                if (s.compare_exchange_strong(expected, p)) {
                    placed = true;
                    break;
                }
                // A failed exchange stores the slot's current pointer in expected; without this
                // reset the next empty slot would not match null.
                expected = nullptr;
            }
            if (placed) {
                break;
            }
            std::this_thread::yield();
        }
        ++taken;
    }
    giver.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(0, pool.getBuffersInUse());
    std::vector<unsigned char*> all;
    while (unsigned char* p = pool.getBuffer()) {
        all.push_back(p);
    }
    // Eight elements less the one kept back make seven; fewer would mean that the chain lost one
    // while both threads worked on it.
    EXPECT_EQ(7u, all.size());
}

}  // namespace

}  // namespace linked_buffer_pool_test
