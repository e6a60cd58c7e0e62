/*
 * Tests how a level handles register locks, dirty marks, delegation, panel sets and frame
 * messages. The fixture joins one sublevel to a CEMemEnableLevel and runs it against a
 * FakeLevelMaster, whose records show which registers and preferences the level marked. Several
 * tests set the current register number directly, because renames, comments and range checks
 * depend on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemEnableLevel.h"
#include "LevelRig.h"
#include "panellink/CPISetData.h"
#include "runtime/SecFrames.h"

namespace e_mem_level_msgs_test {

namespace {

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
const SuiteIDType kSuite1 = static_cast<SuiteIDType>(0);
CEMemRegisterID R(uint32_t r) { return CEMemRegisterID(r); }

// Uses level 11 by default. The level gets references to mMaster and mMap and a copy or reference
// of mDid, so these are declared before it and exist when it is built.
class LevelMsgTest : public ::testing::Test {
protected:
    explicit LevelMsgTest(int level = 11)
        : mDid(CEMemLevel::levelDeviceID(L(level))),
          mLevel(mMaster, L(level), mDid, kSuite1, &mMap) {
        mA.mSublevel.join(mLevel);
    }

    // Marks registers as holding data in the joined sublevel. The level keeps its own view of
    // which registers are empty, so it has to recalculate before the marks count.
    void holdSomethingIn(std::initializer_list<uint32_t> regs) {
        for (uint32_t r : regs)
            mA.mSublevel.setEmpty(R(r), false);
        mLevel.recalculateEmptyRegisters();
    }
    // Sends a text value to one parameter of the level as an absolute panel set. In these tests 0
    // means that it was accepted and -1 that the level has no such PID.
    short setText(unsigned short pid, const std::string& text) {
        CPISetData msg(static_cast<PIDType>(pid), mDid.getID(), kCpl2Absolute, true);
        msg.setVal(text);
        return mLevel.setAbs(msg);
    }

    FakeLevelMaster mMaster;
    ObjMap mMap;
    CDeviceID mDid;
    CEMemEnableLevel mLevel;
    LevelFeature mA{kSublevelAux, 1};
};

TEST_F(LevelMsgTest, LockingARangeWrapsMarksEachRegisterAndFollowsTheCurrentOne) {
    // Register 1 lies inside the range 998 to 2, so its working lock must follow; register 500
    // lies outside, so its working lock must stay off.
    const struct {
        unsigned short current;
        bool workingLock;
    } cases[] = {{1, true}, {500, false}};
    for (const auto& c : cases) {
        // Drops the marks left by the unlock at the end of the previous pass, which would
        // otherwise mix with those of this one.
        mMaster.mDirty.reset();
        mLevel.getParams().mCurRegNum = c.current;
        // Loads the working lock from the chosen register, so that the pass starts from that
        // register's own lock state.
        mLevel.getParams().mRegisterLock.recallRegister(CKfCellID(R(c.current)));
        mLevel.setRegLockDirty(R(998), R(2), true);
        for (uint32_t r : {998u, 999u, 0u, 1u, 2u})
            EXPECT_TRUE(mLevel.isRegLocked(R(r))) << r;
        EXPECT_FALSE(mLevel.isRegLocked(R(3)));
        EXPECT_FALSE(mLevel.isRegLocked(R(997)));
        // The range is walked as 998, 999, 0, 1, 2, but the fake master reports its marks in
        // ascending order.
        EXPECT_EQ(mMaster.dirtyRegisters(), (std::vector<uint32_t>{0, 1, 2, 998, 999}));
        EXPECT_EQ(static_cast<bool>(mLevel.getParams().mRegisterLock.getVal()), c.workingLock)
            << c.current;
        mLevel.setRegLockDirty(R(998), R(2), false);
    }
    // The lock of a register that is no E-MEM register is always off.
    EXPECT_FALSE(mLevel.isRegLocked(R(1002)));
}

TEST_F(LevelMsgTest, TheQuietLockSkipsEmptyRegistersAndMarksNothing) {
    holdSomethingIn({4, 6});
    // Of registers 3 to 7 only 4 and 6 hold data, so only these two are locked.
    mLevel.setRegLock(R(3), R(7), true);
    EXPECT_TRUE(mLevel.isRegLocked(R(4)));
    EXPECT_TRUE(mLevel.isRegLocked(R(6)));
    for (uint32_t r : {3u, 5u, 7u})
        EXPECT_FALSE(mLevel.isRegLocked(R(r))) << r;
    EXPECT_TRUE(mMaster.dirtyRegisters().empty());
}

TEST_F(LevelMsgTest, CurrentRegisterInRangeWrapsPast999) {
    // The range 995 to 3 contains 997 and 2 but not 500. Numbers above 999 are refused in any
    // position: 5 lies between 4 and 1023, and a wrapping range from 1001 to 8 would contain it
    // too, yet both answers are false.
    const struct {
        uint32_t first, last, current;
        bool in;
    } cases[] = {{995, 3, 997, true}, {995, 3, 2, true},   {995, 3, 500, false},
                 {4, 8, 4, true},     {4, 8, 9, false},    {4, 8, 1023, false},
                 {4, 1023, 5, false}, {1001, 8, 5, false}};
    for (const auto& c : cases) {
        mLevel.getParams().mCurRegNum = static_cast<unsigned short>(c.current);
        EXPECT_EQ(mLevel.curRegInRange(R(c.first), R(c.last)), c.in)
            << c.first << "-" << c.last << " at " << c.current;
    }
}

TEST(LevelMsgDirty, AnExternalDpmLevelMarksItsRegistersInTheExternalStore) {
    FakeLevelMaster master;
    CEMemEnableLevel edpm(master, L(30), CEMemLevel::levelDeviceID(L(30)), kSuite1, nullptr);
    edpm.setRegDirty(R(12));
    EXPECT_TRUE(master.mEdpmDirty.test(12));
    EXPECT_FALSE(master.mDirty.test(12));
    CEMemEnableLevel misc(master, L(9), CEMemLevel::levelDeviceID(L(9)), kSuite1, nullptr);
    misc.getParams().mCurRegNum = 14;
    // Without an argument the current register is marked, here 14.
    misc.setRegDirty();
    EXPECT_TRUE(master.mDirty.test(14));
}

TEST_F(LevelMsgTest, DelegatingTheLevelEnablesItInTheMastersGroup) {
    mLevel.setDelegated(false);
    EXPECT_FALSE(mMaster.mLevelEnabled[11]);
    mLevel.setDelegated(true);
    EXPECT_TRUE(mLevel.isDelegated());
    EXPECT_TRUE(mMaster.mLevelEnabled[11]);
    mLevel.resetDelegated();
    EXPECT_FALSE(mLevel.isDelegated());
    // Dropping the delegation does not disable the level in the master's group.
    EXPECT_TRUE(mMaster.mLevelEnabled[11]);
    mLevel.updateDelegation(true);
    EXPECT_TRUE(mLevel.isDelegated());
}

TEST_F(LevelMsgTest, PanelSetsReachTheLevelsParametersAndNameChangesMarkThePreferences) {
    EXPECT_EQ(setText(4609, "WIPES"), 0);
    std::string name;
    mLevel.getLevelName(name);
    EXPECT_EQ(name, "WIPES");
    // The fake master counts these marks, so each accepted name change adds one and the refused
    // PID below leaves the count at 2.
    EXPECT_EQ(mMaster.mPrefDirty, 1);
    EXPECT_EQ(setText(5030, "WIP"), 0);
    EXPECT_EQ(mMaster.mPrefDirty, 2);
    // A PID the level does not hold.
    EXPECT_EQ(setText(4999, "x"), -1);
    EXPECT_EQ(mMaster.mPrefDirty, 2);
}

TEST(LevelMsgPanel, TheNameOfAnMELevelIsNotThePanelsToChange) {
    FakeLevelMaster master;
    ObjMap map;
    const CDeviceID did = CEMemLevel::levelDeviceID(L(0));
    CEMemEnableLevel me1(master, L(0), did, kSuite1, &map);
    CPISetData msg(static_cast<PIDType>(4609), did.getID(), kCpl2Absolute, true);
    msg.setVal(std::string("Mine"));
    // The set is refused, and the name read back afterwards is still the built-in one.
    EXPECT_NE(me1.setAbs(msg), 0);
    std::string name;
    me1.getLevelName(name);
    EXPECT_EQ(name, "ME1 Pri");
}

// A panel's rename or comment of the current register is written to the
// register and marks it for saving.
TEST_F(LevelMsgTest, APanelRenameOrCommentMarksItsRegisterDirty) {
    holdSomethingIn({5});
    mLevel.getParams().mCurRegNum = 5;
    EXPECT_EQ(setText(5008, "Opening"), 0);
    EXPECT_EQ(mLevel.getParams().mCurRegName[R(5)], "Opening");
    EXPECT_EQ(mMaster.dirtyRegisters(), std::vector<uint32_t>{5});
    // Cleared so that the mark checked next can only come from the comment and not from the
    // rename.
    mMaster.mDirty.reset();
    EXPECT_EQ(setText(5009, "wide shot"), 0);
    EXPECT_EQ(mLevel.getParams().mRegComment[R(5)], "wide shot");
    EXPECT_EQ(mMaster.dirtyRegisters(), std::vector<uint32_t>{5});
}

TEST_F(LevelMsgTest, FrameMessagesTheLevelDoesNotTakeAreNotHandled) {
    for (eIOCOpType type : {kIOCOpTypeRegisterSelf, kIOCOpTypeOpActionCustom,
                            kIOCOpTypeIOCReadySet}) {
        CFrameMsg msg;
        msg.setOperationType(type);
        msg.setOpAction(30);
        EXPECT_EQ(mLevel.processMsg(msg), kIOCFail) << type;
    }
    EXPECT_FALSE(mLevel.isEventEnjoyable(static_cast<EIDType>(2)));
    EXPECT_FALSE(mLevel.isEventEnjoyable(static_cast<EIDType>(70)));
}

}  // namespace

}  // namespace e_mem_level_msgs_test
