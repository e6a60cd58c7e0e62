#include "emem/EffectLeverArm.h"

#include <gtest/gtest.h>

#include "api/cpi/CPIDParamRegistry.h"
#include "ids/PIDType.h"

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
