#include <gtest/gtest.h>

#include <vector>

#include "api/cpi/ParamTypes.h"
#include "emem/EMemSublevel.h"

namespace e_mem_sublevel_test {

namespace {

// Records what the sublevel asks of its feature.
class RecordingFeature : public CEMemRegOpsIF {
public:
    // The values are copied out of the op during the call, so the log does not depend on how long
    // the op lives.
    struct Op {
        CKfLearnSubOp::eSubOp kind;
        uint32_t reg;
        bool headerData;
    };
    void interpolate(CInterpParams&) override { ++interpolates; }
    void learnRegister(CKfLearnSubOp& op) override {
        ops.push_back(
            {op.getOp(), op.getCurrentReg().getRegister().getRegister(), op.isLearnHeaderDataOn()});
    }
    void recallRegister(const CKfCellID& c) override {
        recalls.push_back(c.getRegister().getRegister());
    }
    void xferRegister(const CEMemRegisterID&, const CEMemRegisterID&) override { ++xfers; }
    void undoRegister(const CKfCellID&) override {}
    void undoCWB() override {}
    void clearWorkBuffer(eClearWorkBuffer) override { ++clears; }

    std::vector<Op> ops;
    std::vector<uint32_t> recalls;
    int interpolates = 0;
    int xfers = 0;
    int clears = 0;
};

class FakeLevel : public CEMemSublevelLevelIF {
public:
    int getLevelID() const override { return 7; }
    void registerSublevel(CEMemSublevel&) override { ++registered; }
    void unregisterSublevel(CEMemSublevel&) override { ++unregistered; }
    // Hands out the address of enable, so a test that writes level.enable after joining changes
    // what the sublevel sees without another call.
    CParamBool* getSublevelEnablePtr(eEMemSublevelType, unsigned short) override { return &enable; }
    void doTick(CEMemSublevel&) override { ++ticks; }
    // 5 here and 9 in doProxyOperation() differ from each other and from the 0 returned when
    // nothing runs, so the result alone shows which path was taken.
    int doOperation(CEMemSublevel&) override { return 5; }
    int doProxyOperation(CEMemSublevel&) override { return 9; }
    bool isDelegated() const override { return delegated; }
    void updateSublevelEnable(eEMemSublevelType, unsigned short, bool on) override {
        enable = on;
        ++enableUpdates;
    }
    bool delegated = true;
    int enableUpdates = 0;
    float getForcedDurationScaler() const override { return 2.0f; }
    CEMemRegisterID getRegNum() const override { return reg; }

    CParamBool enable{5028, true, ""};
    CEMemRegisterID reg = CEMemRegisterID::mUnspecified;
    int registered = 0;
    int unregistered = 0;
    int ticks = 0;
};

class TestSublevel : public CEMemSublevel {
public:
    using CEMemSublevel::CEMemSublevel;
    // The level is set first because the enable fetched last belongs to it. A null level skips the
    // registration.
    void join(CEMemSublevelLevelIF* l) {
        setLevel(l);
        if (l)
            l->registerSublevel(*this);
        getSublevelEnablePtr();
    }
};

struct SublevelTest : ::testing::Test {
    // Declared before sublevel, which is constructed with a reference to it; members are destroyed
    // in reverse, so the feature also outlives the sublevel.
    RecordingFeature feature;
    TestSublevel sublevel{feature};

    int opsOfKind(CKfLearnSubOp::eSubOp k) const {
        int n = 0;
        for (const auto& o : feature.ops)
            n += o.kind == k;
        return n;
    }
};

TEST_F(SublevelTest, StartsWithEveryRegisterEmpty) {
    EXPECT_EQ(sublevel.getAvailableRegisters().count(), CEMemRegisterID::kLastEntry);
    EXPECT_TRUE(sublevel.isEmpty(CEMemRegisterID(1023)));
}

// A sublevel without keyframes still holds register data: a range clear
// reaches every register of the range, wrapping past 999.
TEST_F(SublevelTest, RangeClearClearsEveryRegisterOfSublevelWithoutTimeline) {
    // Register 2 lies just past the end of the range and shows that the clear stops in time.
    for (uint32_t r : {998u, 999u, 0u, 1u, 2u})
        sublevel.setEmpty(r, false);
    sublevel.clearRegister(CEMemRegisterID(998), CEMemRegisterID(1));
    std::vector<uint32_t> cleared;
    for (const auto& o : feature.ops)
        if (o.kind == CKfLearnSubOp::kSubOpClearRegister)
            cleared.push_back(o.reg);
    // Comparing whole vectors also fixes the order of the clears: up from 998, over the wrap, to
    // 1.
    EXPECT_EQ(cleared, (std::vector<uint32_t>{998, 999, 0, 1}));
    for (uint32_t r : {998u, 999u, 0u, 1u})
        EXPECT_TRUE(sublevel.isEmpty(r)) << r;
    EXPECT_FALSE(sublevel.isEmpty(2));
}

TEST_F(SublevelTest, RangeClearOfOneRegisterAndRefusedRange) {
    // Equal ends mean one register, not a full turn through the range.
    sublevel.clearRegister(CEMemRegisterID(5), CEMemRegisterID(5));
    EXPECT_EQ(opsOfKind(CKfLearnSubOp::kSubOpClearRegister), 1);
    feature.ops.clear();
    // An end of 1001 refuses the whole range: not even register 5 is cleared.
    sublevel.clearRegister(CEMemRegisterID(5), CEMemRegisterID(1001));
    EXPECT_TRUE(feature.ops.empty());
}

TEST_F(SublevelTest, ClearOfUserDefaultReinitialisesIt) {
    sublevel.clearRegister(CEMemRegisterID::mUserDefaultReg, false);
    ASSERT_EQ(feature.ops.size(), 1u);
    // The user default gets an initialise operation in place of the clear operation that numbered
    // registers get.
    EXPECT_EQ(feature.ops[0].kind, CKfLearnSubOp::kSubOpInitUserDefault);
}

TEST_F(SublevelTest, TransferFollowsSourceEmptyBit) {
    sublevel.setEmpty(4, false);
    sublevel.xferRegister(4, 6);
    EXPECT_EQ(feature.xfers, 1);
    EXPECT_FALSE(sublevel.isEmpty(6));
    // Register 8 is empty, so the feature is not called again, yet register 6 loses the contents
    // it got from register 4 and counts as empty.
    sublevel.xferRegister(8, 6);
    EXPECT_EQ(feature.xfers, 1);
    EXPECT_TRUE(sublevel.isEmpty(6));
}

TEST_F(SublevelTest, RecallTickOfEmptyRegisterLeavesFeatureAlone) {
    CEMemSublevelRecallRegCmd cmd;
    cmd.mCell = CKfCellID(3, 0);
    cmd.doTick(sublevel);
    EXPECT_TRUE(feature.recalls.empty());
    sublevel.setEmpty(3, false);
    // The same command now recalls, because the empty bit is read at each tick and not kept from
    // the first one.
    cmd.doTick(sublevel);
    EXPECT_EQ(feature.recalls, std::vector<uint32_t>{3});
    EXPECT_TRUE(cmd.doFieldDominance());
}

TEST_F(SublevelTest, RecallRemembersTheRegister) {
    CEMemSublevelRecallRegCmd cmd;
    cmd.mCell = CKfCellID(12, 0);
    // Register 12 is still empty here; execute() records it as the current register all the same.
    cmd.execute(sublevel);
    EXPECT_EQ(sublevel.getCurrentRegister().getRegister(), 12u);
}

TEST_F(SublevelTest, ClearWorkBufferTickMarksUserDefaultOnlyForDefaultModes) {
    const struct {
        eClearWorkBuffer mode;
        bool userDefaultEmpty;
    } cases[] = {{kUserDefaultsToFactoryDefaults, false},
                 {kUserDefaultsToCurrentWB, false},
                 {kClearWBAllLevels, true},
                 {kClearWBME, true}};
    for (const auto& c : cases) {
        // A fresh feature and sublevel for each mode keep one mode's empty bit and clear count out
        // of the next case.
        RecordingFeature f;
        CEMemSublevel s(f);
        CEMemSublevelClrWBCmd cmd;
        cmd.mMode = c.mode;
        cmd.execute(s);
        // execute() leaves the work buffer alone; the clear reaches the feature only with the
        // tick.
        EXPECT_EQ(f.clears, 0);
        cmd.doTick(s);
        EXPECT_EQ(f.clears, 1);
        EXPECT_EQ(s.isEmpty(CEMemRegisterID::mUserDefaultReg), c.userDefaultEmpty) << c.mode;
        // The count proves that no other register's bit changed: one fewer than kLastEntry for the
        // two default modes, the full number otherwise.
        EXPECT_EQ(s.getAvailableRegisters().count(),
                  CEMemRegisterID::kLastEntry - (c.userDefaultEmpty ? 0 : 1));
    }
}

TEST_F(SublevelTest, HeaderOnlyLearnKeepsEmptyBit) {
    CEMemSublevelLearnRegCmd cmd;
    cmd.mCell = CKfCellID(9, 0);
    cmd.mHeaderOnly = true;
    cmd.execute(sublevel);
    ASSERT_EQ(feature.ops.size(), 1u);
    // A header-only learn still reaches the feature, but as kSubOpNone with the header flag on,
    // and register 9 stays empty because no contents were learned.
    EXPECT_EQ(feature.ops[0].kind, CKfLearnSubOp::kSubOpNone);
    EXPECT_TRUE(feature.ops[0].headerData);
    EXPECT_TRUE(sublevel.isEmpty(9));
    cmd.mHeaderOnly = false;
    cmd.execute(sublevel);
    EXPECT_EQ(feature.ops[1].kind, CKfLearnSubOp::kSubOpLearn);
    EXPECT_FALSE(sublevel.isEmpty(9));
}

TEST_F(SublevelTest, AddKfLearnsHeaderOnlyIntoEmptyRegister) {
    CEMemSublevelAddKfCmd cmd;
    cmd.mCell = CKfCellID(2, 0);
    cmd.execute(sublevel);
    // The first run finds register 2 empty and asks for header data; it also marks the register as
    // used, so the second run goes without the flag.
    cmd.execute(sublevel);
    ASSERT_EQ(feature.ops.size(), 2u);
    EXPECT_TRUE(feature.ops[0].headerData);
    EXPECT_FALSE(feature.ops[1].headerData);
    EXPECT_FALSE(sublevel.isEmpty(2));
    EXPECT_EQ(cmd.getResult(), 0);
}

TEST_F(SublevelTest, InterpolateTickWhileDisallowedOnlyStoresSurface) {
    CEMemSublevelInterpolateCmd cmd;
    cmd.setSurfaceID(static_cast<CtrlSurfaceIndex>(4));
    cmd.mTime = CEMemSnapTime(1.5f);
    sublevel.disallowFieldProcessing();
    cmd.doTick(sublevel);
    EXPECT_EQ(static_cast<int>(sublevel.getCmdFromSurfaceID()), 4);
    EXPECT_EQ(feature.interpolates, 0);
    // The time still equals that of a default CInterpParams, so the refused tick did not store the
    // command's 1.5.
    EXPECT_EQ(sublevel.getInterpParams().mTime, CInterpParams().mTime);
    sublevel.allowFieldProcessing(true);
    cmd.doTick(sublevel);
    EXPECT_EQ(feature.interpolates, 1);
    EXPECT_FLOAT_EQ(sublevel.getInterpParams().mTime, 1.5f);
}

TEST_F(SublevelTest, CurrentRegisterOfLevelDecidesIsEmpty) {
    FakeLevel level;
    sublevel.join(&level);
    // Clearing these bits shows that 1000, 1002 and 1003 read as empty below because of their
    // numbers, not their bits. 1001 is judged by its bit, like register 5.
    for (uint32_t r : {1000u, 1001u, 1002u, 1003u, 5u})
        sublevel.setEmpty(r, false);
    for (uint32_t r : {1000u, 1002u, 1003u, 1023u}) {
        level.reg = r;
        EXPECT_TRUE(sublevel.isEmpty()) << r;
    }
    level.reg = 5;
    EXPECT_FALSE(sublevel.isEmpty());
    level.reg = 1001;
    EXPECT_FALSE(sublevel.isEmpty());
    EXPECT_FLOAT_EQ(sublevel.getForcedDurationScaler(), 2.0f);
}

TEST_F(SublevelTest, WithoutLevelEntriesDoNothing) {
    EXPECT_EQ(sublevel.doEnabledOperation(), 0);
    sublevel.doFieldRateEMemExecution();
    EXPECT_FALSE(sublevel.unregisterFromLevel());
    EXPECT_FALSE(sublevel.isSublevelEnabled());
    // 1.0 is the neutral scale without a level; a joined FakeLevel gives 2.0 instead.
    EXPECT_FLOAT_EQ(sublevel.getForcedDurationScaler(), 1.0f);
}

TEST_F(SublevelTest, EntriesFollowEnableAndGate) {
    FakeLevel level;
    sublevel.join(&level);
    EXPECT_EQ(sublevel.doEnabledOperation(), 5);
    sublevel.doFieldRateEMemExecution();
    EXPECT_EQ(level.ticks, 1);
    sublevel.disallowFieldProcessing();
    sublevel.doFieldRateEMemExecution();
    EXPECT_EQ(level.ticks, 1);
    sublevel.allowFieldProcessing(true);
    // The gate is open again at this point, so the missing tick is due to the enable alone. The
    // earlier refusal had the enable on and the gate shut, so each condition is tested by itself.
    level.enable = false;
    sublevel.doFieldRateEMemExecution();
    EXPECT_EQ(level.ticks, 1);
    EXPECT_EQ(sublevel.doEnabledOperation(), 0);
}

// A master command through the eDPM's level proxies reaches only a
// sublevel enabled on one of the two proxied levels (the fake level is 7).
TEST_F(SublevelTest, AProxiedCommandReachesOnlyASublevelOfAProxiedLevel) {
    // With no level joined, even the number that matches later gives 0.
    EXPECT_EQ(sublevel.doEnabledProxyOperation(7, 33), 0);
    FakeLevel level;
    sublevel.join(&level);
    EXPECT_EQ(sublevel.doEnabledProxyOperation(7, 33), 9);
    // The level may match either argument; the order of the two does not matter.
    EXPECT_EQ(sublevel.doEnabledProxyOperation(33, 7), 9);
    EXPECT_EQ(sublevel.doEnabledProxyOperation(5, 30), 0);
    level.enable = false;
    // Both arguments match here, and the disabled sublevel still refuses.
    EXPECT_EQ(sublevel.doEnabledProxyOperation(7, 7), 0);
}

TEST_F(SublevelTest, UnregisterClearsLevelAndEnable) {
    FakeLevel level;
    sublevel.join(&level);
    // True reports that there was a level to leave; without one the same call returns false.
    EXPECT_TRUE(sublevel.unregisterFromLevel());
    EXPECT_EQ(level.unregistered, 1);
    EXPECT_EQ(sublevel.getEMemLevelPtr(), nullptr);
    EXPECT_EQ(sublevel.getSublevelEnable(), nullptr);
    EXPECT_TRUE(sublevel.isFieldRateProcessingAllowed());
}

TEST(SublevelCommands, DescriptionsAndResults) {
    CEMemSublevelInterpolateCmd i;
    CEMemSublevelLearnRegCmd l;
    CEMemSublevelUndoCWBCmd u;
    CEMemSublevelDelAllKfsCmd d;
    EXPECT_STREQ(i.getDescription(), "Interpolate");
    EXPECT_STREQ(l.getDescription(), "LearnReg");
    EXPECT_STREQ(u.getDescription(), "UndoCWB");
    EXPECT_STREQ(d.getDescription(), "DelAllKfs");
    EXPECT_FALSE(i.doFieldDominance());
    EXPECT_TRUE(u.doFieldDominance());
    EXPECT_EQ(d.mRegister.getRegister(), 0u);
}

}  // namespace

}  // namespace e_mem_sublevel_test
