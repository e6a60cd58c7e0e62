// Class pools of the small E-MEM objects (cells, keyframes, tree nodes):
// refilled 256 objects at a time and never given back to the heap. Both
// suites and the file task allocate from them, so all pools share one mutex.
#pragma once

#include <cstddef>
#include <cstdint>

class CEMemPool {
public:
    static constexpr uint32_t mChunk = 256;

    CEMemPool(size_t objectSize, size_t alignment);
    CEMemPool(const CEMemPool&) = delete;
    CEMemPool& operator=(const CEMemPool&) = delete;

    // One object's storage; the requested size is not consulted.
    void* take();
    void give(void* p);

    uint32_t getAvail() const;
    uint32_t getTotalAllocated() const;
    uint32_t getNumOfChunks() const;
    // Bytes of one refill.
    size_t getChunkSize() const { return mChunk * mSlotSize; }

private:
    struct Slot {
        Slot* mpNext;
    };
    void refill();

    const size_t mSlotSize;
    const size_t mAlignment;
    Slot* mpFreeStore = nullptr;
    void* mpChunks = nullptr;  // kept so the chunks stay reachable
    uint32_t mAvail = 0;
    uint32_t mTotalAlloc = 0;
    uint32_t mNumOfChunks = 0;
};

// The class allocation of a pooled type: one pool per class.
template <class T>
class CEMemPooled {
public:
    static void* operator new(size_t) { return pool().take(); }
    static void operator delete(void* p) { pool().give(p); }
    static size_t getChunkSize() { return pool().getChunkSize(); }
    static uint32_t getAvail() { return pool().getAvail(); }
    static uint32_t getTotalAllocated() { return pool().getTotalAllocated(); }
    static uint32_t getNumOfChunks() { return pool().getNumOfChunks(); }

protected:
    static CEMemPool& pool() {
        static CEMemPool instance(sizeof(T), alignof(T));
        return instance;
    }
};
