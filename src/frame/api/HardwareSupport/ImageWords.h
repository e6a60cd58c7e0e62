// 32-bit little-endian words and 16-bit registers of a register image, by
// byte offset; a null image or an offset past its
// size is skipped. A put that changes a word marks the image when it has a
// mark, so the transfer compares the image only after a change (most
// writers put every word again each field): the changed word's block when
// the window has the image's block marks, else the whole image.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

struct CImageWords {
    uint8_t* base = nullptr;
    unsigned size = 0;
    std::atomic<bool>* mark = nullptr;
    // The image's block marks (a bit for each 1 << blockShift bytes of it),
    // the flag that says some are set, and the window's offset in the
    // image; with none, a put marks the whole.
    std::atomic<uint64_t>* blocks = nullptr;
    std::atomic<bool>* blocksMarked = nullptr;
    unsigned blockBase = 0;
    unsigned blockShift = 0;

    bool has(unsigned at, unsigned width) const { return base && at <= size && width <= size - at; }
    void put32(unsigned at, uint32_t v) const {
        if (!has(at, 4) || (mark && load32(at) == v))
            return;
        store32(at, v);
        marked(at, 4);
    }
    uint32_t get32(unsigned at) const { return has(at, 4) ? load32(at) : 0; }
    void put16(unsigned at, uint16_t v) const {
        if (!has(at, 2) || (mark && load16(at) == v))
            return;
        store16(at, v);
        marked(at, 2);
    }
    uint16_t get16(unsigned at) const { return has(at, 2) ? load16(at) : 0; }
    // Replaces the bits of mask with value (already shifted).
    void merge32(unsigned at, uint32_t mask, uint32_t value) const {
        if (!has(at, 4))
            return;
        const uint32_t old = load32(at);
        const uint32_t v = (old & ~mask) | (value & mask);
        if (mark && old == v)
            return;
        store32(at, v);
        marked(at, 4);
    }
    void bit32(unsigned at, uint32_t mask, bool on) const { merge32(at, mask, on ? mask : 0); }
    // After the words: a pass that took the mark before them sees it again.
    void marked(unsigned at, unsigned width) const {
        if (blocks && blocksMarked) {
            const unsigned first = (blockBase + at) >> blockShift;
            const unsigned last = (blockBase + at + width - 1) >> blockShift;
            if (first <= 63) {
                const uint64_t upTo = last >= 63 ? ~uint64_t{0} : (uint64_t{2} << last) - 1;
                // Always the one read-modify-write: a pass taking the bits
                // between a load of them and a store would miss these words.
                blocks->fetch_or(upTo & ~((uint64_t{1} << first) - 1), std::memory_order_release);
                blocksMarked->store(true, std::memory_order_release);
                return;
            }
        }
        if (mark)
            mark->store(true, std::memory_order_release);
    }

private:
    // The image is little-endian: on a little-endian host a word is one
    // unaligned load or store, elsewhere it is put together byte by byte.
    static constexpr bool kHostLittle = std::endian::native == std::endian::little;
    uint32_t load32(unsigned at) const {
        uint32_t v = 0;
        if constexpr (kHostLittle) {
            std::memcpy(&v, base + at, 4);
        } else {
            for (unsigned i = 0; i < 4; ++i)
                v |= static_cast<uint32_t>(base[at + i]) << (8 * i);
        }
        return v;
    }
    void store32(unsigned at, uint32_t v) const {
        if constexpr (kHostLittle) {
            std::memcpy(base + at, &v, 4);
        } else {
            for (unsigned i = 0; i < 4; ++i)
                base[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }
    uint16_t load16(unsigned at) const {
        if constexpr (kHostLittle) {
            uint16_t v = 0;
            std::memcpy(&v, base + at, 2);
            return v;
        } else {
            return static_cast<uint16_t>(base[at] | (base[at + 1] << 8));
        }
    }
    void store16(unsigned at, uint16_t v) const {
        if constexpr (kHostLittle) {
            std::memcpy(base + at, &v, 2);
        } else {
            base[at] = static_cast<uint8_t>(v);
            base[at + 1] = static_cast<uint8_t>(v >> 8);
        }
    }
};
