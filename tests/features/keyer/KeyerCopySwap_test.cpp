/*
 * Asks one keyer about each action number from 18 to 32 and expects yes only for 20 to 29.
 */
#include "features/keyer/KeyerCopySwap.h"

#include <gtest/gtest.h>

namespace keyer_copy_swap_test {

namespace {

TEST(KeyerCopySwapTest, AKeyerServesEveryKindItHoldsAShareOf) {
    CKeyerCopySwap keyer("1");
    for (short a = 18; a <= 32; ++a)
        EXPECT_EQ(keyer.servesAction(a), a >= 20 && a <= 29) << a;
}

}  // namespace

}  // namespace keyer_copy_swap_test
