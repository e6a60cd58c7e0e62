/*
 * Tests how a lever arm's target becomes movement of an effect. setAbs() and setRel() only store a
 * target; each updateArmPosition() then takes one smoothing step, and computeNewEffPos() turns the
 * arm's movement into effect time. CParamEffectLeverArm is a single arm, while
 * CCPIDParamEffectLeverArm keeps one for each panel activated in the registry and adds their
 * movements to one effect position. The smoothing period is static and shared by all arms, so a
 * test that changes it has to set it back to 3.
 */
#include "emem/EffectLeverArm.h"

#include <gtest/gtest.h>

#include <memory>

#include "api/cpi/CPIDParamRegistry.h"
#include "features/transition/TransLeverArm.h"
#include "ids/PIDType.h"

namespace effect_lever_arm_test {

TEST(EffectLeverArmTest, EachPanelHasItsOwnArmFromZeroToOne) {
    CCPIDParamRegistry mgr;
    CCPIDParamEffectLeverArm arm(mgr, kPIDLeverArm, 0.0f, 0.0f, 1.0f);
    mgr.activateCPIDParams(10);
    mgr.activateCPIDParams(11);
    arm[10] = 0.5f;
    EXPECT_FLOAT_EQ(arm[10]->getVal(), 0.5f);
    EXPECT_FLOAT_EQ(arm[11]->getVal(), 0.0f);
    EXPECT_FLOAT_EQ(arm.getMax(), 1.0f);
    EXPECT_EQ(arm.getCPLWritability(), kCPLWritable);
    int seen = 0;
    arm.forEachInstance([&](short, CParamEffectLeverArm&) { ++seen; });
    EXPECT_EQ(seen, 2);
}

namespace {

// The control point ID selects the panel when the message goes to the per-panel parameter.
CPISetData armSet(short cpid, float v, eCpl2SetType type = kCpl2Absolute) {
    CPISetData m(static_cast<PIDType>(kPIDLeverArm), 0, type, true);
    m.setVal(v);
    m.setControlPointID(cpid);
    return m;
}

class ArmEnables : public CLeverArmEnablesIF {
public:
    bool isLeverArmEnabled(short cpid) const override { return cpid != mDisabled; }
    // -1 matches none of the panels used here, so every panel is enabled until a test names one.
    short mDisabled = -1;
};

// One arm driven field by field, as the portal's field task does.
struct ArmRig {
    CParamEffectLeverArm arm{kPIDLeverArm, 0.0f, 0.0f, 1.0f};
    float effPos = 0.0f;
    float duration = 4.0f;
    bool move(float to, bool enabled = true) {
        CPISetData m = armSet(1, to);
        arm.setAbs(m);
        bool moved = false;
        // Runs one full smoothing period, so the arm arrives at its target. The call stands left
        // of the ||; the other way round, short-circuiting would stop the arm after its first
        // movement.
        for (int field = 0; field < CParamEffectLeverArm::getSmoothingPeriod(); ++field)
            moved = arm.computeNewEffPos(effPos, duration, enabled) || moved;
        return moved;
    }
};

}  // namespace

TEST(EffectLeverArmTest, ANewTargetIsReachedOverTheSmoothingPeriodAndTheTopAtOnce) {
    CParamEffectLeverArm arm(kPIDLeverArm, 0.0f, 0.0f, 1.0f);
    CPISetData to09 = armSet(1, 0.9f);
    EXPECT_EQ(arm.setAbs(to09), kCPLSetSuccess);
    // Setting a target moves nothing yet. The 0.9 is then covered in three steps of 0.3, and a
    // fourth update stays there.
    EXPECT_FLOAT_EQ(arm.getVal(), 0.0f);
    EXPECT_NEAR(arm.updateArmPosition(), 0.3f, 1e-6f);
    EXPECT_NEAR(arm.updateArmPosition(), 0.6f, 1e-6f);
    EXPECT_NEAR(arm.updateArmPosition(), 0.9f, 1e-6f);
    EXPECT_NEAR(arm.updateArmPosition(), 0.9f, 1e-6f);

    CPISetData rel = armSet(1, 0.1f, kCpl2Relative);
    EXPECT_EQ(arm.setRel(rel), kCPLSetSuccess);
    // The relative set adds to the target: 0.9 + 0.1 = 1.0. The top is then reached in a single
    // update, without smoothing.
    EXPECT_FLOAT_EQ(arm.getTarget(), 1.0f);
    EXPECT_FLOAT_EQ(arm.updateArmPosition(), 1.0f);

    // Only the last of several sets between two fields counts.
    testing::internal::CaptureStdout();
    // Dereferencing the temporary unique_ptr gives an lvalue to pass; the message lives until the
    // end of the statement, after setAbs() has returned.
    for (float v : {0.2f, 0.4f, 0.0f})
        arm.setAbs(*std::make_unique<CPISetData>(armSet(1, v)));
    arm.updateArmPosition();
    std::string out = testing::internal::GetCapturedStdout();
    // The count is 3 and not 5: the two sets made earlier in this test were each followed by an
    // update.
    EXPECT_NE(out.find(" CParamEffectLeverArm::updateArmPosition() mMsgCount:3\n"),
              std::string::npos);
    EXPECT_FLOAT_EQ(arm.getTarget(), 0.0f);
}

TEST(EffectLeverArmTest, SmoothingPeriodIsSharedAndRefusesPeriodsBelowTwo) {
    CParamEffectLeverArm::setSmoothingPeriod(1);
    EXPECT_EQ(CParamEffectLeverArm::getSmoothingPeriod(), 3);
    CParamTransLeverArm::setSmoothingPeriod(1);
    EXPECT_EQ(CParamEffectLeverArm::getSmoothingPeriod(), 3);
    // Set through one class and read through both, which shows that they share one value.
    CParamTransLeverArm::setSmoothingPeriod(5);
    EXPECT_EQ(CParamEffectLeverArm::getSmoothingPeriod(), 5);
    EXPECT_EQ(CParamTransLeverArm::getSmoothingPeriod(), 5);

    CParamEffectLeverArm arm(kPIDLeverArm, 0.0f, 0.0f, 1.0f);
    CPISetData m = armSet(1, 0.5f);
    arm.setAbs(m);
    // With a period of 5, fields 1 to 4 stay below the target and the fifth reaches it.
    for (int field = 1; field < 5; ++field)
        EXPECT_LT(arm.updateArmPosition(), 0.5f) << field;
    EXPECT_FLOAT_EQ(arm.updateArmPosition(), 0.5f);
    // The static value outlives this test; others rely on three fields per movement.
    CParamEffectLeverArm::setSmoothingPeriod(3);
}

// The stroke covers the effect time left in its direction.
TEST(EffectLeverArmTest, LeverTravelMapsToEffectTimeAtBothEndsAndMidway) {
    ArmRig rig;
    EXPECT_TRUE(rig.move(0.5f));
    EXPECT_NEAR(rig.effPos, 2.0f, 1e-5f);
    EXPECT_TRUE(rig.move(1.0f));
    EXPECT_FLOAT_EQ(rig.effPos, 4.0f);

    // Leaving the top with the effect at its end restarts it from 0.
    EXPECT_TRUE(rig.move(0.9f));
    EXPECT_NEAR(rig.effPos, 3.6f, 1e-5f);
    EXPECT_TRUE(rig.move(0.0f));
    EXPECT_FLOAT_EQ(rig.effPos, 0.0f);

    ArmRig down;
    down.move(0.5f);
    ASSERT_NEAR(down.effPos, 2.0f, 1e-5f);
    // From 0.5 to 0.25 is half of the way down, so half of the 2.0 already run is taken back.
    EXPECT_TRUE(down.move(0.25f));
    EXPECT_NEAR(down.effPos, 1.0f, 1e-5f);

    // A stroke begun mid-effect still reaches the end with the arm.
    ArmRig mid;
    mid.effPos = 3.0f;
    // With the arm at 0 and the effect at 3.0, the whole travel has 1.0 left to cover; half of it
    // adds 0.5.
    mid.move(0.5f);
    EXPECT_NEAR(mid.effPos, 3.5f, 1e-5f);
    mid.move(1.0f);
    EXPECT_FLOAT_EQ(mid.effPos, 4.0f);
}

TEST(EffectLeverArmTest, ADisabledArmKeepsItsPositionSoEnablingItDoesNotJump) {
    ArmRig rig;
    EXPECT_FALSE(rig.move(0.5f, false));
    EXPECT_FLOAT_EQ(rig.effPos, 0.0f);
    EXPECT_FLOAT_EQ(rig.arm.getLastPosition(), 0.5f);
    // The arm already followed to 0.5 while disabled, so there is no distance left to make up when
    // it is enabled.
    EXPECT_FALSE(rig.arm.computeNewEffPos(rig.effPos, rig.duration, true));
    EXPECT_FLOAT_EQ(rig.effPos, 0.0f);
    // Half the arm's remaining travel covers half the effect.
    EXPECT_TRUE(rig.move(0.75f));
    EXPECT_NEAR(rig.effPos, 2.0f, 1e-5f);
}

TEST(EffectLeverArmTest, PanelsAddUpTheirMovementsAndANewPanelDoesNotMoveTheEffect) {
    CCPIDParamRegistry mgr;
    CCPIDParamEffectLeverArm arm(mgr, kPIDLeverArm, 0.0f, 0.0f, 1.0f);
    ArmEnables enables;
    mgr.activateCPIDParams(10);
    float effPos = 0.0f;
    const float duration = 4.0f;
    // First field of panel 10: it only settles.
    EXPECT_FALSE(arm.computeNewEffPos(enables, effPos, duration));

    CPISetData m10 = armSet(10, 0.5f);
    arm.setAbs(m10);
    // Panel 11 joins after panel 10 has settled, so only panel 11 loses its first field in the
    // loop below.
    mgr.activateCPIDParams(11);
    CPISetData m11 = armSet(11, 0.5f);
    arm.setAbs(m11);
    bool moved = false;
    for (int field = 0; field < 3; ++field)
        moved = arm.computeNewEffPos(enables, effPos, duration) || moved;
    // Panel 10 moved it to 2.0; panel 11's first field did not count, its
    // later ones covered half of what was left.
    EXPECT_TRUE(moved);
    // Bounds are enough here: more than the 2.0 panel 10 reaches alone, less than the full
    // duration.
    EXPECT_GT(effPos, 2.0f);
    EXPECT_LT(effPos, 4.0f);

    // Panel 10 is at rest on its target, so any change of effPos would have to come from the
    // disabled panel.
    enables.mDisabled = 11;
    float before = effPos;
    CPISetData back = armSet(11, 0.0f);
    arm.setAbs(back);
    for (int field = 0; field < 3; ++field)
        arm.computeNewEffPos(enables, effPos, duration);
    EXPECT_FLOAT_EQ(effPos, before);
}

// Every panel's copy shares the prototype's arm mutex; one panel leaving
// must not take the mutex from the others.
TEST(EffectLeverArmTest, PerPanelCopiesSurviveTheDestructionOfAnotherPanelsCopy) {
    CCPIDParamRegistry mgr;
    ArmEnables enables;
    float effPos = 0.0f;
    {
        CCPIDParamEffectLeverArm arm(mgr, kPIDLeverArm, 0.0f, 0.0f, 1.0f);
        mgr.activateCPIDParams(10);
        mgr.activateCPIDParams(11);
        // Lets both panels use up their settling field; otherwise the movement checked at the end
        // would not count.
        arm.computeNewEffPos(enables, effPos, 4.0f);
        mgr.deactivateCPIDParams(10);
        {
            // This copy is destroyed at the closing brace, and panel 11's own arm must still take
            // a set after that.
            CParamEffectLeverArm loose = *arm[11];
            CPISetData m = armSet(11, 0.2f);
            loose.setAbs(m);
        }
        CPISetData m = armSet(11, 1.0f);
        EXPECT_EQ(arm.setAbs(m), kCPLSetSuccess);
        // One field is enough because a target of 1.0 is reached at once, which carries the effect
        // to its full 4.0.
        EXPECT_TRUE(arm.computeNewEffPos(enables, effPos, 4.0f));
        EXPECT_FLOAT_EQ(effPos, 4.0f);
        mgr.deactivateCPIDParams(11);
    }
}

}  // namespace effect_lever_arm_test
