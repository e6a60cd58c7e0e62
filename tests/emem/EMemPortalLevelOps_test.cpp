// The master portal's steps that run level operations: per-register
// sublevel enables with learn and recall, the learn's switch back to the
// assigned sublevels, the unassignment of every level, the suite's
// sublevels and enables as the levels find them, the internal clear of the
// sublevels no level holds, and the levels' register-file side.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "MasterRig.h"
#include "emem/EMemLevelSections.h"
#include "emem/SublevelEnables.h"

namespace e_mem_portal_level_ops_test {

namespace {

using namespace master_rig;

class PortalLevelOpsTest : public MasterRig {
protected:
    PortalLevelOpsTest() : MasterRig(kLevelPrefs | kFieldOperation) { mMaster.diskLoadParam() = 0; }

    // Direct commands, not the panel's events.
    void learn(uint32_t reg, bool holdDown) {
        CSyncLock hold(mMaster.getCmdMutex());
        mMaster.learnRegCmd(R(reg), false, CSecFrames(), true, holdDown, false);
    }
    // A recall on a command thread while this thread runs the fields.
    eEMemCmdStatus recall(uint32_t reg) {
        auto command = std::async(std::launch::async, [&] {
            CSyncLock hold(mMaster.getCmdMutex());
            return mMaster.recallRegCmd(R(reg), false, false, false, kSurfaceA, false);
        });
        EXPECT_TRUE(fieldsUntil(command)) << "the recall hung";
        return command.get();
    }
};

// A sublevel's enable is its own per register: a held-down learn keeps the
// enable as it is, a recall brings back the register's.
TEST_F(PortalLevelOpsTest, SublevelEnablesAreLearnedAndRecalledPerRegister) {
    LevelFeature f{kSublevelAux, 1};
    // Holds the registers while f is off.
    LevelFeature other{kSublevelAux, 2};
    useLevel(6, f);
    other.mSublevel.join(level(6));
    CEnableSublevelParamBool* enable = mMaster.getSublevelEnableParam(kSublevelAux, 1);
    ASSERT_NE(enable, nullptr);

    f.mSublevel.setSublevelEnable(false);
    ASSERT_FALSE(f.mSublevel.isSublevelEnabled());
    learn(5, true);
    f.mSublevel.setSublevelEnable(true);
    learn(6, true);
    EXPECT_FALSE(f.mSublevel.isSublevelEnabled(R(5)));
    EXPECT_TRUE(f.mSublevel.isSublevelEnabled(R(6)));

    EXPECT_EQ(recall(5), kEMemCmdDone);
    EXPECT_FALSE(f.mSublevel.isSublevelEnabled()) << "register 5's enable not recalled";
    EXPECT_EQ(recall(6), kEMemCmdDone);
    EXPECT_TRUE(f.mSublevel.isSublevelEnabled());
}

// A learn that is not held down switches every assigned sublevel of the
// enabled levels on first, so the register stores them enabled; a level
// the enables leave out keeps its sublevel as it was.
TEST_F(PortalLevelOpsTest, ALearnEnablesTheAssignedSublevelsOfItsLevels) {
    LevelFeature in{kSublevelAux, 1};
    LevelFeature out{kSublevelAux, 2};
    useLevel(6, in);
    out.mSublevel.join(level(7));
    in.mSublevel.setSublevelEnable(false);
    out.mSublevel.setSublevelEnable(false);
    learn(5, false);
    EXPECT_TRUE(in.mSublevel.isSublevelEnabled());
    EXPECT_TRUE(in.mSublevel.isSublevelEnabled(R(5)));
    EXPECT_FALSE(out.mSublevel.isSublevelEnabled()) << "a level outside the enables";
}

// Every level of the suite forgets its sublevels, enabled or not.
TEST_F(PortalLevelOpsTest, UnassignAllSublevelsEmptiesEveryLevel) {
    LevelFeature a{kSublevelAux, 1};
    LevelFeature b{kSublevelAux, 2};
    useLevel(6, a);
    b.mSublevel.join(level(20));
    ASSERT_EQ(level(6).getNumberOfSublevels(), 1u);
    ASSERT_EQ(level(20).getNumberOfSublevels(), 1u);
    mMaster.unassignAllSublevels();
    EXPECT_EQ(level(6).getNumberOfSublevels(), 0u);
    EXPECT_EQ(level(20).getNumberOfSublevels(), 0u);
}

// What a level asks of its master: the suite's sublevel of a type and ID,
// and the per-register enable of a sublevel the master keeps one for.
TEST_F(PortalLevelOpsTest, LevelsFindTheSuitesSublevelsAndTheirEnables) {
    LevelFeature f{kSublevelAux, 3};
    ASSERT_TRUE(mMaster.registerSublevelToSuite(&f.mSublevel));
    CEMemLevelMasterIF& asLevelsSee = mMaster;
    EXPECT_EQ(asLevelsSee.lookupSublevel(kSublevelAux, 3), &f.mSublevel);
    EXPECT_EQ(asLevelsSee.lookupSublevel(kSublevelAux, 4), nullptr);

    struct Case {
        int type;
        unsigned short id;
        bool kept;
    } cases[] = {{0, 0, true}, {0, 95, true}, {0, 96, false}, {1, 31, true}, {255, 0, false}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        CEnableSublevelParamBool* p =
            asLevelsSee.getSublevelEnableParam(static_cast<eEMemSublevelType>(c.type), c.id);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(p != nullptr, c.kept) << c.type << "/" << c.id;
        if (p) {
            EXPECT_EQ(static_cast<int>(p->getSublevelType()), c.type);
            EXPECT_EQ(p->getSublevelID(), c.id);
        }
        EXPECT_TRUE(said.empty()) << said;
    }
    mMaster.unregisterSublevelFromSuite(&f.mSublevel);
}

// The internal clear (a frame message's) also clears the suite's sublevels
// that no level holds, over the range only; a panel's clear leaves them.
TEST_F(PortalLevelOpsTest, InternalClearReachesTheSublevelsWithoutALevel) {
    LevelFeature loose{kSublevelAux, 5};
    ASSERT_TRUE(mMaster.registerSublevelToSuite(&loose.mSublevel));
    ASSERT_EQ(loose.mSublevel.getAssocState(kSuite), kSublevelNotAssigned);
    loose.mStored.fill(7);
    {
        CSyncLock hold(mMaster.getCmdMutex());
        mMaster.clearRegCmd(R(3), R(5), false);
    }
    EXPECT_EQ(loose.mClears, 0) << "a panel's clear";
    {
        CSyncLock hold(mMaster.getCmdMutex());
        mMaster.clearRegCmd(R(998), R(1), true);
    }
    EXPECT_EQ(loose.mStored[998], -1);
    EXPECT_EQ(loose.mStored[999], -1);
    EXPECT_EQ(loose.mStored[0], -1);
    EXPECT_EQ(loose.mStored[1], -1);
    EXPECT_EQ(loose.mStored[2], 7) << "outside the range";
    EXPECT_EQ(loose.mStored[997], 7) << "outside the range";
    EXPECT_EQ(loose.mClears, 4);
    mMaster.unregisterSublevelFromSuite(&loose.mSublevel);
}

// Every level has the master's register-file side; an eDPM level has no
// naming portal while there is no external DPM portal.
TEST_F(PortalLevelOpsTest, EveryLevelHasTheMastersFileSide) {
    for (int l = 0; l < CFrFeatureMasterEMem::kLevels; ++l) {
        CEMemLevelFilesIF* files = level(l).getFilesIF();
        ASSERT_NE(files, nullptr) << l;
        EXPECT_EQ(files->hasNamingPortal(), !level(l).isEDPMLevel()) << l;
    }
    LevelFeature plain{kSublevelAux, 1};
    EXPECT_EQ(level(6).getFilesIF()->getSublevelSection(plain.mSublevel), nullptr)
        << "a sublevel without a section of its own";

    // The names a copy/swap clears are the master's.
    mMaster.regNameParam()[R(4)] = std::string("Four");
    {
        CSyncLock hold(mMaster.getCmdMutex());
        level(6).getFilesIF()->clearNameInfo(R(4), R(4));
    }
    EXPECT_EQ(mMaster.regNameParam()[R(4)], "");
    EXPECT_FALSE(level(6).getFilesIF()->anySublevelHasATimeline(R(4)));
}

}  // namespace

}  // namespace e_mem_portal_level_ops_test
