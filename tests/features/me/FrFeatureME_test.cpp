// The M/E takes the frame-wide video settings the system options announce,
// and hands the production crop to its keyers' transforms and resizers.
#include "features/me/FrFeatureME.h"

#include <gtest/gtest.h>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/HalMEReadings.h"
#include "features/transform/FrFeatureResizer.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "suites/PhysicalME.h"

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

// A production crop limit reaches every keyer's transform and resizer; a PID
// that is no production crop reaches neither.
TEST(FrFeatureME, TheProductionCropReachesEveryKeyersTransformAndResizer) {
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    CFrameMsg msg;
    msg.setOperationType(kIOCOpSetKeyerFloatPID);
    msg.setParamVal1(static_cast<unsigned short>(5638));
    msg.setParamVal2(12.5f);
    EXPECT_EQ(me.processMsg(msg), kIOCSuccess);
    msg.setParamVal1(static_cast<unsigned short>(5635));
    msg.setParamVal2(1.0f);
    EXPECT_EQ(me.processMsg(msg), kIOCSuccess);
    for (unsigned short k = 0; k < 6; ++k) {
        CFrFeatureKeyer* keyer = me.hcGetKeyer(k);
        ASSERT_NE(keyer, nullptr) << k;
        ASSERT_NE(keyer->getKeyerTransform(), nullptr) << k;
        ASSERT_NE(keyer->getResizer(), nullptr) << k;
        EXPECT_FLOAT_EQ(keyer->getKeyerTransform()->getTEFrillsPtr()->mProductionCropRight16by9,
                        12.5f)
            << k;
        EXPECT_FLOAT_EQ(keyer->getResizer()->getResizerFrills()->mProductionCropRight16x9, 12.5f)
            << k;
        EXPECT_FLOAT_EQ(keyer->getKeyerTransform()->getTEFrillsPtr()->mProductionCropTop16by9,
                        9.0f)
            << k;
    }
}

// A resizer that is switched on but not seen blocks the key and the video.
TEST(FrFeatureME, AKeyersTransformAndResizerDecideWhetherItIsSeen) {
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    CFrFeatureKeyer& keyer = *me.hcGetKeyer(0);
    EXPECT_TRUE(keyer.isTENotBlockingKey());
    EXPECT_TRUE(keyer.isTENotBlockingVideo());
    // The resizer manager's pass decides the visibility.
    keyer.getResizer()->getResizerFrills()->mResizerVisible = false;
    EXPECT_TRUE(keyer.isTENotBlockingKey()) << "a resizer that is off blocks nothing";
    keyer.getResizer()->setResizerEnabled(true);
    EXPECT_FALSE(keyer.isTENotBlockingKey());
    EXPECT_FALSE(keyer.isTENotBlockingVideo());
    keyer.getResizer()->getResizerFrills()->mResizerVisible = true;
    EXPECT_TRUE(keyer.isTENotBlockingKey());
    EXPECT_TRUE(keyer.isTENotBlockingVideo());
}

// What the resizer's flash prevention reads of a keyer: its M/E, whether its
// resizer is on, its key mode; nothing of a keyer the M/E does not have.
TEST(FrFeatureME, TheResizerFlashPreventionReadsTheKeyer) {
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME2), kSuite1, &map, kLogicalME2);
    ResizerKeyerState st = CHalMEReadings::resizerKeyerState(me, 0);
    EXPECT_EQ(st.logicalME, static_cast<int>(kLogicalME2));
    EXPECT_TRUE(st.hasKeyer);
    EXPECT_FALSE(st.resizerEnabled);
    EXPECT_EQ(st.onAir, 0);
    EXPECT_EQ(st.keyMode, static_cast<short>(me.hcGetKeyer(0)->hcKeyerModeVal()));
    EXPECT_EQ(st.cutId, static_cast<short>(me.hcGetKeyer(0)->getCurrentCutID()));
    me.hcGetKeyer(0)->getResizer()->setResizerEnabled(true);
    EXPECT_TRUE(CHalMEReadings::resizerKeyerState(me, 0).resizerEnabled);
    EXPECT_FALSE(CHalMEReadings::resizerKeyerState(me, 1).resizerEnabled);
    EXPECT_FALSE(CHalMEReadings::resizerKeyerState(me, 6).hasKeyer);
    EXPECT_FALSE(CHalMEReadings::resizerKeyerState(me, -1).hasKeyer);
}

// A path type or hold set on one of a keyer transform's path groups goes
// through the M/E, which has the transform update its summary: no longer
// the common type while the groups differ, the common value again once
// they agree.
TEST(FrFeatureME, APathSetOnAKeyersTransformUpdatesItsSummary) {
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    CFrFeatureTEKeyerTransform& te = *me.hcGetKeyer(1)->getKeyerTransform();
    const unsigned long group = te.teGroup(0).getDevice().getID();
    auto set = [&](PIDType pid, short v) {
        CPISetData data(pid, group, kCpl2Absolute, false);
        if (pid == kPIDPathHoldOn)
            data.setVal(v != 0);
        else
            data.setVal(v);
        return me.setAbs(data);
    };
    EXPECT_EQ(te.getPathGroup()->getPathType(), kKfPathCurve);
    EXPECT_EQ(set(kPIDPathType, kKfPathLinear), kCPLSetSuccess);
    EXPECT_NE(te.getPathGroup()->getPathType(), kKfPathCurve);
    set(kPIDPathType, kKfPathCurve);
    EXPECT_EQ(te.getPathGroup()->getPathType(), kKfPathCurve);
    EXPECT_FALSE(te.getPathGroup()->isHoldOn());
    set(kPIDPathHoldOn, 1);
    EXPECT_FALSE(te.getPathGroup()->isHoldOn()) << "only one group holds";
    // The other keyers' summaries are untouched.
    EXPECT_EQ(me.hcGetKeyer(0)->getKeyerTransform()->getPathGroup()->getPathType(), kKfPathCurve);
}

// A path set on a background transform's group reaches that transform; a
// partition transform path names partition 0 or 1, another is reported.
TEST(FrFeatureME, PathSetsOnBackgroundAndPartitionTransformsAreRouted) {
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    CFrFeatureTEKeyerTransform* bkgdB = me.hcGetBkgd(1)->getEfxSend().getKeyerTransform();
    CFrFeatureTEKeyerTransform* bkgdA = me.hcGetBkgd(0)->getEfxSend().getKeyerTransform();
    ASSERT_NE(bkgdB, nullptr);
    ASSERT_NE(bkgdA, nullptr);
    const CDeviceID group = bkgdB->teGroup(0).getDevice();
    ASSERT_EQ(group.decodeType(), kDIDMEBkgdTEPath);
    CPISetData data(kPIDPathType, group.getID(), kCpl2Absolute, false);
    data.setVal(static_cast<short>(kKfPathLinear));
    me.setAbs(data);
    EXPECT_NE(bkgdB->getPathGroup()->getPathType(), kKfPathCurve);
    EXPECT_EQ(bkgdA->getPathGroup()->getPathType(), kKfPathCurve);

    testing::internal::CaptureStdout();
    me.updatePathGroupChanges(
        CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(2), static_cast<ePathGroupTE>(0)),
        false);
    // Partition 0 without a global transform: nothing happens.
    me.updatePathGroupChanges(
        CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<ePathGroupTE>(0)),
        true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Illegal partition ID '2' for kDIDMEPartitionTEPath!"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("Illegal partition ID '0'"), std::string::npos) << out;
}

}  // namespace fr_feature_me_test

namespace {

// A transform-only clear sent to a keyer reaches its transform; a resizer
// clear leaves the transform as it is.
TEST(FrFeatureMEKeyerClear, AClearOfTheTransformReachesTheKeyersTransform) {
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    CFrFeatureKeyer& keyer = *me.hcGetKeyer(2);
    CFrFeatureTEKeyerTransform& te = *keyer.getKeyerTransform();
    auto clear = [&](unsigned char mode) {
        CpiEventData event(CFrFeatureKeyer::kEventClearWorkBuffer, keyer.getDevice().getID());
        event.setExtraData(&mode, 1);
        keyer.enjoyEvent(event);
    };
    te.size() = 0.5f;
    clear(10);
    EXPECT_FLOAT_EQ(te.size().getVal(), 0.5f);
    clear(8);
    EXPECT_FLOAT_EQ(te.size().getVal(), 1.0f);
}

}  // namespace
