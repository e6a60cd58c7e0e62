#include <gtest/gtest.h>

#include "api/cpi/ParamTypes.h"
#include "emem/EMemSublevel.h"
#include "emem/SublevelAssign.h"
#include "InertFeature.h"
#include "panellink/CPISetData.h"

namespace sublevel_assign_test {

namespace {

const SuiteIDType kSuite = static_cast<SuiteIDType>(0);
const CDeviceID kDid(0x34000105u);

class Feature : public CInertFeature<CEMemFeatureIF> {
public:
    Feature() : CInertFeature(kDid, "Feature") {}
    CEMemSublevel* getEMemObject() override { return nullptr; }
    eEMemSublevelType getSublevelType() override { return kSublevelAux; }
    unsigned short getSublevelID() override { return 2; }
    void getSublevelName(std::string& n) override { n = "Aux 2"; }
    void updateLevelAssignment() override { ++assignmentUpdates; }
    int assignmentUpdates = 0;
};

class Level : public CEMemSublevelLevelIF {
public:
    explicit Level(int id) : mId(id) {}
    int getLevelID() const override { return mId; }
    void registerSublevel(CEMemSublevel&) override { ++members; }
    void unregisterSublevel(CEMemSublevel&) override { --members; }
    CParamBool* getSublevelEnablePtr(eEMemSublevelType, unsigned short) override { return &enable; }
    void doTick(CEMemSublevel&) override { ++ticks; }
    int doOperation(CEMemSublevel&) override { return 1; }
    int doProxyOperation(CEMemSublevel&) override { return 0; }
    bool isDelegated() const override { return delegated; }
    void updateSublevelEnable(eEMemSublevelType, unsigned short, bool on) override {
        enable = on;
        ++enableUpdates;
    }
    bool delegated = true;
    int enableUpdates = 0;
    float getForcedDurationScaler() const override { return 1.0f; }
    CEMemRegisterID getRegNum() const override { return CEMemRegisterID::mUnspecified; }

    CParamBool enable{5028, true, ""};
    int members = 0;
    int ticks = 0;

private:
    int mId;
};

class Preferences : public CSublevelAssignServicesIF {
public:
    CEMemSublevelLevelIF* getEMemLevel(const CDeviceID&, SuiteIDType) override { return level; }
    eSublevelAssociationState getAssociationState(const CDeviceID&, SuiteIDType) override {
        return state;
    }
    CEMemSublevelLevelIF* level = nullptr;
    eSublevelAssociationState state = kSublevelNotAssigned;
};

struct AssignTest : ::testing::Test {
    Feature feature;
    Preferences prefs;
    Level levelA{3};
    Level levelB{4};
    CEMemSublevelRegular sublevel{feature, kDid, nullptr, &prefs};
};

TEST_F(AssignTest, AcquiredRegularSublevelJoinsPreferredLevel) {
    prefs.level = &levelA;
    prefs.state = kSublevelAssigned;
    sublevel.suiteAssign(kSuite);
    EXPECT_EQ(sublevel.getEMemLevelPtr(), &levelA);
    EXPECT_EQ(levelA.members, 1);
    EXPECT_EQ(sublevel.getSublevelEnable(), &levelA.enable);
    EXPECT_EQ(sublevel.getAssocState(kSuite), kSublevelAssigned);
    EXPECT_FALSE(sublevel.isDefinable(kSuite));
    EXPECT_TRUE(sublevel.isFieldRateProcessingAllowed());
    EXPECT_EQ(feature.assignmentUpdates, 1);

    // The preferences move it: it leaves A for B.
    prefs.level = &levelB;
    EXPECT_TRUE(sublevel.updateLevelPtr(kSuite));
    EXPECT_EQ(levelA.members, 0);
    EXPECT_EQ(levelB.members, 1);
    EXPECT_FALSE(sublevel.updateLevelPtr(kSuite));
    EXPECT_EQ(levelB.members, 1);

    sublevel.suiteRelease(kSuite);
    EXPECT_EQ(levelB.members, 0);
    EXPECT_EQ(sublevel.getEMemLevelPtr(), nullptr);
}

TEST_F(AssignTest, DefinableSublevelIsNotPlacedByPreferences) {
    prefs.level = &levelA;
    prefs.state = kSublevelDefinable;
    sublevel.setSublevelAcquired(true);
    EXPECT_EQ(sublevel.updateAssociationState(kSuite), kSublevelDefinable);
    EXPECT_TRUE(sublevel.isDefinable(kSuite));
    sublevel.registerToLevel(kSuite);
    EXPECT_EQ(sublevel.getEMemLevelPtr(), nullptr);
    EXPECT_EQ(levelA.members, 0);
}

// An incarnation switched off keeps no stale level: it no longer gets that
// level's ticks or commands once its level is updated.
TEST_F(AssignTest, NotAcquiredSublevelLeavesLevelAndEnable) {
    prefs.level = &levelA;
    prefs.state = kSublevelAssigned;
    sublevel.suiteAssign(kSuite);
    sublevel.setActiveIncarnation(false);
    EXPECT_TRUE(sublevel.updateLevelPtr(kSuite));
    EXPECT_EQ(levelA.members, 0);
    EXPECT_EQ(sublevel.getEMemLevelPtr(), nullptr);
    EXPECT_EQ(sublevel.getSublevelEnable(), nullptr);
    sublevel.doFieldRateEMemExecution();
    EXPECT_EQ(levelA.ticks, 0);
    EXPECT_EQ(sublevel.doEnabledOperation(), 0);
    EXPECT_FALSE(sublevel.unregisterFromLevel());
}

TEST_F(AssignTest, UnansweredPreferencesGiveNoLevel) {
    CSublevelAssignRegular bare(kDid, nullptr, nullptr);
    EXPECT_EQ(bare.acquireAssociationState(kSuite), kSublevelNotAssigned);
    EXPECT_EQ(bare.getLevelPtr(kSuite), nullptr);
}

TEST_F(AssignTest, ImplicitAndExplicitArePartsAndNeverDefinable) {
    prefs.level = &levelA;
    prefs.state = kSublevelDefinable;
    CSublevelAssignRegular parent(kDid, nullptr, &prefs);
    CSublevelImplicit implicit(parent, kDid, nullptr);
    EXPECT_EQ(implicit.getLevelPtr(kSuite), &levelA);
    EXPECT_EQ(implicit.acquireAssociationState(kSuite), kSublevelPartition);
    EXPECT_EQ(implicit.associationState(kSuite), kSublevelPartition);
    prefs.level = nullptr;
    EXPECT_EQ(implicit.getLevelPtr(kSuite), nullptr);

    struct Computed : CSublevelExplicit {
        using CSublevelExplicit::CSublevelExplicit;
        CEMemSublevelLevelIF* getAutoLevelPtr() override { return level; }
        CEMemSublevelLevelIF* level = nullptr;
    } computed(kDid, nullptr);
    EXPECT_EQ(computed.getLevelPtr(kSuite), nullptr);
    computed.level = &levelB;
    EXPECT_EQ(computed.getLevelPtr(kSuite), &levelB);
    EXPECT_EQ(computed.acquireAssociationState(kSuite), kSublevelPartition);
    EXPECT_EQ(computed.associationState(kSuite), kSublevelPartition);
}

}  // namespace

namespace {

struct DefineTest : AssignTest {
    void SetUp() override {
        prefs.state = kSublevelDefinable;
        sublevel.setSublevelAcquired(true);
        sublevel.updateAssociationState(kSuite);
    }
};

TEST_F(DefineTest, DefineMovesDefinableSublevelBetweenLevels) {
    levelA.enable = false;
    EXPECT_TRUE(sublevel.defineToEMemLevel(&levelA, kSuite));
    EXPECT_EQ(sublevel.getEMemLevelPtr(), &levelA);
    EXPECT_EQ(levelA.members, 1);
    // Defining turns delegation on, which enables the sublevel on its level.
    EXPECT_EQ(levelA.enableUpdates, 1);
    EXPECT_TRUE(sublevel.isSublevelEnabled());
    EXPECT_FALSE(sublevel.defineToEMemLevel(&levelA, kSuite));

    Level sameId(3);
    EXPECT_TRUE(sublevel.defineToEMemLevel(&sameId, kSuite));
    EXPECT_EQ(sublevel.getEMemLevelPtr(), &levelA);
    EXPECT_EQ(sameId.members, 0);

    EXPECT_TRUE(sublevel.defineToEMemLevel(&levelB, kSuite));
    EXPECT_EQ(levelA.members, 0);
    EXPECT_EQ(levelB.members, 1);
    EXPECT_FALSE(sublevel.undefineFromEMemLevel(3, kSuite));
    EXPECT_TRUE(sublevel.undefineFromEMemLevel(4, kSuite));
    EXPECT_EQ(sublevel.getEMemLevelPtr(), nullptr);
}

TEST_F(DefineTest, DefineRefusedWhenNotAcquiredOrNotDefinable) {
    EXPECT_FALSE(sublevel.defineToEMemLevel(nullptr, kSuite));
    sublevel.setSublevelAcquired(false);
    EXPECT_FALSE(sublevel.defineToEMemLevel(&levelA, kSuite));
    EXPECT_EQ(levelA.members, 0);
    sublevel.setSublevelAcquired(true);
    prefs.state = kSublevelAssigned;
    sublevel.updateAssociationState(kSuite);
    EXPECT_FALSE(sublevel.defineToEMemLevel(&levelA, kSuite));
    EXPECT_EQ(sublevel.getEMemLevelPtr(), nullptr);
}

TEST_F(AssignTest, DelegateParameterTellsSublevelOnlyOnChangeThroughSetAbs) {
    prefs.level = &levelA;
    prefs.state = kSublevelAssigned;
    sublevel.suiteAssign(kSuite);
    CDelegateSublevelParamBool& p = sublevel.getDelegateParam();
    EXPECT_EQ(p.getPID(), 5912);
    EXPECT_TRUE(sublevel.isSublevelDelegated());
    EXPECT_TRUE(sublevel.isDelegated());

    CPISetData same(static_cast<PIDType>(5912), 0, kCpl2Absolute, true);
    same.setVal(true);
    p.setAbs(same);
    EXPECT_EQ(levelA.enableUpdates, 0);
    CPISetData detent(static_cast<PIDType>(5912), 0, kCpl2Detent, true);
    detent.setVal(true);
    p.setDetent(detent);
    EXPECT_EQ(levelA.enableUpdates, 1);

    // From the sublevel's side: no call back.
    sublevel.updateDelegation(false);
    EXPECT_FALSE(sublevel.isSublevelDelegated());
    EXPECT_FALSE(sublevel.isDelegated());
    EXPECT_EQ(sublevel.doDelegatedOperation(), 0);
    EXPECT_EQ(levelA.enableUpdates, 1);
    p = true;
    EXPECT_TRUE(sublevel.isSublevelDelegated());
    EXPECT_EQ(levelA.enableUpdates, 2);
    EXPECT_EQ(sublevel.doDelegatedOperation(), 1);
    levelA.delegated = false;
    EXPECT_EQ(sublevel.doDelegatedOperation(), 0);
}

TEST_F(AssignTest, UndelegatingWithoutLevelChangesNothing) {
    sublevel.setSublevelDelegated(false);
    EXPECT_EQ(levelA.enableUpdates, 0);
    EXPECT_EQ(sublevel.getEMemLevelPtr(), nullptr);
}

}  // namespace

}  // namespace sublevel_assign_test
