#include "config/PanelProfile.h"

#include <gtest/gtest.h>

#include "core/FrameMsg.h"
#include "ids/SuiteID.h"

namespace panel_profile_test {

namespace {

CFrameMsg ask(unsigned short pid) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeGetParamVal);
    msg.setTargetDID(CPanelProfile::profileDevice());
    msg.setTargetPID(static_cast<short>(pid));
    msg.setOperationSuccess(false);
    return msg;
}

}  // namespace

// The frame asks a surface's colour-corrector preferences by message; any
// other PID is answered as failed.
TEST(PanelProfile, AnswersTheColourCorrectorPreferences) {
    CPanelProfile profile(nullptr, kSuite1, kSurfaceA);
    for (unsigned short pid :
         {CPanelProfile::kPIDRGBColorCorrectorMode, CPanelProfile::kPIDCoupledWithRed,
          CPanelProfile::kPIDCoupledWithGreen, CPanelProfile::kPIDCoupledWithBlue}) {
        CFrameMsg msg = ask(pid);
        msg.setParamVal(static_cast<unsigned short>(9));
        EXPECT_EQ(profile.processMsg(msg), kIOCSuccess) << pid;
        EXPECT_TRUE(msg.isOperationSuccess()) << pid;
        unsigned short v = 9;
        msg.getParamVal(v);
        EXPECT_EQ(v, 0) << pid;
    }
    CFrameMsg other = ask(6119);
    EXPECT_EQ(profile.processMsg(other), kIOCSuccess);
    EXPECT_FALSE(other.isOperationSuccess());

    // Nothing is kept on disk: a save says there is nothing to keep.
    CFrameMsg save;
    save.setOperationType(kIOCOpTypeNVSave);
    EXPECT_EQ(profile.processMsg(save), kIOCSuccess);
    EXPECT_FALSE(save.isOperationSuccess());
    bool empty = false;
    save.getParamVal2(empty);
    EXPECT_TRUE(empty);
}

}  // namespace panel_profile_test
