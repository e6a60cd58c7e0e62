/*
 * Checks how a level's timeline gathers the keyframes of its sublevels, how a master takes them
 * over from the level, and how a timeline answers to its device number, the object map and frame
 * messages. A projection has a fixed order: preProjection empties the old one, projectTimeline is
 * called once per source, and the results are read after postProjection. The last test covers the
 * event trace macros, which need no timeline.
 */
#include "emem/ProjectedTimeline.h"

#include <gtest/gtest.h>

#include "TimelineRig.h"
#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemPortal.h"
#include "EMemPortalTestRig.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"

namespace projected_timeline_test {

namespace {

// The level goes into the second enumeration, eEMemLevels; the first, eEMemLevel, differs by one
// letter and stays 0.
CDeviceID levelDevice(int level) {
    return CDeviceID(static_cast<eEMemLevel>(0), static_cast<eEMemLevels>(level));
}

const SuiteIDType kSuite0 = static_cast<SuiteIDType>(0);

}  // namespace

TEST(ProjectedTimeline, AnEmptyProjection) {
    ObjMap map;
    CLevelTimeline level(nullptr, levelDevice(2), kSuite0, &map);
    level.preProjection();
    // Not ready between preProjection and postProjection; ready afterwards even though no source
    // was projected.
    EXPECT_FALSE(level.isReady());
    level.postProjection();
    EXPECT_TRUE(level.isReady());
    EXPECT_TRUE(level.isEmpty());
    EXPECT_EQ(level.getNumberOfKeyframes(), 0);
    EXPECT_FLOAT_EQ(level.getEffectDuration(), 0.0f);
    // With no keyframes this reads 100000 and not 0, which would look like a keyframe at time 0.
    EXPECT_FLOAT_EQ(level.getFirstEditKeyframe(), 100000.0f);
    EXPECT_EQ(level.getCurrentKeyframe(), 0);
}

// The level's view of two sublevels: their keyframes merged, the pause of
// a shared time mixed, the cursor's neighbours found.
TEST(ProjectedTimeline, MergesTheSublevelsOfALevel) {
    // The sources hold 0, 2 and 2, 5. The shared 2.0 counts once, so the merge has three
    // keyframes: 0, 2, 5.
    TimelineRig a, b;
    a.learn(5, 0.0f, 1.0f);
    a.learn(5, 2.0f, 1.0f);
    b.learn(5, 2.0f, 1.0f);
    b.learn(5, 5.0f, 1.0f);
    // Only one of the two sources pauses at 2.0, which makes the merged keyframe's pause mixed.
    a.timeline.setPause(CEMemSnapTime(2.0f), true);

    ObjMap map;
    CLevelTimeline level(nullptr, levelDevice(2), kSuite0, &map);
    level.setTimeCursor(CEMemSnapTime(3.0f));
    level.preProjection();
    level.projectTimeline(true, a.timeline);
    level.projectTimeline(false, b.timeline);
    level.postProjection();
    EXPECT_EQ(level.getNumberOfKeyframes(), 3);
    EXPECT_FLOAT_EQ(level.getEffectDuration(), 5.0f);
    EXPECT_FLOAT_EQ(level.getLastKfPosition().getTime(), 5.0f);
    EXPECT_FLOAT_EQ(level.getFirstEditKeyframe(), 0.0f);
    // Keyframes are numbered from 1: a cursor at 3.0 stands past 2.0, the second of 0, 2, 5.
    EXPECT_EQ(level.getCurrentKeyframe(), 2);
    EXPECT_FLOAT_EQ(level.getNextKeyframeTime(), 5.0f);
    EXPECT_FLOAT_EQ(level.getPrevKeyframeTime(), 2.0f);
    EXPECT_FLOAT_EQ(level.getPositionOfKeyframe(3L), 5.0f);
    // A number beyond the last keyframe gives 0.0, the same as the position of keyframe 1 here.
    EXPECT_FLOAT_EQ(level.getPositionOfKeyframe(9L), 0.0f);
    // A mixed pause counts as a pause. Moving the cursor to 5.0 below changes the answer without a
    // new projection.
    EXPECT_TRUE(level.isPauseOnKf());
    CKeyframe* k = nullptr;
    // lookup returns 0 when it finds the time; the assertion stops the test before k is used as a
    // null pointer.
    ASSERT_EQ(level.getProjections().lookup(CEMemSnapTime(2.0f), k), 0);
    EXPECT_EQ(k->getPauseState(), kKfPauseMixed);
    level.setTimeCursor(CEMemSnapTime(5.0f));
    EXPECT_FALSE(level.isPauseOnKf());

    // A master timeline takes the level's projection as it is.
    CLevelTimeline master(nullptr, CDeviceID(0x35000000ul), kSuite0, nullptr);
    master.preProjection();
    master.projectTimeline(level);
    master.postProjection();
    EXPECT_EQ(master.getNumberOfKeyframes(), 3);
    EXPECT_FLOAT_EQ(master.getFirstEditKeyframe(), 0.0f);

    // The projection is emptied before the next one.
    level.preProjection();
    EXPECT_TRUE(level.isEmpty());
    EXPECT_EQ(level.getNumberOfKeyframes(), 0);
}

TEST(ProjectedTimeline, PortalAndLevelFollowTheDevice) {
    // The last three rows, not built by levelDevice, read level 33 whatever their portal. Portals
    // 6 and 7 each appear with and without a level, so the portal alone does not tell the level.
    const struct {
        CDeviceID did;
        unsigned long portal;
        int level;
    } cases[] = {
        {levelDevice(0), 1, 0},
        {levelDevice(27), 3, 27},
        {levelDevice(30), 7, 30},
        {levelDevice(12), 6, 12},
        {CDeviceID(0x35000000ul), 6, 33},
        {CDeviceID(static_cast<eLogicalMEId>(10), static_cast<eEMemLevel>(0),
                   static_cast<eFieldPresent>(0), static_cast<eMEPartitionType>(0)),
         7, 33},
        {CDeviceID(0x01000000ul), 0, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.did.getID());
        CProjectedTimeline t(nullptr, c.did, kSuite0, nullptr);
        EXPECT_EQ(t.getPortalID(), c.portal);
        EXPECT_EQ(t.getLevel(), c.level);
    }
}

TEST(ProjectedTimeline, ParametersAreRegisteredWhileItLives) {
    ObjMap map;
    const CDeviceID did = levelDevice(1);
    {
        // The inner block ends the timeline's life before the map's, so the lookups after it see
        // what its destruction removed.
        CLevelTimeline level(nullptr, did, kSuite0, &map);
        for (PIDType p : {kPIDTimeCursorTime, kPIDCurrentKeyframe, kPIDKfPauseState,
                          kPIDCurrentEffectDuration, kPIDKeyframeCount, kPIDFirstEditKeyframe})
            EXPECT_NE(map.getAppParamObject(static_cast<unsigned short>(p), did.getID(), -1),
                      nullptr)
                << p;
        EXPECT_NE(map.getList(kLIDProjectedKFData, 1, did, -1), nullptr);

        level.setTimeCursor(CEMemSnapTime(4.0f));
        level.changeRegister(CEMemRegisterID(3));
        // Changing the register drops the cursor: 4.0 before, 0.0 after.
        EXPECT_FLOAT_EQ(level.getTimeCursor().getTime(), 0.0f);

        CLoneTestPortal lone;
        CEMemPortal& portal = lone.mPortal;
        level.setPortal(&portal);
        portal.setTimeCursorActive(false);
        portal.setEditCursor(1.5f);
        // While the portal's time cursor is inactive, its edit cursor at 1.5 is used, not the
        // level's own 0.0.
        EXPECT_FLOAT_EQ(level.getActiveCursorTime().getTime(), 1.5f);

        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeIOCReadySet);
        // Two distinct refusals: this operation fails, the next is not supported at all.
        EXPECT_EQ(level.processMsg(msg), kIOCFail);
        msg.setOperationType(kIOCOpTypeRegisterSelf);
        EXPECT_EQ(level.processMsg(msg), kIOCOpTypeNotSupported);
    }
    // Anything the failed lookups print is captured and dropped, not checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(
        map.getAppParamObject(static_cast<unsigned short>(kPIDTimeCursorTime), did.getID(), -1),
        nullptr);
    EXPECT_EQ(map.getList(kLIDProjectedKFData, 1, did, -1), nullptr);
    testing::internal::GetCapturedStdout();
}

TEST(ProjectedTimeline, EventTracesOnlyWhenAsked) {
    testing::internal::CaptureStdout();
    EVENT_DEBUG_STR(false, "hidden");
    EVENT_DEBUG_STR(true, "shown\n");
    // The first argument gates the line, the second picks CP or Menu, the third present or not.
    // When not present, state and rate are left out, so the last call's true and 2.5 do not show.
    EVENT_DEBUG_PRINT_EFFDISS_MOD(false, true, true, true, 1.0f);
    EVENT_DEBUG_PRINT_EFFDISS_MOD(true, true, true, false, 2.5f);
    EVENT_DEBUG_PRINT_EFFDISS_MOD(true, false, false, true, 2.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "shown\nFrom CP EffDis is present Off, Rate:2.5\nFrom Menu EffDis is not pres\n");
}

}  // namespace projected_timeline_test
