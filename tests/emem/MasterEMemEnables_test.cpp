/*
 * Checks the master's map of level enables against a fake master that records the calls it gets.
 * Values enter as a panel sets them, through setAbs on a level's entry or on the master switch, or
 * through the map's own update, recall, learn, clear and load calls. The tests then compare the
 * entries with the fake's records of delegation, current register and status updates. Those
 * records are emptied once the fixture is built, so a test sees only the calls it causes itself.
 */
#include "emem/MasterEMemEnables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EnablesDoubles.h"
#include "RegParamFixture.h"
#include "api/cpi/ObjMap.h"
#include "emem/SublevelEnables.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

namespace master_e_mem_enables_test {

namespace {

CPISetData absolute(bool on) {
    CPISetData data(static_cast<PIDType>(kPIDEmemEnableGroup), 0, kCpl2Absolute, true);
    data.setVal(on);
    return data;
}

// The master's level map as the master fills it: one enable per level, off,
// tagged as in the register files, and the five M/E pairs joined.
class MasterEnablesTest : public ::testing::Test {
protected:
    // The map holds every level and the joined pairs before a test starts, so a test that needs a
    // pair apart has to split it first.
    MasterEnablesTest() : mMap(mMaster, "MasterEMem", &mObjMap) {
        for (int level = 0; level < CEMemLevelInfo::kLevels; ++level) {
            auto e = std::make_unique<CEnableGrpParamBool>(mMap, static_cast<eEMemLevels>(level),
                                                           kPIDEmemEnableGroup, false);
            // Tags count from one while levels count from zero: level 1 carries EmemEnableGroup_2,
            // which the save test looks for in the text.
            e->getTag() = "EmemEnableGroup_" + std::to_string(level + 1);
            mMap.addLevel(static_cast<eEMemLevels>(level), *e);
            mEnables.push_back(std::move(e));
        }
        // A secondary sits 25 above its primary, so 0 joins 25 and 4 joins 29. Joining needs both
        // entries in the map, so this has to follow the loop that adds them.
        for (int me = 0; me < 5; ++me)
            mMap.joinLevels(static_cast<eEMemLevels>(me), static_cast<eEMemLevels>(me + 25));
        clearRecords();
    }
    // The entries are taken out here because mEnables, declared last, is destroyed before mMap;
    // the map would otherwise outlive the entries added to it.
    ~MasterEnablesTest() override {
        for (int level = 0; level < CEMemLevelInfo::kLevels; ++level)
            mMap.removeLevel(mMap.generateKey(static_cast<eEMemLevels>(level)));
    }

    CEnableGrpParamBool& at(int level) { return *mEnables[static_cast<size_t>(level)]; }
    // This is the notifying way in: setAbs reaches the master's delegation, which the map's
    // updateEnabled leaves alone.
    void panelSet(int level, bool on) {
        CPISetData data = absolute(on);
        at(level).setAbs(data);
    }
    void clearRecords() {
        mMaster.mDelegation.clear();
        mMaster.mChangeRegister.clear();
        mMaster.mAllowStatus.clear();
        mMaster.mStatusUpdates = 0;
    }

    // The order of these members matters: mMap is constructed with mMaster and mObjMap, so both
    // must exist before it and go after it.
    FakeEnablesMaster mMaster;
    ObjMap mObjMap;
    CMasterEMemEnables mMap;
    std::vector<std::unique_ptr<CEnableGrpParamBool> > mEnables;
};

}  // namespace

TEST_F(MasterEnablesTest, MasterSwitchSetsAllButTheEDPMAndJoinedLevels) {
    CPISetData on = absolute(true);
    mMap.getMasterEnable().setAbs(on);
    for (int level = 0; level < CEMemLevelInfo::kLevels; ++level) {
        const bool joined = level >= 25 && level <= 29;
        const bool edpm = level == 5 || level == 30;
        EXPECT_EQ(static_cast<bool>(at(level)), !joined && !edpm) << level;
    }
    // The whole sweep runs between one false and one true, with a single status update rather than
    // one for each level.
    EXPECT_EQ(mMaster.mAllowStatus, (std::vector<bool>{false, true}));
    EXPECT_EQ(mMaster.mStatusUpdates, 1);
    EXPECT_TRUE(mMaster.mChangeRegister.empty());
    EXPECT_TRUE(mMap.getMasterEnable());
    // Every set entry moved its level's delegation.
    EXPECT_EQ(mMaster.mDelegation.size(), 31u);

    mMap.setAllEnablesToDefault();
    EXPECT_FALSE(mMap.isAnyEnabled());
    EXPECT_FALSE(mMap.getMasterEnable());
    mMap.enableAllLevels();
    EXPECT_TRUE(at(31));
    EXPECT_FALSE(at(30));
}

TEST_F(MasterEnablesTest, TheCurrentRegisterFollowsALoneLevel) {
    // The current register moves only when no other level is on. Level 2 alone records one change,
    // off and on again makes two, and level 3 adds none while level 2 is still on.
    panelSet(2, true);
    EXPECT_EQ(mMaster.mChangeRegister, std::vector<eEMemLevels>{kEMemLevelME3Pri});
    panelSet(2, false);
    panelSet(2, true);
    EXPECT_EQ(mMaster.mChangeRegister.size(), 2u);
    panelSet(3, true);  // level 2 is on
    EXPECT_EQ(mMaster.mChangeRegister.size(), 2u);
    // A level switched on by a panel updates its delegation twice.
    clearRecords();
    panelSet(4, true);
    // Level 3 is kEMemLevelPgmPstPri, so kEMemLevelME4Pri is level 4.
    EXPECT_EQ(mMaster.mDelegation, (std::vector<std::pair<eEMemLevels, bool> >{
                                       {kEMemLevelME4Pri, true}, {kEMemLevelME4Pri, true}}));

    // A quiet update follows the same rule.
    for (int level : {2, 3, 4})
        mMap.updateEnabled(static_cast<eEMemLevels>(level), false);
    // Levels 2, 3 and 4 are off by now, so the next level comes on alone; clearing here drops
    // whatever switching them off recorded.
    clearRecords();
    mMap.updateEnabled(kEMemLevelME1Pri, true);
    EXPECT_EQ(mMaster.mChangeRegister, std::vector<eEMemLevels>{kEMemLevelME1Pri});
    EXPECT_TRUE(mMaster.mDelegation.empty());
}

TEST_F(MasterEnablesTest, ARecallNeverMovesTheCurrentRegister) {
    // Indexing an entry writes the value stored for that register and not the current enable,
    // which changes only with the recall.
    at(1)[CEMemRegisterID(40)] = CBoolean(true);
    mMap.recallRegister(CKfCellID(40, 0));
    EXPECT_TRUE(at(1));
    EXPECT_TRUE(mMaster.mChangeRegister.empty());
    // Only the entry stored on comes back on.
    EXPECT_FALSE(at(0));
}

TEST_F(MasterEnablesTest, TheMasterSwitchShowsWhetherACountedLevelIsOff) {
    mMap.enableAllLevels();
    EXPECT_TRUE(mMap.getMasterEnable());
    panelSet(7, false);
    EXPECT_FALSE(mMap.getMasterEnable());
    panelSet(7, true);
    EXPECT_TRUE(mMap.getMasterEnable());
    // The eDPM levels and the joined secondaries are off and do not count.
    EXPECT_FALSE(at(5));
    EXPECT_FALSE(at(26));
    EXPECT_FALSE(mMap.isAnyDisabled());
    // A split secondary counts again.
    mMap.splitLevels(kEMemLevelME2Pri, kEMemLevelME2Sec);
    // Level 26 was off all along; the split alone makes it count as disabled.
    EXPECT_TRUE(mMap.isAnyDisabled());
}

TEST_F(MasterEnablesTest, ClearWrapsPastTheLastUserRegister) {
    for (uint32_t r = 0; r < CEMemRegisterID::kLastEntry; ++r)
        at(9)[CEMemRegisterID(r)] = CBoolean(true);
    mMap.clear(CEMemRegisterID(990), CEMemRegisterID(5));
    for (uint32_t r = 0; r < CEMemRegisterID::kLastEntry; ++r) {
        // Both ends are included and the range wraps from 999 to 0: 990 to 999 and 0 to 5 are
        // cleared, while entries above 999 keep their value.
        const bool cleared = r <= 5 || (r >= 990 && r <= 999);
        EXPECT_EQ(static_cast<bool>(at(9)[CEMemRegisterID(r)]), !cleared) << r;
    }
    // Equal ends clear that one register, not a full turn.
    mMap.clear(CEMemRegisterID(6), CEMemRegisterID(6));
    EXPECT_FALSE(at(9)[CEMemRegisterID(6)]);
    EXPECT_TRUE(at(9)[CEMemRegisterID(7)]);
}

TEST_F(MasterEnablesTest, JoinNeedsBothEntriesAndSplitIsRepeatable) {
    CEnableGrpParamBool* taken =
        static_cast<CEnableGrpParamBool*>(mMap.removeLevel(mMap.generateKey(kEMemLevelPgmPstPri)));
    // The fixture has already joined this pair, so it is split before a join is tried with the
    // primary out of the map.
    mMap.splitLevels(kEMemLevelPgmPstPri, kEMemLevelPgmPstSec);
    at(28).update(true);
    mMap.joinLevels(kEMemLevelPgmPstPri, kEMemLevelPgmPstSec);
    EXPECT_FALSE(at(28).getForcedDisabled());
    EXPECT_TRUE(at(28));
    // The entry stayed in mEnables while it was out of the map, so the same object goes back in.
    mMap.addLevel(kEMemLevelPgmPstPri, *taken);

    mMap.joinLevels(kEMemLevelPgmPstPri, kEMemLevelPgmPstSec);
    // A working join forces the secondary off, even though it was on just before.
    EXPECT_TRUE(at(28).getForcedDisabled());
    EXPECT_FALSE(at(28));
    at(3).update(true);
    EXPECT_TRUE(at(28).isPrimaryEnabled());
    // The second split must change nothing. The secondary forgets its primary's state although
    // level 3 itself is still on.
    mMap.splitLevels(kEMemLevelPgmPstPri, kEMemLevelPgmPstSec);
    mMap.splitLevels(kEMemLevelPgmPstPri, kEMemLevelPgmPstSec);
    EXPECT_FALSE(at(28).getForcedDisabled());
    EXPECT_FALSE(at(28).isPrimaryEnabled());
}

TEST_F(MasterEnablesTest, LearnOnlyWithLearnModify) {
    at(0).update(true);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(20, 0), false, false,
                     CKfCellID::mUnspecified);
    mMap.learnRegister(op);
    // Level 0 is on, but without learn modify its enable is not stored in register 20.
    EXPECT_FALSE(mMap.isEnabled(kEMemLevelME1Pri, CKfCellID(20, 0)));
    op.setLearnModOn(true);
    mMap.learnRegister(op);
    EXPECT_TRUE(mMap.isEnabled(kEMemLevelME1Pri, CKfCellID(20, 0)));
    EXPECT_FALSE(mMap.isEnabled(kEMemLevelME2Pri, CKfCellID(20, 0)));
    EXPECT_FALSE(op.isLearnHeaderDataOn());

    // A level marks itself in one register without any notification.
    mMap.updateEnabled(kEMemLevelEDPMPri, CEMemRegisterID(21), true);
    EXPECT_TRUE(mMap.isEnabled(kEMemLevelEDPMPri, CKfCellID(21, 0)));
    EXPECT_FALSE(at(5));
    EXPECT_TRUE(mMaster.mDelegation.empty());
}

TEST_F(MasterEnablesTest, TheMaskReportsTheCurrentEnables) {
    at(4).update(true);
    at(12).update(true);
    CGroupEnableMask mask;
    mMap.getEnables(mask);
    EXPECT_TRUE(mask.test(kEMemLevelME4Pri));
    EXPECT_FALSE(mask.test(kEMemLevelME1Pri));
    EXPECT_EQ(mask.getHighestLevel(), 12);
}

TEST(CGroupEnableMask, HighestLevelFollowsSetAndReset) {
    CGroupEnableMask mask;
    mask.set(static_cast<eEMemLevels>(33), true);
    // Level 33 is on yet does not count towards the highest level, while 32 does further down. A
    // result of 0 therefore does not mean the mask is empty.
    EXPECT_EQ(mask.getHighestLevel(), 0);
    mask.set(static_cast<eEMemLevels>(4), true);
    mask.set(static_cast<eEMemLevels>(12), true);
    EXPECT_EQ(mask.getHighestLevel(), 12);
    mask.reset(static_cast<eEMemLevels>(12));
    EXPECT_EQ(mask.getHighestLevel(), 4);
    mask.set(static_cast<eEMemLevels>(4), false);
    EXPECT_EQ(mask.getHighestLevel(), 0);
    mask.set(static_cast<eEMemLevels>(32), true);
    EXPECT_EQ(mask.getHighestLevel(), 32);
    // Resetting a level that was never set leaves the highest one as it is.
    mask.reset(static_cast<eEMemLevels>(40));
    EXPECT_EQ(mask.getHighestLevel(), 32);
}

TEST_F(MasterEnablesTest, TheMasterSwitchIsRegisteredWhileTheMapLives) {
    const CDeviceID did = mMaster.getMasterDeviceID();
    EXPECT_EQ(mObjMap.getAppParamObject(kPIDEmemEnableGroup, did.getID(), 0),
              &mMap.getMasterEnable());
    {
        // The inner scope ends the sublevel map's life, so the lookup after it shows that its
        // switch was unregistered. The ID is built again there because this one ends with the
        // scope.
        const CDeviceID other(static_cast<eEMemPortals>(6), kSublevelNoRole, 0);
        CSublevelEnables sublevels(mMaster, other, "Sublevel Enables", &mObjMap);
        EXPECT_EQ(mObjMap.getAppParamObject(kPIDEmemEnableGroup, other.getID(), 0),
                  &sublevels.getMasterEnable());
    }
    const CDeviceID other(static_cast<eEMemPortals>(6), kSublevelNoRole, 0);
    EXPECT_EQ(mObjMap.getAppParamObject(kPIDEmemEnableGroup, other.getID(), 0), nullptr);
}

namespace {

// Lends the map's save and load calls the stream operators used for register files; it only refers
// to the map, which must outlive it.
struct SavedEnables {
    CMasterEMemEnables& mMap;
};
XMLNode& operator<<(XMLNode& node, SavedEnables& s) {
    s.mMap.doEMemSave(node);
    return node;
}
XMLNode& operator>>(XMLNode& node, SavedEnables& s) {
    s.mMap.doEMemLoad(node);
    return node;
}

}  // namespace

TEST_F(MasterEnablesTest, EntriesTravelAsRegisterHeaderElements) {
    at(1)[CEMemRegisterID(3)] = CBoolean(true);
    at(32)[CEMemRegisterID(3)] = CBoolean(true);
    RegFile file(CKfCellID(3, 0));
    SavedEnables saved{mMap};
    const std::string text = file.write(saved);
    EXPECT_NE(text.find("EmemEnableGroup_2"), std::string::npos) << text;
    EXPECT_NE(text.find("EmemEnableGroup_33"), std::string::npos) << text;
    EXPECT_NE(text.find("RegHdr"), std::string::npos) << text;

    // The stored values are turned round before reading, so the results can only come from the
    // text: levels 1 and 32 come back on, and level 0 falls back to off.
    at(1)[CEMemRegisterID(3)] = CBoolean(false);
    at(32)[CEMemRegisterID(3)] = CBoolean(false);
    at(0)[CEMemRegisterID(3)] = CBoolean(true);
    file.read(saved, text);
    EXPECT_TRUE(mMap.isEnabled(kEMemLevelME2Pri, CKfCellID(3, 0)));
    EXPECT_TRUE(mMap.isEnabled(kEMemLevelEDpmProxySec, CKfCellID(3, 0)));
    EXPECT_FALSE(mMap.isEnabled(kEMemLevelME1Pri, CKfCellID(3, 0)));  // default: missing
}

}  // namespace master_e_mem_enables_test
