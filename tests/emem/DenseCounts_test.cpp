#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "emem/DenseCounts.h"

namespace dense_counts_test {

namespace {
struct CTwoTag;
using CTwo = CDenseCounts<CTwoTag, 2>;
}  // namespace

// The table's slots are handed out again: a count must start afresh, not
// where its last owner left it, or a reader keeping the old value would
// take the new owner's edits for none.
TEST(DenseCounts, AFullTableLeavesTheOwnerItsOwnWordAndAGivenSlotStartsAgain) {
    std::atomic<uint32_t> own[4] = {7, 7, 7, 7};
    std::atomic<uint32_t>& a = CTwo::take(own[0], 1);
    std::atomic<uint32_t>& b = CTwo::take(own[1], 1);
    std::atomic<uint32_t>& full = CTwo::take(own[2], 1);
    EXPECT_TRUE(CTwo::isSlot(a));
    EXPECT_TRUE(CTwo::isSlot(b));
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.load(), 1u);
    EXPECT_EQ(&CTwo::at(CTwo::placeOf(b)), &b);
    EXPECT_EQ(&full, &own[2]);
    EXPECT_EQ(full.load(), 7u);
    EXPECT_EQ(CTwo::placeOf(full), CTwo::kNone);

    a.store(9);
    CTwo::give(a);
    CTwo::give(full);  // an own word is no slot: nothing given back
    std::atomic<uint32_t>& again = CTwo::take(own[3], 1);
    EXPECT_EQ(&again, &a);
    EXPECT_EQ(again.load(), 1u);
    std::atomic<uint32_t> spare{0};
    EXPECT_EQ(&CTwo::take(spare, 1), &spare);

    CTwo::give(again);
    CTwo::give(b);
}

}  // namespace dense_counts_test
