#include "platform/HeapPages.h"

#include <gtest/gtest.h>

namespace heap_pages_test {

TEST(HeapPages, TheHeapTunableIsAddedOnlyWhereTheKernelGivesHugePagesOnAskingAndNoneSaysSo) {
    const std::string asking = "always [madvise] never\n";
    struct Case {
        const char* current;
        std::string kernel;
        std::optional<std::string> want;
    } cases[] = {
        {nullptr, asking, "glibc.malloc.hugetlb=1"},
        {"", asking, "glibc.malloc.hugetlb=1"},
        // Other tunables stay, in their order.
        {"glibc.malloc.arena_max=2", asking, "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        // The user's own choice, either way, is kept: and a second start adds nothing.
        {"glibc.malloc.hugetlb=0", asking, std::nullopt},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", asking, std::nullopt},
        // Every heap has them already, or none can.
        {nullptr, "[always] madvise never\n", std::nullopt},
        {nullptr, "always madvise [never]\n", std::nullopt},
        // No such setting (another kernel, or a container without it).
        {nullptr, "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::hugePageHeapTunables(c.current, c.kernel), c.want)
            << (c.current ? c.current : "(unset)") << " / " << c.kernel;
}

}  // namespace heap_pages_test
