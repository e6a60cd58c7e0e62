// A mark shared by the parameters one record is built from: set by every
// store that leaves a marked parameter with another value, whatever the
// store (a panel's set, E-MEM interpolation, recall or undo, a file or
// copy/swap load, the stores that count no change). The record's builder
// takes it each field and keeps what it built while it stays clear. The
// panels' change counts are apart from it and keep their meaning.
#pragma once

#include <atomic>
#include <cstdint>

class CParamChangeMark {
public:
    CParamChangeMark() = default;
    CParamChangeMark(const CParamChangeMark&) = delete;
    CParamChangeMark& operator=(const CParamChangeMark&) = delete;

    // After the value is stored. A plain store: stores from several
    // threads need no count, only the mark.
    void mark() {
        mChanged.store(true, std::memory_order_release);
        if (auto* count = mpCount.load(std::memory_order_relaxed); count != nullptr)
            count->fetch_add(1, std::memory_order_release);
        if (mpWalkCount != nullptr)
            mpWalkCount->fetch_add(1, std::memory_order_release);
    }
    // A count every mark also moves, shared by many owners, for a reader
    // that looks at them all at once (null: none). May change while other
    // threads store: a reader that sets it moves the count itself after.
    void alsoCount(std::atomic<uint32_t>* count) {
        mpCount.store(count, std::memory_order_seq_cst);
    }
    // A second such count, for a reader that leaves out a whole walk over
    // the marks' readers; apart from the first (null: none).
    void alsoCountWalk(std::atomic<uint32_t>* count) { mpWalkCount = count; }
    // That count (null: none), for another reader of the marked values.
    const std::atomic<uint32_t>* alsoCounted() const {
        return mpCount.load(std::memory_order_relaxed);
    }
    // Before the values are read, by the one builder: true when a marked
    // value changed since the last take (and at first). A store landing
    // after the take marks again, so the next take sees it.
    bool take() {
        return mChanged.load(std::memory_order_acquire) &&
               mChanged.exchange(false, std::memory_order_acq_rel);
    }
    // Whether a take now would answer true; leaves the mark as it is.
    bool isMarked() const { return mChanged.load(std::memory_order_acquire); }

    // A marked value may have a bit of its own (0-127) among the mark's
    // moved values, set with the mark, so the builder can read again only
    // what moved. The bit first: a builder that takes the mark after this
    // store finds it among the moved values.
    static constexpr uint8_t kNoValue = 0xFF;
    // Out of line: only the few values that carry a bit pay for it, and
    // every other marked store keeps its code as small as before.
    [[gnu::noinline]] void mark(uint8_t value) {
        mMoved[value / 64].fetch_or(uint64_t{1} << (value % 64), std::memory_order_release);
        if (mpValueCounts != nullptr)
            for (const ValueCount& c : *mpValueCounts) {
                const uint64_t bits = value < 64 ? c.values : c.high;
                if (c.count != nullptr && ((bits >> (value % 64)) & 1u) != 0)
                    c.count->fetch_add(1, std::memory_order_release);
            }
        mark();
    }
    // Counts moved only by the marks of some values (bits 0-63 in values,
    // 64-127 in high), for a reader of those few among the mark's many:
    // held by the mark's owner.
    struct ValueCount {
        std::atomic<uint32_t>* count = nullptr;
        uint64_t values = 0;
        uint64_t high = 0;
    };
    using ValueCounts = ValueCount[3];
    void alsoCountValues(const ValueCounts* counts) { mpValueCounts = counts; }
    // After the take, before the values are read: the moved values' bits
    // since the last call, cleared (a store landing after marks again).
    void takeMovedValues(uint64_t (&moved)[2]) {
        for (int w = 0; w < 2; ++w)
            moved[w] = mMoved[w].load(std::memory_order_acquire) != 0
                           ? mMoved[w].exchange(0, std::memory_order_acq_rel)
                           : 0;
    }
    // Whether that value moved since the last take of the moved values.
    bool valueMoved(unsigned bit) const {
        return (mMoved[bit / 64].load(std::memory_order_acquire) >> (bit % 64)) & 1u;
    }

    // A parameter holds one mark: a second owner's mark would silently end
    // the first owner's view of its changes. Counted so a frame's build can
    // be checked for it.
    static void noteReplaced() { sReplaced.fetch_add(1, std::memory_order_relaxed); }
    static uint32_t replacedMarks() { return sReplaced.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<uint32_t> sReplaced{0};
    std::atomic<bool> mChanged{true};
    std::atomic<std::atomic<uint32_t>*> mpCount{nullptr};
    std::atomic<uint32_t>* mpWalkCount = nullptr;
    const ValueCounts* mpValueCounts = nullptr;
    std::atomic<uint64_t> mMoved[2] = {};
};
