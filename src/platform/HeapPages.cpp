#include "platform/HeapPages.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace plat {

namespace {

constexpr char kTunablesVariable[] = "GLIBC_TUNABLES";
constexpr char kHeapTunable[] = "glibc.malloc.hugetlb";
constexpr char kKernelModeFile[] = "/sys/kernel/mm/transparent_hugepage/enabled";

}  // namespace

std::optional<std::string> hugePageHeapTunables(const char* current,
                                                const std::string& kernelMode) {
    // "always" gives every heap huge pages already, "never" none whatever is asked.
    if (kernelMode.find("[madvise]") == std::string::npos)
        return std::nullopt;
    const std::string tunables = current ? current : "";
    if (tunables.find(kHeapTunable) != std::string::npos)
        return std::nullopt;
    const std::string heap = std::string(kHeapTunable) + "=1";
    return tunables.empty() ? heap : tunables + ":" + heap;
}

void startOnHugePageHeap(char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps its own pages: a second start would change nothing.
    (void)argv;
#else
    if (argv == nullptr || argv[0] == nullptr)
        return;
    std::ifstream modeFile(kKernelModeFile);
    const std::string mode((std::istreambuf_iterator<char>(modeFile)),
                           std::istreambuf_iterator<char>());
    const std::optional<std::string> tunables =
        hugePageHeapTunables(getenv(kTunablesVariable), mode);
    if (!tunables)
        return;
    // The program's own path, not the link to it, so that the process keeps its name.
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof path - 1))
        return;
    path[n] = '\0';
    if (setenv(kTunablesVariable, tunables->c_str(), 1) != 0)
        return;
    execv(path, argv);
    // Not started again: this start goes on, on the pages it has.
#endif
}

}  // namespace plat
