#include "emem/SublevelEnables.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "EnablesDoubles.h"
#include "emem/EMemSublevel.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

namespace sublevel_enables_test {

namespace {

CPISetData absolute(bool on) {
    CPISetData data(static_cast<PIDType>(kPIDEmemEnableGroup), 0, kCpl2Absolute, true);
    data.setVal(on);
    return data;
}

// A plain map that records what its enables tell it.
class RecordingMap : public CEMemEnables {
public:
    RecordingMap() : CEMemEnables(nullptr, "Recording") {}
    using CEMemEnables::setLevelsEnabled;
    void setLevelsEnabled(eEMemLevels level, bool on, bool fromRecall) override {
        mLevel.emplace_back(level, on, fromRecall);
    }
    void setLevelsEnabled(eEMemSublevelType type, unsigned short id, bool on) override {
        mSublevel.emplace_back(type, id, on);
    }
    void setRecalledEnables(CEMemSublevel& s, bool on) override { mRecalled.emplace_back(&s, on); }
    void updateLevelDelegation(eEMemLevels level, bool on) override {
        mDelegation.emplace_back(level, on);
    }
    void clear() {
        mLevel.clear();
        mSublevel.clear();
        mRecalled.clear();
        mDelegation.clear();
    }

    std::vector<std::tuple<eEMemLevels, bool, bool> > mLevel;
    std::vector<std::tuple<eEMemSublevelType, unsigned short, bool> > mSublevel;
    std::vector<std::pair<CEMemSublevel*, bool> > mRecalled;
    std::vector<std::pair<eEMemLevels, bool> > mDelegation;
};

struct FakeDelegateLevel : CEMemDelegateLevelIF {
    void setLevelDelegated(bool on) override { mCalls.push_back(on); }
    std::vector<bool> mCalls;
};

enum eSet { kAbs, kRel, kDetent, kFactory, kToggle, kToDefault, kAssign };

short apply(CEnableGrpParamBool& e, eSet set, bool value) {
    CPISetData data = absolute(value);
    switch (set) {
        case kAbs:
            return e.setAbs(data);
        case kRel:
            return e.setRel(data);
        case kDetent:
            return e.setDetent(data);
        case kFactory:
            return e.setToFactoryDefault(data);
        case kToggle:
            return e.setToggle(data);
        case kToDefault:
            e.setToDefault();
            return 0;
        case kAssign:
            e = value;
            return 0;
    }
    return -1;
}

}  // namespace

// Every kind of set on a free level enable, then on a forced one. Each tells
// its map once, with the resulting value; only the absolute set also updates
// the level's delegation directly.
TEST(CEnableGrpParamBool, EachSetTellsItsMapOnceWithTheResult) {
    struct sCase {
        eSet mSet;
        bool mStart;   // working value before the set (the default is true)
        bool mFree;    // value afterwards while free
        bool mForced;  // value afterwards while forced off
    };
    const sCase cases[] = {
        {kAbs, false, true, false},     {kRel, false, false, false},
        {kToggle, false, false, false}, {kDetent, false, true, false},
        {kFactory, false, true, true},  {kToDefault, false, true, false},
        {kAssign, false, true, false},
    };
    for (const sCase& c : cases) {
        for (bool forced : {false, true}) {
            RecordingMap map;
            CEnableGrpParamBool e(map, kEMemLevelME2Pri, kPIDEmemEnableGroup, true);
            e.update(c.mStart);
            if (forced)
                e.setForcedDisabled(true);
            map.clear();
            const short result = apply(e, c.mSet, true);
            const bool expected = forced ? c.mForced : c.mFree;
            SCOPED_TRACE(testing::Message() << "set " << c.mSet << " forced " << forced);
            EXPECT_EQ(static_cast<bool>(e), expected);
            ASSERT_EQ(map.mLevel.size(), 1u);
            EXPECT_EQ(map.mLevel[0], std::make_tuple(kEMemLevelME2Pri, expected, false));
            if (forced && c.mSet != kFactory) {
                EXPECT_EQ(result, 0);
            }
            if (c.mSet == kAbs) {
                ASSERT_EQ(map.mDelegation.size(), 1u);
                EXPECT_EQ(map.mDelegation[0], std::make_pair(kEMemLevelME2Pri, expected));
            } else {
                EXPECT_TRUE(map.mDelegation.empty());
            }
        }
    }
}

TEST(CEnableGrpParamBool, QuietUpdatesTellNobodyAndRespectTheForcedFlag) {
    RecordingMap map;
    CEnableGrpParamBool e(map, kEMemLevelME1Sec, kPIDEmemEnableGroup, false);
    e.update(true);
    EXPECT_TRUE(e);
    e.setForcedDisabled(true);
    EXPECT_FALSE(e);
    EXPECT_TRUE(e.getForcedDisabled());
    e.update(true);
    EXPECT_FALSE(e);
    e.setVal(CBoolean(true));
    EXPECT_FALSE(e);
    e.setForcedDisabled(false);
    EXPECT_FALSE(e);  // a split leaves the value off
    e.update(true);
    EXPECT_TRUE(e);
    EXPECT_TRUE(map.mLevel.empty());
    EXPECT_EQ(e.getLevelID(), kEMemLevelME1Sec);
}

TEST(CEnableGrpParamBool, RecallOfAnOnValueEndsAJoin) {
    RecordingMap map;
    CEnableGrpParamBool primary(map, kEMemLevelME1Pri, kPIDEmemEnableGroup, false);
    CEnableGrpParamBool e(map, kEMemLevelME1Sec, kPIDEmemEnableGroup, false);
    e[CEMemRegisterID(7)] = CBoolean(false);
    e[CEMemRegisterID(8)] = CBoolean(true);
    e.setForcedDisabled(true);
    e.setPrimaryEnable(&primary);

    e.recallRegister(CKfCellID(7, 0));
    EXPECT_TRUE(e.getForcedDisabled());
    EXPECT_FALSE(e);
    e.recallRegister(CKfCellID(8, 0));
    EXPECT_FALSE(e.getForcedDisabled());
    EXPECT_TRUE(e);
    ASSERT_EQ(map.mLevel.size(), 2u);
    EXPECT_EQ(map.mLevel[1], std::make_tuple(kEMemLevelME1Sec, true, true));
}

TEST(CEnableGrpParamBool, AJoinedSecondaryFollowsItsPrimary) {
    RecordingMap map;
    CEnableGrpParamBool primary(map, kEMemLevelME3Pri, kPIDEmemEnableGroup, false);
    CEnableGrpParamBool e(map, kEMemLevelME3Sec, kPIDEmemEnableGroup, false);
    e.update(true);
    EXPECT_TRUE(e.isPrimaryEnabled());
    e.setForcedDisabled(true);
    EXPECT_FALSE(e.isPrimaryEnabled());  // forced, no primary: its own value
    e.setPrimaryEnable(&primary);
    primary.update(true);
    EXPECT_TRUE(e.isPrimaryEnabled());
    primary.update(false);
    EXPECT_FALSE(e.isPrimaryEnabled());
    primary.update(true);
    e.setForcedDisabled(false);
    e.clearPrimaryEnable();
    EXPECT_FALSE(e.isPrimaryEnabled());
    e.update(true);
    EXPECT_TRUE(e.isPrimaryEnabled());
}

TEST(CEnableGrpParamBool, UndoingTheWorkBufferKeepsAForcedEnableOff) {
    RecordingMap map;
    CEnableGrpParamBool e(map, kEMemLevelME2Sec, kPIDEmemEnableGroup, false);
    e.update(true);
    e.clearWorkBuffer(kClearWBAllLevels);  // the undo cell holds true
    e.update(false);
    e.undoCWB();
    EXPECT_TRUE(e);
    e.clearWorkBuffer(kClearWBAllLevels);
    e.setForcedDisabled(true);
    map.clear();
    e.undoCWB();
    EXPECT_FALSE(e);
    ASSERT_EQ(map.mLevel.size(), 1u);
    EXPECT_EQ(map.mLevel[0], std::make_tuple(kEMemLevelME2Sec, false, false));
}

TEST(CEnableSublevelParamBool, ChangesTellTheMapWithTheSublevel) {
    RecordingMap map;
    const auto type = static_cast<eEMemSublevelType>(133);
    CEnableSublevelParamBool e(map, type, 4, kPIDEmemEnableGroup, true);
    EXPECT_EQ(e.getSublevelType(), type);
    EXPECT_EQ(e.getSublevelID(), 4);
    EXPECT_EQ(e.getLevelID(), kEMemLevelNoLevel);
    EXPECT_TRUE(e);

    e.update(false);
    EXPECT_TRUE(map.mSublevel.empty());
    e = true;
    CPISetData off = absolute(false);
    e.setAbs(off);
    e.setToggle(off);
    ASSERT_EQ(map.mSublevel.size(), 3u);
    EXPECT_EQ(map.mSublevel[0], std::make_tuple(type, 4, true));
    EXPECT_EQ(map.mSublevel[1], std::make_tuple(type, 4, false));
    EXPECT_EQ(map.mSublevel[2], std::make_tuple(type, 4, false));
    EXPECT_TRUE(map.mLevel.empty());
    EXPECT_TRUE(map.mDelegation.empty());

    // The sublevel's own recall reports the sublevel and the recalled value.
    CEMemRegParamList feature;
    CEMemSublevel sublevel(feature);
    e[CEMemRegisterID(3)] = CBoolean(true);
    e.recallRegister(CKfCellID(3, 0), sublevel);
    EXPECT_TRUE(e);
    ASSERT_EQ(map.mRecalled.size(), 1u);
    EXPECT_EQ(map.mRecalled[0], std::make_pair(&sublevel, true));
}

TEST(CDelegateGrpParamBool, EveryPanelSetReachesTheLevelOnce) {
    FakeDelegateLevel level;
    CDelegateGrpParamBool p(level, kPIDTimelineDelegateGroup, true);
    CPISetData on = absolute(true), off = absolute(false);
    p.setAbs(on);  // the value it already has
    p.setAbs(off);
    p.setRel(on);
    p.setToggle(on);
    p.setDetent(on);
    p.setToFactoryDefault(off);
    p = false;  // the level's own change
    p.setToDefault();
    EXPECT_EQ(level.mCalls, (std::vector<bool>{true, false, false, false, true, true, true}));
}

class SublevelEnablesTest : public ::testing::Test {
protected:
    static constexpr auto kME3Key = static_cast<eEMemSublevelType>(165);
    SublevelEnablesTest()
        : mMap(mMaster, CDeviceID(static_cast<eEMemPortals>(6), kSublevelNoRole, 0),
               "Sublevel Enables", nullptr),
          mAux5(mMap, kSublevelAux, 5, kPIDEmemEnableGroup, true),
          mAux30(mMap, kSublevelAux, 30, kPIDEmemEnableGroup, true),
          mKeyer(mMap, kME3Key, 2, kPIDEmemEnableGroup, true) {
        mMap.addLevel(kSublevelAux, 5, mAux5);
        mMap.addLevel(kSublevelAux, 30, mAux30);
        mMap.addLevel(kME3Key, 2, mKeyer);
    }

    FakeEnablesMaster mMaster;
    CSublevelEnables mMap;
    CEnableSublevelParamBool mAux5, mAux30, mKeyer;
};

TEST_F(SublevelEnablesTest, SetTellsTheMasterAndUpdateDoesNot) {
    mMap.updateEnabled(kME3Key, 2, false);
    EXPECT_FALSE(mMap.isEnabled(kME3Key, 2));
    EXPECT_TRUE(mMaster.mSublevelStatus.empty());
    EXPECT_FALSE(mMap.getMasterEnable());  // one entry is off

    mMap.setEnabled(kME3Key, 2, true);
    EXPECT_TRUE(mMap.isEnabled(kME3Key, 2));
    ASSERT_EQ(mMaster.mSublevelStatus.size(), 1u);
    EXPECT_EQ(mMaster.mSublevelStatus[0].mType, kME3Key);
    EXPECT_EQ(mMaster.mSublevelStatus[0].mId, 2);
    EXPECT_TRUE(mMaster.mSublevelStatus[0].mOn);
    EXPECT_TRUE(mMap.getMasterEnable());
    EXPECT_TRUE(mMaster.mDelegation.empty());
}

TEST_F(SublevelEnablesTest, BulkSetAndAnyTestsCoverEveryEntry) {
    // Aux 5 and Aux 30 have the keys 5 and 30: nothing is left out here.
    CPISetData off = absolute(false);
    mMap.getMasterEnable().setAbs(off);
    EXPECT_FALSE(mAux5);
    EXPECT_FALSE(mAux30);
    EXPECT_FALSE(mKeyer);
    EXPECT_EQ(mMaster.mSublevelStatus.size(), 3u);
    EXPECT_EQ(mMaster.mStatusUpdates, 1);
    EXPECT_FALSE(mMap.isAnyEnabled());
    mAux30.update(true);
    EXPECT_TRUE(mMap.isAnyEnabled());
    mMap.enableAllLevels();
    EXPECT_TRUE(mAux5);
    EXPECT_FALSE(mMap.isAnyDisabled());
    EXPECT_TRUE(mMap.getMasterEnable());
}

TEST_F(SublevelEnablesTest, LookupsOfMissingAndOutOfRangeSublevels) {
    EXPECT_EQ(mMap.getEnableParam(kME3Key, 2), &mKeyer);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mMap.getEnableParam(kME3Key, 3), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(mMap.getEnableParam(kSublevelNoRole, 0), nullptr);
    CEnableSublevelParamBool none(mMap, kSublevelNoRole, 0, kPIDEmemEnableGroup, true);
    mMap.addLevel(kSublevelNoRole, 0, none);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "getEnableParam() sublevelType out of range\nsublevel out of range!\n");
    EXPECT_EQ(mMap.size(), 3u);
    EXPECT_FALSE(mMap.isEnabled(kME3Key, 3));
    EXPECT_FALSE(mMap.isEnabled(kME3Key, 3, CKfCellID(1, 0)));
    EXPECT_FALSE(mMap.recallRegisterSublevelEnable(CKfCellID(1, 0), kME3Key, 3));
}

TEST_F(SublevelEnablesTest, LearnAndRecallPerRegister) {
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(12, 0), false, false,
                     CKfCellID::mUnspecified);
    mKeyer.update(false);
    mMap.learnRegisterSublevelEnable(op, kME3Key, 2);  // learn-modify off: nothing
    EXPECT_TRUE(mMap.isEnabled(kME3Key, 2, CKfCellID(12, 0)));
    op.setLearnModOn(true);
    mMap.learnRegisterSublevelEnable(op, kME3Key, 2);
    EXPECT_FALSE(mMap.isEnabled(kME3Key, 2, CKfCellID(12, 0)));
    EXPECT_FALSE(op.isLearnHeaderDataOn());  // restored

    mKeyer.update(true);
    mMaster.mDelegation.clear();
    EXPECT_FALSE(mMap.recallRegisterSublevelEnable(CKfCellID(12, 0), kME3Key, 2));
    EXPECT_FALSE(mKeyer);
    // The level form of the notification names no level: no register follows.
    ASSERT_EQ(mMaster.mDelegation.size(), 1u);
    EXPECT_EQ(mMaster.mDelegation[0].first, kEMemLevelNoLevel);
    EXPECT_TRUE(mMaster.mChangeRegister.empty());
    EXPECT_FALSE(mMap.getMasterEnable());

    CEMemRegParamList feature;
    CEMemSublevel sublevel(feature);
    mKeyer[CEMemRegisterID(13)] = CBoolean(true);
    mKeyer.recallRegister(CKfCellID(13, 0), sublevel);
    ASSERT_EQ(mMaster.mRecalled.size(), 1u);
    EXPECT_EQ(mMaster.mRecalled[0], std::make_pair(&sublevel, true));
    EXPECT_TRUE(mMap.getMasterEnable());
}

TEST_F(SublevelEnablesTest, ShowListsEveryEntryInKeyOrder) {
    testing::internal::CaptureStdout();
    mMap.showSublevelEnables();
    const std::string text = testing::internal::GetCapturedStdout();
    auto line = [](eEMemSublevelType type, unsigned short id) {
        char did[16];
        std::snprintf(did, sizeof did, "%lx",
                      CDeviceID(static_cast<eEMemPortals>(6), type, id).getID());
        return " " + CDeviceID::longName(type, id) + " Sublevel Enable DID:0x" + did + "\n";
    };
    EXPECT_EQ(text, "Sublevel Enables\n" + line(kSublevelAux, 5) + line(kSublevelAux, 30) +
                        line(kME3Key, 2));
}

}  // namespace sublevel_enables_test
