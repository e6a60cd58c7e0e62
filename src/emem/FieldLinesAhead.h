// The lines a sublevel's runs read on a field, as its last visit found
// them: the level's walk asks for them while it visits the sublevel before,
// so a cold run's misses (its own line, its plan's entries, a path group)
// overlap that visit rather than queue one after another in its own.
// Addresses are only ever asked for, never read: one left over from a run
// since gone asks for a line nobody reads. A prefetch changes no value.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class alignas(64) CFieldLinesAhead {
public:
    // Four lines with the count: the runs of one feature, first come.
    static constexpr size_t kLines = 31;

    // While open, the visits of this thread note into a (emptied first).
    class CNoting {
    public:
        explicit CNoting(CFieldLinesAhead& a) : mPrev(tNoting) {
            a.mCount.store(0, std::memory_order_relaxed);
            tNoting = &a;
        }
        ~CNoting() { tNoting = mPrev; }
        CNoting(const CNoting&) = delete;
        CNoting& operator=(const CNoting&) = delete;

    private:
        CFieldLinesAhead* mPrev;
    };
    static CFieldLinesAhead* noting() { return tNoting; }

    void note(const void* line) {
        const uint32_t n = mCount.load(std::memory_order_relaxed);
        if (n == kLines)
            return;
        mAt[n].store(line, std::memory_order_relaxed);
        mCount.store(n + 1, std::memory_order_relaxed);
    }
    // The record's own lines, by its address alone.
    void prefetchRecord() const {
        for (size_t at = 0; at < sizeof *this; at += 64)
            __builtin_prefetch(reinterpret_cast<const char*>(this) + at);
    }
    // What the last visit noted.
    void prefetch() const {
        const uint32_t n = mCount.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < n; ++i)
            __builtin_prefetch(mAt[i].load(std::memory_order_relaxed));
    }

private:
    std::atomic<uint32_t> mCount{0};
    std::atomic<const void*> mAt[kLines] = {};
    static inline thread_local CFieldLinesAhead* tNoting = nullptr;
};
static_assert(sizeof(CFieldLinesAhead) == 4 * 64);
