#include "ids/EMemPool.h"

#include <algorithm>
#include <new>

#include "runtime/SynchronizationObject.h"

namespace {

CSyncMutex& poolMutex() {
    static CSyncMutex* mutex = new CSyncMutex(false, nullptr);  // outlives every static pool user
    return *mutex;
}

}  // namespace

CEMemPool::CEMemPool(size_t objectSize, size_t alignment)
    : mSlotSize(std::max(objectSize, sizeof(Slot))),
      mAlignment(std::max(alignment, alignof(Slot))) {}

void CEMemPool::refill() {
    // The chunk starts with a header linking it to the previous chunks.
    const size_t header = std::max(mAlignment, sizeof(void*));
    auto* chunk = static_cast<unsigned char*>(
        ::operator new(header + mChunk * mSlotSize, std::align_val_t(mAlignment)));
    *reinterpret_cast<void**>(chunk) = mpChunks;
    mpChunks = chunk;
    unsigned char* first = chunk + header;
    for (uint32_t i = 0; i < mChunk; ++i) {
        Slot* slot = reinterpret_cast<Slot*>(first + i * mSlotSize);
        slot->mpNext =
            (i + 1 < mChunk) ? reinterpret_cast<Slot*>(first + (i + 1) * mSlotSize) : nullptr;
    }
    mpFreeStore = reinterpret_cast<Slot*>(first);
    mAvail = mChunk;
    mTotalAlloc += mChunk;
    ++mNumOfChunks;
}

void* CEMemPool::take() {
    CSyncLock guard(poolMutex());
    if (mpFreeStore == nullptr)
        refill();
    Slot* slot = mpFreeStore;
    mpFreeStore = slot->mpNext;
    --mAvail;
    return slot;
}

void CEMemPool::give(void* p) {
    if (p == nullptr)
        return;
    CSyncLock guard(poolMutex());
    Slot* slot = static_cast<Slot*>(p);
    slot->mpNext = mpFreeStore;
    mpFreeStore = slot;
    ++mAvail;
}

uint32_t CEMemPool::getAvail() const {
    CSyncLock guard(poolMutex());
    return mAvail;
}

uint32_t CEMemPool::getTotalAllocated() const {
    CSyncLock guard(poolMutex());
    return mTotalAlloc;
}

uint32_t CEMemPool::getNumOfChunks() const {
    CSyncLock guard(poolMutex());
    return mNumOfChunks;
}
