// The suite's preview bus: what it shows with and without preview
// priority, a switched preview and what it hands back, and the messages
// that are not its own.
#include "suites/FrFeaturePreviewBus.h"

#include <gtest/gtest.h>

#include <string>

#include "core/FrameMsg.h"
#include "fileops/SuiteStatusIOCServices.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"

namespace fr_feature_preview_bus_test {

namespace {

// Builds a set for device 0, which is enough here because the calls go straight to the bus. The
// value goes in as an unsigned short; the priority flag needs a bool, so that set is built by hand
// below.
CPISetData set(unsigned short pid, unsigned short value, eCpl2SetType type = kCpl2Absolute) {
    CPISetData s(static_cast<PIDType>(pid), 0, type, true);
    s.setVal(value);
    return s;
}

}  // namespace

TEST(PreviewBus, ShowsPreviewOrPriority) {
    CFrFeaturePreviewBus bus(CSuiteStatusIOCServices::suiteStateDID(), kSuite1);
    EXPECT_EQ(bus.fillSourceAliasSource(), 733);
    CPISetData on(static_cast<PIDType>(kPIDIsPvwPriActive), 0, kCpl2Absolute, true);
    on.setVal(true);
    EXPECT_EQ(bus.setAbs(on), 0);
    // With priority on, the fill and cut aliases both give 740, while the preview source
    // underneath can still be changed.
    EXPECT_EQ(bus.fillSourceAliasSource(), 740);
    EXPECT_EQ(bus.cutSourceAliasSource(), 740);
    CPISetData pvw = set(kPIDPreview, 20);
    EXPECT_EQ(bus.setAbs(pvw), 0);
    EXPECT_EQ(bus.hcPreviewSource(), 20);
    EXPECT_EQ(bus.fillSourceAliasSource(), 740) << "priority still shows";
    // A step goes through the parameter's range.
    CPISetData step = set(kPIDPreview, 5, kCpl2Relative);
    // The relative 5 is added to the 20 set before, giving 25.
    EXPECT_EQ(bus.setRel(step), 0);
    EXPECT_EQ(bus.hcPreviewSource(), 25);
    // The bus holds no parameter 4185: both kinds of set answer -1 and the lookup gives null.
    CPISetData other = set(4185, 1);
    EXPECT_EQ(bus.setAbs(other), -1);
    EXPECT_EQ(bus.setRel(other), -1);
    EXPECT_EQ(bus.getTargetObjPtr(4185, 0, 0), nullptr);
}

TEST(PreviewBus, ASwitchedPreviewHandsBackWhatItReplaced) {
    CFrFeaturePreviewBus bus(CSuiteStatusIOCServices::suiteStateDID(), kSuite1);
    CSwitchedPreviewSetting saved;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpSetSwitchedPreview);
    // The bus writes the replaced state through this pointer during processMsg, so saved must
    // outlive that call.
    msg.setVoidPtr(&saved);
    msg.setParamVal2(static_cast<unsigned short>(12));
    msg.setParamVal3(false);
    EXPECT_EQ(bus.processMsg(msg), kIOCSuccess);
    EXPECT_EQ(saved.mPreviewSource, 733);
    EXPECT_FALSE(saved.mPrimaryPreviewActive);
    EXPECT_TRUE(saved.mActive);
    EXPECT_EQ(bus.fillSourceAliasSource(), 12);

    CFrameMsg bad;
    // No pointer is set here, so the bus fails the message and reports operation type 27 instead
    // of writing.
    bad.setOperationType(kIOCOpSetSwitchedPreview);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bus.processMsg(bad), kIOCFail);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ERROR: CFrFeaturePreviewBus::processMsg(), has a Bad Pointer with IOCOpType 27"),
              std::string::npos);
    CFrameMsg notMine;
    notMine.setOperationType(static_cast<eIOCOpType>(28));
    EXPECT_EQ(bus.processMsg(notMine), kIOCOpTypeNotSupported);
}

}  // namespace fr_feature_preview_bus_test
