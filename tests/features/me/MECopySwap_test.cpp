/*
 * Checks how an M/E's copy/swap object answers a re-entry question about another M/E. The query
 * passed to its constructor decides the answer, which comes back in the message's parameter.
 */
#include "features/me/MECopySwap.h"

#include <gtest/gtest.h>

#include "core/FrameMsg.h"

namespace me_copy_swap_test {

namespace {

CFrameMsg question(short other) {
    CFrameMsg msg;
    msg.setOpAction(CMECopySwap::kActionReentryQuestion);
    msg.setParamVal(other);
    msg.setOperationSuccess(false);
    return msg;
}

TEST(MECopySwapTest, AnMEAnswersTheReentryQuestionForTheOtherME) {
    CMECopySwap me([](eLogicalMEId other) { return static_cast<int>(other) == 3; });
    for (short other : {short(1), short(3)}) {
        CFrameMsg msg = question(other);
        ASSERT_TRUE(me.serve(msg));
        EXPECT_TRUE(msg.isOperationSuccess());
        // Starts as the opposite of the expected answer, so it passes only if getParamVal writes
        // it: for M/E 3 it begins false and must become true.
        bool conflict = !(other == 3);
        msg.getParamVal(conflict);
        EXPECT_EQ(conflict, other == 3);
    }
    // Without a query nothing re-enters it.
    CMECopySwap plain;
    CFrameMsg msg = question(3);
    ASSERT_TRUE(plain.serve(msg));
    bool conflict = true;
    msg.getParamVal(conflict);
    EXPECT_FALSE(conflict);
    EXPECT_TRUE(plain.servesAction(26));
    EXPECT_TRUE(plain.servesAction(27));
    EXPECT_FALSE(plain.servesAction(20));
    EXPECT_EQ(plain.getTag(), "ME");
}

}  // namespace

}  // namespace me_copy_swap_test
