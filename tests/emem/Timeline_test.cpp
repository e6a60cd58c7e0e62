/*
 * Drives a CMasterTimeline through its public calls and checks its cursors, its status values, its
 * pending keyframes and the parameters it registers. Keyframes start in a sublevel timeline and
 * reach the master by projection, first into a level timeline and then from the level into the
 * master. The status values (keyframe number, position, duration, pause) are worked out from the
 * edit cursor, which follows the time cursor while the time cursor is the active one. Moves made
 * for all time cursors go out through a portal, replaced here by a recorder.
 */
#include "emem/Timeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TimelineRig.h"
#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/SecFrames.h"

namespace timeline_test {

namespace {

const SuiteIDType kSuite0 = static_cast<SuiteIDType>(0);
const CDeviceID kMasterDid(0x35000000ul);

// Stands in for the portal and keeps the time of each move in order, but the interpolate flag of
// the latest move alone.
class FakePortal : public CTimelinePortalIF {
public:
    void setAllTimeCursors(CEMemSnapTime t, bool interpolate) override {
        mMoves.push_back(t.getTime());
        mInterpolate = interpolate;
    }
    std::vector<float> mMoves;
    bool mInterpolate = true;
};

// Builds a set message for the active cursor parameter; the type decides whether v replaces the
// current state or is added to it.
CPISetData stateSet(short v, eCpl2SetType type) {
    CPISetData m(static_cast<PIDType>(kPIDActiveCursor), kMasterDid.getID(), type, true);
    m.setVal(v);
    return m;
}

// A master timeline over one level whose sublevel has keyframes at the
// given times.
struct MasterRig {
    // Member order matters: master is given references to portal and map, so it is declared last
    // and destroyed first, while both still exist.
    TimelineRig sub;
    ObjMap map;
    CLevelTimeline level{nullptr,
                         CDeviceID(static_cast<eEMemLevel>(0), static_cast<eEMemLevels>(6)),
                         kSuite0, nullptr};
    FakePortal portal;
    CMasterTimeline master{nullptr, portal, kMasterDid, kSuite0, &map};

    // Keyframes are learned into register 5, the one TimelineRig shows by default. The projection
    // runs even for an empty list.
    explicit MasterRig(std::vector<float> times = {}) {
        for (float t : times)
            sub.learn(5, t, 1.0f);
        project();
    }
    // The level must be filled before the master reads it. Nothing here repeats this on its own,
    // so a test that changes the sublevel timeline afterwards calls project() again.
    void project(bool clipboardEmpty = true) {
        level.preProjection();
        level.projectTimeline(true, sub.timeline);
        level.postProjection();
        master.preProjection();
        master.projectTimeline(level);
        master.postProjection(clipboardEmpty);
    }
};

}  // namespace

// With no keyframes the number, position and pause are 0, yet the duration still reads 1.0 rather
// than 0.
TEST(MasterTimelineTest, WithoutKeyframesTheStatusFallsBack) {
    MasterRig rig;
    CMasterTimeline& m = rig.master;
    m.updateStatus();
    EXPECT_EQ(m.getCurrentKeyframe(), 0);
    EXPECT_EQ(m.getCursorPosition(), 0);
    EXPECT_FLOAT_EQ(m.getKeyframeDuration(), 1.0f);
    EXPECT_EQ(m.getPauseState(), 0);
    EXPECT_FALSE(m.isSnapKfEditInhibit());
    EXPECT_TRUE(m.isKfEditEnabled());
    EXPECT_FALSE(m.isClipboardNotEmpty());
    EXPECT_EQ(m.getNumberOfKfs(), 0);
}

TEST(MasterTimelineTest, TheStatusFollowsTheEditCursorAcrossTheKeyframes) {
    MasterRig rig({0.0f, 2.0f, 5.0f});
    CMasterTimeline& m = rig.master;
    // The pause is set on the sublevel's timeline, so the master learns of it through the
    // projection on the next line.
    rig.sub.timeline.setPause(CEMemSnapTime(2.0f), true);
    rig.project(false);
    EXPECT_TRUE(m.isClipboardNotEmpty());
    EXPECT_EQ(m.getNumberOfKfs(), 3);

    // Between keyframes the status belongs to the one before the cursor: at 3.0 that is number 2,
    // paused, with duration 5.0 - 2.0 = 3.0. The last keyframe has no successor and reports 1.0,
    // and before the first one the number is 0.
    const struct {
        float time;
        short position;
        unsigned short number;
        float duration;
        bool paused;
    } cases[] = {
        {0.0f, kAtFirstKf, 1, 2.0f, false},   {1.0f, kBetweenKfs, 1, 2.0f, false},
        {2.0f, kAtMiddleKf, 2, 3.0f, true},   {3.0f, kBetweenKfs, 2, 3.0f, true},
        {5.0f, kAtLastKf, 3, 1.0f, false},    {7.0f, kAfterLastKf, 3, 1.0f, false},
        {-1.0f, kBeforeFirstKf, 0, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        m.setTimeCursor(CEMemSnapTime(c.time));
        m.updateStatus();
        EXPECT_FLOAT_EQ(m.getEditCursor().getTime(), c.time);
        EXPECT_EQ(m.getCursorPosition(), c.position);
        EXPECT_EQ(m.getCurrentKeyframe(), c.number);
        EXPECT_FLOAT_EQ(m.getKeyframeDuration(), c.duration);
        EXPECT_EQ(m.getPauseState() != 0, c.paused);
    }
    m.setTimeCursor(CEMemSnapTime(2.0f));
    EXPECT_TRUE(m.isPauseOnKf());
}

TEST(MasterTimelineTest, SwitchingToTheTimeCursorSnapsTheEditCursor) {
    MasterRig rig({0.0f, 2.0f, 5.0f});
    CMasterTimeline& m = rig.master;
    // State 1 makes the edit cursor active, which cuts its link to the time cursor: the move to
    // 3.0 below leaves it at 0.0.
    CPISetData toEdit = stateSet(1, kCpl2Absolute);
    m.getActiveCursor().setAbs(toEdit);
    EXPECT_FALSE(m.isTimeCursorActive());
    m.setTimeCursor(CEMemSnapTime(3.0f));
    EXPECT_FLOAT_EQ(m.getEditCursor().getTime(), 0.0f);
    EXPECT_FLOAT_EQ(m.getTimeCursor().getTime(), 3.0f);

    // A relative step past 1 wraps to the time cursor and snaps.
    CPISetData step = stateSet(1, kCpl2Relative);
    m.getActiveCursor().setRel(step);
    EXPECT_TRUE(m.isTimeCursorActive());
    EXPECT_FLOAT_EQ(m.getEditCursor().getTime(), 3.0f);
    EXPECT_EQ(m.getCursorPosition(), kBetweenKfs);
    // The switch itself brings the status up to date, as updateStatus() isn't called here: 3.0
    // lies between the keyframes at 2.0 and 5.0.
    EXPECT_EQ(m.getCurrentKeyframe(), 2);

    m.getActiveCursor() = kKfEditCursorActive;
    m.setAllTimeCursors(CEMemSnapTime(4.0f), true);
    EXPECT_FLOAT_EQ(m.getEditCursor().getTime(), 3.0f);
    // One entry shows that the earlier setTimeCursor(3.0) stayed local; setAllTimeCursors() is
    // what reaches the portal.
    EXPECT_EQ(rig.portal.mMoves, (std::vector<float>{4.0f}));
    EXPECT_TRUE(rig.portal.mInterpolate);
    m.getActiveCursor().setToDefault();
    EXPECT_FLOAT_EQ(m.getEditCursor().getTime(), 4.0f);
}

TEST(MasterTimelineTest, RefreshWaitsForTheRegisterCommandToEnd) {
    MasterRig rig({0.0f, 2.0f});
    CMasterTimeline& m = rig.master;
    m.setAllTimeCursors(CEMemSnapTime(1.0f), false);
    // Puts in a value the keyframes would not give and marks it changed, so that a refresh is
    // visible in both the value and the flag.
    m.getKeyframeDurationParam() = 7.0f;
    m.getKeyframeDurationParam().setChange(0.0f);
    ASSERT_TRUE(m.getKeyframeDurationParam().hasChanged());

    // Both calls ask for the hold; the answer tells whether one was already in place, hence false
    // and then true.
    EXPECT_FALSE(m.inhibitRefresh(true));
    EXPECT_TRUE(m.inhibitRefresh(true));
    m.refresh(true, true);
    EXPECT_FLOAT_EQ(m.getEditCursor().getTime(), 1.0f);
    EXPECT_FLOAT_EQ(m.getKeyframeDuration(), 7.0f);
    EXPECT_TRUE(m.getKeyframeDurationParam().hasChanged());

    m.enableRefresh();
    // The second argument selects the cursor reset. Without it the cursor stays at 1.0, while the
    // duration is worked out again as 2.0 - 0.0 and the change flag is cleared.
    m.refresh(true, false);
    EXPECT_FLOAT_EQ(m.getEditCursor().getTime(), 1.0f);
    EXPECT_FLOAT_EQ(m.getKeyframeDuration(), 2.0f);
    EXPECT_FALSE(m.getKeyframeDurationParam().hasChanged());

    m.refresh(true, true);
    EXPECT_FLOAT_EQ(m.getEditCursor().getTime(), 0.0f);
    EXPECT_FLOAT_EQ(m.getTimeCursor().getTime(), 0.0f);
    EXPECT_EQ(rig.portal.mMoves, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_FALSE(rig.portal.mInterpolate);
}

TEST(MasterTimelineTest, AMarkedKeyframeIsPendingOnlyWhenAnotherFollows) {
    MasterRig rig({0.0f, 2.0f, 5.0f});
    CMasterTimeline& m = rig.master;
    std::map<float, CKfPendingKf*> pending;
    m.addMarkedItemToList(CEMemSnapTime(5.0f), pending);
    EXPECT_TRUE(pending.empty());
    m.addMarkedItemToList(CEMemSnapTime(2.0f), pending);
    ASSERT_EQ(pending.size(), 1u);
    // The entry is keyed by the keyframe's time. Its mDuration is 5.0, which matches the time of
    // the next keyframe and not the 3.0 gap to it.
    EXPECT_FLOAT_EQ(pending[2.0f]->mTime, 2.0f);
    EXPECT_FLOAT_EQ(pending[2.0f]->mDuration, 5.0f);
    m.addBlockedItemsToList(CEMemSnapTime(0.0f), CEMemSnapTime(5.0f), pending);
    m.getSelection().createPendingKfs(m, pending);
    EXPECT_EQ(pending.size(), 1u);
    m.setTimeCursor(CEMemSnapTime(0.0f));
    // Takes its keyframe from the cursor, so moving to 0.0 first adds a second entry beside the
    // one at 2.0.
    m.addItemToList(pending);
    EXPECT_EQ(pending.size(), 2u);
    // The map holds plain pointers, so the test deletes the entries itself.
    for (auto& e : pending)
        delete e.second;
}

TEST(MasterTimelineTest, ParametersLiveWithTheTimelineAndFrameMessagesAnswer) {
    ObjMap map;
    FakePortal portal;
    const std::vector<PIDType> pids{kPIDEditCursorTime,   kPIDActiveCursor,
                                    kPIDCursorPosition,   kPIDKeyframeDuration,
                                    kPIDConstantDuration, kPIDClipboardNotEmpty,
                                    kPIDPartialKeyframe,  kPIDKfEditEnabled,
                                    kPIDSnapKfEditInhibit};
    {
        // The inner scope ends the timeline's life before the map's, so the lookups after it can
        // show that its parameters were taken out again.
        CMasterTimeline m(nullptr, portal, kMasterDid, kSuite0, &map);
        for (PIDType p : pids)
            EXPECT_NE(map.getAppParamObject(static_cast<unsigned short>(p), kMasterDid.getID(), -1),
                      nullptr)
                << p;
        EXPECT_EQ(m.getClassName(), "CMasterTimeline");
        EXPECT_FLOAT_EQ(m.getClipboardDuration(), 1.0f);
        EXPECT_EQ(m.getDebugNumberOfFieldsPerStep(), 1u);

        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeIOCReadySet);
        EXPECT_EQ(m.processMsg(msg), kIOCFail);
        msg.setOperationType(kIOCOpTypeOpActionCustom);
        EXPECT_EQ(m.processMsg(msg), kIOCFail);
        msg.setOperationType(static_cast<eIOCOpType>(20 + 11));
        testing::internal::CaptureStdout();
        EXPECT_EQ(m.processMsg(msg), kIOCOpTypeNotSupported);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "ERROR: CMasterTimeline::processMsg() called with un-supported optype.\n");

        bool clamped = false;
        EXPECT_FLOAT_EQ(CMasterTimeline::constrain(5.0f, clamped), 5.0f);
        EXPECT_FALSE(clamped);
        // 2.0e5 exceeds the upper limit, so the limit of 100000 comes back and the flag is set.
        EXPECT_FLOAT_EQ(CMasterTimeline::constrain(2.0e5f, clamped), 100000.0f);
        EXPECT_TRUE(clamped);
    }
    // Captures whatever the failed lookups print, to keep it out of the test output.
    testing::internal::CaptureStdout();
    for (PIDType p : pids)
        EXPECT_EQ(map.getAppParamObject(static_cast<unsigned short>(p), kMasterDid.getID(), -1),
                  nullptr)
            << p;
    testing::internal::GetCapturedStdout();
}

TEST(MasterTimelineTest, StepDebuggingMovesTheTimeCursorByFieldsAndClamps) {
    MasterRig rig({0.0f, 2.0f});
    CMasterTimeline& m = rig.master;
    // At this rate a field lasts 0.02 s: ten forward give 0.2, and one back gives 0.18.
    CSecFrames::setLineRate(50);
    EXPECT_TRUE(m.DEBUG_takeTimelineStep(true, 10));
    EXPECT_NEAR(m.getTimeCursor().getTime(), 0.2f, 1e-6f);
    EXPECT_NEAR(m.getEditCursor().getTime(), 0.2f, 1e-6f);
    EXPECT_TRUE(m.DEBUG_takeTimelineStep(false, 1));
    EXPECT_NEAR(m.getTimeCursor().getTime(), 0.18f, 1e-6f);
    EXPECT_TRUE(rig.portal.mInterpolate);

    // Fifty fields add 1.0 s, which would give 100000.99, so the step is cut to 100000. The
    // message prints that limit in hexadecimal, 186a0.
    m.setAllTimeCursors(CEMemSnapTime(99999.99f), false);
    testing::internal::CaptureStdout();
    m.DEBUG_takeTimelineStep(true, 50);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Constrained argument for Go To Time Relative, time = 186a0!\n");
    EXPECT_FLOAT_EQ(m.getTimeCursor().getTime(), 100000.0f);
}

TEST(MasterTimelineTest, ErrorTextsOnlyWhileTheEMemMessagesSwitchIsOn) {
    // The switch is global, so its value is saved and put back for the tests that run later.
    const bool was = gEMemMessages;
    testing::internal::CaptureStdout();
    gEMemMessages = false;
    CMasterTimeline::printErrors("hidden\n");
    gEMemMessages = true;
    CMasterTimeline::printErrors("shown\n");
    gEMemMessages = was;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown\n");
}

}  // namespace timeline_test
