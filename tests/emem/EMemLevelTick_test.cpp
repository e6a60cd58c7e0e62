#include <gtest/gtest.h>

#include <bit>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EMemLevelTickRig.h"

namespace e_mem_level_tick_test {

using namespace tickrig;
using tickrig::R;

namespace {

class LevelTickTest : public ::testing::Test, public TickRig {
protected:
    // Register 5: 0 at time 0, 10 at 1 s; the working value starts at 50.
    void SetUp() override {
        mSublevel.add(5, 0.0f, 0.0f);
        mSublevel.add(5, 1.0f, 10.0f);
        mFeature.mValue = 50.0f;
        mLevel.updateStatus();
    }
    int recall(uint32_t reg, bool autoRun, bool sequence = false) {
        return mLevel.recallRegCmd(R(reg), sequence, false, autoRun,
                                   static_cast<CtrlSurfaceIndex>(0), false);
    }
    // The first half of the field in which the level hands its sublevels a
    // command: the fields before it run whole.
    bool tickUntilAFieldCommand() {
        for (int i = 0; i < 10; ++i) {
            mClock.advance();
            bool jumped = false;
            mLevel.doTick(jumped);
            if (mLevel.getSublevelTickCmd())
                return true;
            mSublevel.doFieldRateEMemExecution();
            mLevel.doTickPost();
        }
        return false;
    }
    // A group recall as the group of levels runs it: the group step, the
    // pass over the enabled sublevels, the Post step.
    void groupRecall(uint32_t reg, bool effDis, bool autoRun) {
        ASSERT_TRUE(mLevel.groupRecallRegister(R(reg), false, effDis, autoRun, false, 0, false,
                                               static_cast<CtrlSurfaceIndex>(0)));
        mMaster.iterateEnabledSublevels(mLevel);
        mLevel.groupRecallRegisterPost();
    }
};

TEST_F(LevelTickTest, IdleLevelProducesNoCommand) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(field());
        EXPECT_FALSE(mJumped);
        EXPECT_EQ(mLevel.getSublevelTickCmd(), nullptr);
    }
    EXPECT_EQ(mFeature.interpolates, 0);
    EXPECT_EQ(value(), 50.0f);
    EXPECT_FALSE(mLevel.isEMemOperationActive());
}

// An automatic run after a recall moves the cursor by one field each field
// and interpolates the sublevel along the timeline to its last keyframe,
// then ends and clears the run state.
TEST_F(LevelTickTest, RecalledEffectRunsFieldByFieldToItsEnd) {
    ASSERT_EQ(recall(5, true), 0);
    EXPECT_EQ(mLevel.getPreCalcEffectDurInFields(), 60u);
    std::vector<float> cursors;
    std::vector<float> values;
    bool running = false;
    for (int i = 0; i < 200 && (cursors.empty() || !mLevel.isIdle()); ++i) {
        const int before = mFeature.interpolates;
        field();
        // The fields on which the sublevel interpolated along the run.
        if (mFeature.interpolates != before && mLevel.getInterpolateCmd().mEffectRunning) {
            running = running || static_cast<bool>(mLevel.getParams().mEffectRunState);
            cursors.push_back(mLevel.getTimeCursor().getTime());
            values.push_back(value());
        }
    }
    EXPECT_TRUE(running);
    EXPECT_TRUE(mLevel.isIdle());
    ASSERT_GT(cursors.size(), 50u);
    for (size_t i = 1; i < cursors.size(); ++i) {
        EXPECT_GE(cursors[i], cursors[i - 1]) << i;
        EXPECT_LE(cursors[i] - cursors[i - 1], 1.0f / 60.0f + 1e-4f) << i;
        EXPECT_GE(values[i], values[i - 1]) << i;
    }
    EXPECT_FLOAT_EQ(mLevel.getTimeCursor().getTime(), 1.0f);
    EXPECT_FLOAT_EQ(value(), 10.0f);
    EXPECT_FALSE(static_cast<bool>(mLevel.getParams().mEffectRunState));
    EXPECT_EQ(mLevel.getSublevelTickCmd(), nullptr);
}

// A group recall with effects dissolve blends from the working value to the
// register over the dissolve's fields, the ratio rising to 1.
TEST_F(LevelTickTest, GroupRecallDissolvesOverItsFields) {
    mLevel.getParams().mReg.mDissolveRate[R(5)] = 0.1f;  // 6 fields
    groupRecall(5, true, false);
    std::vector<float> ratios;
    std::vector<float> values;
    for (int i = 0; i < 30 && (ratios.empty() || !mLevel.isIdle()); ++i) {
        field();
        const CEMemSublevelInterpolateCmd& c = mLevel.getInterpolateCmd();
        if (c.mEffDis) {
            ratios.push_back(c.mRatio);
            values.push_back(value());
        }
    }
    ASSERT_GE(ratios.size(), 6u);
    EXPECT_FLOAT_EQ(ratios.back(), 1.0f);
    for (size_t i = 1; i < ratios.size(); ++i) {
        EXPECT_GT(ratios[i], ratios[i - 1]) << i;
        EXPECT_LE(values[i], values[i - 1]) << i;
    }
    EXPECT_FLOAT_EQ(value(), 0.0f);
    EXPECT_TRUE(mLevel.isIdle());
}

// A dissolve of no fields (rate 0): its first field starts it at ratio 0,
// the next is its last and all the way in, never 0/0.
TEST_F(LevelTickTest, DissolveOfNoFieldsTakesRatioOne) {
    mLevel.getParams().mReg.mDissolveRate[R(5)] = 0.0f;
    groupRecall(5, true, false);
    std::vector<float> ratios;
    for (int i = 0; i < 10; ++i) {
        field();
        const CEMemSublevelInterpolateCmd& c = mLevel.getInterpolateCmd();
        if (c.mEffDis) {
            ratios.push_back(c.mRatio);
            EXPECT_EQ(c.mFirstField, ratios.size() == 1);
            EXPECT_EQ(c.mLastField, ratios.size() == 2);
        }
    }
    EXPECT_EQ(ratios, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(value(), 0.0f);
    EXPECT_TRUE(mLevel.isIdle());
}

// The level shows the sublevel's keyframes of the current register, as its
// status update does.
void project(TickRig& rig) {
    rig.mLevel.getTimeline().preProjection();
    rig.mLevel.getTimeline().projectTimeline(true, rig.mSublevel.timeline());
    rig.mLevel.getTimeline().postProjection();
}

// A running effect stops on a pause keyframe: the field on which the
// keyframe number changes pauses at that keyframe's position, and no later
// field moves the cursor.
TEST_F(LevelTickTest, RunPausesOnAPauseKeyframe) {
    mSublevel.add(5, 0.5f, 5.0f, kKfPauseOn);
    ASSERT_EQ(recall(5, true), 0);
    project(*this);
    int fields = 0;
    while (!field() && fields < 100)
        ++fields;
    EXPECT_NEAR(fields, 31, 2);
    EXPECT_EQ(mLevel.getEMemSequencerState(), kStateEMemSeqPause);
    EXPECT_FLOAT_EQ(mLevel.getTimeCursor().getTime(), 0.5f);
    // The sublevels were sent to the keyframe itself on that field.
    EXPECT_FLOAT_EQ(mLevel.getInterpolateCmd().mTime.getTime(), 0.5f);
    EXPECT_FLOAT_EQ(value(), 5.0f);
    int pauses = 0;
    for (int i = 0; i < 50; ++i)
        pauses += field();
    EXPECT_EQ(pauses, 0);
    EXPECT_TRUE(mLevel.isIdle());
    EXPECT_FLOAT_EQ(mLevel.getTimeCursor().getTime(), 0.5f);
}

// Without the pause flag the same keyframe is run through.
TEST_F(LevelTickTest, KeyframeWithoutPauseIsRunThrough) {
    mSublevel.add(5, 0.5f, 5.0f);
    ASSERT_EQ(recall(5, true), 0);
    project(*this);
    int pauses = 0;
    for (int i = 0; i < 100; ++i)
        pauses += field();
    EXPECT_EQ(pauses, 0);
    EXPECT_TRUE(mLevel.isIdle());
    EXPECT_FLOAT_EQ(mLevel.getTimeCursor().getTime(), 1.0f);
}

// A field on which a command holds the gate is skipped whole and counted;
// the first field that runs resets the count and the effect catches up by
// the field counter.
TEST_F(LevelTickTest, FieldsWithTheGateHeldAreSkippedAndCounted) {
    ASSERT_EQ(recall(5, true), 0);
    for (int i = 0; i < 10; ++i)
        field();
    ASSERT_TRUE(mLevel.isEffectRunning());
    const float cursor = mLevel.getTimeCursor().getTime();
    const int interpolates = mFeature.interpolates;
    {
        GateHolder gate(mLevel);
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(field());
        EXPECT_EQ(mLevel.getDebugFieldLockMisses(), 4u);
        EXPECT_FLOAT_EQ(mLevel.getTimeCursor().getTime(), cursor);
        EXPECT_EQ(mFeature.interpolates, interpolates);
    }
    field();
    EXPECT_EQ(mLevel.getDebugFieldLockMisses(), 0u);
    EXPECT_NEAR(mLevel.getTimeCursor().getTime(), cursor + 5.0f / 60.0f, 1e-4f);
    EXPECT_EQ(mFeature.interpolates, interpolates + 1);
}

// A keyframe delete frees its keyframe's page, which the field reads while
// it interpolates: from the delete's group step to its Post step a field on
// another thread skips the level; the next one runs the delete's forced
// interpolation.
TEST_F(LevelTickTest, AKeyframeDeleteHoldsTheFieldGateToItsPostStep) {
    ASSERT_EQ(recall(5, true), 0);
    for (int i = 0; i < 3; ++i)
        field();
    const int interpolates = mFeature.interpolates;
    mLevel.groupDeleteKf(R(5), 0, CEMemSnapTime(1.0f), 0.0f);
    std::thread([this] { field(); }).join();
    EXPECT_EQ(mLevel.getDebugFieldLockMisses(), 1u);
    EXPECT_EQ(mFeature.interpolates, interpolates);
    mLevel.groupDeleteKfPost();
    std::thread([this] { field(); }).join();
    EXPECT_EQ(mFeature.interpolates, interpolates + 1);
}

// A recall changes the sublevels with the field gate held, so the field
// tick never sees a half-recalled level; the group recall holds it from its
// group step to its Post step.
TEST_F(LevelTickTest, RecallsRunInsideTheFieldGate) {
    std::vector<std::string> holders;
    mMaster.onIterate = [&] { holders.push_back(mLevel.getFieldLockHolder()); };
    ASSERT_EQ(recall(5, false), 0);
    EXPECT_EQ(holders, std::vector<std::string>{"recallRegCmd"});
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");

    ASSERT_TRUE(mLevel.groupRecallRegister(R(5), false, false, false, false, 0, false,
                                           static_cast<CtrlSurfaceIndex>(0)));
    auto fieldThreadGetsGate = [&] {
        bool got = false;
        std::thread fieldThread([&] {
            got = mLevel.isFieldRateProcessingAllowed("field");
            if (got)
                mLevel.allowFieldProcessing(true);
        });
        fieldThread.join();
        return got;
    };
    EXPECT_FALSE(fieldThreadGetsGate());
    mMaster.iterateEnabledSublevels(mLevel);
    EXPECT_FALSE(fieldThreadGetsGate());
    mLevel.groupRecallRegisterPost();
    EXPECT_TRUE(fieldThreadGetsGate());
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
}

// A recall reaches the sublevels on a field after the command is done. A
// status pass holding the gate while the sublevels take their field must
// not make the level retire the recall unseen: the sublevel takes it on the
// next field, and only once.
TEST_F(LevelTickTest, ARecallMissedByABusySublevelIsTakenOnTheNextFieldOnce) {
    groupRecall(5, false, false);
    ASSERT_EQ(mFeature.recalls, 0);
    ASSERT_TRUE(tickUntilAFieldCommand());
    {
        GateHolder gate(mLevel);
        mSublevel.doFieldRateEMemExecution();
    }
    mLevel.doTickPost();
    EXPECT_EQ(mFeature.recalls, 0);
    EXPECT_NE(mLevel.getSublevelTickCmd(), nullptr);
    for (int i = 0; i < 3; ++i)
        field();
    EXPECT_EQ(mFeature.recalls, 1);
    EXPECT_FLOAT_EQ(value(), 0.0f);
    EXPECT_EQ(mLevel.getSublevelTickCmd(), nullptr);
}

// The field skips a level's sublevel pass unless the level has a field
// command for its sublevels or a command holds its gate (the pass then
// keeps what the command sets): an idle level costs no walk of them.
TEST_F(LevelTickTest, OnlyAFieldCommandOrAHeldGateAsksForTheSublevelPass) {
    for (int i = 0; i < 3; ++i) {
        field();
        EXPECT_FALSE(mLevel.hasSublevelFieldWork());
    }
    {
        GateHolder gate(mLevel);
        EXPECT_TRUE(mLevel.hasSublevelFieldWork());
    }
    groupRecall(5, false, false);
    ASSERT_TRUE(tickUntilAFieldCommand());
    EXPECT_TRUE(mLevel.hasSublevelFieldWork());
    mSublevel.doFieldRateEMemExecution();
    mLevel.doTickPost();
    EXPECT_EQ(mFeature.recalls, 1);
    EXPECT_FALSE(mLevel.hasSublevelFieldWork());
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
}

// A group recall's values land in a later field. The command that waits
// for it must not take it as done while the level's fields are skipped on a
// busy gate, nor while its command waits for sublevels that missed it: a
// panel's next set would then be undone by the recall landing after it.
TEST_F(LevelTickTest, ARecallIsCompleteOnlyOnceItsFieldHasReachedTheSublevels) {
    groupRecall(5, false, false);
    {
        GateHolder gate(mLevel);
        for (int i = 0; i < 3; ++i) {
            field();
            EXPECT_FALSE(mLevel.isSynchronousOpComplete()) << "field " << i;
        }
    }
    ASSERT_EQ(mFeature.recalls, 0);
    ASSERT_TRUE(tickUntilAFieldCommand());
    {
        GateHolder gate(mLevel);
        mSublevel.doFieldRateEMemExecution();
    }
    mLevel.doTickPost();
    ASSERT_EQ(mFeature.recalls, 0);
    EXPECT_FALSE(mLevel.isSynchronousOpComplete());
    field();
    EXPECT_EQ(mFeature.recalls, 1);
    EXPECT_TRUE(mLevel.isSynchronousOpComplete());
}

// A command kept for the sublevels the field could not reach (their level's
// sublevels were busy) is not carried out again by those that took it: a
// recall landing again fields later would undo the sets made since.
TEST_F(LevelTickTest, AKeptRecallIsNotCarriedOutAgainByASublevelThatTookIt) {
    groupRecall(5, false, false);
    ASSERT_TRUE(tickUntilAFieldCommand());
    mSublevel.doFieldRateEMemExecution();
    ASSERT_EQ(mFeature.recalls, 1);
    mLevel.keepTickCmd();
    mLevel.doTickPost();
    ASSERT_NE(mLevel.getSublevelTickCmd(), nullptr);
    mFeature.mValue = 7.0f;
    for (int i = 0; i < 3; ++i)
        field();
    EXPECT_EQ(mFeature.recalls, 1);
    EXPECT_FLOAT_EQ(value(), 7.0f);
    EXPECT_EQ(mLevel.getSublevelTickCmd(), nullptr);
}

// A synchronised start waits for all its levels: until the master reports
// them ready the level does nothing and keeps its start ID.
// Through a whole run and the changes a command makes between fields, the
// status a pass keeps is the live one, and its change count moves exactly
// when the live status moved.
TEST_F(LevelTickTest, TheKeptRunStatusIsTheLiveOneAndCountsItsChanges) {
    auto live = [&] {
        CEMemRunStatus s(R(5), CEMemSnapTime(CEMemGroupOfLevels::kNoTimeCursor), false, false,
                         false);
        mLevel.getRunStatus(s);
        return s;
    };
    CEMemRunStatus last = live();
    uint32_t changes = 0;
    int moved = 0;
    auto check = [&](const char* when) {
        CEMemGroupOfLevels::CRunStatusPass pass;
        const uint32_t now = mLevel.keepRunStatus(CEMemGroupOfLevels::CRunStatusPass::current());
        EXPECT_EQ(mLevel.keepRunStatus(CEMemGroupOfLevels::CRunStatusPass::current()), now)
            << when << ": read once a pass";
        CEMemRunStatus kept(R(5), CEMemSnapTime(CEMemGroupOfLevels::kNoTimeCursor), false, false,
                         false);
        mLevel.getKeptRunStatus(kept);
        const CEMemRunStatus l = live();
        EXPECT_TRUE(kept.sameAs(l)) << when;
        EXPECT_EQ(now != changes, !l.sameAs(last)) << when;
        moved += now != changes ? 1 : 0;
        changes = now;
        last = l;
    };
    {
        CEMemGroupOfLevels::CRunStatusPass pass;
        changes = mLevel.keepRunStatus(CEMemGroupOfLevels::CRunStatusPass::current());
        EXPECT_NE(changes, 0u) << "the first read counts as a change";
    }
    check("idle");
    ASSERT_EQ(recall(5, true), 0);
    check("recalled");
    for (int i = 0; i < 200 && !mLevel.isIdle(); ++i) {
        field();
        check("run");
    }
    const int runMoves = moved;
    EXPECT_GT(runMoves, 50) << "the cursor moves every field of the run";
    field();
    check("after the run");
    mLevel.setDelegated(true);
    check("delegated");
    EXPECT_TRUE(last.isDelegationOn());
    mLevel.setTimeCursor(CEMemSnapTime(0.25f));
    check("cursor set");
    EXPECT_GT(moved, runMoves + 1);
}

TEST_F(LevelTickTest, StartWaitsUntilAllLevelsAreReady) {
    mTick.ready = false;
    ASSERT_EQ(recall(5, true), 0);
    const unsigned long id = mLevel.getStartID();
    ASSERT_NE(id, 0u);
    for (int i = 0; i < 5; ++i)
        field();
    EXPECT_EQ(mLevel.getStartID(), id);
    EXPECT_FALSE(mLevel.isIdle());
    EXPECT_EQ(mFeature.interpolates, 0);
    EXPECT_FLOAT_EQ(mLevel.getTimeCursor().getTime(), 0.0f);
    mTick.ready = true;
    field();
    EXPECT_EQ(mLevel.getStartID(), 0u);
    EXPECT_GT(fieldsUntilIdle(), 50);
    EXPECT_FLOAT_EQ(mLevel.getTimeCursor().getTime(), 1.0f);
}

// A pending clear of the work buffer in a mode that rewrites the user
// default marks 1001 changed at every end of field while it waits; the
// other modes do not.
TEST_F(LevelTickTest, PendingClearWorkBufferMarksTheUserDefaultWhileItWaits) {
    struct Case {
        eClearWorkBuffer mode;
        bool marks;
    };
    for (const Case c : {Case{kUserDefaultsToFactoryDefaults, true},
                         Case{kUserDefaultsToCurrentWB, true}, Case{kClearWBME, false}}) {
        mMaster.mDirty.reset();
        // Only a field that runs resets the count.
        const unsigned long misses = mLevel.getDebugRunMisses();
        mTick.ready = false;
        mLevel.groupClearWB(c.mode, 7);
        for (int i = 0; i < 3; ++i) {
            field();
            EXPECT_EQ(mMaster.mDirty.test(1001), c.marks) << c.mode;
            mMaster.mDirty.reset();
            EXPECT_NE(mLevel.getSublevelTickCmd(), nullptr);
            EXPECT_EQ(mLevel.getDebugRunMisses(), misses + static_cast<unsigned long>(i + 1));
        }
        // Ready, but not the dominant field: still pending.
        mTick.ready = true;
        mTick.dominant = false;
        mLevel.doTickPost();
        EXPECT_NE(mLevel.getSublevelTickCmd(), nullptr);
        mTick.dominant = true;
        field();
        EXPECT_EQ(mLevel.getSublevelTickCmd(), nullptr) << c.mode;
        mLevel.groupClearWBPost(c.mode);
    }
}

// A looped sequence 5 -> 6 -> 5 is measured once per pass: each register's
// duration once, the walk ending at the register already stamped.
TEST_F(LevelTickTest, LoopedSequenceIsMeasuredOncePerPass) {
    mSublevel.add(6, 0.0f, 0.0f);
    mSublevel.add(6, 0.5f, 20.0f);
    mLevel.updateStatus();
    mLevel.addLinkCmd(R(5), R(6), 0.0f);
    mLevel.addLinkCmd(R(6), R(5), 0.0f);
    CEMemLevel::sRegisterDurField table[CEMemLevel::kRegDurations] = {};
    auto& links = mLevel.getParams().mReg.mSeqNextRegister;
    EXPECT_EQ(mLevel.preCalcuRegSeqDurations(R(5), links, table, 9), 60);
    EXPECT_EQ(table[5].mFields, 60);
    EXPECT_EQ(table[5].mStamp, 9u);
    EXPECT_EQ(table[6].mFields, 30);
    EXPECT_EQ(table[6].mStamp, 9u);
    // Stamped in this pass: not measured again.
    table[6].mFields = 1;
    EXPECT_EQ(mLevel.preCalcuRegSeqDurations(R(6), links, table, 9), 1);
    // Registers that hold no E-MEM data end the walk.
    for (uint32_t r : {1000u, 1002u, 1023u})
        EXPECT_EQ(mLevel.preCalcuRegSeqDurations(R(r), links, table, 10), 0) << r;
}

// At the end of a run with a next register the level signals the recall
// thread; the recall thread's step recalls the linked register under the
// field gate and the sequence runs it on.
TEST_F(LevelTickTest, SequenceRecallsTheLinkedRegisterAndRunsIt) {
    mSublevel.add(6, 0.0f, 0.0f);
    mSublevel.add(6, 0.5f, 20.0f);
    mLevel.updateStatus();
    mLevel.addLinkCmd(R(5), R(6), 0.0f);
    EXPECT_FALSE(mLevel.recallNextSequenceReg());
    ASSERT_EQ(recall(5, true, true), 0);
    int fields = 0;
    while (mTick.recallSignals == 0 && fields < 200) {
        field();
        ++fields;
    }
    ASSERT_EQ(mTick.recallSignals, 1);
    EXPECT_EQ(mLevel.getPreCalcEffectDurInFields(), 30u);
    EXPECT_TRUE(mLevel.getSequencer().isWaitingForRecallReg());
    EXPECT_TRUE(mLevel.recallNextSequenceReg());
    EXPECT_EQ(mLevel.getRegNum().getRegister(), 6u);
    EXPECT_STREQ(mLevel.getFieldLockHolder(), "None");
    EXPECT_EQ(mLevel.getSublevelCmd(), nullptr);
    fields = fieldsUntilIdle();
    EXPECT_NEAR(fields, 30, 10);
    EXPECT_FLOAT_EQ(value(), 20.0f);
    EXPECT_FLOAT_EQ(mLevel.getTimeCursor().getTime(), 0.5f);
}

// The recall thread woken inside the field step cannot look at the
// sequencer before the step is over: it waits for the field gate, then
// finds the sequencer waiting for it, whatever the threads' timing.
TEST_F(LevelTickTest, RecallThreadWokenInsideTheFieldStepFindsTheRecallWaiting) {
    class Signalling : public TickMaster {
    public:
        explicit Signalling(CEMemLevel& level) : mLevel(level) {}
        void signalRecallReg(CEMemLevel&) override {
            ++recallSignals;
            mThread = std::thread([this] { mRecalled = mLevel.recallNextSequenceReg(); });
        }
        CEMemLevel& mLevel;
        std::thread mThread;
        bool mRecalled = false;
    };
    Signalling tick(mLevel);
    mLevel.setTickMaster(&tick);
    mLevel.addLinkCmd(R(5), R(5), 0.0f);
    ASSERT_EQ(recall(5, true, true), 0);
    for (int i = 0; i < 200 && tick.recallSignals == 0; ++i)
        field();
    ASSERT_EQ(tick.recallSignals, 1);
    tick.mThread.join();
    EXPECT_TRUE(tick.mRecalled);
    mLevel.setTickMaster(&mTick);
}

// A proxy level whose run another portal governs pauses at its own cursor
// on the field on which the other levels paused, unless a jump was made.
// What a field of a level leaves for its sublevels, its panels and the
// master, bit for bit.
struct TickView {
    bool paused, jumped, work, seq, effDis, effRun, active;
    long cmd;
    int state, interpolates, recalls;
    uint32_t value, cursor;
    unsigned keyframe;
    unsigned long startID, lockMisses, runMisses;
    int diskLoad;
    std::string holder;
    bool operator==(const TickView&) const = default;
    friend void PrintTo(const TickView& v, std::ostream* os) {
        *os << "paused " << v.paused << " jumped " << v.jumped << " work " << v.work << " seq "
            << v.seq << " effDis " << v.effDis << " effRun " << v.effRun << " active " << v.active
            << " cmd " << v.cmd << " state " << v.state << " interpolates " << v.interpolates
            << " recalls " << v.recalls << " value " << std::hex << v.value << " cursor "
            << v.cursor << std::dec << " keyframe " << v.keyframe << " start " << v.startID
            << " misses " << v.lockMisses << "/" << v.runMisses << " disk load " << v.diskLoad
            << " holder " << v.holder;
    }
};

// A level run through a table of changes, field by field as the frame runs
// it (the sublevel pass only when the level asks for it); what each field
// left, and how many ticks found the level quiet.
struct QuietRun {
    std::vector<std::pair<std::string, TickView>> fields;
    unsigned long quietTicks = 0;
};

QuietRun runThroughChanges(int levelID, bool keep) {
    CEMemLevel::setKeepingQuietTicks(keep);
    SeqFieldClock::setCount(5000);
    auto rig = std::make_unique<TickRig>(levelID);
    TickRig& r = *rig;
    CEMemLevel& l = r.mLevel;
    r.mSublevel.add(5, 0.0f, 0.0f);
    r.mSublevel.add(5, 1.0f, 10.0f);
    r.mFeature.mValue = 50.0f;
    l.updateStatus();
    const CtrlSurfaceIndex surface = static_cast<CtrlSurfaceIndex>(0);
    auto recall = [&](bool autoRun) { l.recallRegCmd(R(5), false, false, autoRun, surface, false); };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"a recall", [&] { recall(false); }},
        {"a panel puts the cursor on the last keyframe", [&] { l.setTimeCursor(CEMemSnapTime(1.0f)); }},
        {"a lever arm moves the cursor and asks for an interpolation",
         [&] { l.groupSetTimeCursor(CEMemSnapTime(0.25f), true); }},
        {"a lever arm moves the cursor while a command holds the gate",
         [&] {
             GateHolder gate(l);
             l.groupSetTimeCursor(CEMemSnapTime(1.0f), false);
         }},
        {"a run to the end", [&] {
             l.setTimeCursor(CEMemSnapTime(0.0f));
             l.runEffCmd(surface, false);
         }},
        {"a rewind", [&] { l.rewindEffCmd(false); }},
        {"a group recall", [&] {
             l.groupRecallRegister(R(5), false, false, false, false, 0, false, surface);
             r.mMaster.iterateEnabledSublevels(l);
             l.groupRecallRegisterPost();
         }},
        {"a recall waiting for its start", [&] {
             r.mTick.ready = false;
             recall(true);
         }},
        {"the start comes", [&] { r.mTick.ready = true; }},
        {"a keyframe added at the cursor", [&] {
             l.setTimeCursor(CEMemSnapTime(0.5f));
             l.groupAddKf(R(5), CEMemSnapTime(0.5f), kKfPauseOff, 0.0f, 0.0f);
             r.mMaster.iterateEnabledSublevels(l);
             l.groupAddKfPost();
             l.updateStatus();
         }},
        {"the projection rebuilt", [&] { l.updateStatus(); }},
        {"a restore of the work buffer", [&] { l.restoreWBCmd(); }},
        {"a clear of the work buffer", [&] { l.clearWBCmd(kClearWBME, false); }},
        {"the disk load ends", [&] {
             l.getParams().mEMemDiskLoad = static_cast<short>(1);
             r.mTick.diskLoad = 0;
         }},
        {"nothing again", [] {}},
    };
    auto view = [&](bool paused, bool work) {
        const CEMemSublevelTickBaseCmdIF* cmd = l.getSublevelTickCmd();
        const CEMemLevelParams& p = l.getParams();
        return TickView{paused,
                        r.mJumped,
                        work,
                        static_cast<bool>(p.mSequenceState),
                        static_cast<bool>(p.mEffDisState),
                        static_cast<bool>(p.mEffectRunState),
                        l.isEMemOperationActive(),
                        cmd ? static_cast<long>(reinterpret_cast<const char*>(cmd) -
                                                reinterpret_cast<const char*>(&l))
                            : -1L,
                        static_cast<int>(l.getEMemSequencerState()),
                        r.mFeature.interpolates,
                        r.mFeature.recalls,
                        std::bit_cast<uint32_t>(r.value()),
                        std::bit_cast<uint32_t>(l.getTimeCursor().getTime()),
                        l.getTimeline().getCurrentKeyframe(),
                        l.getStartID(),
                        l.getDebugFieldLockMisses(),
                        l.getDebugRunMisses(),
                        static_cast<int>(p.mEMemDiskLoad.getVal()),
                        l.getFieldLockHolder()};
    };
    QuietRun run;
    for (const auto& c : cases) {
        c.change();
        // Until the level stands idle again, then three fields more.
        for (int i = 0, after = 0; i < 200 && after < 3; ++i) {
            r.mClock.advance();
            bool jumped = false;
            const bool paused = l.doTick(jumped);
            r.mJumped = jumped;
            const bool work = l.hasSublevelFieldWork();
            if (work)
                r.mSublevel.doFieldRateEMemExecution();
            l.doTickPost();
            run.fields.emplace_back(c.what, view(paused, work));
            after = l.isIdle() && !l.getSublevelTickCmd() ? after + 1 : 0;
        }
    }
    run.quietTicks = l.getQuietTicks();
    CEMemLevel::setKeepingQuietTicks(true);
    return run;
}

// A level standing quiet skips its tick, sublevel pass and Post step at the
// cost of a compare; every change of what its tick reads is taken up on the
// next field exactly as by a level that ticks whole every field.
TEST(LevelQuietTick, EveryChangeIsTakenUpAsByALevelThatTicksEveryField) {
    // An M/E level numbers its keyframe at the cursor each tick; a
    // background level does not.
    for (int level : {3, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const QuietRun whole = runThroughChanges(level, false);
        const QuietRun kept = runThroughChanges(level, true);
        EXPECT_EQ(whole.quietTicks, 0u);
        ASSERT_EQ(whole.fields.size(), kept.fields.size());
        for (size_t i = 0; i < whole.fields.size(); ++i) {
            ASSERT_EQ(whole.fields[i].first, kept.fields[i].first);
            EXPECT_EQ(whole.fields[i].second, kept.fields[i].second)
                << "field " << i << " after " << whole.fields[i].first;
        }
        // The fields after each of the 16 changes stand quiet.
        EXPECT_GE(kept.quietTicks, 16u);
    }
}

// A command's gate over a quiet level costs the field nothing: the level has
// nothing to do and its tick takes no gate, so no miss is counted.
TEST_F(LevelTickTest, AQuietLevelTakesNoGateAndItsFirstChangeTakesItAgain) {
    field();
    field();
    const unsigned long quiet = mLevel.getQuietTicks();
    {
        GateHolder gate(mLevel);
        EXPECT_FALSE(field());
        EXPECT_EQ(mLevel.getQuietTicks(), quiet + 1);
        EXPECT_EQ(mLevel.getDebugFieldLockMisses(), 0u);
        // A cursor the held gate kept from being numbered makes the level
        // try the gate again.
        mLevel.groupSetTimeCursor(CEMemSnapTime(1.0f), false);
        field();
        EXPECT_EQ(mLevel.getDebugFieldLockMisses(), 1u);
    }
    field();
    EXPECT_EQ(mLevel.getDebugFieldLockMisses(), 0u);
    EXPECT_EQ(mLevel.getTimeline().getCurrentKeyframe(), mLevel.getKfNumber());
    field();
    EXPECT_EQ(mLevel.getQuietTicks(), quiet + 2);
}

TEST(LevelProxyTick, ProxyPausesWithTheOtherLevelsUnlessTheyJumped) {
    TickRig rig(5);
    rig.mSublevel.add(5, 0.0f, 0.0f);
    rig.mSublevel.add(5, 1.0f, 10.0f);
    rig.mLevel.updateStatus();
    ASSERT_EQ(rig.mLevel.recallRegCmd(R(5), false, false, false, static_cast<CtrlSurfaceIndex>(0),
                                      false),
              0);
    rig.mLevel.getTimeline().preProjection();
    rig.mLevel.getTimeline().projectTimeline(true, rig.mSublevel.timeline());
    rig.mLevel.getTimeline().postProjection();
    rig.fieldsUntilIdle();
    auto proxyField = [&](bool othersPaused, bool othersJumped) {
        rig.mClock.advance();
        const bool paused = rig.mLevel.doProxyTick(othersPaused, othersJumped);
        rig.mSublevel.doFieldRateEMemExecution();
        rig.mLevel.doProxyTickPost();
        return paused;
    };
    rig.mLevel.groupRunEffProxy(false, false, 1.0f, 60, 0, 0);
    rig.mLevel.groupRunEffPost();
    ASSERT_FALSE(rig.mLevel.isOwnEndOfEffect());
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(proxyField(false, false));
    ASSERT_TRUE(rig.mLevel.isEffectRunning());
    EXPECT_FALSE(proxyField(true, true));
    EXPECT_TRUE(rig.mLevel.isEffectRunning());
    EXPECT_TRUE(proxyField(true, false));
    const float at = rig.mLevel.getTimeCursor().getTime();
    EXPECT_GT(at, 0.1f);
    EXPECT_FLOAT_EQ(rig.mLevel.getInterpolateCmd().mTime.getTime(), at);
    EXPECT_FALSE(proxyField(false, false));
    EXPECT_TRUE(rig.mLevel.isIdle());
    EXPECT_FLOAT_EQ(rig.mLevel.getTimeCursor().getTime(), at);
    // Neither miss counter belongs to the proxy tick.
    EXPECT_EQ(rig.mLevel.getDebugRunMisses(), 0u);
}

}  // namespace

}  // namespace e_mem_level_tick_test
