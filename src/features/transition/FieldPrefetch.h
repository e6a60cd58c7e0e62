// The field's transitions step visits, M/E after M/E, objects nothing else
// touched since the last field; asking for their lines before the walk lets
// those misses overlap instead of waiting one after another. A prefetch
// changes no value.
#pragma once

#include <cstddef>

inline void prefetchLines(const void* p, std::size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t off = 0; off < bytes; off += 64)
        __builtin_prefetch(c + off);
    if (bytes > 0)
        __builtin_prefetch(c + bytes - 1);
}

// From first up to (not including) last, members of one object.
inline void prefetchRange(const void* first, const void* last) {
    const char* a = static_cast<const char*>(first);
    const char* b = static_cast<const char*>(last);
    if (b > a)
        prefetchLines(a, static_cast<std::size_t>(b - a));
}
