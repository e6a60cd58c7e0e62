/*
 * Checks tmStringCompare both on a table of pairs with known order and as the comparator of a
 * sort. The table pins down how digit runs, leading zeros, blanks and letter case are ranked.
 */
#include "runtime/tmStringCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tm_string_compare_test {

namespace {

// Reduces a result to -1, 0 or 1, so the table fixes the direction of a comparison and not its
// size.
int sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(tmStringCompare, Order) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"", "", 0},
        {"", "a", -1},
        {"a", "", 1},
        {"clip2", "clip10", -1},
        {"file10b", "file9c", 1},
        {"x1", "x1a", -1},
        {"a99", "a100", -1},
        {"a10", "a9", 1},
        {"a 1", "a1", -1},
        {"_a", "a", 1},
        {"Clip", "clip", -1},
        {"ABD", "abc", -1},
        {"a01b", "a1b", -1},
        {"a5", "a05", -1},
        {"clip7", "CLIP7", 1},
        {"same", "same", 0},
        {"a12", "a12", 0},
        {"ab", "abc", -1},
        // Digit runs longer than any machine number still order by value.
        {"n99999999999999999999", "n100000000000000000000", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(tmStringCompare(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
        // The swapped call takes std::string arguments and must give the opposite sign, as
        // std::sort needs from an ordering.
        EXPECT_EQ(sign(tmStringCompare(std::string(c.b), std::string(c.a))), -c.expected)
            << c.b << " vs " << c.a;
    }
}

TEST(tmStringCompare, SortsClipNamesNaturally) {
    std::vector<std::string> names = {"clip10", "Clip2", "clip1", "clip2", "clip100", "b"};
    std::sort(names.begin(), names.end(),
              [](const std::string& x, const std::string& y) { return tmStringCompare(x, y) < 0; });
    // Capital and small letters sort together, so "b" precedes "Clip2". "Clip2" still precedes
    // "clip1", because the capital decides before the numbers are reached.
    EXPECT_EQ(names,
              (std::vector<std::string>{"b", "Clip2", "clip1", "clip2", "clip10", "clip100"}));
}

}  // namespace

}  // namespace tm_string_compare_test
