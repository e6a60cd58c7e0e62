// Asking for a line ahead of its use.
#pragma once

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
