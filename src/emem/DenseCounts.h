// Counts kept side by side in one table: a reader that checks many of them
// each field reads a few dense lines, not a line of each owner. Slots are
// handed out at construction and back at destruction, never on the field;
// with the table full an owner counts in its own word.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

template <class Tag, uint32_t N>
class CDenseCounts {
public:
    // A slot holding start, or own.
    static std::atomic<uint32_t>& take(std::atomic<uint32_t>& own, uint32_t start) {
        std::lock_guard<std::mutex> lock(sMutex);
        uint32_t at;
        if (!sFree.empty()) {
            at = sFree.back();
            sFree.pop_back();
        } else if (sGiven < N) {
            at = sGiven++;
        } else {
            return own;
        }
        sSlots[at].store(start, std::memory_order_relaxed);
        return sSlots[at];
    }
    static bool isSlot(const std::atomic<uint32_t>& c) { return &c >= sSlots && &c < sSlots + N; }
    // A slot's place, for a reader keeping four bytes in place of a pointer;
    // kNone for an owner's own word.
    static constexpr uint32_t kNone = UINT32_MAX;
    static uint32_t placeOf(const std::atomic<uint32_t>& c) {
        return isSlot(c) ? static_cast<uint32_t>(&c - sSlots) : kNone;
    }
    static const std::atomic<uint32_t>& at(uint32_t place) { return sSlots[place]; }
    static void give(std::atomic<uint32_t>& c) {
        if (!isSlot(c))
            return;
        std::lock_guard<std::mutex> lock(sMutex);
        sFree.push_back(static_cast<uint32_t>(&c - sSlots));
    }

private:
    static inline std::atomic<uint32_t> sSlots[N] = {};
    static inline std::mutex sMutex;
    static inline std::vector<uint32_t> sFree;
    static inline uint32_t sGiven = 0;
};
