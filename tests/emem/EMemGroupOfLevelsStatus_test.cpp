/*
 * Sets the state of fake levels by hand, has a TestGroup fold it and checks what the group then
 * shows. The levels are reached through FakeGroupMaster by ID, and the enables decide which of
 * them count. Many answers are stored by an update call, so a test changes the levels first,
 * updates next and reads last. The two long tests near the end repeat this over a chain of
 * changes, comparing updates inside a CRunStatusPass with updates outside it; counters in the
 * group tell a kept fold from a new one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GroupLevelDoubles.h"
#include "emem/EMemGroupOfLevels.h"
#include "emem/SublevelEnables.h"

namespace e_mem_group_of_levels_status_test {

namespace {

// Levels 0 and 3 enabled, 12 disabled.
class GroupStatusTest : public ::testing::Test {
protected:
    // The enables stay tied to on0, on3 and off12, so a test that later assigns to one of these
    // members switches its level. The group is built last, from the finished master and enables.
    GroupStatusTest() {
        for (int id : {0, 3, 12})
            master.addLevel(id);
        enables.addLevel(static_cast<eEMemLevels>(0), on0);
        enables.addLevel(static_cast<eEMemLevels>(3), on3);
        enables.addLevel(static_cast<eEMemLevels>(12), off12);
        group.reset(new TestGroup(&master, enables));
        master.mpGroup = group.get();
    }
    // Every user register held on level 0, except the given ones.
    void onlyFree(std::initializer_list<uint32_t> free) {
        // Holding on level 0 alone is enough, since a register held by one enabled level is not
        // offered. The loop passes 999 so that 1002 starts out held too.
        for (uint32_t r = 0; r < 1004; ++r)
            master.level(0).mAvail.set(r, false);
        for (uint32_t r : free)
            master.level(0).mAvail.set(r, true);
    }

    // Members are destroyed in reverse order, so the group goes first, while the enables and the
    // master it was given still exist.
    FakeGroupMaster master;
    CEnableSimpleBool on0{true}, on3{true}, off12{false};
    CEMemEnables enables{nullptr, "StatusEnables"};
    std::unique_ptr<TestGroup> group;
};

// The search starts after the current register, runs up to 999 and goes on from 0.
// updateNextAvailableRegister follows each onlyFree so that the group sees the new availability.
TEST_F(GroupStatusTest, NextFreeRegisterWrapsAndNeverOffersTheSpecialRegisters) {
    onlyFree({5});
    group->updateNextAvailableRegister();
    EXPECT_EQ(group->getNextAvailableRegID().getRegister(), 5u);
    group->curRegNumParam() = 999;
    EXPECT_EQ(group->findNextAvailableRegister().getRegister(), 5u);
    // The current register is the last candidate, not left out: 6 to 999 and 0 to 4 are held,
    // which leaves 5.
    group->curRegNumParam() = 5;
    EXPECT_EQ(group->findNextAvailableRegister().getRegister(), 5u) << "wraps back to itself";

    onlyFree({2, 700});
    group->updateNextAvailableRegister();
    group->curRegNumParam() = 1023;
    EXPECT_EQ(group->findNextAvailableRegister().getRegister(), 2u) << "1023 searches from 0";
    group->curRegNumParam() = 2;
    EXPECT_EQ(group->findNextAvailableRegister().getRegister(), 700u);

    // Only the clipboard is free: no register to offer.
    onlyFree({1002});
    group->updateNextAvailableRegister();
    EXPECT_EQ(group->getNextAvailableRegID().getRegister(), 1023u);
}

// Both calls write the bits that isEmpty reads, and the last one wins. Register 40 is held on the
// disabled level 12 alone, so it turns from not empty to empty; 41 on the enabled level 3 is not
// empty either way.
TEST_F(GroupStatusTest, EmptyBitsFoldEveryEntryOrOnlyTheEnabledOnes) {
    master.level(12).hold(40);
    master.level(3).hold(41);
    group->recalculateEmptyRegisters();
    EXPECT_FALSE(group->isEmpty(CEMemRegisterID(40))) << "disabled entries count here";
    EXPECT_FALSE(group->isEmpty(CEMemRegisterID(41)));
    EXPECT_TRUE(group->isEmpty(CEMemRegisterID(42)));
    group->updateNextAvailableRegister();
    EXPECT_TRUE(group->isEmpty(CEMemRegisterID(40))) << "only enabled levels here";
    EXPECT_FALSE(group->isEmpty(CEMemRegisterID(41)));
}

// Both ends belong to the range. When first is greater than last, a register is inside if it is at
// or above first or at or below last: 995 and 3 lie in 990..5, 500 does not.
TEST_F(GroupStatusTest, CurrentRegisterInARangeThatMayWrap) {
    const struct {
        unsigned short cur;
        uint32_t first, last;
        bool in;
    } cases[] = {{995, 990, 5, true}, {3, 990, 5, true},  {500, 990, 5, false},
                 {500, 5, 990, true}, {4, 5, 990, false}, {999, 990, 999, true}};
    for (const auto& c : cases) {
        group->curRegNumParam() = c.cur;
        EXPECT_EQ(group->curRegInRange(CEMemRegisterID(c.first), CEMemRegisterID(c.last)), c.in)
            << c.cur << " in " << c.first << ".." << c.last;
    }
}

// Without an argument the question is about the current register. A fresh group has none, so the
// answer is false although register 7 is empty; false therefore does not prove that a register is
// held.
TEST_F(GroupStatusTest, NoCurrentRegisterIsNeverEmpty) {
    EXPECT_TRUE(group->isEmpty(CEMemRegisterID(7)));
    EXPECT_FALSE(group->isEmpty());
    group->curRegNumParam() = 7;
    EXPECT_TRUE(group->isEmpty());
}

// One enabled level is enough for a lock: level 0 holds register 30, but only level 3 locks it.
TEST_F(GroupStatusTest, StatusUpdateSetsValidityLockAndForcedDuration) {
    master.level(0).hold(30);
    master.level(3).mLocked.insert(30);
    group->curRegNumParam() = 30;
    group->updateStatus();
    EXPECT_TRUE(group->isCurRegValid());
    EXPECT_TRUE(group->isRegLocked());
    EXPECT_FALSE(group->isForcedDurationOn());

    // A level that may not be processed gives no lock but still its forced
    // duration.
    master.level(3).mOk = false;
    master.level(3).mForced = true;
    group->updateStatus();
    EXPECT_FALSE(group->isRegLocked());
    EXPECT_TRUE(group->isForcedDurationOn());
    // A disabled level gives neither.
    master.level(3).mForced = false;
    // Level 3 stops forcing first; otherwise its flag would keep the answer true and hide whether
    // level 12 is left out.
    master.level(12).mForced = true;
    group->updateStatus();
    EXPECT_FALSE(group->isForcedDurationOn());

    // The clipboard is no user register.
    master.level(3).mOk = true;
    group->curRegNumParam() = 1002;
    group->updateStatus();
    EXPECT_FALSE(group->isCurRegValid());
    EXPECT_FALSE(group->isRegLocked());
}

// A lock on the disabled level 12 must leave both forms of the query false; the same lock on the
// enabled level 3 turns both true.
TEST_F(GroupStatusTest, LockStatusAndLockQueryAskTheEnabledLevels) {
    master.level(12).mLocked.insert(9);
    group->curRegNumParam() = 9;
    group->updateLockStatus();
    EXPECT_FALSE(group->isRegLocked());
    EXPECT_FALSE(group->isRegLocked(CEMemRegisterID(9)));
    master.level(3).mLocked.insert(9);
    group->updateLockStatus();
    EXPECT_TRUE(group->isRegLocked());
    EXPECT_TRUE(group->isRegLocked(CEMemRegisterID(9)));
}

// No update stands between a change and its query, so isTimelineEmpty reads the levels at each
// call. One enabled level with a timeline makes it false.
TEST_F(GroupStatusTest, TimelineIsEmptyOnlyWhenEveryEnabledLevelsIs) {
    EXPECT_TRUE(group->isTimelineEmpty());
    master.level(12).mTimelineEmpty = false;
    EXPECT_TRUE(group->isTimelineEmpty());
    master.level(3).mTimelineEmpty = false;
    EXPECT_FALSE(group->isTimelineEmpty());
}

// A run makes the group's cursor follow the running levels until a status
// update finds the effect stopped.
TEST_F(GroupStatusTest, RunKeepsTheCursorFollowingUntilTheEffectStops) {
    group->runEffCmd(static_cast<CtrlSurfaceIndex>(0), false);
    ASSERT_TRUE(group->isFollowingRun());
    master.level(0).mEffRun = true;
    master.level(0).mCursor = CEMemSnapTime(2.5f);
    master.level(3).mEffRun = true;
    master.level(3).mCursor = CEMemSnapTime(1.5f);
    group->updateRunStatus(false);
    EXPECT_TRUE(group->isEffectRunning());
    EXPECT_FLOAT_EQ(group->getTimeCursor().getTime(), 1.5f);
    EXPECT_TRUE(group->isFollowingRun());

    master.level(0).mEffRun = false;
    master.level(3).mEffRun = false;
    group->updateRunStatus(false);
    EXPECT_FALSE(group->isEffectRunning());
    EXPECT_FALSE(group->isFollowingRun());
    // No running level left no cursor: the last one stays.
    EXPECT_FLOAT_EQ(group->getTimeCursor().getTime(), 1.5f);
    // One entry after two updates: the one that found running levels set the cursor, the one that
    // found none did not.
    ASSERT_EQ(group->mCursorSets.size(), 1u);

    // Once stopped, the cursor no longer follows.
    master.level(0).mEffRun = true;
    master.level(0).mCursor = CEMemSnapTime(0.5f);
    group->updateRunStatus(false);
    EXPECT_FLOAT_EQ(group->getTimeCursor().getTime(), 1.5f);
}

// Level 0 has to hold register 4 for the recall to be accepted. Unlike after a plain run, an
// update that finds no effect running leaves the group following.
TEST_F(GroupStatusTest, SequenceRecallKeepsFollowingAfterTheEffectStops) {
    master.level(0).hold(4);
    group->recallRegCmd(CEMemRegisterID(4), true, false, true, static_cast<CtrlSurfaceIndex>(0),
                        false);
    ASSERT_TRUE(group->isFollowingRun());
    group->updateRunStatus(false);
    EXPECT_FALSE(group->isEffectRunning());
    EXPECT_TRUE(group->isFollowingRun());
}

// The field's pass keeps a group's fold while nothing it reads moved, with
// no walk of its enables; after any change the pass walks them, and the
// group shows what a fold of the levels as they stand shows.
TEST_F(GroupStatusTest, AFieldPassKeepsTheFoldOnlyWhileNothingItFoldsMoved) {
    // Adding an ID that is already there replaces its level, so 0, 3 and 12 start afresh. mKeeps
    // is set on all four because a single enabled level without it stops the fold from being kept.
    for (int id : {0, 3, 12, 5})
        master.addLevel(id).mKeeps = true;
    // An enable that is a panel parameter, off.
    CEnableGrpParamBool grp5(enables, static_cast<eEMemLevels>(5), 40005, false);
    enables.addLevel(static_cast<eEMemLevels>(5), grp5);
    master.mVersioned = true;
    master.mSummed = true;
    master.level(0).mEffRun = true;
    master.level(0).mCursor = CEMemSnapTime(2.0f);
    master.level(0).mCurrent = CEMemRegisterID(7);
    master.level(3).mCurrent = CEMemRegisterID(8);
    struct Shown {
        bool run, seq, afterLast;
        float cursor;
        unsigned reg;
        bool operator==(const Shown&) const = default;
    };
    auto shown = [&] {
        return Shown{group->isEffectRunning(), group->isSequenceRunning(),
                     group->isOnOrAfterLastKfs(), group->getTimeCursor().getTime(),
                     group->getRegNum().getRegister()};
    };
    // A fold in a pass, then the same fold of the levels as they stand.
    uint64_t unwalked = 0;
    // The inner braces bound the pass: an update made while the CRunStatusPass lives may keep the
    // fold, and the one after the braces may not. The caller gets the pass's view in inPass and
    // the live one from shown(), so a fold kept wrongly shows as a difference. The kept count is
    // returned, the unwalked count is left in the captured variable.
    auto passAndLive = [&](Shown& inPass) {
        const uint64_t before = group->getKeptRunStatusFolds();
        const uint64_t unwalkedBefore = group->getUnwalkedRunStatusFolds();
        {
            CEMemGroupOfLevels::CRunStatusPass pass;
            group->updateRunStatus(false);
        }
        inPass = shown();
        const uint64_t kept = group->getKeptRunStatusFolds() - before;
        unwalked = group->getUnwalkedRunStatusFolds() - unwalkedBefore;
        group->updateRunStatus(false);
        EXPECT_EQ(group->getKeptRunStatusFolds() - before, kept) << "no pass, no kept fold";
        return kept;
    };
    group->runEffCmd(static_cast<CtrlSurfaceIndex>(0), false);
    Shown inPass{};
    passAndLive(inPass);
    // The group took the levels' register: the next pass starts from it.
    passAndLive(inPass);
    EXPECT_EQ(inPass, shown());
    EXPECT_FLOAT_EQ(inPass.cursor, 2.0f);
    EXPECT_EQ(inPass.reg, 7u) << "a group with no register takes the first level's";

    // The changes add up, as nothing is reset between cases. Level 12 is switched on before it is
    // replaced so that the new level counts, and the case that clears mKeeps on level 0 comes last
    // because no fold is kept after it.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"a running level's cursor", [&] { master.level(0).mCursor = CEMemSnapTime(2.5f); }},
        {"a second level runs", [&] {
             master.level(3).mEffRun = true;
             master.level(3).mCursor = CEMemSnapTime(1.0f);
         }},
        {"the group's register", [&] { group->curRegNumParam() = 9; }},
        {"a level's register", [&] { master.level(3).mCurrent = CEMemRegisterID(7); }},
        {"a disabled level's status", [&] { master.level(12).mAfterLast = false; }},
        {"a level switched off", [&] { on3 = false; }},
        {"a level switched on", [&] { off12 = true; }},
        {"a panel's enable switched on", [&] {
             // Level 5 runs before its enable goes on, so the switch changes the fold. This case
             // uses update and the next one setVal; both ways must be noticed.
             master.level(5).mEffRun = true;
             grp5.update(true);
         }},
        {"a panel's enable switched off", [&] { grp5.setVal(CBoolean(false)); }},
        {"a level replaced", [&] {
             FakeGroupLevel& l = master.addLevel(12);
             l.mKeeps = true;
             l.mEffRun = true;
             l.mCursor = CEMemSnapTime(0.5f);
         }},
        {"a level that keeps no status", [&] { master.level(0).mKeeps = false; }},
    };
    for (const auto& c : cases) {
        c.change();
        // Taken after the change but before an update: still the last fold's view, though a
        // register set by the change is already in it.
        const Shown before = shown();
        const uint64_t kept = passAndLive(inPass);
        EXPECT_EQ(inPass, shown()) << c.what;
        // Every change here is one the unwalked fold must see.
        EXPECT_EQ(unwalked, std::string(c.what) == "nothing" ? 1u : 0u) << c.what;
        // A change the group does not see (a disabled level) may keep it.
        const bool seen = !(inPass == before);
        if (seen) {
            EXPECT_EQ(kept, 0u) << c.what << ": rebuilt";
        }
        // Nothing moved since: kept, with no lookup, unless a level keeps
        // no status.
        passAndLive(inPass);
        const int lookups = master.mLookups;
        uint64_t again = 0;
        uint64_t againUnwalked = 0;
        {
            // Written out instead of calling passAndLive, whose second update outside the pass
            // would also count towards the lookups.
            CEMemGroupOfLevels::CRunStatusPass pass;
            const uint64_t before = group->getKeptRunStatusFolds();
            const uint64_t unwalkedBefore = group->getUnwalkedRunStatusFolds();
            group->updateRunStatus(false);
            again = group->getKeptRunStatusFolds() - before;
            againUnwalked = group->getUnwalkedRunStatusFolds() - unwalkedBefore;
        }
        EXPECT_EQ(again, master.level(0).mKeeps ? 1u : 0u) << c.what;
        EXPECT_EQ(againUnwalked, again) << c.what;
        if (master.level(0).mKeeps) {
            EXPECT_EQ(master.mLookups, lookups) << c.what;
        }
        EXPECT_EQ(inPass, shown()) << c.what;
    }
    // grp5 is a local, while the fixture's enables outlive this test, so its entry is taken out
    // first.
    enables.removeLevel(static_cast<eEMemLevels>(5));
}

// The field pass leaves out a group whose fields and fold stand; after
// every change it shows what a group updated outside any pass (never kept)
// shows over the same levels, and once things settle it is left out again
// unless it follows a run or shows an effects dissolve, or, as a portal
// that sets its cursor from the fold, while a level runs.
class GroupLeftOutTest : public GroupStatusTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GroupLeftOutTest, AFieldPassLeavesOutAGroupOnlyWhileItsFieldsAndFoldStand) {
    const bool portal = GetParam();
    group->mSetsCursor = portal;
    for (int id : {0, 3, 12})
        master.addLevel(id).mKeeps = true;
    master.mVersioned = true;
    master.mSummed = true;
    master.level(0).mCurrent = CEMemRegisterID(7);
    master.level(0).mCursor = CEMemSnapTime(2.0f);
    master.level(3).mCurrent = CEMemRegisterID(8);
    // The reference group, over the same master and enables. A register change or command has to
    // go to both groups, through both(), or they would differ for reasons that have nothing to do
    // with the pass.
    TestGroup live(&master, enables);
    live.mSetsCursor = portal;
    struct Shown {
        bool run, seq, effDis, afterLast, following;
        float cursor;
        unsigned reg;
        // The whole history is compared, not just the last cursor, so a field that wrongly skipped
        // setting it is noticed.
        std::vector<float> cursorSets;
        bool operator==(const Shown&) const = default;
    };
    auto shown = [](TestGroup& g) {
        return Shown{g.isEffectRunning(), g.isSequenceRunning(), g.isEffectsDissolveRunning(),
                     g.isOnOrAfterLastKfs(), g.isFollowingRun(),  g.getTimeCursor().getTime(),
                     g.getRegNum().getRegister(), g.mCursorSets};
    };
    // One field: the kept group in a pass, the other updated as it stands.
    auto field = [&] {
        const uint64_t before = group->getStoodRunStatusPasses();
        {
            CEMemGroupOfLevels::CRunStatusPass pass;
            group->fieldRunStatus(false);
        }
        live.updateRunStatus(false);
        return group->getStoodRunStatusPasses() - before;
    };
    auto both = [&](const std::function<void(TestGroup&)>& fn) {
        fn(*group);
        fn(live);
    };
    // Two fields let the group settle: the first takes over level 0's register, so the second
    // starts from changed fields.
    field();
    field();
    EXPECT_EQ(field(), 1u) << "settled: left out";
    EXPECT_EQ(shown(*group), shown(live));

    const struct {
        const char* what;
        std::function<void()> change;
        bool staysIn;  // never left out while it holds
    } cases[] = {
        {"nothing", [] {}, false},
        {"a level runs", [&] { master.level(3).mEffRun = true; }, false},
        {"a running level's cursor", [&] { master.level(3).mCursor = CEMemSnapTime(0.5f); }, false},
        {"a level's register", [&] { master.level(0).mCurrent = CEMemRegisterID(9); }, false},
        {"a sequence runs", [&] { master.level(0).mSeqRun = true; }, false},
        {"an effects dissolve runs", [&] { master.level(0).mEffDis = true; }, true},
        {"the dissolve ends", [&] { master.level(0).mEffDis = false; }, false},
        {"the group's register", [&] { both([](TestGroup& g) { g.curRegNumParam() = 4; }); },
         false},
        {"a level switched off", [&] { on3 = false; }, false},
        {"a level switched on", [&] { off12 = true; }, false},
        {"a level replaced", [&] {
             FakeGroupLevel& l = master.addLevel(12);
             l.mKeeps = true;
             l.mAfterLast = false;
         }, false},
        {"a live update shows a run the levels then leave", [&] {
             // The levels end as the last pass found them, while the group's fields show the run
             // from the update in between. Comparing the levels' values alone would leave the
             // group out with outdated fields.
             master.level(0).mEffRun = true;
             both([](TestGroup& g) { g.updateRunStatus(false); });
             master.level(0).mEffRun = false;
         }, false},
        {"a live update shows a last keyframe the levels then leave", [&] {
             master.level(12).mAfterLast = true;
             both([](TestGroup& g) { g.updateRunStatus(false); });
             master.level(12).mAfterLast = false;
         }, false},
        {"a run command", [&] {
             master.level(0).mEffRun = true;
             both([](TestGroup& g) { g.runEffCmd(static_cast<CtrlSurfaceIndex>(0), false); });
         }, true},
        {"the run ends", [&] { master.level(0).mEffRun = false; }, false},
    };
    for (const auto& c : cases) {
        c.change();
        const uint64_t first = field();
        EXPECT_EQ(shown(*group), shown(live)) << c.what;
        if (std::string(c.what) == "nothing") {
            EXPECT_EQ(first, 1u);
        }
        field();
        field();
        EXPECT_EQ(shown(*group), shown(live)) << c.what;
        // For a portal the answer depends on the run state too: after "a level runs" a plain group
        // is left out (1), a portal is not (0).
        const bool staysIn = c.staysIn || (portal && group->isEffectRunning());
        EXPECT_EQ(field(), staysIn ? 0u : 1u) << c.what;
        EXPECT_EQ(shown(*group), shown(live)) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(GroupOrPortal, GroupLeftOutTest, ::testing::Bool());

// Register 4 is current here, so isEmpty answers from bits that no update has touched, and they
// start out as empty.
TEST_F(GroupStatusTest, WithoutAMasterTheUpdatesChangeNothing) {
    TestGroup alone(nullptr, enables);
    alone.curRegNumParam() = 4;
    alone.updateStatus();
    alone.updateNextAvailableRegister();
    EXPECT_FALSE(alone.isCurRegValid());
    EXPECT_EQ(alone.getNextAvailableRegID().getRegister(), 1023u);
    EXPECT_TRUE(alone.isEmpty());
}

}  // namespace

}  // namespace e_mem_group_of_levels_status_test
