// Asking for a line ahead of its use.
#pragma once

#include <cstddef>

// For a line about to be written: taken for ownership at once. A plain
// prefetch takes it shared, and the write then waits for the other copies
// to be given up, as long as a miss.
inline void prefetchForWrite(const void* p) {
#if defined(__x86_64__)
    // Without the instruction's own flag the compiler only ever asks for
    // reading; processors before it take it as no operation.
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
}

// Every line of an object's bytes, for reading: a walk that visits cold
// objects one after another asks for them together, so their misses
// overlap. A prefetch changes no value.
// Always inlined: a copy of its own would be found to have no effect, and
// the link-time optimiser then drops every call to it.
[[gnu::always_inline]] inline void prefetchLines(const void* p, std::size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t off = 0; off < bytes; off += 64)
        __builtin_prefetch(c + off);
    if (bytes > 0)
        __builtin_prefetch(c + bytes - 1);
}

// From first up to (not including) last, members of one object.
[[gnu::always_inline]] inline void prefetchRange(const void* first, const void* last) {
    const char* a = static_cast<const char*>(first);
    const char* b = static_cast<const char*>(last);
    if (b > a)
        prefetchLines(a, static_cast<std::size_t>(b - a));
}
