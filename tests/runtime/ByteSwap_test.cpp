#include "runtime/ByteSwap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace byte_swap_test {

TEST(ByteSwap, ByteSwaps) {
    unsigned char b2[] = {1, 2}, b4[] = {1, 2, 3, 4}, b8[] = {1, 2, 3, 4, 5, 6, 7, 8};
    Swap16(b2);
    Swap32(b4);
    Swap64(b8);
    const unsigned char w2[] = {2, 1}, w4[] = {4, 3, 2, 1}, w8[] = {8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(std::memcmp(b2, w2, 2), 0);
    EXPECT_EQ(std::memcmp(b4, w4, 4), 0);
    EXPECT_EQ(std::memcmp(b8, w8, 8), 0);
    Swap(&b2[0], &b2[1]);
    EXPECT_EQ(b2[0], 1);
}

}  // namespace byte_swap_test
