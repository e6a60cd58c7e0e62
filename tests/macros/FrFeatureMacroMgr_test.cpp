// The macro manager's answers to the file operations manager's register
// messages.
#include "macros/FrFeatureMacroMgr.h"

#include <gtest/gtest.h>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "ids/SuiteID.h"

namespace {

TEST(FrFeatureMacroMgr, ClearsAndAnswersRegisterQuestionsThroughItsMailbox) {
    ObjMap a;
    ObjMap b;
    const CDeviceID did(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0));
    CFrFeatureMacroMgr mgr(did, kSuite1, &a, &b, nullptr);

    CFrameMsg empty;
    empty.setOperationType(kIOCOpIsRegisterEmpty);
    empty.setParamVal1(7l);
    empty.setParamVal2(false);
    ASSERT_EQ(a.deliverMail(did.getID(), empty), kIOCSuccess);
    EXPECT_TRUE(empty.isOperationSuccess());
    bool answer = false;
    empty.getParamVal2(answer);
    // No macro file is stored for that register.
    EXPECT_TRUE(answer);

    CFrameMsg clear;
    clear.setOperationType(kIOCOpClearRegister);
    clear.setParamVal1(0l);
    clear.setParamVal2(999l);
    EXPECT_EQ(mgr.processMsg(clear), kIOCSuccess);
    EXPECT_TRUE(clear.isOperationSuccess());
}

}  // namespace
