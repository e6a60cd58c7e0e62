/*
 * Lends equal-sized buffers from one block whose elements are chained head to tail. getBuffer
 * takes at the head under one lock and freeBuffer appends at the tail under the other, so a taker
 * and a giver can run at once and meet only in an element's atomic next link. allocateList has to
 * succeed before a buffer can be taken; it ends in initList, which chains the first mCount
 * elements afresh.
 */
#include "panellink/LinkedBufferPool.h"

#include <cstdio>
#include <new>

// Each buffer is preceded by its pool and the next free element; the buffer
// starts at the same offset for taking and giving back.
struct CLinkedBufferPool::Element {
    CLinkedBufferPool* pool;
    std::atomic<Element*> next;  // written at the tail while the head reads it
    std::atomic<bool> lent;
};

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t roundUp(std::size_t n) {
    return (n + kAlign - 1) / kAlign * kAlign;
}
// With 8-byte pointers, a 1-byte flag and an alignment of 16, the 17 bytes round up to 32, which
// keeps the buffer behind the header aligned as well.
constexpr std::size_t kHeaderSize = roundUp(sizeof(void*) * 2 + sizeof(std::atomic<bool>));
}  // namespace

CLinkedBufferPool::CLinkedBufferPool()
    : mpBlock(nullptr),
      mpHead(nullptr),
      mpTail(nullptr),
      mBufferSize(0),
      mCount(0),
      mBuffersInUse(0),
      mHeadLock(1, 1, nullptr),
      mTailLock(1, 1, nullptr),
      mBlockCount(0),
      mBlockSize(0),
      mStride(0) {
    static_assert(sizeof(Element) <= kHeaderSize, "element header too large");
}

CLinkedBufferPool::~CLinkedBufferPool() {
    ::operator delete[](mpBlock, std::align_val_t(kAlign));
}

bool CLinkedBufferPool::allocateList(unsigned long count, unsigned long size) {
    if (mpBlock && (count > mBlockCount || size > mBlockSize)) {
        std::printf(
            "CLinkedBufferPool::allocateList(): %lu buffers of %lu bytes do not fit the block of "
            "%lu of %lu!\n",
            count, size, mBlockCount, mBlockSize);
        return false;
    }
    if (count == 0) {
        return false;
    }
    if (!mpBlock) {
        std::size_t stride = kHeaderSize + roundUp(size);
        // Dividing tests whether count * stride fits without forming the product, which could wrap
        // round to a small number.
        if (stride == 0 || count > static_cast<unsigned long>(-1) / stride) {
            return false;
        }
        mpBlock = static_cast<unsigned char*>(
            ::operator new[](stride* count, std::align_val_t(kAlign), std::nothrow));
        if (!mpBlock) {
            return false;
        }
        mStride = stride;
        mBlockCount = count;
        mBlockSize = size;
        for (unsigned long i = 0; i < count; ++i) {
            new (mpBlock + i * mStride) Element{this, {nullptr}, {false}};
        }
    }
    // A smaller later request reuses the block: the stride stays as it was, and elements past
    // count are left out of the queue.
    mCount = count;
    mBufferSize = size;
    initList();
    return true;
}

void CLinkedBufferPool::initList() {
    CSyncLock guard(mTailLock);
    mBuffersInUse.store(0);
    if (mpBlock) {
        Element* prev = nullptr;
        for (unsigned long i = 0; i < mCount; ++i) {
            auto* e = reinterpret_cast<Element*>(mpBlock + i * mStride);
            e->pool = this;
            e->next.store(nullptr, std::memory_order_relaxed);
            // A buffer handed out before the rebuild is refused by freeBuffer from here on, until
            // its element is lent again.
            e->lent.store(false, std::memory_order_relaxed);
            if (prev) {
                prev->next.store(e, std::memory_order_relaxed);
            } else {
                mpHead = e;
            }
            prev = e;
        }
        mpTail = prev;
    }
}

void CLinkedBufferPool::freeAll() {
    initList();
}

unsigned char* CLinkedBufferPool::getBuffer() {
    unsigned char* result = nullptr;
    CSyncLock guard(mHeadLock);
    if (mpHead) {
        // Acquire pairs with the release store in freeBuffer. Without a follower the head stays,
        // so mpTail still has an element to link to: three elements lend two.
        Element* next = mpHead->next.load(std::memory_order_acquire);
        if (next) {
            Element* taken = mpHead;
            mpHead = next;
            taken->lent.store(true, std::memory_order_relaxed);
            mBuffersInUse.fetch_add(1);
            result = reinterpret_cast<unsigned char*>(taken) + kHeaderSize;
        }
    }
    return result;
}

void CLinkedBufferPool::freeBuffer(unsigned char* buffer) {
    if (!buffer) {
        return;
    }
    auto* e = reinterpret_cast<Element*>(buffer - kHeaderSize);
    // A second give-back of the same buffer would link it twice.
    if (!e->lent.exchange(false)) {
        std::printf("CLinkedBufferPool::freeBuffer(): buffer is not in use!\n");
        return;
    }
    CLinkedBufferPool* pool = e->pool;
    CSyncLock guard(pool->mTailLock);
    // Cleared before linking, as the old link would lead the head on to elements that may still be
    // lent.
    e->next.store(nullptr, std::memory_order_relaxed);
    pool->mpTail->next.store(e, std::memory_order_release);
    pool->mpTail = e;
    pool->mBuffersInUse.fetch_sub(1);
}
