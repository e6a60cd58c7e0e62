#include "features/transition/TransLeverArm.h"

#include <gtest/gtest.h>

#include "api/cpi/CPIDParamRegistry.h"
#include "ids/PIDType.h"

namespace trans_lever_arm_test {

TEST(TransLeverArmTest, EachPanelHasItsOwnArmFromZeroToOne) {
    CCPIDParamRegistry mgr;
    CCPIDParamTransLeverArm arm(mgr, kPIDLeverArm, 0.0f, 0.0f, 1.0f);
    mgr.activateCPIDParams(10);
    arm[10] = 2.0f;  // clamped into the range
    EXPECT_FLOAT_EQ(arm[10]->getVal(), 1.0f);
    mgr.deactivateCPIDParams(10);
    EXPECT_EQ(arm.getInstanceCount(), 0u);
}

}  // namespace trans_lever_arm_test
