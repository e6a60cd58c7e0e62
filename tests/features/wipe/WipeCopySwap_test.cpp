/*
 * Checks which of the actions 18 to 32 each class serves: both take 20 to 23, 26 and 27, and
 * CTransWipeCopySwap also takes 28 and 29.
 */
#include "features/wipe/WipeCopySwap.h"

#include <gtest/gtest.h>

namespace wipe_copy_swap_test {

namespace {

TEST(WipeCopySwapTest, TheWipesServeTheirKinds) {
    CComplexWipeCopySwap complex("1");
    CTransWipeCopySwap trans("1");
    for (short a = 18; a <= 32; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(complex.servesAction(a), (a >= 20 && a <= 23) || a == 26 || a == 27);
        EXPECT_EQ(trans.servesAction(a), (a >= 20 && a <= 23) || (a >= 26 && a <= 29));
    }
}

}  // namespace

}  // namespace wipe_copy_swap_test
