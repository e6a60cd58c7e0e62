/*
 * Exercises the register number type, the cell type built on it and the snap time type. A register
 * number goes in by constructor, assignment or setRegister, and the tests compare what getRegister
 * gives back, so the three ways in must agree. Cells pair a register with a second number and have
 * a heap pool of their own, whose static counts one test follows from no chunk to two. Snap times
 * are compared in whole milliseconds but keep their full float in arithmetic.
 */
#include "ids/KfCellID.h"

#include <gtest/gtest.h>

#include <vector>

namespace kf_cell_id_test {

// Numbers that name no register become the unspecified register, so a bad
// number can never land in (and overwrite) a user register.
TEST(EMemRegisterID, NumbersOutsideTheRegistersBecomeNoRegister) {
    struct Case {
        uint32_t number;
        uint32_t stored;
    };
    // The rows sit on both sides of the two limits: 999 to 1000, where the user registers end, and
    // 1003 to 1004, where the storage slots end. Numbers from 1004 to 1022 are refused although
    // they are smaller than 1023.
    const Case cases[] = {
        {0, 0},
        {999, 999},
        {1000, 1000},
        {1003, 1003},
        {1004, 1023},
        {1022, 1023},
        {1023, 1023},
        {1024, 1023},
        {70000, 1023},
        {0xFFFFFFFFu, 1023},
        // A negative number arrives as a huge unsigned one.
        {static_cast<uint32_t>(-1), 1023},
        {static_cast<uint32_t>(-999), 1023},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(CEMemRegisterID(c.number).getRegister(), c.stored);
        CEMemRegisterID assigned;
        assigned = c.number;
        EXPECT_EQ(assigned.getRegister(), c.stored);
        // Starting from 5 shows that a refused number replaces the old register with 1023 instead
        // of leaving 5 in place.
        CEMemRegisterID set(5);
        set.setRegister(c.number);
        EXPECT_EQ(set.getRegister(), c.stored);
        // 1023 counts as a valid number because it is stored unchanged, yet it has no slot, so a
        // caller that indexes storage must ask hasSlot.
        EXPECT_EQ(CEMemRegisterID::isValidNumber(c.number), c.stored == c.number);
        // Only registers 0 to 1003 own a storage slot.
        EXPECT_EQ(CEMemRegisterID(c.number).hasSlot(), c.stored < 1004);
    }
    // A cell made from a 16-bit number takes the same rule.
    EXPECT_EQ(CKfCellID(2000, 3).getRegister().getRegister(), 1023u);
    // Cut down to ten bits, 1024 would turn into 0, a real user register; it has to become the
    // unspecified cell instead.
    EXPECT_EQ(CKfCellID(1024, 0), CKfCellID::mUnspecified);
}

TEST(EMemRegisterID, SteppingRunsThroughTheUserRegistersToNoRegister) {
    // The step from 999 skips 1000 to 1003, so a loop over registers can't wander into the special
    // ones. Stepping 1023 stays at 1023.
    const std::pair<uint32_t, uint32_t> steps[] = {{0, 1},       {998, 999},   {999, 1023},
                                                   {1000, 1023}, {1003, 1023}, {1023, 1023}};
    for (const auto& [from, to] : steps) {
        CEMemRegisterID pre(from);
        EXPECT_EQ((++pre).getRegister(), to) << from;
        CEMemRegisterID post(from);
        EXPECT_EQ(post++.getRegister(), from);
        EXPECT_EQ(post.getRegister(), to);
    }
    int count = 0;
    // The loop ends because 999 steps to 1023, which fails the test against 1000, after exactly
    // 1000 passes.
    for (CEMemRegisterID r(0); r < 1000u; ++r)
        ++count;
    EXPECT_EQ(count, 1000);
}

TEST(EMemRegisterID, KindsOfRegister) {
    struct Case {
        uint32_t number;
        bool eMem, userDefault, copySwap, unspecified;
    };
    // The kinds overlap: 1001 is both an E-mem register and the user default. 1000 and 1002 answer
    // no to the four questions.
    const Case cases[] = {
        {0, true, false, false, false},     {999, true, false, false, false},
        {1000, false, false, false, false}, {1001, true, true, false, false},
        {1002, false, false, false, false}, {1003, false, false, true, false},
        {1023, false, false, false, true},
    };
    for (const Case& c : cases) {
        const CEMemRegisterID r(c.number);
        EXPECT_EQ(r.isEMemRegister(), c.eMem) << c.number;
        EXPECT_EQ(r.isUserDefaultRegister(), c.userDefault) << c.number;
        EXPECT_EQ(r.isCopySwapRegister(), c.copySwap) << c.number;
        EXPECT_EQ(r.isUnspecifiedRegister(), c.unspecified) << c.number;
    }
    EXPECT_EQ(CEMemRegisterID::mUndoReg.getRegister(), 1000u);
    EXPECT_EQ(CEMemRegisterID::mUserDefaultReg.getRegister(), 1001u);
    EXPECT_EQ(CEMemRegisterID::mClipBoardReg.getRegister(), 1002u);
    EXPECT_EQ(CEMemRegisterID::mCopySwapReg.getRegister(), 1003u);
    EXPECT_EQ(CEMemRegisterID::mUnspecified.getRegister(), 1023u);
    EXPECT_EQ(CKfCellID::mCopySwapReg, CKfCellID(1003, 0));
    EXPECT_EQ(CKfCellID::mUndoReg, CKfCellID(1000, 0));
}

TEST(KfCellID, AdjacencyAndEquality) {
    EXPECT_TRUE(CKfCellID(5, 3).areCellsAdjacent(CKfCellID(5, 4)));
    EXPECT_TRUE(CKfCellID(5, 4).areCellsAdjacent(CKfCellID(5, 3)));
    // Adjacent cells share a register and differ by one in the second number, in either direction;
    // here the second number fits but the register doesn't.
    EXPECT_FALSE(CKfCellID(5, 3).areCellsAdjacent(CKfCellID(6, 4)));
    EXPECT_FALSE(CKfCellID(5, 3).areCellsAdjacent(CKfCellID(5, 5)));
    EXPECT_FALSE(CKfCellID(5, 3).areCellsAdjacent(CKfCellID(5, 3)));
    EXPECT_TRUE(CKfCellID(5, 3).sameRegister(CKfCellID(5, 200)));
    EXPECT_NE(CKfCellID(5, 3), CKfCellID(5, 4));
    EXPECT_EQ(CKfCellID(CEMemRegisterID(7)), CKfCellID(7, 0));
    CKfCellID copy(CKfCellID(9, 2));
    EXPECT_EQ(copy, CKfCellID(9, 2));
}

TEST(KfCellID, HeapCellsComeFromChunksOf256) {
    // The counts are static, so this start value holds only while nothing in the process has made
    // a heap cell before.
    EXPECT_EQ(CKfCellID::getNumOfChunks(), 0u);
    std::vector<CKfCellID*> cells;
    for (int i = 0; i < 256; ++i)
        cells.push_back(new CKfCellID(1, static_cast<uint8_t>(i)));
    EXPECT_EQ(CKfCellID::getNumOfChunks(), 1u);
    EXPECT_EQ(CKfCellID::getAvail(), 0u);
    cells.push_back(new CKfCellID(2, 0));
    EXPECT_EQ(CKfCellID::getNumOfChunks(), 2u);
    EXPECT_EQ(CKfCellID::getTotalAllocated(), 512u);
    // Two chunks hold 512 cells and 257 are in use, which leaves 255.
    EXPECT_EQ(CKfCellID::getAvail(), 255u);

    CKfCellID* released = cells[10];
    delete released;
    EXPECT_EQ(CKfCellID::getAvail(), 256u);
    // Of the 256 free places, the new cell gets the address released last.
    CKfCellID* again = new CKfCellID(3, 3);
    EXPECT_EQ(again, released);
    cells[10] = again;
    for (CKfCellID* c : cells)
        delete c;
    // Deleting the cells gives back their places but not the chunks, so the full 512 stay
    // available.
    EXPECT_EQ(CKfCellID::getAvail(), 512u);
}

TEST(EMemSnapTime, ComparesOnWholeMilliseconds) {
    struct Case {
        float a, b;
        int order;  // sign of a - b in whole milliseconds
    };
    // 0.0625 s is 62.5 ms and rounds up to 63, equal to 0.063 and above 0.062. The last row shows
    // that -1.2 ms compares equal to 0, so negative times don't simply go to the nearest
    // millisecond.
    const Case cases[] = {
        {1.0004f, 1.0f, 0},   {0.9996f, 1.0f, 0},   {1.0006f, 1.0f, 1},  {0.9994f, 1.0f, -1},
        {0.0625f, 0.063f, 0}, {0.0625f, 0.062f, 1}, {-0.0012f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        const CEMemSnapTime a(c.a), b(c.b);
        EXPECT_EQ(a == b, c.order == 0);
        EXPECT_EQ(a != b, c.order != 0);
        EXPECT_EQ(a < b, c.order < 0);
        EXPECT_EQ(a > b, c.order > 0);
        EXPECT_EQ(a <= b, c.order <= 0);
        EXPECT_EQ(a >= b, c.order >= 0);
    }
}

TEST(EMemSnapTime, ArithmeticKeepsTheFullFloat) {
    CEMemSnapTime t(2.5f);
    // Dividing by zero leaves the time as it was, in the assigning form and in the one that
    // returns a new value.
    t /= 0.0f;
    EXPECT_FLOAT_EQ(t.getTime(), 2.5f);
    EXPECT_FLOAT_EQ((t / 0.0f).getTime(), 2.5f);
    EXPECT_FLOAT_EQ((t / 2.0f).getTime(), 1.25f);
    EXPECT_FLOAT_EQ((t * 2.0f).getTime(), 5.0f);
    EXPECT_FLOAT_EQ((t + 0.0001f).getTime(), 2.5001f);
    EXPECT_FLOAT_EQ((t - 0.5f).getTime(), 2.0f);
    // The operands aren't rounded first; with 1.0004 taken as 1.000 the difference would be 1.5.
    EXPECT_FLOAT_EQ(CEMemSnapTime(2.5f) - CEMemSnapTime(1.0004f), 1.4996f);
    t += 1.0f;
    t -= 0.25f;
    // The operators above returned new values and left t at 2.5, so 2.5 + 1.0 - 0.25 gives 3.25.
    EXPECT_FLOAT_EQ(t.getTime(), 3.25f);
}

}  // namespace kf_cell_id_test
