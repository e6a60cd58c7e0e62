// 32-bit little-endian words and 16-bit registers of a register image, by
// byte offset, written byte by byte; a null image or an offset past its
// size is skipped. Each write sets the image's write mark when it has one,
// so an image all of whose writers go through here can be left uncompared
// by a transfer pass that finds the mark clear.
#pragma once

#include <atomic>
#include <cstdint>

struct CImageWords {
    uint8_t* base = nullptr;
    unsigned size = 0;
    std::atomic<bool>* mark = nullptr;

    // The words from byte at on, with the same mark (empty past the end).
    CImageWords from(unsigned at) const {
        return at < size ? CImageWords{base + at, size - at, mark} : CImageWords{};
    }

    bool has(unsigned at, unsigned width) const { return base && at + width <= size; }
    void put32(unsigned at, uint32_t v) const {
        if (!has(at, 4))
            return;
        for (unsigned i = 0; i < 4; ++i)
            base[at + i] = static_cast<uint8_t>(v >> (8 * i));
        marked();
    }
    uint32_t get32(unsigned at) const {
        if (!has(at, 4))
            return 0;
        uint32_t v = 0;
        for (unsigned i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(base[at + i]) << (8 * i);
        return v;
    }
    void put16(unsigned at, uint16_t v) const {
        if (!has(at, 2))
            return;
        base[at] = static_cast<uint8_t>(v);
        base[at + 1] = static_cast<uint8_t>(v >> 8);
        marked();
    }
    uint16_t get16(unsigned at) const {
        return has(at, 2) ? static_cast<uint16_t>(base[at] | (base[at + 1] << 8)) : 0;
    }
    // Replaces the bits of mask with value (already shifted).
    void merge32(unsigned at, uint32_t mask, uint32_t value) const {
        put32(at, (get32(at) & ~mask) | (value & mask));
    }
    void bit32(unsigned at, uint32_t mask, bool on) const { merge32(at, mask, on ? mask : 0); }

private:
    // After the bytes, so a pass that takes the mark sees them.
    void marked() const {
        if (mark)
            mark->store(true, std::memory_order_release);
    }
};
