#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EMemLevelTickRig.h"

namespace e_mem_level_run_test {

using namespace tickrig;
using tickrig::R;

namespace {

const CtrlSurfaceIndex kSurface = static_cast<CtrlSurfaceIndex>(2);

class LevelRunTest : public ::testing::Test, public TickRig {
protected:
    // Register 5: 0 at time 0, 10 at 1 s; recalled without a run, its
    // keyframes shown on the level timeline as the status update does.
    void SetUp() override {
        mSublevel.add(5, 0.0f, 0.0f);
        mSublevel.add(5, 1.0f, 10.0f);
        mFeature.mValue = 50.0f;
        mLevel.updateStatus();
        ASSERT_EQ(mLevel.recallRegCmd(R(5), false, false, false, kSurface, false), 0);
        project();
        fieldsUntilIdle();
    }
    void project() {
        mLevel.getTimeline().preProjection();
        mLevel.getTimeline().projectTimeline(true, mSublevel.timeline());
        mLevel.getTimeline().postProjection();
    }
    float cursor() const { return mLevel.getTimeCursor().getTime(); }
    // Cursor positions of the fields until the level is idle again.
    std::vector<float> runToIdle() {
        std::vector<float> out;
        for (int i = 0; i < 200 && !mLevel.isIdle(); ++i) {
            field();
            out.push_back(cursor());
        }
        return out;
    }
};

TEST_F(LevelRunTest, RunForwardsThenInReverseMovesTheCursorFieldByField) {
    ASSERT_FLOAT_EQ(cursor(), 0.0f);
    ASSERT_FLOAT_EQ(value(), 0.0f);
    mLevel.runEffCmd(kSurface, false);
    EXPECT_EQ(mLevel.getSublevelCmd(), nullptr);
    EXPECT_TRUE(mLevel.isEffectRunning());
    EXPECT_EQ(mLevel.getPreCalcEffectDurInFields(), 60u);
    std::vector<float> forward = runToIdle();
    ASSERT_GT(forward.size(), 55u);
    for (size_t i = 1; i < forward.size(); ++i)
        EXPECT_GE(forward[i], forward[i - 1]) << i;
    EXPECT_FLOAT_EQ(cursor(), 1.0f);
    EXPECT_FLOAT_EQ(value(), 10.0f);

    mLevel.runEffCmd(kSurface, true);
    std::vector<float> back = runToIdle();
    ASSERT_GT(back.size(), 55u);
    for (size_t i = 1; i < back.size(); ++i)
        EXPECT_LE(back[i], back[i - 1]) << i;
    EXPECT_NEAR(cursor(), 0.0f, 1.0f / 60.0f);
    EXPECT_NEAR(value(), 0.0f, 10.0f / 60.0f + 1e-4f);
}

TEST_F(LevelRunTest, EmptyTimelineRunPutsTheCursorAtZeroAndRewindDoesNothing) {
    mLevel.getTimeline().preProjection();
    mLevel.getTimeline().postProjection();
    ASSERT_TRUE(mLevel.isTimelineEmpty());
    mLevel.setTimeCursor(CEMemSnapTime(0.3f));
    mLevel.runEffCmd(kSurface, false);
    EXPECT_FLOAT_EQ(cursor(), 0.0f);
    EXPECT_TRUE(mLevel.isIdle());
    EXPECT_EQ(mLevel.getLastSurface(), kSurface);

    mLevel.setTimeCursor(CEMemSnapTime(0.3f));
    mLevel.rewindEffCmd(false);
    mLevel.groupRewindEff(false, 4);
    mLevel.groupRunEff(kSurface, false, true);
    EXPECT_FLOAT_EQ(cursor(), 0.3f);
    EXPECT_TRUE(mLevel.isIdle());
    EXPECT_EQ(mLevel.getSublevelCmd(), nullptr);
    EXPECT_EQ(mLevel.getSublevelTickCmd(), nullptr);
    mLevel.setTimelineForRun(CEMemSnapTime(0.5f), true, 9);
    EXPECT_FLOAT_EQ(cursor(), 0.0f);
    EXPECT_EQ(mLevel.getStartID(), 0u);
}

TEST_F(LevelRunTest, SetTimelineForRunPositionsOnlyACursorWithinTheTimeline) {
    struct Case {
        float cursor;
        float time;
        bool position;
        float expected;
    };
    for (const Case c : {Case{0.5f, 2.0f, true, 1.0f}, Case{0.5f, 0.25f, true, 0.25f},
                         Case{1.0f, 0.25f, true, 0.25f}, Case{3.0f, 0.25f, true, 3.0f},
                         Case{0.5f, 0.25f, false, 0.5f}}) {
        mLevel.setTimeCursor(CEMemSnapTime(c.cursor));
        mLevel.setTimelineForRun(CEMemSnapTime(c.time), c.position, 11);
        EXPECT_FLOAT_EQ(cursor(), c.expected) << c.cursor << " " << c.time;
        EXPECT_EQ(mLevel.getStartID(), 11u);
        mLevel.clearStartID();
    }
}

// At its end a level runs only when the whole group is (force); its
// sublevels are interpolated at the cursor either way.
TEST_F(LevelRunTest, GroupRunAtTheEndRunsOnlyWhenForced) {
    mLevel.setTimeCursor(CEMemSnapTime(1.0f));
    mLevel.groupRunEff(kSurface, false, false);
    EXPECT_TRUE(mLevel.isIdle());
    ASSERT_EQ(mLevel.getSublevelCmd(), &mLevel.getInterpolateCmd());
    EXPECT_FLOAT_EQ(mLevel.getInterpolateCmd().mTime.getTime(), 1.0f);
    EXPECT_EQ(mLevel.getInterpolateCmd().getSurfaceID(), kSurface);
    mLevel.groupRunEffPost();
    EXPECT_EQ(mLevel.getSublevelCmd(), nullptr);

    mLevel.groupRunEff(kSurface, false, true);
    EXPECT_TRUE(mLevel.isEffectRunning());
    mLevel.groupRunEffPost();
    runToIdle();
    EXPECT_FLOAT_EQ(cursor(), 1.0f);

    // Before the end a group run runs without force.
    mLevel.setTimeCursor(CEMemSnapTime(0.5f));
    mLevel.groupRunEff(kSurface, false, false);
    EXPECT_TRUE(mLevel.isEffectRunning());
    mLevel.groupRunEffPost();
}

TEST(LevelCalcEndOfTimeline, TheSmallerEndGovernsAndTheLimitOnATie) {
    struct Case {
        float timelineEnd;
        float limit;
        float end;
        bool limited;
    };
    for (const Case c : {Case{4.0f, 2.5f, 2.5f, true}, Case{4.0f, 6.0f, 4.0f, false},
                         Case{4.0f, 4.0f, 4.0f, true}, Case{4.0f, NAN, NAN, true}}) {
        float end = -1.0f;
        EXPECT_EQ(CEMemLevel::calcEndOfTimeline(end, c.timelineEnd, c.limit), c.limited)
            << c.limit;
        if (std::isnan(c.end))
            EXPECT_TRUE(std::isnan(end));
        else
            EXPECT_FLOAT_EQ(end, c.end);
    }
}

TEST_F(LevelRunTest, ProxyRunDelaysAndLimitsItsStart) {
    // Forward: 30 fields of delay of which 10 have passed leave 20.
    mLevel.groupRunEffProxy(false, false, 0.5f, 30, 10, 30);
    EXPECT_FALSE(mLevel.isOwnEndOfEffect());
    EXPECT_EQ(mLevel.getEMemSequencerState(), kStateEMemDelayStartRunEff);
    EXPECT_EQ(mLevel.getSequencer().mProxyStartDelay, 20u);
    // The proxy's end is before the timeline's: its duration governs.
    EXPECT_EQ(mLevel.getPreCalcEffectDurInFields(), 30u);
    EXPECT_EQ(mLevel.getSublevelCmd(), &mLevel.getInterpolateCmd());
    mLevel.groupRunEffPost();
    mLevel.resetSeqMachine();

    // A delay that has run out starts at once; a later proxy end leaves
    // the timeline's own duration.
    mLevel.groupRunEffProxy(false, false, 5.0f, 300, 40, 30);
    EXPECT_EQ(mLevel.getSequencer().mProxyStartDelay, 0u);
    EXPECT_EQ(mLevel.getPreCalcEffectDurInFields(), 60u);
    mLevel.groupRunEffPost();
    mLevel.resetSeqMachine();

    // In reverse a delay as long as the run: no run, the interpolation
    // still prepared.
    mLevel.groupRunEffProxy(true, false, 0.5f, 30, 0, 30);
    EXPECT_TRUE(mLevel.isIdle());
    EXPECT_EQ(mLevel.getSublevelCmd(), &mLevel.getInterpolateCmd());
    mLevel.groupRunEffPost();
}

// A rewind during a run puts the cursor back and hands the sublevels the
// interpolation at it on the next field, as a jump.
TEST_F(LevelRunTest, GroupRewindDuringARunPutsTheCursorBack) {
    mLevel.runEffCmd(kSurface, false);
    for (int i = 0; i < 20; ++i)
        field();
    ASSERT_GT(cursor(), 0.2f);
    mLevel.groupRewindEff(false, 0);
    mLevel.groupRewindEffPost();
    EXPECT_FLOAT_EQ(cursor(), 0.0f);
    EXPECT_EQ(mLevel.getSublevelTickCmd(), &mLevel.getInterpolateCmd());
    field();
    EXPECT_TRUE(mLevel.getInterpolateCmd().mJump);
    EXPECT_FLOAT_EQ(value(), 0.0f);
    runToIdle();
    EXPECT_FLOAT_EQ(cursor(), 0.0f);

    // The reverse rewind goes to the end.
    mLevel.rewindEffCmd(true);
    EXPECT_FLOAT_EQ(cursor(), 1.0f);
}

TEST_F(LevelRunTest, CancelsStopTheRunTheDissolveAndTheSequence) {
    mLevel.runEffCmd(kSurface, false);
    for (int i = 0; i < 10; ++i)
        field();
    ASSERT_TRUE(static_cast<bool>(mLevel.getParams().mEffectRunState));
    mLevel.cancelRunCmd();
    EXPECT_TRUE(mLevel.isIdle());
    EXPECT_FALSE(static_cast<bool>(mLevel.getParams().mEffectRunState));
    const float stopped = cursor();
    for (int i = 0; i < 5; ++i)
        field();
    EXPECT_FLOAT_EQ(cursor(), stopped);

    // A sequence cancelled during its run ends with the run: the link is
    // kept, the next register is not recalled.
    mLevel.addLinkCmd(R(5), R(5), 0.0f);
    ASSERT_EQ(mLevel.recallRegCmd(R(5), true, false, true, kSurface, false), 0);
    for (int i = 0; i < 10; ++i)
        field();
    ASSERT_TRUE(mLevel.getSequencer().isSequenceRunning());
    mLevel.cancelSeqCmd();
    EXPECT_FALSE(mLevel.isSequenceOn());
    EXPECT_FALSE(mLevel.getSequencer().isSequenceRunning());
    EXPECT_EQ(mLevel.getParams().mReg.mSeqNextRegister[R(5)], 5);
    runToIdle();
    EXPECT_EQ(mTick.recallSignals, 0);
    EXPECT_FLOAT_EQ(cursor(), 1.0f);

    // An effects dissolve cancelled part way stays where it is: the
    // sublevels are not interpolated again.
    mLevel.getParams().mReg.mDissolveRate[R(5)] = 0.5f;
    mFeature.mValue = 50.0f;
    ASSERT_TRUE(mLevel.groupRecallRegister(R(5), false, true, false, false, 0, false, kSurface));
    mMaster.iterateEnabledSublevels(mLevel);
    mLevel.groupRecallRegisterPost();
    for (int i = 0; i < 10; ++i)
        field();
    ASSERT_TRUE(mLevel.isEffectsDissolveRunning());
    const float ratio = mLevel.getInterpolateCmd().mRatio;
    EXPECT_GT(ratio, 0.0f);
    EXPECT_LT(ratio, 1.0f);
    mLevel.groupCancelDissolve(0);
    mLevel.groupCancelDissolvePost();
    EXPECT_TRUE(mLevel.isIdle());
    const int interpolates = mFeature.interpolates;
    for (int i = 0; i < 5; ++i)
        field();
    EXPECT_EQ(mFeature.interpolates, interpolates);
}

}  // namespace

}  // namespace e_mem_level_run_test
