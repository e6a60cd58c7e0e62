// The master E-MEM's own register data: its header values and enables as
// registers are learned, recalled and copied, the default register names,
// the dissolve answers the levels read, and the M/E split state the level
// enables follow after a recall.
#include <gtest/gtest.h>

#include <string>

#include "EMemPortalTestRig.h"
#include "MasterRig.h"
#include "api/cpi/CPIDParamRegistry.h"
#include "emem/EMemEnables.h"
#include "emem/EMemLevelMappedSublevels.h"
#include "emem/EMemPortalMap.h"
#include "panellink/ListItemsB.h"
#include "runtime/SecFrames.h"

namespace master_e_mem_data_test {

namespace {

using namespace master_rig;

class MasterDataTest : public MasterRig {
protected:
    MasterDataTest() { CSecFrames::setLineRate(60); }

    bool storedEnable(int l, uint32_t reg) { return static_cast<bool>(enable(l)[R(reg)]); }
    // Direct commands, not the panel's events.
    void learn(uint32_t reg, bool effDis = false, float seconds = 1.0f) {
        CSecFrames rate;
        rate.setDurationInSeconds(seconds);
        mMaster.learnRegCmd(R(reg), effDis, rate, true, false, true);
    }
    void recall(uint32_t reg, bool effDis) {
        mMaster.recallRegCmd(R(reg), false, effDis, false, kSurfaceA, false);
    }
    std::string& name(uint32_t reg) { return mMaster.regNameParam()[R(reg)]; }
    std::string& comment(uint32_t reg) { return mMaster.regCommentParam()[R(reg)]; }
    CListItemEMEMNames& item(uint32_t reg) { return *mMaster.getNameItem(R(reg)); }

    LevelFeature mFeature{kSublevelAux, 1};
};

TEST_F(MasterDataTest, RecallOfAnEmptyRegisterLeavesEveryWorkingValue) {
    useLevel(12, mFeature);
    mMaster.nextRegisterParam()[R(4)] = 9;
    mMaster.seqDelayParam()[R(4)] = 3.0f;
    learn(4, true, 2.5f);
    name(4) = "four";
    comment(4) = "the fourth";

    // Working values that differ from every stored one.
    mMaster.regNameParam().ememSet("working");
    mMaster.regCommentParam().ememSet("notes");
    mMaster.effDisLearnedParam().ememSet(CBoolean(false));
    mMaster.effDisRateParam() = 7.0f;
    mMaster.regLockParam().ememSet(CBoolean(true));
    mMaster.nextRegisterParam().ememSet(20);

    ASSERT_TRUE(mMaster.isMasterRegEmpty(R(40)));
    mMaster.recallRegister(CKfCellID(R(40)));
    EXPECT_EQ(mMaster.regNameParam().getVal(), "working");
    EXPECT_EQ(mMaster.regCommentParam().getVal(), "notes");
    EXPECT_FALSE(static_cast<bool>(mMaster.effDisLearnedParam().getVal()));
    EXPECT_FLOAT_EQ(mMaster.effDisRateParam().getVal(), 7.0f);
    EXPECT_TRUE(static_cast<bool>(mMaster.regLockParam().getVal()));
    EXPECT_EQ(static_cast<unsigned short>(mMaster.nextRegisterParam().getVal()), 20);

    // A register that holds data brings all of them back, and the rate's
    // seconds:frames part with it.
    mMaster.recallRegister(CKfCellID(R(4)));
    EXPECT_EQ(mMaster.regNameParam().getVal(), "four");
    EXPECT_EQ(mMaster.regCommentParam().getVal(), "the fourth");
    EXPECT_TRUE(static_cast<bool>(mMaster.effDisLearnedParam().getVal()));
    EXPECT_FLOAT_EQ(mMaster.effDisRateParam().getVal(), 2.5f);
    EXPECT_FLOAT_EQ(mMaster.effDisRateParam().getDurationInSeconds(), 2.5f);
    EXPECT_FALSE(static_cast<bool>(mMaster.regLockParam().getVal()));
    EXPECT_EQ(static_cast<unsigned short>(mMaster.nextRegisterParam().getVal()), 9);
    EXPECT_FLOAT_EQ(mMaster.seqDelayParam().getVal(), 3.0f);
}

TEST_F(MasterDataTest, ALearnNamesANewRegisterAndStoresItUnlocked) {
    useLevel(12, mFeature);
    mMaster.regLockParam()[R(12)] = CBoolean(true);
    mMaster.regLockParam().ememSet(CBoolean(true));
    EXPECT_FALSE(mMaster.isRegNameAssigned(R(12)));
    learn(12);
    EXPECT_FALSE(static_cast<bool>(mMaster.regLockParam()[R(12)]));
    EXPECT_FALSE(mMaster.isMasterRegEmpty(R(12)));
    EXPECT_EQ(name(12), "E012");
    EXPECT_EQ(comment(12), "");
    EXPECT_TRUE(mMaster.isRegNameAssigned(R(12)));
    // The current register: the working name is the new one.
    EXPECT_EQ(mMaster.regNameParam().getVal(), "E012");
    EXPECT_EQ(item(12).getName(), "E012");

    const struct {
        uint32_t reg;
        const char* name;
    } cases[] = {{0, "E000"}, {5, "E005"}, {999, "E999"}, {1001, "E1001"}};
    for (const auto& c : cases) {
        learn(c.reg);
        EXPECT_EQ(name(c.reg), c.name) << c.reg;
        EXPECT_EQ(item(c.reg).getName(), c.name) << c.reg;
    }
    // No register has no name, whatever the user default register is named.
    EXPECT_FALSE(mMaster.isRegNameAssigned(R(1023)));

    // A name the operator gave stays through the next learn of the
    // register, and becomes the working name.
    name(12) = "Opener";
    comment(12) = "first look";
    learn(5);
    learn(12);
    EXPECT_EQ(name(12), "Opener");
    EXPECT_EQ(comment(12), "first look");
    EXPECT_EQ(mMaster.regNameParam().getVal(), "Opener");

    // No E-MEM register (the undo register) is named.
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(R(1000)), true, true,
                     CKfCellID::mUnspecified);
    op.setLearnHeaderDataOn(true);
    const std::string undo = name(1000);
    mMaster.learnDefaultRegNameComment(op);
    EXPECT_EQ(name(1000), undo);
    // Nor is a register by an operation without header data.
    CKfLearnSubOp bare(CKfLearnSubOp::kSubOpLearn, CKfCellID(R(30)), true, true,
                       CKfCellID::mUnspecified);
    mMaster.learnDefaultRegNameComment(bare);
    EXPECT_EQ(name(30), "");
}

TEST_F(MasterDataTest, CopyingAnEmptyRegisterChangesNothing) {
    useLevel(12, mFeature);
    learn(7, true, 4.0f);
    name(7) = "seven";
    mMaster.regLockParam()[R(7)] = CBoolean(true);
    ASSERT_TRUE(storedEnable(12, 7));
    ASSERT_TRUE(mMaster.isMasterRegEmpty(R(3)));
    for (bool autoRecall : {true, false}) {
        mMaster.autoRecallParam() = autoRecall;
        mMaster.xferRegister(R(3), R(7));
        EXPECT_TRUE(storedEnable(12, 7)) << autoRecall;
        EXPECT_EQ(name(7), "seven");
        EXPECT_TRUE(static_cast<bool>(mMaster.regLockParam()[R(7)]));
        EXPECT_TRUE(static_cast<bool>(mMaster.effDisLearnedParam()[R(7)]));
        EXPECT_FLOAT_EQ(mMaster.effDisRateParam()[R(7)], 4.0f);
    }
    // Nor does a copy into no register.
    mMaster.xferRegister(R(7), R(1023));
    EXPECT_TRUE(mMaster.isMasterRegEmpty(R(1023)));
}

TEST_F(MasterDataTest, ACopyTakesTheEnablesLockDissolveAndNameButNotTheLink) {
    useLevel(12, mFeature);
    learn(3, true, 2.0f);
    name(3) = "three";
    comment(3) = "from three";
    mMaster.regLockParam()[R(3)] = CBoolean(true);
    mMaster.addLinkCmd(R(3), R(8), 1.5f);
    // Levels enabled now that were not in register 3, eDPM ones among them.
    for (int l : {14, 5, 30})
        enable(l).update(true);
    ASSERT_TRUE(mMaster.isLevelEnabled(L(5)));

    struct Case {
        bool autoRecall;
        uint32_t to;
        bool level14;
    };
    for (const Case& c : {Case{true, 7, false}, Case{false, 9, true}}) {
        mMaster.autoRecallParam() = c.autoRecall;
        item(c.to).setRegisterValidity(false);
        mMaster.xferRegister(R(3), R(c.to));
        EXPECT_FALSE(mMaster.isMasterRegEmpty(R(c.to))) << c.to;
        EXPECT_TRUE(storedEnable(12, c.to)) << c.to;
        EXPECT_EQ(storedEnable(14, c.to), c.level14) << c.to;
        // The eDPM levels' enables are never the master's to copy.
        EXPECT_FALSE(storedEnable(5, c.to)) << c.to;
        EXPECT_FALSE(storedEnable(30, c.to)) << c.to;
        EXPECT_FALSE(storedEnable(20, c.to)) << c.to;

        EXPECT_TRUE(static_cast<bool>(mMaster.regLockParam()[R(c.to)]));
        EXPECT_TRUE(static_cast<bool>(mMaster.effDisLearnedParam()[R(c.to)]));
        EXPECT_FLOAT_EQ(mMaster.effDisRateParam()[R(c.to)], 2.0f);
        EXPECT_EQ(static_cast<unsigned short>(mMaster.nextRegisterParam()[R(c.to)]), 1023);
        EXPECT_FALSE(static_cast<bool>(mMaster.seqLearnedParam()[R(c.to)]));
        EXPECT_EQ(name(c.to), "three");
        EXPECT_EQ(comment(c.to), "from three");
        EXPECT_EQ(item(c.to).getName(), "three");
        EXPECT_EQ(item(c.to).getComment(), "from three");
        EXPECT_TRUE(item(c.to).isValid());
    }
}

TEST_F(MasterDataTest, ACopyTakesTheSublevelEnablesOfEnabledLevelsOnly) {
    // Known to the suite first: a sublevel without an assignment leaves its
    // level when it joins the suite.
    LevelFeature off{kSublevelAux, 2};
    mMaster.registerSublevelToSuite(&mFeature.mSublevel);
    mMaster.registerSublevelToSuite(&off.mSublevel);
    useLevel(12, mFeature);
    useLevel(13, off);
    CSublevelEnables& sub = *mMaster.getSublevelEnables();
    CEnableSublevelParamBool& on1 = *sub.getEnableParam(kSublevelAux, 1);
    CEnableSublevelParamBool& on2 = *sub.getEnableParam(kSublevelAux, 2);
    CEnableSublevelParamBool& none = *sub.getEnableParam(kSublevelAux, 3);
    learn(3);
    for (CEnableSublevelParamBool* e : {&on1, &on2, &none}) {
        (*e)[R(3)] = CBoolean(false);
        (*e)[R(7)] = CBoolean(true);
    }
    enable(13).update(false);
    mMaster.xferRegister(R(3), R(7));
    EXPECT_FALSE(static_cast<bool>(on1[R(7)]));
    // Its level is not enabled, and aux 3 has no sublevel at all.
    EXPECT_TRUE(static_cast<bool>(on2[R(7)]));
    EXPECT_TRUE(static_cast<bool>(none[R(7)]));
    mMaster.unregisterSublevelFromSuite(&off.mSublevel);
    mMaster.unregisterSublevelFromSuite(&mFeature.mSublevel);
}

TEST_F(MasterDataTest, OnlyEnabledLevelsRecallTheirSublevelDefinitions) {
    useLevel(12, mFeature);
    enable(14).update(true);
    enable(14).update(false);
    mMaster.recallSublevelDefines(CKfCellID(R(5)));
    EXPECT_EQ(level(12).getMappedSublevels().getCurrentReg().getRegister(), 5u);
    for (int l : {0, 13, 14})
        EXPECT_TRUE(level(l).getMappedSublevels().getCurrentReg().isUnspecifiedRegister()) << l;
}

TEST_F(MasterDataTest, SecondsAndFieldsDescribeOneStoredDuration) {
    useLevel(12, mFeature);
    const struct {
        uint32_t reg;
        float seconds;
        int lineRate;
        unsigned long fields;
    } cases[] = {
        {4, 2.5f, 60, 150},
        {5, 2.5f, 50, 125},
        {6, 0.51f, 50, 26},
        {7, 1800.0f, 60, 108000},
    };
    for (const auto& c : cases)
        learn(c.reg, true, c.seconds);
    // The working rate is another one altogether.
    mMaster.effDisRateParam() = 9.0f;
    for (const auto& c : cases) {
        CSecFrames::setLineRate(c.lineRate);
        EXPECT_FLOAT_EQ(mMaster.getDissolveRateInSeconds(R(c.reg)), c.seconds) << c.reg;
        EXPECT_EQ(mMaster.getDissolveRateInFields(R(c.reg)), c.fields) << c.reg;
    }

    std::string text;
    mMaster.effDisLearnedParam().ememSet(CBoolean(true));
    mMaster.effDisRateParam() = 2.5f;
    mMaster.getEffDissolverateStr(text);
    EXPECT_EQ(text, " EffDis:On:2.50 portal[2.50]");
    mMaster.effDisLearnedParam().ememSet(CBoolean(false));
    mMaster.getEffDissolverateStr(text);
    EXPECT_EQ(text, " EffDis:Off:2.50 portal[2.50]");
}

TEST_F(MasterDataTest, ADissolvingRecallCommandDissolvesEveryRegisterUntilTheNext) {
    useLevel(12, mFeature);
    startField();
    learn(5, false);
    learn(6, true);
    EXPECT_FALSE(mMaster.isEffectsDissolveOn(R(5)));
    EXPECT_TRUE(mMaster.isEffectsDissolveOn(R(6)));

    recall(5, true);
    for (uint32_t r : {5u, 6u, 40u, 1023u})
        EXPECT_TRUE(mMaster.isEffectsDissolveOn(R(r))) << r;

    recall(5, false);
    EXPECT_FALSE(mMaster.isEffectsDissolveOn(R(5)));
    EXPECT_TRUE(mMaster.isEffectsDissolveOn(R(6)));
    EXPECT_FALSE(mMaster.isEffectsDissolveOn(R(40)));
    EXPECT_FALSE(mMaster.isEffectsDissolveOn(R(1023)));
}

// An M/E's local portal whose split state the test sets.
class SplitPortal : public CTestPortal {
public:
    SplitPortal(CEMemEnables& enables, CCPIDMgrIF& cpid, int portal)
        : CTestPortal(nullptr, enables, CDeviceID(), kSuite, nullptr, cpid,
                      static_cast<eEMemPortals>(portal)) {}
    bool isMESplit() const override { return mSplit; }
    void joinLevelEnables() override { ++mJoins; }
    void splitLevelEnables() override { ++mSplits; }
    bool mSplit = false;
    int mJoins = 0;
    int mSplits = 0;
};

TEST_F(MasterDataTest, AfterARecallEachMEsLevelEnablesFollowItsSplitState) {
    CCPIDParamRegistry cpid;
    CEMemEnables enables(nullptr, "ME2Enables");
    SplitPortal me2(enables, cpid, 2);
    CPortalRegistry::createSwitcherRegistry();
    ASSERT_TRUE(CPortalRegistry::registerPortal(&me2.asSubPortal(), kSuite));
    ASSERT_TRUE(mMaster.registerLocalEMem(static_cast<eEMemPortals>(2)));
    ASSERT_EQ(CEMemPortal::portalOf(mMaster.getSubPortal(static_cast<eEMemPortals>(2))), &me2);
    // Levels 1 and 26 are ME2's; a fresh master keeps them joined.
    ASSERT_TRUE(enable(26).getForcedDisabled());

    me2.mSplit = true;
    mMaster.postRecallRegisterEnables();
    EXPECT_FALSE(enable(26).getForcedDisabled());
    EXPECT_EQ(me2.mSplits, 1);
    EXPECT_EQ(me2.mJoins, 0);
    // The other M/Es hold no portal here: their levels stay as they were.
    EXPECT_TRUE(enable(25).getForcedDisabled());

    me2.mSplit = false;
    mMaster.postRecallRegisterEnables();
    EXPECT_TRUE(enable(26).getForcedDisabled());
    EXPECT_EQ(me2.mJoins, 1);

    // Without auto recall the enables are left alone.
    mMaster.autoRecallParam() = false;
    me2.mSplit = true;
    mMaster.postRecallRegisterEnables();
    EXPECT_TRUE(enable(26).getForcedDisabled());
    EXPECT_EQ(me2.mSplits, 1);

    mMaster.releaseLocalEMemPortal(static_cast<eEMemPortals>(2));
    CPortalRegistry::getSwitcherRegistry(kSuite)->remove(static_cast<eEMemPortals>(2));
}

}  // namespace

}  // namespace master_e_mem_data_test
