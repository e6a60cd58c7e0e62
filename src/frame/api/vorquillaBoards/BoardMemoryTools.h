// Console tools that peek, poke and dump a board's memory or an FPGA's
// registers. Every tool works on a modelled window (base and size): offsets
// and absolute addresses ("_" prefix) outside it are refused and reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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
    // Blocks of 64 longs; word 2 of the command line names a log file (under
    // the frame disk) that every dump of the run is appended to.
    static bool longBlockPeek(CMenuCallbacks& io, const MemoryWindow& window);

    // 20-bit registers 4 bytes apart as two 16-bit words, the low 16 bits
    // first and bits 16-19 in the low 4 bits of the second. Offsets count
    // registers; "_" gives the byte address of a register's first word.
    static bool longBy4Peek(CMenuCallbacks& io, const MemoryWindow& window);
    static bool longBy4Poke(CMenuCallbacks& io, const MemoryWindow& window);
    static bool longBy4BlockPeek(CMenuCallbacks& io, const MemoryWindow& window);

    // 256 bytes from offset in units of 1, 2 or 4 bytes, as shown; the
    // bytes past the window are left out.
    static void dumpMemory(CMenuCallbacks& io, const MemoryWindow& window, size_t offset,
                           unsigned unit);
    // count longs from offset, 4 to a line; every line also goes to log
    // when it is open.
    static void dumpLongMemory(CMenuCallbacks& io, const MemoryWindow& window, size_t offset,
                               size_t count, std::FILE* log);
    // count 20-bit registers from register first, 4 to a line.
    static void dumpLongBy4Memory(CMenuCallbacks& io, const MemoryWindow& window, size_t first,
                                  size_t count, std::FILE* log);

    // Longest log file name the block tools take.
    static constexpr size_t kMaxLogNameLength = 79;
};
