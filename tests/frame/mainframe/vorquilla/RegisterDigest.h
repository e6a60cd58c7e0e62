// What the register image tests share: the 64-bit FNV-1a digest they keep
// for each image, and the field their script starts at.
#pragma once

#include <cstddef>
#include <cstdint>

inline uint64_t registerDigest(const uint8_t* p, size_t n) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// An interlaced frame cuts, and starts and ends a transition, on its
// dominant field, by the parity of its own field count: a script started on
// the other field takes each of those a field later. So a script starts on
// the first field at or past `start` with start's parity, however far
// start-up ran past it.
inline bool isScriptStartField(unsigned long fieldCount, unsigned long start) {
    return fieldCount >= start && (fieldCount - start) % 2 == 0;
}
