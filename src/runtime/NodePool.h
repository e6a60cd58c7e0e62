// Nodes of a node container (a std::map filled by many inserts at start-up)
// carved from large blocks: one allocation a block rather than one a node.
// A freed node is kept for the next insert; the blocks go with the pool,
// which must outlive its container. Not locked: the container's own lock
// covers every insert and erase. Under the address sanitizer the nodes not
// in use stay poisoned, so a stale node pointer is still reported.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VFRAME_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define VFRAME_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define VFRAME_POOL_POISON(p, n) ((void)(p), (void)(n))
#define VFRAME_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

class CNodePool {
public:
    // Blocks start at firstBlock nodes and double up to kMaxBlockNodes.
    explicit CNodePool(size_t firstBlock = 256) : mNextBlock(firstBlock ? firstBlock : 1) {}
    ~CNodePool() {
        for (Block& b : mBlocks) {
            VFRAME_POOL_UNPOISON(b.mpStart, b.mBytes);
            ::operator delete(b.mpStart, std::align_val_t{kAlign});
        }
    }
    CNodePool(const CNodePool&) = delete;
    CNodePool& operator=(const CNodePool&) = delete;

    // One node of size bytes; a pool serves one size (the first asked), a
    // request of another size is left to the caller (null).
    void* take(size_t size) {
        const size_t stride = strideOf(size);
        if (mStride == 0)
            mStride = stride;
        if (stride != mStride)
            return nullptr;
        if (mpFree != nullptr) {
            FreeNode* node = mpFree;
            VFRAME_POOL_UNPOISON(node, mStride);
            mpFree = node->mpNext;
            return node;
        }
        if (mLeft == 0)
            addBlock();
        void* node = mpCarve;
        mpCarve += mStride;
        --mLeft;
        VFRAME_POOL_UNPOISON(node, mStride);
        return node;
    }
    void give(void* p) {
        FreeNode* node = static_cast<FreeNode*>(p);
        node->mpNext = mpFree;
        mpFree = node;
        VFRAME_POOL_POISON(node, mStride);
    }
    // True when p came from take (a node of this pool's size).
    bool serves(size_t size) const { return mStride != 0 && strideOf(size) == mStride; }

private:
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kMaxBlockNodes = 8192;
    struct FreeNode {
        FreeNode* mpNext;
    };
    struct Block {
        char* mpStart;
        size_t mBytes;
    };
    static size_t strideOf(size_t size) {
        const size_t s = size < sizeof(FreeNode) ? sizeof(FreeNode) : size;
        return (s + kAlign - 1) / kAlign * kAlign;
    }
    void addBlock() {
        const size_t bytes = mStride * mNextBlock;
        char* start = static_cast<char*>(::operator new(bytes, std::align_val_t{kAlign}));
        mBlocks.push_back({start, bytes});
        VFRAME_POOL_POISON(start, bytes);
        mpCarve = start;
        mLeft = mNextBlock;
        if (mNextBlock < kMaxBlockNodes)
            mNextBlock *= 2;
    }

    size_t mStride = 0;
    size_t mNextBlock;
    size_t mLeft = 0;
    char* mpCarve = nullptr;
    FreeNode* mpFree = nullptr;
    std::vector<Block> mBlocks;
};

// The allocator of a node container over a CNodePool: single nodes from the
// pool, anything else from the heap.
template <class T>
class CNodePoolAllocator {
public:
    using value_type = T;
    explicit CNodePoolAllocator(CNodePool* pool) noexcept : mpPool(pool) {}
    template <class U>
    CNodePoolAllocator(const CNodePoolAllocator<U>& o) noexcept : mpPool(o.pool()) {}

    T* allocate(size_t n) {
        if (n == 1)
            if (void* p = mpPool->take(sizeof(T)))
                return static_cast<T*>(p);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n == 1 && mpPool->serves(sizeof(T)))
            mpPool->give(p);
        else
            std::allocator<T>().deallocate(p, n);
    }
    CNodePool* pool() const noexcept { return mpPool; }
    template <class U>
    bool operator==(const CNodePoolAllocator<U>& o) const noexcept {
        return mpPool == o.pool();
    }
    template <class U>
    bool operator!=(const CNodePoolAllocator<U>& o) const noexcept {
        return mpPool != o.pool();
    }

private:
    CNodePool* mpPool;
};
