// A fixed pool of equal buffers chained into a free queue, for handing
// received panel data between threads: one thread takes from the head,
// another gives back at the tail, each under its own lock. A buffer is given
// back without knowing its pool. The head element is lent only while another
// follows it, so a pool of N lends at most N-1 buffers.
#pragma once

#include <atomic>
#include <cstddef>

#include "runtime/SynchronizationObject.h"

class CLinkedBufferPool {
public:
    CLinkedBufferPool();
    ~CLinkedBufferPool();

    CLinkedBufferPool(const CLinkedBufferPool&) = delete;
    CLinkedBufferPool& operator=(const CLinkedBufferPool&) = delete;

    // Makes the block on the first call; every call rebuilds the free queue.
    // False when no block could be made, or when a later call asks for more
    // or larger buffers than the block holds.
    bool allocateList(unsigned long count, unsigned long size);
    // Rebuild the free queue; only while no thread takes buffers.
    void initList();
    void freeAll();

    unsigned char* getBuffer();
    // Null is ignored; so is a buffer that is not lent.
    static void freeBuffer(unsigned char* buffer);

    int getBuffersInUse() const { return mBuffersInUse.load(); }
    unsigned long getBufferSize() const { return mBufferSize; }
    unsigned long getCount() const { return mCount; }

private:
    struct Element;

    unsigned char* mpBlock;
    Element* mpHead;
    Element* mpTail;
    unsigned long mBufferSize;
    unsigned long mCount;
    std::atomic<int> mBuffersInUse;
    CSyncSemaphore mHeadLock;
    CSyncSemaphore mTailLock;

    unsigned long mBlockCount;  // what the block was made for
    unsigned long mBlockSize;
    std::size_t mStride;
};
