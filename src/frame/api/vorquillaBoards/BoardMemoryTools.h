// Console tools that peek, poke and dump a board's memory or an FPGA's
// registers. Every tool works on a modelled window (base and size): offsets
// and absolute addresses ("_" prefix) outside it are refused and reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CMenuCallbacks;

struct MemoryWindow {
    unsigned char* base;
    size_t size;
};

class CBoardMemoryTools {
public:
    // Each takes the menu callbacks and the window; true when the operator
    // ends the tool, false when a peek tool's key prompt fails.
    static bool wordPeek(CMenuCallbacks& io, const MemoryWindow& window);
    static bool wordPoke(CMenuCallbacks& io, const MemoryWindow& window);
    static bool blockWordPeek(CMenuCallbacks& io, const MemoryWindow& window);
    static bool longPeek(CMenuCallbacks& io, const MemoryWindow& window);
    static bool longPoke(CMenuCallbacks& io, const MemoryWindow& window);

    // 256 bytes from offset in units of 1, 2 or 4 bytes, as shown; the
    // bytes past the window are left out.
    static void dumpMemory(CMenuCallbacks& io, const MemoryWindow& window, size_t offset,
                           unsigned unit);
};
