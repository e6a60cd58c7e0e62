// The lines a sublevel's runs read on a field, as its last visit found
// them: the level's walk asks for them while it visits the sublevel before,
// so a cold run's misses (its own lines, its plan's entries, a path group,
// a parameter stored) overlap that visit rather than queue one after
// another in its own. Addresses are only ever asked for, never read: one
// left over from a run since gone asks for a line nobody reads. A prefetch
// changes no value.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class alignas(64) CFieldLinesAhead {
public:
    // Six lines with the counts. The runs' own lines, which the rest are
    // read through, fill from the front and keep their room; the rest fill
    // from the back, first come.
    static constexpr size_t kLines = 47;

    // While open, the visits of this thread note into a (emptied first).
    class CNoting {
    public:
        explicit CNoting(CFieldLinesAhead& a) : mPrev(tNoting) {
            a.mHeads.store(0, std::memory_order_relaxed);
            a.mRest.store(0, std::memory_order_relaxed);
            tNoting = &a;
        }
        ~CNoting() { tNoting = mPrev; }
        CNoting(const CNoting&) = delete;
        CNoting& operator=(const CNoting&) = delete;

    private:
        CFieldLinesAhead* mPrev;
    };
    static CFieldLinesAhead* noting() { return tNoting; }

    void noteRun(const void* line) {
        const uint32_t heads = mHeads.load(std::memory_order_relaxed);
        if (heads + mRest.load(std::memory_order_relaxed) == kLines)
            return;
        mAt[heads].store(line, std::memory_order_relaxed);
        mHeads.store(heads + 1, std::memory_order_relaxed);
    }
    void note(const void* line) {
        const uint32_t rest = mRest.load(std::memory_order_relaxed);
        if (mHeads.load(std::memory_order_relaxed) + rest == kLines)
            return;
        mAt[kLines - 1 - rest].store(line, std::memory_order_relaxed);
        mRest.store(rest + 1, std::memory_order_relaxed);
    }
    // The record's own lines, by its address alone. Both prefetches are
    // always inlined: out of line, the link-time optimiser drops them.
    [[gnu::always_inline]] void prefetchRecord() const {
        for (size_t at = 0; at < sizeof *this; at += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(this) + at);
    }
    // What the last visit noted, the runs' lines first.
    [[gnu::always_inline]] void prefetch() const {
        const uint32_t heads = mHeads.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < heads; ++i)
            __builtin_prefetch(mAt[i].load(std::memory_order_relaxed));
        const uint32_t rest = mRest.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < rest; ++i)
            __builtin_prefetch(mAt[kLines - 1 - i].load(std::memory_order_relaxed));
    }

private:
    std::atomic<uint32_t> mHeads{0};
    std::atomic<uint32_t> mRest{0};
    std::atomic<const void*> mAt[kLines] = {};
    static inline thread_local CFieldLinesAhead* tNoting = nullptr;
};
static_assert(sizeof(CFieldLinesAhead) == 6 * 64);
