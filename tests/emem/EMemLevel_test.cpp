/*
 * Builds enable levels on a fake master and checks their identity, their register bookkeeping and
 * their ties to sublevels and to the parameter map. Features join a level through their sublevel;
 * the level merges the sublevels' empty bits into its own and passes a forced duration back down
 * to them. Derived values such as the valid mark of the current register are read after
 * updateStatus, which brings them up to date. Several tests use an inner scope to destroy a level
 * and then look at what it leaves in the map or in a sublevel.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "emem/EMemEnableLevel.h"
#include "LevelRig.h"

namespace e_mem_level_test {

namespace {

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
const SuiteIDType kSuite2 = static_cast<SuiteIDType>(1);
CEMemRegisterID R(uint32_t r) { return CEMemRegisterID(r); }

// Member order matters: the level is built with the master and the map, so both are declared
// before it and are destroyed after it.
class LevelTest : public ::testing::Test {
protected:
    explicit LevelTest(int level = 12)
        : mLevel(mMaster, L(level), CEMemLevel::levelDeviceID(L(level)), kSuite2, &mMap) {}

    FakeLevelMaster mMaster;
    ObjMap mMap;
    CEMemEnableLevel mLevel;
};

TEST_F(LevelTest, ANewLevelNamesItselfAndHoldsNothing) {
    EXPECT_EQ(mLevel.getLevelID(), 12);
    EXPECT_EQ(mLevel.getLevel(), &mLevel);
    // The mutex names end in 112: suite value 1, which is kSuite2, followed by level 12.
    EXPECT_EQ(mLevel.getFieldMutexName(), "LevelsFieldMutex112");
    EXPECT_EQ(mLevel.getSublevelsMutexName(), "SublevelsMutex112");
    EXPECT_EQ(mLevel.getMEid(), -1);
    EXPECT_EQ(mLevel.getPortalID(), 6u);
    std::string name;
    mLevel.getLevelName(name);
    EXPECT_EQ(name, "BKGD");
    EXPECT_TRUE(mLevel.getRegNum().isUnspecifiedRegister());
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
    for (uint32_t r : {0u, 500u, 999u, 1001u, 1003u})
        EXPECT_TRUE(mLevel.isEmpty(CEMemRegisterID(r))) << r;
    EXPECT_FALSE(mLevel.isDelegated());
    EXPECT_EQ(mLevel.getParams().mNextAvailEMemReg.getVal(), 0);
}

TEST(LevelIdentity, EdpmLevelsStartDelegatedAndKnowTheirMEAndPortal) {
    FakeLevelMaster master;
    for (int l : {5, 30}) {
        CEMemEnableLevel level(master, L(l), CEMemLevel::levelDeviceID(L(l)), kSuite2, nullptr);
        EXPECT_TRUE(level.isDelegated()) << l;
        EXPECT_TRUE(level.isEDPMLevel()) << l;
        EXPECT_EQ(level.getMEid(), 10) << l;
        // Portal 7 is reported here although withinScopeOfPortal accepts no level for 7, so an
        // eDPM level is not in the scope of its own portal ID.
        EXPECT_EQ(level.getPortalID(), 7u) << l;
    }
    CEMemEnableLevel me4sec(master, L(29), CEMemLevel::levelDeviceID(L(29)), kSuite2, nullptr);
    EXPECT_FALSE(me4sec.isDelegated());
    EXPECT_EQ(me4sec.getMEid(), 4);
    EXPECT_TRUE(me4sec.withinScopeOfPortal(static_cast<eEMemPortals>(5)));
    EXPECT_FALSE(me4sec.withinScopeOfPortal(static_cast<eEMemPortals>(4)));
    // The section tag is the device ID in lower-case hexadecimal.
    char tag[16];
    // The expected tag is computed from the device ID instead of being written out, so the test
    // holds for whatever ID level 29 has. The %lx form gives no 0x prefix and no padding.
    std::snprintf(tag, sizeof tag, "%lx",
                  static_cast<unsigned long>(CEMemLevel::levelDeviceID(L(29)).getID()));
    EXPECT_EQ(me4sec.getFileTag(), tag);
}

TEST_F(LevelTest, PanelsFindTheParametersUnderTheLevelsDeviceUntilItGoes) {
    const unsigned long did = CEMemLevel::levelDeviceID(L(7)).getID();
    {
        // Output is captured around the constructor because two parameters registered under one ID
        // would show up only as a printed message containing "Dup".
        testing::internal::CaptureStdout();
        CEMemEnableLevel level(mMaster, L(7), CDeviceID(did), kSuite2, &mMap);
        const std::string out = testing::internal::GetCapturedStdout();
        // The level's parameters and its timeline's share the device.
        EXPECT_EQ(out.find("Dup"), std::string::npos) << out;
        for (unsigned short pid : {5006, 5007, 5013, 5008, 5009, 5017, 5911, 4609, 5030, 5014,
                                   5016, 5011, 5010, 5012, 5024, 5022, 5018, 5923})
            EXPECT_NE(mMap.getAppParamObject(pid, did, 0), nullptr) << pid;
        EXPECT_EQ(mMap.getMailBoxAppObject(did), &level);
        EXPECT_EQ(mMap.getAppParamObject(4609, did, 0), &level.getParams().mName);
    }
    // The map outlives the level, so the destructor has to take out the parameters and the mailbox
    // entry; otherwise the map would keep pointers to a dead object.
    EXPECT_EQ(mMap.getAppParamObject(4609, did, 0), nullptr);
    EXPECT_EQ(mMap.getMailBoxAppObject(did), nullptr);
}

// A register number above 1023 names no register: the level takes it as
// the unspecified register, which holds nothing and is never locked.
TEST_F(LevelTest, RegisterNumbersAbove1023AreRefused) {
    // 1024 is the first number refused and 65535 the largest an unsigned short can hold, so the
    // list covers both ends of the refused range.
    for (unsigned short n : {1024, 1500, 4096, 65535}) {
        mLevel.getParams().mCurRegNum = n;
        EXPECT_TRUE(mLevel.getRegNum().isUnspecifiedRegister()) << n;
        EXPECT_TRUE(mLevel.isEmpty()) << n;
        EXPECT_FALSE(mLevel.isRegLocked()) << n;
        mLevel.updateStatus();
        EXPECT_FALSE(static_cast<bool>(mLevel.getParams().mCurRegValid)) << n;
        EXPECT_TRUE(mLevel.isEmpty(CEMemRegisterID(n))) << n;
    }
    // A learn of it changes no register.
    LevelFeature f(kSublevelAux, 1);
    f.mSublevel.join(mLevel);
    mLevel.learnRegCmd(CEMemRegisterID(1500), false, CSecFrames(1.0f), false, false, false);
    EXPECT_TRUE(mMaster.dirtyRegisters().empty());
    // The count of 1004 means that registers 0 to 1003 are all still available after the refused
    // learn.
    EXPECT_EQ(mLevel.getAvailableRegisters().count(), 1004u);
}

TEST_F(LevelTest, ASublevelRegisteredTwiceIsHeldOnceAndLeavesOnce) {
    LevelFeature f(kSublevelAux, 1);
    f.mSublevel.join(mLevel);
    testing::internal::CaptureStdout();
    mLevel.registerSublevel(f.mSublevel);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mLevel.getNumberOfSublevels(), 1u);
    EXPECT_NE(out.find("registerSublevel: duplicate entry."), std::string::npos) << out;
    // This feature never joined, so unregistering it must neither remove the other sublevel nor
    // lower the count. The real member then leaves with a single call, although it was registered
    // twice.
    LevelFeature other(kSublevelAux, 2);
    mLevel.unregisterSublevel(other.mSublevel);
    EXPECT_EQ(mLevel.getNumberOfSublevels(), 1u);
    mLevel.unregisterSublevel(f.mSublevel);
    EXPECT_EQ(mLevel.getNumberOfSublevels(), 0u);
    EXPECT_FALSE(mLevel.holdsSublevel(f.mSublevel));
}

TEST_F(LevelTest, TheLevelsEmptyBitsFollowItsSublevels) {
    LevelFeature a(kSublevelAux, 1);
    LevelFeature b(kSublevelAux, 2);
    a.mSublevel.join(mLevel);
    b.mSublevel.join(mLevel);
    a.mSublevel.setEmpty(CEMemRegisterID(4), false);
    b.mSublevel.setEmpty(CEMemRegisterID(9), false);
    mLevel.updateStatus();
    EXPECT_FALSE(mLevel.isEmpty(CEMemRegisterID(4)));
    EXPECT_FALSE(mLevel.isEmpty(CEMemRegisterID(9)));
    EXPECT_TRUE(mLevel.isEmpty(CEMemRegisterID(5)));
    // The next available register is the lowest empty one: registers 4 and 9 are taken, but 0 is
    // still free.
    EXPECT_EQ(mLevel.getParams().mNextAvailEMemReg.getVal(), 0);
    // A sublevel that leaves takes its registers with it.
    mLevel.unregisterSublevel(b.mSublevel);
    EXPECT_TRUE(mLevel.isEmpty(CEMemRegisterID(9)));
}

// Registration alone keeps the empty set: after each sublevel joins, a
// register is empty exactly when no joined sublevel holds it, whether the
// sublevels before it held nothing or something.
TEST_F(LevelTest, EachJoiningSublevelLeavesTheEmptySetItsMembersGive) {
    // Empty sets stand before, between and after filled ones, and register 4 is held by two
    // sublevels. A merge that let the newest sublevel overwrite the earlier result would lose 4 or
    // 999 at the third step.
    const std::vector<std::vector<uint32_t>> held = {{}, {4, 999}, {}, {0, 4, 1003}, {}, {500}};
    std::vector<std::unique_ptr<LevelFeature>> features;
    std::set<uint32_t> full;
    for (size_t i = 0; i < held.size(); ++i) {
        features.push_back(std::make_unique<LevelFeature>(kSublevelAux, static_cast<int>(i + 1)));
        for (uint32_t r : held[i])
            features.back()->mSublevel.setEmpty(CEMemRegisterID(r), false);
        features.back()->mSublevel.join(mLevel);
        full.insert(held[i].begin(), held[i].end());
        // kLastEntry is an exclusive bound here, and each register is checked after each join, so
        // a wrong bit is reported at the step that caused it.
        for (uint32_t r = 0; r < CEMemRegisterID::kLastEntry; ++r)
            ASSERT_EQ(mLevel.isEmpty(CEMemRegisterID(r)), full.count(r) == 0)
                << "after sublevel " << i + 1 << ", register " << r;
    }
}

TEST_F(LevelTest, CurrentRegisterValidOnlyForAUserRegisterThatHoldsSomething) {
    LevelFeature f(kSublevelAux, 1);
    f.mSublevel.join(mLevel);
    f.mSublevel.setEmpty(CEMemRegisterID(3), false);
    const struct {
        unsigned short reg;
        bool valid;
    } cases[] = {{1023, false}, {3, true}, {4, false}, {1000, false}};
    // The sublevel holds only register 3, so just that row is valid. The status follows a new
    // register number only once updateStatus has run.
    for (const auto& c : cases) {
        mLevel.getParams().mCurRegNum = c.reg;
        mLevel.updateStatus();
        EXPECT_EQ(static_cast<bool>(mLevel.getParams().mCurRegValid), c.valid) << c.reg;
    }
}

TEST_F(LevelTest, AForcedDurationNeedsAPositiveCurrentDuration) {
    LevelFeature f(kSublevelAux, 1);
    f.mSublevel.join(mLevel);
    mLevel.getParams().mCurRegNum = 5;
    // NaN is in the list because it compares false with everything: a test for "zero or less"
    // would let it through, and the scaler would become NaN. All three values must leave the
    // scaler at 1.
    for (float current : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        mLevel.setForcedDuration(2.0f, current);
        EXPECT_FALSE(mLevel.isForcedDurationOn()) << current;
        EXPECT_FLOAT_EQ(mLevel.getForcedDurationScaler(), 1.0f) << current;
    }
    mLevel.setForcedDuration(2.0f, 4.0f);
    EXPECT_TRUE(mLevel.isForcedDurationOn());
    // The scaler is forced over current duration, 2.0 / 4.0 = 0.5. It is kept in the level, in the
    // entry of current register 5 and in the joined sublevel, and setNaturalDuration has to return
    // all three to 1.
    EXPECT_FLOAT_EQ(mLevel.getForcedDurationScaler(), 0.5f);
    EXPECT_FLOAT_EQ(mLevel.getParams().mReg.mForcedDurScaler[CEMemRegisterID(5)], 0.5f);
    EXPECT_FLOAT_EQ(f.mSublevel.getForcedDurationScaler(), 0.5f);
    mLevel.setNaturalDuration();
    EXPECT_FALSE(mLevel.isForcedDurationOn());
    EXPECT_FLOAT_EQ(mLevel.getParams().mReg.mForcedDurScaler[CEMemRegisterID(5)], 1.0f);
    EXPECT_FLOAT_EQ(f.mSublevel.getForcedDurationScaler(), 1.0f);
}

TEST_F(LevelTest, ALevelGoneLeavesItsSublevelsWithoutLevel) {
    LevelFeature f(kSublevelAux, 1);
    {
        CEMemEnableLevel level(mMaster, L(8), CEMemLevel::levelDeviceID(L(8)), kSuite2, nullptr);
        f.mSublevel.join(level);
        EXPECT_EQ(f.mSublevel.getEMemLevelPtr(), &level);
    }
    // The feature lives longer than the level, so the dying level must clear the pointers its
    // sublevels hold to it.
    EXPECT_EQ(f.mSublevel.getEMemLevelPtr(), nullptr);
    EXPECT_EQ(f.mSublevel.getSublevelEnable(), nullptr);
}

TEST_F(LevelTest, TheKeyframeStateLineNamesRegisterKeyframeDurationAndCursor) {
    std::string text;
    mLevel.getKfStateStr(text, R(17));
    // The text starts with a space, and the two times always carry three decimals. Register 17 was
    // never learned, so keyframe count, duration and cursor are all zero.
    EXPECT_EQ(text, " reg:17 Kfs: 0 dur: 0.000 csr:0.000");
}

}  // namespace

}  // namespace e_mem_level_test
