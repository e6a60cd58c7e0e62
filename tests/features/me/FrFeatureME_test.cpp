// The M/E takes the frame-wide video settings the system options announce.
#include "features/me/FrFeatureME.h"

#include <gtest/gtest.h>

#include "core/FrameMsg.h"

namespace fr_feature_me_test {

namespace {

bool send(CFrFeatureME& me, eIOCOpType op, bool flag) {
    CFrameMsg msg;
    msg.setOperationType(op);
    msg.setParamVal1(flag);
    msg.setParamVal2(static_cast<unsigned short>(1));
    EXPECT_EQ(me.processMsg(msg), kIOCSuccess);
    return msg.isOperationSuccess();
}

}  // namespace

TEST(FrFeatureME, TakesTheAspectAndTheSublevelVisibility) {
    CFrFeatureME me(kFullME);
    EXPECT_TRUE(send(me, kIOCOpSetVideoAspectRatio, true));
    EXPECT_TRUE(me.is4x3Aspect());
    EXPECT_TRUE(send(me, kIOCOpSet3dDPMSublevelVisibility, true));
    EXPECT_TRUE(me.areDPMSublevelsVisible());
    EXPECT_FALSE(me.areResizerSublevelsVisible());
    EXPECT_TRUE(send(me, kIOCOpSet2dDPMSublevelVisibility, true));
    EXPECT_TRUE(me.areResizerSublevelsVisible());
    EXPECT_TRUE(send(me, kIOCOpSetKeyerFloatPID, false));
}

}  // namespace fr_feature_me_test
