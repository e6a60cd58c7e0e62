// A generation shared by the parameters a record is built from: it moves on
// every store that leaves a marked parameter with another value, whatever
// the store (a panel's set, E-MEM interpolation, recall or undo, a file or
// copy/swap load, the stores that count no change). The record's builder
// keeps what it built while the generation stands. The panels' change
// counts are apart from it and keep their meaning.
#pragma once

#include <atomic>
#include <cstdint>

class CParamChangeMark {
public:
    CParamChangeMark() = default;
    CParamChangeMark(const CParamChangeMark&) = delete;
    CParamChangeMark& operator=(const CParamChangeMark&) = delete;

    // Read before the values: a store that lands after it moves the
    // generation again, so the next look sees it.
    uint32_t generation() const { return mGeneration.load(std::memory_order_acquire); }
    // After the value is stored.
    void bump() { mGeneration.fetch_add(1, std::memory_order_release); }

private:
    std::atomic<uint32_t> mGeneration{0};
};
