// The M/E takes the frame-wide video settings the system options announce,
// and hands the production crop to its keyers' transforms and resizers.
#include "features/me/FrFeatureME.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/HalMEReadings.h"
#include "features/transform/FrFeatureResizer.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/FrFeatureTETransform.h"
#include "features/transform/GlobalResizer.h"
#include "features/transform/ResizerMgr.h"
#include "features/transform/ResizerEMemSublevelWrapper.h"
#include "features/transition/FrFeaturePartition.h"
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

// A production crop limit reaches every keyer's and background's transform
// and resizer; a PID that is no production crop reaches neither.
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
    for (unsigned short b = 0; b < 4; ++b) {
        CFrFeatureBkgd& bkgd = *me.hcGetBkgd(b);
        ASSERT_NE(bkgd.getEfxSend().getKeyerTransform(), nullptr) << b;
        EXPECT_FLOAT_EQ(
            bkgd.getEfxSend().getKeyerTransform()->getTEFrillsPtr()->mProductionCropRight16by9,
            12.5f)
            << b;
        EXPECT_FLOAT_EQ(bkgd.getEfxSend().getResizer().getResizerFrills()->mProductionCropRight16x9,
                        12.5f)
            << b;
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

// A keyer's video and key are blocked while its resizer is on and not yet
// visible; its TE assignment alone, with the send's TE off, blocks nothing.
TEST(FrFeatureME, AKeyersBlockingFollowsItsResizerAndTE) {
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    CFrFeatureKeyer& keyer = *me.hcGetKeyer(0);
    for (int row = 0; row < 8; ++row) {
        const bool assigned = (row & 1) != 0;
        const bool enabled = (row & 2) != 0;
        const bool visible = (row & 4) != 0;
        keyer.setTEAssigned(assigned);
        keyer.getResizer()->setResizerEnabled(enabled);
        keyer.getResizer()->getResizerFrills()->mResizerVisible = visible;
        const bool blocked = enabled && !visible;
        bool video = !blocked;
        bool key = !blocked;
        keyer.readTEBlocking(video, key);
        EXPECT_EQ(video, blocked) << row;
        EXPECT_EQ(key, blocked) << row;
        EXPECT_EQ(keyer.isTENotBlockingVideo(), !blocked) << row;
        EXPECT_EQ(keyer.isTENotBlockingKey(), !blocked) << row;
    }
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

// With the frame's global transforms attached to both partitions, a path set
// on one of partition 0's transform groups changes that transform's summary
// (and tells the M/E once), a hold on all its groups holds the summary, and
// partition 1's transform is left alone.
TEST(FrFeatureME, APartitionPathSetReachesItsGlobalTransform) {
    ObjMap map;
    std::unique_ptr<CFrFeatureTETransform> global[2];
    std::vector<bool> told[2];
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    for (int p = 0; p < 2; ++p) {
        CFrFeatureTETransform::Owner owner;
        owner.device =
            CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(p), static_cast<eEMemLevel>(0));
        owner.me = kLogicalME1;
        owner.meFeature = &me;
        owner.frameLifetime = true;
        owner.notifyMEPath = [&told, p](bool hold) { told[p].push_back(hold); };
        global[p] = std::make_unique<CFrFeatureTETransform>(
            CFrFeatureTETransform::globalDeviceID(kLogicalME1, p), CDeviceID(), owner, kSuite1,
            &map);
        me.hcGetPartition(static_cast<unsigned short>(p))->attachGlobalTE(*global[p]);
    }
    CFrFeatureTETransform& te = *global[0];
    const CDeviceID group = te.teGroup(3).getDevice();
    ASSERT_EQ(group.decodeType(), kDIDMEPartitionTEPath);

    te.teGroup(3).setPathType(kKfPathLinear);
    me.updatePathGroupChanges(group, false);
    EXPECT_NE(te.getPathGroup()->getPathType(), kKfPathCurve) << "the groups differ";
    EXPECT_EQ(told[0], std::vector<bool>{false});
    me.updatePathGroupChanges(group, false);
    EXPECT_EQ(told[0].size(), 1u) << "still mixed: no second notice";

    te.teGroup(3).setPathType(kKfPathCurve);
    me.updatePathGroupChanges(group, false);
    EXPECT_EQ(te.getPathGroup()->getPathType(), kKfPathCurve);

    for (int g = 0; g < CFrFeatureTETransform::kNumTEPathGroups; ++g)
        te.teGroup(g).setPathOnHold(true);
    me.updatePathGroupChanges(group, true);
    EXPECT_TRUE(te.getPathGroup()->isHoldOn());
    EXPECT_EQ(told[0], (std::vector<bool>{false, false, true}));

    EXPECT_EQ(global[1]->getPathGroup()->getPathType(), kKfPathCurve);
    EXPECT_FALSE(global[1]->getPathGroup()->isHoldOn());
    EXPECT_TRUE(told[1].empty());
}

// A background's transform and resizer are sublevels of their own on the
// level assignment of the bus pair or bus that carries the background:
// backgrounds A to D have both, the utility buses only the resizer, whose
// sublevel starts invisible.
TEST(FrFeatureME, ABackgroundsTransformAndResizerAreSublevelsOfTheirOwn) {
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    for (unsigned short b = 0; b < 6; ++b) {
        CBkgdEfxSend& send = me.hcGetBkgd(b)->getEfxSend();
        CResizerEMemSublevelWrapper* resizer = send.getResizerEMem();
        ASSERT_NE(resizer, nullptr) << b;
        EXPECT_NE(resizer->getEMemObject(), nullptr);
        EXPECT_EQ(static_cast<int>(resizer->getSublevelType()), 138) << b;
        EXPECT_EQ(resizer->getSublevelID(), b);
        EXPECT_FALSE(resizer->isSublevelVisible());
        CFrFeatureTEKeyerTransform* te = send.getKeyerTransform();
        if (b < 4) {
            ASSERT_NE(te, nullptr) << b;
            EXPECT_NE(te->getEMemObject(), nullptr) << b;
            EXPECT_FALSE(te->isSublevelVisible());
        } else {
            EXPECT_EQ(te, nullptr) << b;
        }
    }
}

// A partition's global resizer is a sublevel of its own once the frame's
// global transform gives the partition its sublevel; while the M/E holds a
// physical M/E, a keyer's resizer with UseGlobal follows partition 0's
// resizer (location (1, 0, 2), size 0.5: own X 1 becomes 4, size 1 stays
// 1), and after the release it no longer does.
TEST(FrFeatureME, AKeyerResizerWithUseGlobalFollowsThePartitionsGlobalResizer) {
    struct Video : CResizerMgr::VideoIF {
        CResizerMgr::Video read() const override { return {}; }
    } video;
    ObjMap map;
    std::unique_ptr<CFrFeatureTETransform> global[2];
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    for (int p = 0; p < 2; ++p) {
        CFrFeaturePartition* partition = me.hcGetPartition(static_cast<unsigned short>(p));
        ASSERT_NE(partition->getGlobalResizer(), nullptr);
        EXPECT_EQ(partition->getGlobalResizer()->eMem(), nullptr) << "no sublevel yet";
        CFrFeatureTETransform::Owner owner;
        owner.device =
            CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(p), static_cast<eEMemLevel>(0));
        owner.me = kLogicalME1;
        owner.frameLifetime = true;
        global[p] = std::make_unique<CFrFeatureTETransform>(
            CFrFeatureTETransform::globalDeviceID(kLogicalME1, p), CDeviceID(), owner, kSuite1,
            &map);
        partition->attachGlobalTE(*global[p]);
        CResizerEMemSublevelWrapper* wrapper = partition->getGlobalResizer()->eMem();
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(static_cast<int>(wrapper->getSublevelType()), 141);
        EXPECT_EQ(wrapper->getSublevelID(), p);
        EXPECT_TRUE(wrapper->isSublevelVisible());
    }
    auto set = [&](unsigned short pid, CDeviceID did, float v) {
        CPISetData data(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, false);
        data.setVal(v);
        return me.setAbs(data);
    };
    auto setOn = [&](unsigned short pid, CDeviceID did) {
        CPISetData data(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, false);
        data.setVal(true);
        return me.setAbs(data);
    };
    const CDeviceID partition0(kLogicalME1, static_cast<eMEPartitionType>(0),
                               static_cast<eEMemLevel>(0));
    const CDeviceID keyer0(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0));
    EXPECT_EQ(set(rsz::ResizerXPosition, partition0, 1.0f), kCPLSetSuccess);
    EXPECT_EQ(set(rsz::ResizerZPosition, partition0, 2.0f), kCPLSetSuccess);
    EXPECT_EQ(set(rsz::ResizerSize, partition0, 0.5f), kCPLSetSuccess);
    setOn(rsz::UseGlobal, keyer0);
    set(rsz::ResizerXPosition, keyer0, 1.0f);

    auto keyerRecord = [&](CResizerLL& out) {
        me.resizerFeatureFieldCalc();
        CResizerLL records[16];
        const int n = CResizerMgr::getInstance().halCalc(records, 16, &video);
        for (int i = 0; i < n; ++i)
            if (records[i].mME == kPhysicalMEId_MED1 && records[i].mKind == CResizerLL::kKeyer &&
                records[i].mKeyer == 0) {
                out = records[i];
                return true;
            }
        return false;
    };
    me.physicalAcquired(kPhysicalMEId_MED1);
    me.hcGetKeyer(0)->getResizer()->setResizerEnabled(true);
    CResizerLL rec;
    ASSERT_TRUE(keyerRecord(rec));
    EXPECT_FLOAT_EQ(rec.mTransform[1], 4.0f);
    EXPECT_FLOAT_EQ(rec.mTransform[0], 1.0f);

    me.physicalReleased();
    me.physicalAcquired(kPhysicalMEId_MED1);
    // Released and taken again: the global resizer registers anew.
    me.hcGetKeyer(0)->getResizer()->setResizerEnabled(true);
    ASSERT_TRUE(keyerRecord(rec));
    EXPECT_FLOAT_EQ(rec.mTransform[1], 4.0f);
    me.hcGetPartition(0)->globalResizerReleased();
    ASSERT_TRUE(keyerRecord(rec));
    EXPECT_FLOAT_EQ(rec.mTransform[1], 1.0f) << "no global record: no offset";
    me.physicalReleased();
}

// An M/E that goes while it still holds its physical M/E takes its keyers'
// and backgrounds' resizer records with it: the field pass that follows must
// not read their freed frills.
TEST(FrFeatureME, AnMEThatGoesWhileHeldLeavesNoResizerRecords) {
    struct Video : CResizerMgr::VideoIF {
        CResizerMgr::Video read() const override { return {}; }
    } video;
    auto recordsOnMED1 = [&] {
        CResizerLL records[64];
        const int n = CResizerMgr::getInstance().halCalc(records, 64, &video);
        int onMe = 0;
        for (int i = 0; i < n; ++i)
            onMe += records[i].mME == kPhysicalMEId_MED1;
        return onMe;
    };
    {
        ObjMap map;
        CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
        me.physicalAcquired(kPhysicalMEId_MED1);
        me.hcGetKeyer(0)->getResizer()->setResizerEnabled(true);
        ASSERT_GT(recordsOnMED1(), 0);
    }
    EXPECT_EQ(recordsOnMED1(), 0);
}

// An aspect change reaches the partitions' global resizers and backgrounds
// A to D (their transforms and resizers), not the utility buses: a rescale
// to 4:3 takes a 16:9 border width of 1 to 0.25.
TEST(FrFeatureME, AnAspectChangeReachesTheGlobalResizersAndBackgroundsAToD) {
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    auto border = [](CFrFeatureResizer& r) { return r.params().f(rsz::OutsideBorderWidthLeft); };
    ASSERT_FLOAT_EQ(border(me.hcGetBkgd(0)->getEfxSend().getResizer()), 1.0f);
    EXPECT_TRUE(send(me, kIOCOpSetVideoAspectRatio, true));
    for (unsigned short b = 0; b < 6; ++b) {
        CBkgdEfxSend& efx = me.hcGetBkgd(b)->getEfxSend();
        EXPECT_FLOAT_EQ(border(efx.getResizer()), b < 4 ? 0.25f : 1.0f) << b;
        if (CFrFeatureTEKeyerTransform* te = efx.getKeyerTransform()) {
            // The TE border width (6457 under the transform) rescales too.
            EXPECT_FLOAT_EQ(te->params().f(6457), 0.25f) << b;
        }
    }
    for (unsigned short p = 0; p < 2; ++p)
        EXPECT_FLOAT_EQ(border(me.hcGetPartition(p)->getGlobalResizer()->resizer()), 0.25f) << p;
}

// A production crop message sent to a background with a transform reaches
// its transform and then its resizer; another PID is reported; a utility
// bus (no transform) leaves it to the common handling.
TEST(FrFeatureME, AProductionCropMessageReachesABackgroundsTransformAndResizer) {
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    CFrameMsg msg;
    msg.setOperationType(kIOCOpSetKeyerFloatPID);
    msg.setParamVal1(static_cast<unsigned short>(5638));
    msg.setParamVal2(12.5f);
    CFrFeatureBkgd& a = *me.hcGetBkgd(0);
    EXPECT_EQ(a.processMsg(msg), kIOCSuccess);
    EXPECT_FLOAT_EQ(a.getEfxSend().getKeyerTransform()->getTEFrillsPtr()->mProductionCropRight16by9,
                    12.5f);
    EXPECT_FLOAT_EQ(a.getEfxSend().getResizer().getResizerFrills()->mProductionCropRight16x9,
                    12.5f);
    CFrFeatureBkgd& u1 = *me.hcGetBkgd(4);
    u1.processMsg(msg);
    EXPECT_FLOAT_EQ(u1.getEfxSend().getResizer().getResizerFrills()->mProductionCropRight16x9,
                    16.0f);
    testing::internal::CaptureStdout();
    msg.setParamVal1(static_cast<unsigned short>(5635));
    a.processMsg(msg);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("kSetKeyerFloatPID called with unknown PID5635"), std::string::npos) << out;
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
