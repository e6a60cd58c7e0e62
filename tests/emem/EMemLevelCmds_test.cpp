/*
 * Drives the register commands of an enable level against a fake master, a fake sequencer and
 * small sublevel features, then checks where each command left its mark: values stored by the
 * features, per-register header arrays, the sequencer's event log and the master's
 * changed-register bits. Direct commands are expected to finish inside the call, while several
 * group forms leave a sublevel command or the field lock in place until the matching Post call.
 * Later tests cover proxy timelines on levels of their own, and the gate that keeps a field's work
 * out of a running status pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "emem/EMemEnableLevel.h"
#include "LevelRig.h"
#include "runtime/SecFrames.h"

namespace e_mem_level_cmds_test {

namespace {

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
const SuiteIDType kSuite1 = static_cast<SuiteIDType>(0);
CEMemRegisterID R(uint32_t r) { return CEMemRegisterID(r); }

// Two features join the same level with the same sublevel type but different indices, so a command
// that reaches only one of them shows up as a missing value on the other.
class LevelCmdTest : public ::testing::Test {
protected:
    LevelCmdTest() : mLevel(mMaster, L(12), CEMemLevel::levelDeviceID(L(12)), kSuite1, nullptr) {
        mLevel.setSequencer(&mSeq);
        mA.mSublevel.join(mLevel);
        mB.mSublevel.join(mLevel);
    }

    // Gives the two features working values 100 apart, so learn(2, 11) stores 11 in one and 111 in
    // the other and a mixed-up copy cannot pass. It also makes reg the current register, which
    // later steps in many tests rely on.
    void learn(uint32_t reg, int value) {
        mA.mWorking = value;
        mB.mWorking = value + 100;
        mLevel.learnRegCmd(R(reg), false, CSecFrames(1.0f), false, false, false);
    }
    unsigned short current() { return mLevel.getParams().mCurRegNum.getVal(); }

    // Declaration order matters: the level is constructed from mMaster and handed the address of
    // mSeq, so both must come first and outlive it. The features come last and are destroyed
    // before the level they joined.
    FakeLevelMaster mMaster;
    FakeSequencer mSeq;
    CEMemEnableLevel mLevel;
    LevelFeature mA{kSublevelAux, 1};
    LevelFeature mB{kSublevelAux, 2};
};

TEST_F(LevelCmdTest, LearnStoresEverySublevelAndTheLevelsHeaderIntoTheRegister) {
    // Set before the learn to show that the scaler is not carried into the register: the stored
    // value comes out as 1.0 and forced duration is off afterwards.
    mLevel.getParams().mReg.mForcedDurScaler = 2.0f;
    mA.mWorking = 7;
    mB.mWorking = 8;
    mLevel.learnRegCmd(R(5), true, CSecFrames(2.5f), false, false, false);
    EXPECT_EQ(current(), 5);
    EXPECT_EQ(mA.mStored[5], 7);
    EXPECT_EQ(mB.mStored[5], 8);
    EXPECT_FALSE(mLevel.isEmpty(R(5)));
    EXPECT_TRUE(static_cast<bool>(mLevel.getParams().mReg.mEffDisOn[R(5)]));
    EXPECT_FLOAT_EQ(mLevel.getParams().mReg.mDissolveRate[R(5)], 2.5f);
    EXPECT_FLOAT_EQ(mLevel.getParams().mReg.mForcedDurScaler[R(5)], 1.0f);
    EXPECT_FALSE(mLevel.isForcedDurationOn());
    EXPECT_EQ(mMaster.dirtyRegisters(), std::vector<uint32_t>{5});
    // A direct learn must clean up after itself: no command left for the sublevels and the field
    // lock given back before it returns.
    EXPECT_EQ(mLevel.getSublevelCmd(), nullptr);
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
    EXPECT_EQ(mSeq.mEvents, std::vector<std::string>{"reset"});
    EXPECT_TRUE(static_cast<bool>(mLevel.getParams().mCurRegValid));
}

TEST_F(LevelCmdTest, NoRegisterOutsideTheUserAndDefaultRegistersIsLearned) {
    // 1001 is missing from this list because it is the defaults register, which may be learned.
    // The others must leave the level without a current register.
    for (uint32_t reg : {1000u, 1002u, 1003u, 1023u}) {
        learn(reg, 3);
        EXPECT_TRUE(mLevel.getRegNum().isUnspecifiedRegister()) << reg;
        // The clamp keeps the lookup at slot 1003 or below, so 1023 is checked at 1003 and the
        // rest at their own slot. A value of -1 means nothing is stored, the same state a clear
        // leaves behind.
        EXPECT_EQ(mA.mStored[std::min<uint32_t>(reg, 1003)], -1) << reg;
    }
    EXPECT_TRUE(mMaster.dirtyRegisters().empty());
    // The refusal comes after the sequencer reset: four refused learns still produce four resets.
    EXPECT_EQ(mSeq.count("reset"), 4);
}

TEST_F(LevelCmdTest, RecallMovesToTheRegisterAndRecallsOnlyWhatItHolds) {
    learn(4, 1);
    mSeq.mEvents.clear();
    // The result is 0 whenever the level moves to the register, even to an empty one as further
    // down, and 5 when the register is refused.
    EXPECT_EQ(mLevel.recallRegCmd(R(4), true, false, true, static_cast<CtrlSurfaceIndex>(1), true),
              0);
    EXPECT_EQ(current(), 4);
    // The learn had already made 4 current, so recalling it leaves 4 as both current and previous
    // register.
    EXPECT_TRUE(mLevel.getPreviousRegister() == R(4));
    EXPECT_TRUE(mLevel.isSequenceOn());
    EXPECT_TRUE(mLevel.isAutoRunOn());
    EXPECT_EQ(mSeq.mEvents, (std::vector<std::string>{"reset", "recall-rev"}));
    EXPECT_EQ(mA.mSublevel.getCurrentRegister().getRegister(), 4u);
    ASSERT_EQ(mMaster.mReady.size(), 1u);
    EXPECT_EQ(mMaster.mReady[0], mLevel.getStartID());

    // An empty register: the level moves to it, nothing is recalled.
    mSeq.mEvents.clear();
    EXPECT_EQ(mLevel.recallRegCmd(R(9), false, false, false, static_cast<CtrlSurfaceIndex>(0),
                                  false),
              0);
    EXPECT_EQ(current(), 9);
    EXPECT_TRUE(mLevel.getPreviousRegister() == R(4));
    EXPECT_EQ(mSeq.mEvents, std::vector<std::string>{"reset"});
    // No second ready report and no move of the sublevel: after an empty recall the level stands
    // on 9 while its sublevels still stand on 4. Code that compares the two positions has to
    // expect this.
    EXPECT_EQ(mMaster.mReady.size(), 1u);
    EXPECT_EQ(mA.mSublevel.getCurrentRegister().getRegister(), 4u);

    EXPECT_EQ(mLevel.recallRegCmd(R(1023), false, false, false, static_cast<CtrlSurfaceIndex>(0),
                                  false),
              5);
    EXPECT_EQ(current(), 9);
}

TEST_F(LevelCmdTest, GroupRecallTakesPartOnlyWithSublevelsAndARegisterThatHoldsSomething) {
    CEMemEnableLevel bare(mMaster, L(7), CEMemLevel::levelDeviceID(L(7)), kSuite1, nullptr);
    // Without sublevels the group recall is turned down before the level moves, so its register
    // stays unspecified.
    EXPECT_FALSE(bare.groupRecallRegister(R(4), false, false, false, false, 3, false,
                                          static_cast<CtrlSurfaceIndex>(0)));
    EXPECT_TRUE(bare.getRegNum().isUnspecifiedRegister());

    // This level has sublevels, but register 4 is still empty, which is enough to keep it out of
    // the group.
    EXPECT_FALSE(mLevel.groupRecallRegister(R(4), false, false, false, false, 3, false,
                                            static_cast<CtrlSurfaceIndex>(0)));
    learn(4, 1);
    // The learn stored a rate of 1.0 with the effect dissolve off. Changing the stored header
    // afterwards shows that the recall takes its dissolve from the register.
    mLevel.getParams().mReg.mDissolveRate[R(4)] = 2.0f;
    mLevel.getParams().mReg.mEffDisOn[R(4)] = true;
    mSeq.mEvents.clear();
    // The expected field count comes from the same conversion class, so the test does not depend
    // on a particular field rate.
    const long fields = CSecFrames(2.0f).getDurationInFields();
    EXPECT_TRUE(mLevel.groupRecallRegister(R(4), false, false, false, false, 3, false,
                                           static_cast<CtrlSurfaceIndex>(0)));
    EXPECT_EQ(mLevel.getStartID(), 3u);
    // The order is part of the contract: reset first, then the dissolve length, then the recall
    // that uses it.
    EXPECT_EQ(mSeq.mEvents, (std::vector<std::string>{"reset", "effdis-on " + std::to_string(fields),
                                                      "recall"}));
    ASSERT_NE(mLevel.getSublevelCmd(), nullptr);
    mLevel.groupRecallRegisterPost();
    EXPECT_EQ(mLevel.getSublevelCmd(), nullptr);
    EXPECT_STREQ(mLevel.getCurrentOp(), "Rcll- Done");
}

TEST_F(LevelCmdTest, PutCopiesTheCurrentRegisterAndGetCopiesIntoIt) {
    learn(2, 11);
    // A link put on the source register after the learn shows that a put copies the header along
    // with the features' data.
    mLevel.getParams().mReg.mSeqNextRegister[R(2)] = 40;
    mLevel.putRegCmd(R(6));
    EXPECT_EQ(mA.mStored[6], 11);
    EXPECT_EQ(mB.mStored[6], 111);
    EXPECT_EQ(mLevel.getParams().mReg.mSeqNextRegister[R(6)], 40);
    EXPECT_FALSE(mLevel.isEmpty(R(6)));
    // A put does not move the level: 2 stays current, but the target 6 is recorded as the previous
    // register.
    EXPECT_EQ(current(), 2);
    EXPECT_TRUE(mLevel.getPreviousRegister() == R(6));
    EXPECT_TRUE(mMaster.mDirty.test(6));

    learn(8, 22);
    // Learning 8 made it current, so the level must go back to 2 first; a get copies into the
    // current register, here 8 into 2.
    mLevel.recallRegCmd(R(2), false, false, false, static_cast<CtrlSurfaceIndex>(0), false);
    bool mode300 = false;
    mLevel.getRegCmd(R(8), mode300);
    EXPECT_EQ(mA.mStored[2], 22);
    EXPECT_EQ(current(), 2);
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
}

// The single-level clear of the work buffer reaches the features at once;
// register 1001 is marked changed only when something cleared it.
TEST_F(LevelCmdTest, ClearingTheWorkBufferActsOnTheFeaturesAndMarksDefaultsOnlyWhenChanged) {
    // The two flags vary separately: kClearWBKeyer reaches the sequencer yet leaves 1001 unmarked,
    // while only the two user-default modes do both. The features receive the clear in every row.
    const struct {
        eClearWorkBuffer mode;
        bool seqEvent;
        bool defaultsDirty;
    } cases[] = {{kUserDefaultsToFactoryDefaults, true, true},
                 {kUserDefaultsToCurrentWB, true, true},
                 {kClearWBAllLevels, false, false},
                 {kClearWBSrcMemAllLevels, false, false},
                 {kClearWBME, false, false},
                 {kClearWBKeyer, true, false}};
    for (const auto& c : cases) {
        mSeq.mEvents.clear();
        mMaster.mDirty.reset();
        mA.mClearedWB.clear();
        EXPECT_TRUE(mLevel.clearWorkBufferNow(c.mode)) << c.mode;
        EXPECT_EQ(mA.mClearedWB, std::vector<eClearWorkBuffer>{c.mode});
        // This feature's log is not emptied between rows, so only its newest entry is compared.
        EXPECT_EQ(mB.mClearedWB.back(), c.mode);
        EXPECT_EQ(mSeq.count("clearWB"), c.seqEvent ? 1 : 0) << c.mode;
        EXPECT_EQ(mMaster.mDirty.test(1001), c.defaultsDirty) << c.mode;
        EXPECT_EQ(mLevel.getSublevelCmd(), nullptr);
    }
    // No enabled sublevel: nothing changed and nothing is reported done.
    mMaster.updateSublevelEnable(kSublevelAux, 1, false);
    mMaster.updateSublevelEnable(kSublevelAux, 2, false);
    mMaster.mDirty.reset();
    mA.mClearedWB.clear();
    EXPECT_FALSE(mLevel.clearWorkBufferNow(kUserDefaultsToFactoryDefaults));
    EXPECT_TRUE(mA.mClearedWB.empty());
    EXPECT_FALSE(mMaster.mDirty.test(1001));
}

TEST_F(LevelCmdTest, GroupClearWorkBufferLeavesTheWorkToTheFieldTick) {
    mLevel.groupClearWB(kUserDefaultsToCurrentWB, 9);
    EXPECT_EQ(mLevel.getStartID(), 9u);
    // The same command object is also handed to the tick path. The Post step drops only the
    // sublevel command, and the later doTick still finds the clear and carries it out.
    EXPECT_EQ(mLevel.getSublevelTickCmd(), mLevel.getSublevelCmd());
    // The direct form reports this mode to the sequencer at once; the group form has not done so
    // at this point.
    EXPECT_EQ(mSeq.count("clearWB"), 0);
    mLevel.groupClearWBPost(kUserDefaultsToCurrentWB);
    EXPECT_EQ(mLevel.getSublevelCmd(), nullptr);
    mLevel.doTick(mA.mSublevel);
    EXPECT_EQ(mA.mClearedWB, std::vector<eClearWorkBuffer>{kUserDefaultsToCurrentWB});
}

TEST_F(LevelCmdTest, LinksChangeTheirRegisterAndTheWorkingValuesOfTheCurrentOne) {
    learn(3, 1);
    // In both arrays getVal reads the working value, while indexing with a register reads that
    // register's stored copy.
    auto& next = mLevel.getParams().mReg.mSeqNextRegister;
    auto& delay = mLevel.getParams().mReg.mSeqDelay;
    mLevel.addLinkCmd(R(3), R(4), 1.5f);
    EXPECT_EQ(next.getVal(), 4);
    EXPECT_FLOAT_EQ(delay.getVal(), 1.5f);
    // Register 8 is not current, so only its stored entries change and the working link stays 4.
    // The delay of -2.0 is raised to 0.
    mLevel.addLinkCmd(R(8), R(9), -2.0f);
    EXPECT_EQ(next[R(8)], 9);
    EXPECT_FLOAT_EQ(delay[R(8)], 0.0f);  // no negative delay
    EXPECT_EQ(next.getVal(), 4);
    EXPECT_TRUE(mMaster.mDirty.test(8));
    // Removing a link writes the unspecified register, 1023, as successor in both the stored and
    // the working value. The delay is left alone at 1.5.
    mLevel.removeLinkCmd(R(3));
    EXPECT_EQ(next.getVal(), 1023);
    EXPECT_EQ(next[R(3)], 1023);
    EXPECT_FLOAT_EQ(delay[R(3)], 1.5f);
}

TEST_F(LevelCmdTest, ClearingSequenceLinksWrapsPast999AndTouchesNoOther) {
    auto& next = mLevel.getParams().mReg.mSeqNextRegister;
    // 994 and 4 sit just outside the range; 995, 999, 0 and 3 are its ends and the two sides of
    // the wrap.
    for (uint32_t r : {994u, 995u, 999u, 0u, 3u, 4u})
        next[R(r)] = 7;
    EXPECT_TRUE(mLevel.clearRegSeqRange(R(995), R(3)));
    for (uint32_t r : {995u, 999u, 0u, 3u})
        EXPECT_EQ(next[R(r)], 1023) << r;
    EXPECT_EQ(next[R(994)], 7);
    EXPECT_EQ(next[R(4)], 7);
    // The range runs 995 to 999 and then 0 to 3, nine registers. All are marked changed, including
    // 1, 2 and 996 to 998, which this test never gave a link. The list is ascending, so the
    // wrapped part comes first.
    EXPECT_EQ(mMaster.dirtyRegisters(), (std::vector<uint32_t>{0, 1, 2, 3, 995, 996, 997, 998, 999}));
    EXPECT_FALSE(mLevel.clearRegSeqRange(R(1001), R(3)));
    EXPECT_FALSE(mLevel.clearRegSeqRange(R(3), R(1023)));
}

TEST_F(LevelCmdTest, ClearRegistersEmptiesTheRangeOnEverySublevel) {
    learn(998, 1);
    learn(1, 2);
    learn(5, 3);
    // Register 5 was learned last and is therefore current, and it is also the last one in the
    // wrapping range 998 to 5. The lock does not stop this clear; it is switched off by it.
    mLevel.getParams().mRegisterLock = true;
    EXPECT_TRUE(mLevel.clearRegisterRange(R(998), R(5)));
    for (uint32_t r : {998u, 1u, 5u}) {
        EXPECT_TRUE(mLevel.isEmpty(R(r))) << r;
        EXPECT_EQ(mA.mStored[r], -1) << r;
        EXPECT_EQ(mB.mStored[r], -1) << r;
    }
    // The current register went with it: its lock is off.
    EXPECT_FALSE(static_cast<bool>(mLevel.getParams().mRegisterLock.getVal()));
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
}

TEST_F(LevelCmdTest, GroupClearResetsTheSequencerOnlyWhenTheCurrentRegisterIsInTheRange) {
    // The range 5 to 2 wraps and covers everything except 3 and 4: 7 lies before the wrap, 1 after
    // it, and 5 and 2 show that both ends count. With 1023 there is no current register to be hit.
    const struct {
        unsigned short current;
        bool reset;
    } cases[] = {{7, true}, {1, true}, {3, false}, {5, true}, {2, true}, {1023, false}};
    for (const auto& c : cases) {
        // Setting the number directly avoids a recall, which would add events of its own and need
        // a register with content.
        mLevel.getParams().mCurRegNum = c.current;
        mSeq.mEvents.clear();
        EXPECT_TRUE(mLevel.groupClearRegister(R(5), R(2), false));
        EXPECT_EQ(mSeq.count("reset"), c.reset ? 1 : 0) << c.current;
        EXPECT_STREQ(mLevel.getFieldLockHolder(), "grpClrReg");
        mLevel.groupClearRegisterPost();
        EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
    }
}

// An unspecified bound would walk into the special registers, and a range
// from 1001 has no walk at all: both are refused before anything changes.
TEST_F(LevelCmdTest, AGroupClearWithABoundThatIsNoUserRegisterIsRefused) {
    learn(5, 1);
    // Taken after the learn, so that only a clear caused by the refused calls below could change
    // the count.
    const int clearsBefore = mA.mClears;
    // The rows put a non-user register at the start, at the end and at both places. 1000 is the
    // first number past the last user register, 999.
    const struct {
        uint32_t first;
        uint32_t last;
    } cases[] = {{1023, 5}, {5, 1023}, {1023, 1023}, {1001, 5}, {1001, 1001}, {3, 1001}, {1000, 2}};
    for (const auto& c : cases) {
        mSeq.mEvents.clear();
        EXPECT_FALSE(mLevel.groupClearRegister(R(c.first), R(c.last), false))
            << c.first << "-" << c.last;
        EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
        // The Post step is called even though the group clear took nothing, because it must do no
        // harm after a refusal.
        mLevel.groupClearRegisterPost();
        EXPECT_FALSE(mLevel.clearRegisterRange(R(c.first), R(c.last)));
        EXPECT_TRUE(mSeq.mEvents.empty());
    }
    EXPECT_EQ(mA.mClears, clearsBefore);
    EXPECT_FALSE(mLevel.isEmpty(R(5)));
    EXPECT_EQ(mA.mStored[5], 1);
}

TEST_F(LevelCmdTest, LockRequestsLockOrUnlockAndMarkTheRange) {
    learn(10, 1);
    // The last argument selects the action: 3 locks, 2 unlocks, and 4 is refused and changes
    // nothing. This form locks 9 and 11 although both are empty.
    EXPECT_TRUE(mLevel.lockRegisterRange(R(9), R(11), 3));
    for (uint32_t r : {9u, 10u, 11u})
        EXPECT_TRUE(mLevel.isRegLocked(R(r))) << r;
    // Without an argument the question is about the current register, which is 10 here.
    EXPECT_TRUE(mLevel.isRegLocked());
    // The whole range of three registers costs a single status update, not one for each register.
    EXPECT_EQ(mMaster.mLockStatusUpdates, 1);
    EXPECT_TRUE(mLevel.lockRegisterRange(R(10), R(10), 2));
    EXPECT_FALSE(mLevel.isRegLocked());
    EXPECT_TRUE(mLevel.isRegLocked(R(9)));
    EXPECT_FALSE(mLevel.lockRegisterRange(R(10), R(10), 4));
    EXPECT_FALSE(mLevel.isRegLocked(R(10)));
    // The group form locks only registers that hold something.
    EXPECT_TRUE(mLevel.groupLockRegister(R(10), R(12), true));
    EXPECT_TRUE(mLevel.isRegLocked(R(10)));
    EXPECT_FALSE(mLevel.isRegLocked(R(12)));
}

TEST_F(LevelCmdTest, GroupLearnPutAndModifyHoldTheFieldLockUntilTheirPostStep) {
    mLevel.groupLearnRegister(R(6), true, 3.0f, false);
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "groupLearnRegister");
    ASSERT_NE(mLevel.getSublevelCmd(), nullptr);
    // Stands in for the master's part between the two group steps: it runs the pending command on
    // the enabled sublevels. The Post step then ends the command and releases the lock.
    mMaster.iterateEnabledSublevels(mLevel);
    mLevel.groupLearnRegisterPost();
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
    // The working value was never set in this test, so 0 is what gets stored; an untouched slot
    // would still read -1.
    EXPECT_EQ(mA.mStored[6], 0);
    EXPECT_FALSE(mA.mSublevel.isEmpty(R(6)));
    EXPECT_FLOAT_EQ(mLevel.getParams().mReg.mDissolveRate[R(6)], 3.0f);

    // An unspecified source: nothing taken, the Post step releases nothing.
    mLevel.groupPutRegister(R(1023), R(7), false);
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
    mLevel.groupPutRegisterPost();

    // Modify header acts on the current register only.
    mLevel.groupModifyHeader(R(9), false, true, 4.0f);
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
    mLevel.groupModifyHeaderPost();
    mLevel.groupModifyHeader(R(6), false, true, 4.0f);
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "groupModifyHeader");
    mLevel.groupModifyHeaderPost();
    EXPECT_FLOAT_EQ(mLevel.getParams().mReg.mDissolveRate[R(6)], 4.0f);
    EXPECT_FALSE(static_cast<bool>(mLevel.getParams().mReg.mEffDisOn[R(6)]));
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
}

TEST_F(LevelCmdTest, RestoreWorkBufferInterpolatesAtTheCursorNextField) {
    learn(4, 1);
    mSeq.mEvents.clear();
    mLevel.restoreWBCmd();
    // The command returns with the interpolation still outstanding; the sequencer has already been
    // reset and told to restore, in that order.
    EXPECT_TRUE(mLevel.isInterpolatePending());
    EXPECT_EQ(mSeq.mEvents, (std::vector<std::string>{"reset", "restoreWB"}));
    EXPECT_EQ(mMaster.mReady.size(), 1u);
}

TEST_F(LevelCmdTest, AProxyRecallDelaysItsStartOnlyForAForwardAutoRun) {
    learn(4, 1);
    const struct {
        bool autoRun;
        bool reverse;
        const char* delay;
    } cases[] = {{true, false, "delay 20"}, {true, true, "delay 0"}, {false, false, "delay 0"}};
    for (const auto& c : cases) {
        mSeq.mEvents.clear();
        // Here 6 is the dissolve length passed on to the sequencer, 100 the limit that the
        // precalculated duration must not exceed, and 20 the requested start delay. Only the first
        // row, auto run without reverse, passes the 20 on; the others send 0.
        EXPECT_TRUE(mLevel.groupRecallProxyRegister(R(4), false, true, 6, c.autoRun, c.reverse, 2,
                                                    100, 20));
        EXPECT_EQ(mSeq.count(c.delay), 1) << c.autoRun << c.reverse;
        EXPECT_EQ(mSeq.count("effdis-on 6"), 1);
        EXPECT_EQ(mSeq.count(c.reverse ? "recall-rev" : "recall"), 1);
        // With auto run the external portal ends the effect.
        if (c.autoRun) {
            EXPECT_FALSE(mLevel.isOwnEndOfEffect());
        }
        EXPECT_LE(mLevel.getPreCalcEffectDurInFields(), 100u);
        mLevel.groupRecallRegisterPost();
    }
    EXPECT_FALSE(mLevel.groupRecallProxyRegister(R(1023), false, false, 0, false, false, 2, 1, 0));
    EXPECT_FALSE(mLevel.groupRecallProxyRegister(R(1002), false, false, 0, false, false, 2, 1, 0));
}

TEST(LevelProxy, AnEmptyRegisterOnAnEdpmLevelIsAskedForFromItsFile) {
    FakeLevelMaster master;
    CEMemEnableLevel edpm(master, L(5), CEMemLevel::levelDeviceID(L(5)), kSuite1, nullptr);
    // The recall fails because the register is empty, but not without effect: the level still
    // moves to 7, asks the master once to load it and posts a status text.
    EXPECT_FALSE(edpm.groupRecallProxyRegister(R(7), false, false, 0, false, false, 2, 10, 0));
    EXPECT_EQ(edpm.getParams().mCurRegNum.getVal(), 7);
    EXPECT_EQ(master.mLoads, std::vector<uint32_t>{7});
    EXPECT_EQ(master.mStatus, std::vector<std::string>{"EDPM Reg 7 is empty 4"});
    // Another level asks for nothing.
    CEMemEnableLevel misc(master, L(9), CEMemLevel::levelDeviceID(L(9)), kSuite1, nullptr);
    EXPECT_FALSE(misc.checkForEDPMFileLoad(R(7)));
    EXPECT_EQ(master.mLoads.size(), 1u);
}

// Holds one not-loaded flag per level. Looking up a level that was never set creates a false
// entry, so a level counts as loaded until a test says otherwise.
class FakeProxyPortal : public CEMemProxyPortalIF {
public:
    bool timelineNotLoaded(eEMemLevels l) override { return mNotLoaded[l]; }
    void resetTimelineNotLoaded(eEMemLevels l) override { mNotLoaded[l] = false; }
    std::map<int, bool> mNotLoaded;
};

TEST(LevelProxy, AProxyLevelIsEligibleOncePerNotLoadedFlagAndOnlyWithProxySublevels) {
    FakeLevelMaster master;
    FakeProxyPortal portal;
    CEMemEnableLevel proxy(master, L(31), CEMemLevel::levelDeviceID(L(31)), kSuite1, nullptr);
    EXPECT_FALSE(proxy.eligibleForProxyTimeline(portal));
    portal.mNotLoaded[31] = true;
    EXPECT_TRUE(proxy.eligibleForProxyTimeline(portal));  // no sublevels
    // The successful check above used up the flag, so asking again fails. That is why the flag is
    // set anew before each later check.
    EXPECT_FALSE(proxy.eligibleForProxyTimeline(portal));

    LevelFeature p0(kSublevelEdpmLevelProxy, 0);
    p0.mSublevel.join(proxy);
    portal.mNotLoaded[31] = true;
    EXPECT_TRUE(proxy.eligibleForProxyTimeline(portal));
    // One sublevel of another type is enough to rule the level out, even with a proxy sublevel
    // present and the flag set.
    LevelFeature aux(kSublevelAux, 0);
    aux.mSublevel.join(proxy);
    portal.mNotLoaded[31] = true;
    EXPECT_FALSE(proxy.eligibleForProxyTimeline(portal));

    // The reverse case: proxy sublevel and flag are both there, but level 8 is not a proxy level.
    CEMemEnableLevel misc(master, L(8), CEMemLevel::levelDeviceID(L(8)), kSuite1, nullptr);
    LevelFeature p1(kSublevelEdpmLevelProxy, 1);
    p1.mSublevel.join(misc);
    portal.mNotLoaded[8] = true;
    EXPECT_FALSE(misc.eligibleForProxyTimeline(portal));
}

TEST(LevelProxy, AProxyTimelineStartsFromTheUserDefaultsAndEnablesTheRegister) {
    FakeLevelMaster master;
    FakeProxyPortal portal;
    CEMemEnableLevel proxy(master, L(32), CEMemLevel::levelDeviceID(L(32)), kSuite1, nullptr);
    LevelFeature p(kSublevelEdpmLevelProxy, 0);
    p.mSublevel.join(proxy);
    p.mStored[1001] = 42;
    // Writing mStored directly does not touch the sublevel's own empty mark, so 1001 has to be
    // declared filled by hand.
    p.mSublevel.setEmpty(R(1001), false);
    proxy.getParams().mReg.mSeqNextRegister[R(1001)] = 12;
    // The portal has not flagged this level as not loaded, so no timeline is created.
    EXPECT_FALSE(proxy.createProxyTimeline(R(20), true, CSecFrames(2.0f), portal));
    portal.mNotLoaded[32] = true;
    ASSERT_TRUE(proxy.createProxyTimeline(R(20), true, CSecFrames(2.0f), portal));
    // Feature data and the link to 12 come from register 1001, while the dissolve switch and rate
    // come from the arguments.
    EXPECT_EQ(p.mStored[20], 42);
    EXPECT_EQ(proxy.getParams().mReg.mSeqNextRegister[R(20)], 12);
    EXPECT_TRUE(static_cast<bool>(proxy.getParams().mReg.mEffDisOn[R(20)]));
    EXPECT_FLOAT_EQ(proxy.getParams().mReg.mDissolveRate[R(20)], 2.0f);
    ASSERT_EQ(master.mRegEnabled.size(), 1u);
    EXPECT_EQ(master.mRegEnabled[0].level, 32);
    EXPECT_EQ(master.mRegEnabled[0].reg, 20u);
    EXPECT_TRUE(master.mRegEnabled[0].on);
    EXPECT_STREQ(proxy.getFieldLockHolder(), "None");
}

// The status pass rebuilds the level's projected timeline in place, and the
// field's tick walks it: a field arriving meanwhile must not get the gate.
// The level asks whether its register is empty from inside the pass (in
// both parts, the level's and the enable level's); a field thread tries the
// gate then. The probes come after the rebuilds, and the enable level's
// guard covers both, so this shows that guard.
class ProbedLevel : public CEMemEnableLevel {
public:
    using CEMemEnableLevel::CEMemEnableLevel;
    bool isEmpty(const CEMemRegisterID& reg) const override {
        if (mProbe) {
            CEMemLevel& self = const_cast<ProbedLevel&>(*this);
            // The attempt is made on another thread, as a real field would, and joined at once.
            // The status pass therefore waits inside isEmpty until the result is known, and the
            // gate attempt must return instead of blocking or the join would never finish.
            std::thread field([&] {
                const bool got = self.isFieldRateProcessingAllowed("field");
                // A gate that was won is given back immediately, so the pass can go on and the
                // test reports a wrong count instead of hanging.
                if (got)
                    self.allowFieldProcessing(true);
                // The vector needs no lock, because the calling thread is blocked in join while
                // this one writes. It is mutable because isEmpty is const.
                mFieldGotGate.push_back(got);
            });
            field.join();
        }
        return CEMemEnableLevel::isEmpty(reg);
    }
    bool mProbe = false;
    mutable std::vector<bool> mFieldGotGate;
};

TEST(LevelStatusGate, AFieldDuringTheStatusPassFindsTheGateHeld) {
    FakeLevelMaster master;
    FakeSequencer seq;
    ProbedLevel level(master, L(12), CEMemLevel::levelDeviceID(L(12)), kSuite1, nullptr);
    level.setSequencer(&seq);
    LevelFeature a{kSublevelAux, 1};
    a.mSublevel.join(level);
    a.mWorking = 3;
    level.learnRegCmd(R(5), false, CSecFrames(1.0f), false, false, false);
    // Switched on only after the learn, so that the recorded attempts come from updateStatus
    // alone.
    level.mProbe = true;
    level.updateStatus();
    level.mProbe = false;
    // At least two attempts must have been recorded; without this check, an empty list would
    // satisfy the zero count below.
    EXPECT_GE(level.mFieldGotGate.size(), 2u);
    EXPECT_EQ(std::count(level.mFieldGotGate.begin(), level.mFieldGotGate.end(), true), 0);
    EXPECT_STREQ(level.getFieldLockHolder(), "None");
    // The pass must also let go of the gate at its end. This call takes it, so it has to be
    // released again.
    EXPECT_TRUE(level.isFieldRateProcessingAllowed("field"));
    level.allowFieldProcessing(true);
}

// A command holding the gate keeps its name on it through the status pass.
TEST(LevelStatusGate, ACommandKeepsItsNameOnTheGateThroughTheStatusPass) {
    FakeLevelMaster master;
    FakeSequencer seq;
    CEMemEnableLevel level(master, L(12), CEMemLevel::levelDeviceID(L(12)), kSuite1, nullptr);
    level.setSequencer(&seq);
    level.disallowFieldProcessing("command");
    // The gate is already held when the pass starts. The pass must still run to its end, and must
    // neither rename the holder nor release a gate it did not take.
    level.updateStatus();
    EXPECT_STREQ(level.getFieldLockHolder(), "command");
    level.allowFieldProcessing();
    EXPECT_STREQ(level.getFieldLockHolder(), "None");
}

}  // namespace

}  // namespace e_mem_level_cmds_test
