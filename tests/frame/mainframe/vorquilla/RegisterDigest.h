// The 64-bit FNV-1a digest the register image tests keep for each image.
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
