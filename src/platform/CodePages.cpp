#include "platform/CodePages.h"

#include <sys/mman.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Older headers name neither.
#ifndef MADV_HUGEPAGE
#define MADV_HUGEPAGE 14
#endif
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

namespace plat {

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

// The executable mapping that holds `address`, from the kernel's list of
// this process's mappings.
bool codeMapping(uintptr_t address, uintptr_t& start, uintptr_t& end) {
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr)
        return false;
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps)) {
        uintptr_t from = 0, to = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %4s", &from, &to, perms) == 3 &&
            address >= from && address < to && std::strcmp(perms, "r-xp") == 0) {
            start = from;
            end = to;
            found = true;
        }
    }
    std::fclose(maps);
    return found;
}

}  // namespace

size_t putCodeOnHugePages() {
    uintptr_t start = 0, end = 0;
    if (!codeMapping(reinterpret_cast<uintptr_t>(&putCodeOnHugePages), start, end))
        return 0;
    const uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = end & ~(kHugePage - 1);
    if (to <= from)
        return 0;
    void* span = reinterpret_cast<void*>(from);
    const size_t length = to - from;
    // The hint first, so that a kernel without the synchronous collapse may
    // still collapse the spans later on its own; over the whole mapping, which
    // thus stays one.
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    return madvise(span, length, MADV_COLLAPSE) == 0 ? length : 0;
}

}  // namespace plat
