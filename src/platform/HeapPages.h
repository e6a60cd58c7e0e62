// The heap's page size. The field thread's reads are spread over a heap of a
// few hundred megabytes; on 4 KiB pages most of them miss the TLB as well as
// the cache. The C library puts its heap on transparent huge pages only when
// told so at start (a tunable of its environment), so a program that wants
// them starts itself again with the tunable set.
#pragma once

#include <optional>
#include <string>

namespace plat {

// The C library's tunables with the huge-page heap added to `current` (null
// when unset), or nothing where `current` already says either way or the
// kernel's mode (the text of its transparent huge page setting, as
// "always [madvise] never") is not the one that gives huge pages only to a
// program that asks.
std::optional<std::string> hugePageHeapTunables(const char* current, const std::string& kernelMode);

// Starts this program again, with the same arguments, on a huge-page heap
// where that changes anything; returns where it does not or cannot.
// Call it first thing in main, before any thread. Setting
// GLIBC_TUNABLES=glibc.malloc.hugetlb=0 keeps 4 KiB pages and one start
// (a profiler that follows no exec needs that).
void startOnHugePageHeap(char** argv);

}  // namespace plat
