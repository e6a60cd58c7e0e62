// Counts every heap allocation of a benchmark process, on any thread, and
// those of each thread apart. Include it in one source file of a benchmark
// only: it replaces the global operators new and delete.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> gAllocations{0};
inline thread_local long tThreadAllocations = 0;

// The host's malloc and free stand behind the replaced operators, which the
// compiler cannot see as a pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tThreadAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
