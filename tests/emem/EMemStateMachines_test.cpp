#include "emem/EMemStateMachines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "EMemSeqFakeOwner.h"
#include "RecordingReports.h"
#include "runtime/PelagorReportFacility.h"

namespace e_mem_state_machines_test {

namespace {

float fields(long n) {
    CSecFrames d;
    d.setDurationInFields(n);
    return d.getDurationInSeconds();
}

class SeqTest : public testing::Test {
protected:
    void SetUp() override {
        CSecFrames::setLineRate(60);
        mSavedReports = gpReportFacility;
        gpReportFacility = &mReports;
        mClock.advance(1000);
    }
    void TearDown() override { gpReportFacility = mSavedReports; }

    // One field as the level runs it: the clock moves on, the level clears
    // its per-field flags, the sequencer steps, the level takes and clears
    // the operation.
    eStateEMemSeq field(int advance = 1) {
        mClock.advance(advance);
        mOwner.newField();
        mJump = mStart = false;
        mSM.doTick(mJump, mStart);
        mOp = mSM.getOp();
        mSM.resetOp();
        return mSM.getStateID();
    }
    // Fields until the state is no longer s; the number stepped in s.
    int fieldsWhile(eStateEMemSeq s, int limit = 1000) {
        int n = 0;
        while (field() == s && n < limit)
            ++n;
        return n;
    }
    std::vector<std::string> historyLines() {
        testing::internal::CaptureStdout();
        mSM.DEBUG_PrintEventHistory();
        const std::string out = testing::internal::GetCapturedStdout();
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < out.size()) {
            const size_t end = out.find('\n', at);
            const std::string line = out.substr(at, end - at);
            if (!line.empty())
                lines.push_back(line);
            at = end == std::string::npos ? out.size() : end + 1;
        }
        return lines;
    }
    // Recorded changes, oldest first, as "old>new label".
    std::string change(int slot) const {
        const CDebugStateMachineEvent& ev = mSM.DEBUG_getEvent(slot);
        return std::to_string(ev.getOldState()) + ">" + std::to_string(ev.getNewState()) + " " +
               ev.getLabel();
    }

    RecordingReports mReports;
    CReportFacility* mSavedReports = nullptr;
    SeqFieldClock mClock;
    FakeSeqOwner mOwner;
    CEMemSeqSM mSM{mOwner, kEMemLevelME1Pri};
    bool mJump = false;
    bool mStart = false;
    eEMemSeqOp mOp = kEMemSeqOpNone;
};

TEST(EMemSeqStates, NamesAndEffectRunningPerState) {
    struct Row {
        eStateEMemSeq id;
        const char* name;
        int running;  // -1: the level's automatic run
    };
    const Row rows[] = {
        {kStateEMemSeqIdle, "CEMem SeqIdle", 0},
        {kStateEMemDelay, "CEMem Delay", 0},
        {kStateEMemSeqDelayRunEff, "CEMem SeqDelayRunEff", 1},
        {kStateEMemDelayStartRunEff, "CEMem DelayStartRunEff", 1},
        {kStateEMemDelayStartAutoRunEff, "CEMem DelayStartAutoRunEff", 1},
        {kStateEMemSeqDelayRunEMem, "CEMem SeqDelayRunEMem", -1},
        {kStateEMemSeqStart, "CEMem SeqStart", -1},
        {kStateEMemSeqEffDis, "CEMem SeqEffDis", 0},
        {kStateEMemSeqRunEff, "CEMem SeqRunEff", 1},
        {kStateEMemSeqDelay, "CEMem SeqDelay", 0},
        {kStateEMemSeqEndOfEffect, "CEMem SeqEndOfEffect", 1},
        {kStateEMemSeqManEffRun, "CEMem SeqManEffRun", 1},
        {kStateEMemSeqRecallReg, "CEMem SeqRecallReg", 0},
        {kStateEMemSeqPause, "CEMem SeqPause", 0},
        {kStateEMemSeqRewind, "CEMem SeqRewind", 0},
    };
    FakeSeqOwner owner;
    CEMemSeqSM sm(owner, kEMemLevelME2Pri);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_STREQ(CStateEMemSeq::getStateIDStr(r.id), r.name);
        const CStateEMemSeq& s = sm.state(r.id);
        EXPECT_EQ(s.getStateID(), r.id);
        for (bool autoRun : {false, true}) {
            owner.mAutoRun = autoRun;
            EXPECT_EQ(s.isEffectRunning(), r.running < 0 ? autoRun : r.running == 1);
        }
    }
    EXPECT_STREQ(CStateEMemSeq::getStateIDStr(static_cast<eStateEMemSeq>(15)), "none");
    EXPECT_STREQ(CStateEMemSeq::getStateIDStr(static_cast<eStateEMemSeq>(-1)), "none");
    EXPECT_EQ(sm.getStateID(), kStateEMemSeqIdle);
    EXPECT_TRUE(sm.isSynchronousOpComplete());
    // 0.1 s: six fields at the start-up rate of 60, five at 50.
    EXPECT_FLOAT_EQ(CEMemSeqShared::getMinSeqDelay().getDurationInSeconds(), 0.1f);
}

// Remaining 2.2 fields: the end field is start + 3, the cursor moves on the
// three fields after the recall and the run ends on the fourth.
TEST_F(SeqTest, AutomaticRunAfterRecallCoversTheRemainingTimeInWholeFields) {
    mOwner.mAutoRun = true;
    mOwner.mPreCalcFields = 3;
    mOwner.mCursor = fields(1) * 0.8f;
    mSM.recallReg(false);
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqDelayRunEMem);
    EXPECT_FALSE(mSM.isSynchronousOpComplete());

    EXPECT_EQ(field(), kStateEMemSeqStart);  // aligned; the recall is the next field's
    EXPECT_EQ(mOp, kEMemSeqOpNone);
    EXPECT_EQ(field(), kStateEMemSeqRunEff);
    EXPECT_EQ(mOp, kEMemSeqOpRecallReg);
    EXPECT_TRUE(mStart);
    const uint32_t startField = SeqFieldClock::now();
    EXPECT_EQ(mSM.mStartField, startField);
    EXPECT_EQ(mSM.mEndField, startField + 3);
    EXPECT_FLOAT_EQ(mOwner.mCursor, fields(1) * 0.8f);

    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(field(), kStateEMemSeqRunEff);
        EXPECT_EQ(mOp, kEMemSeqOpInterpolate);
        EXPECT_FALSE(mStart);
        // Held at the end of the effect on the last field.
        EXPECT_FLOAT_EQ(mOwner.mCursor, std::min(fields(1) * (0.8f + k), fields(3)));
    }
    EXPECT_EQ(field(), kStateEMemSeqEndOfEffect);
    EXPECT_EQ(mOp, kEMemSeqOpNone);
    EXPECT_TRUE(mSM.isEndOfEffect());
    EXPECT_TRUE(mSM.isEffectRunning());
    EXPECT_EQ(mSM.state(kStateEMemSeqRunEff).mLastRunTicks, 3u);
    EXPECT_FLOAT_EQ(mSM.state(kStateEMemSeqRunEff).mLastRunEndTime, fields(3));

    mSM.resetEndOfEffect();
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqIdle);

    const char* const path[] = {"0>5 Recall", "5>6 Tick", "6>8 Tick", "8>10 Tick",
                                "10>0 resetEndOfEffect"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(change(i), path[i]);
    EXPECT_FALSE(mSM.DEBUG_getEvent(5).isValid());
}

// The field counter is free-running: a run, a dissolve and a sequence wait
// across its wrap keep their lengths.
TEST_F(SeqTest, FieldCounterWrapKeepsRunsAndWaits) {
    mOwner.mAutoRun = true;
    mOwner.mPreCalcFields = 5;
    SeqFieldClock::setCount(0xFFFFFFFCu);
    mSM.recallReg(false);
    field();
    EXPECT_EQ(field(), kStateEMemSeqRunEff);  // starts on field 0xFFFFFFFE
    EXPECT_EQ(fieldsWhile(kStateEMemSeqRunEff), 5);
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqEndOfEffect);
    EXPECT_FLOAT_EQ(mOwner.mCursor, fields(5));

    mSM.reset();
    mOwner.mAutoRun = false;
    mOwner.mRatios.clear();
    mSM.setEffectsDissolve(true, 4);
    SeqFieldClock::setCount(0xFFFFFFFCu);
    mSM.recallReg(false);
    field();
    field();
    EXPECT_EQ(fieldsWhile(kStateEMemSeqEffDis), 3);
    ASSERT_EQ(mOwner.mRatios.size(), 4u);
    EXPECT_FLOAT_EQ(mOwner.mRatios[0], 0.25f);
    EXPECT_FLOAT_EQ(mOwner.mRatios[3], 1.0f);

    mSM.reset();
    mSM.setEffectsDissolve(false, 0);
    mOwner.mSequenceOn = true;
    mOwner.mNextRegister = true;
    mOwner.mDelayFields = 30;
    mOwner.mOnPrep = [&] { mSM.asyncRecallDone(); };
    SeqFieldClock::setCount(0xFFFFFFF0u);
    mSM.recallReg(false);
    field();
    EXPECT_EQ(field(), kStateEMemSeqDelay);
    EXPECT_EQ(fieldsWhile(kStateEMemSeqDelay), 23);
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqRecallReg);
    EXPECT_EQ(fieldsWhile(kStateEMemSeqRecallReg), 5);
    EXPECT_EQ(mOp, kEMemSeqOpRecallReg);
}

TEST_F(SeqTest, EveryEventPublishesTheRunStatus) {
    const std::function<void()> events[] = {
        [&] { mSM.recallReg(false); },
        [&] { mSM.runEffect(false); },
        [&] { mSM.pause(); },
        [&] { mSM.cancelRun(); },
        [&] { mSM.cancelSeq(); },
        [&] { mSM.cancelDissolve(); },
        [&] { mSM.clearWorkBuffer(); },
        [&] { mSM.restoreWorkBuffer(); },
        [&] { mSM.resetEndOfEffect(); },
        [&] { mSM.rewindEffect(false, 0.0f); },
        [&] { field(); },
        [&] { mSM.reset(); },
    };
    int expected = 0;
    for (const auto& e : events) {
        e();
        EXPECT_EQ(mOwner.mRunStatusUpdates, ++expected);
    }
    EXPECT_EQ(mOwner.mProxyStatusUpdates, 0);
}

// In reverse a run from 0.99 s takes 60 fields (59.4 rounded up) and ends
// below 0; one from 1.0 s takes 60 and ends on 0.
TEST_F(SeqTest, ManualRunInReverseRoundsUpAndMayEndBelowZero) {
    struct Row {
        float cursor;
        int fields;
        float end;
    };
    for (const Row& r : {Row{0.99f, 60, -0.01f}, Row{1.0f, 60, 0.0f}, Row{0.5f, 30, 0.0f}}) {
        SCOPED_TRACE(r.cursor);
        mSM.reset();
        mOwner.mPreCalcFields = 60;
        mOwner.mEffectDuration = 1.0f;
        mOwner.mCursor = r.cursor;
        mSM.runEffect(true);
        EXPECT_EQ(mSM.getStateID(), kStateEMemSeqDelayRunEff);
        EXPECT_EQ(field(), kStateEMemSeqManEffRun);
        EXPECT_EQ(mOp, kEMemSeqOpNone);  // the cursor first moves on the next field
        EXPECT_FALSE(mJump);
        const uint32_t startField = SeqFieldClock::now();
        EXPECT_EQ(mSM.mEndField, startField + static_cast<uint32_t>(r.fields));
        int moved = 0;
        while (field() == kStateEMemSeqManEffRun) {
            EXPECT_EQ(mOp, kEMemSeqOpInterpolate);
            ++moved;
        }
        EXPECT_EQ(moved, r.fields);
        EXPECT_EQ(mSM.getStateID(), kStateEMemSeqEndOfEffect);
        EXPECT_NEAR(mOwner.mCursor, r.end, 1e-5);
        const CEMemSeqManEffRun& run = mSM.mManEffRun;
        EXPECT_EQ(run.mLastRunTicks, static_cast<uint32_t>(r.fields));
        EXPECT_EQ(run.mLastRunStartField, startField);
        EXPECT_EQ(run.mLastRunEndField, startField + static_cast<uint32_t>(r.fields));
        EXPECT_EQ(run.mLastRunFieldCount, SeqFieldClock::now());
        EXPECT_FALSE(mSM.isSequenceRunning());
    }
}

// A run that starts at the far end starts over from the other end; its
// first run field raises the jump flag, once.
TEST_F(SeqTest, ManualRunFromTheFarEndStartsOverAndJumps) {
    mOwner.mPreCalcFields = 30;
    mOwner.mEffectDuration = 0.5f;
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        mSM.reset();
        mOwner.mCursor = reverse ? 0.0f : 0.5f;
        mSM.runEffect(reverse);
        EXPECT_EQ(field(), kStateEMemSeqManEffRun);
        EXPECT_FLOAT_EQ(mOwner.mCursor, reverse ? 0.5f : 0.0f);
        EXPECT_FALSE(mJump);
        EXPECT_EQ(field(), kStateEMemSeqManEffRun);
        EXPECT_TRUE(mJump);
        EXPECT_NEAR(mOwner.mCursor, reverse ? 0.5f - fields(1) : fields(1), 1e-6);
        field();
        EXPECT_FALSE(mJump);
        EXPECT_FLOAT_EQ(mSM.mEffectDuration, 0.5f);
    }
    // Past the end counts as at the end; inside the effect no jump.
    mSM.reset();
    mOwner.mCursor = 0.7f;
    mSM.runEffect(false);
    field();
    EXPECT_FLOAT_EQ(mOwner.mCursor, 0.0f);
    mSM.reset();
    mOwner.mCursor = 0.25f;
    mSM.runEffect(false);
    field();
    field();
    EXPECT_FALSE(mJump);
    EXPECT_NEAR(mOwner.mCursor, 0.25f + fields(1), 1e-6);
}

// The dissolve's ratio climbs to 1 on its last field; a dissolve of no
// fields (a rate below half a field) takes ratio 1 on its only field, and
// fields the level skipped never carry it past 1.
TEST_F(SeqTest, EffectsDissolveRatiosEndOnOneEvenForNoFields) {
    struct Row {
        unsigned long fields;
        int skip;  // fields the clock moves on each step
        std::vector<float> ratios;
    };
    const Row rows[] = {
        {4, 1, {0.25f, 0.5f, 0.75f, 1.0f}},
        {1, 1, {1.0f}},
        {0, 1, {1.0f}},
        {4, 3, {0.75f, 1.0f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.fields << " fields, steps of " << r.skip);
        mSM.reset();
        mOwner.mRatios.clear();
        mSM.setEffectsDissolve(true, r.fields);
        mSM.recallReg(false);
        EXPECT_EQ(field(), kStateEMemSeqStart);
        EXPECT_EQ(field(), kStateEMemSeqEffDis);
        EXPECT_TRUE(mOwner.mFirstField);
        EXPECT_TRUE(mOwner.mEffDis);
        EXPECT_EQ(mOp, kEMemSeqOpInterpolate);
        EXPECT_TRUE(mSM.isEffectsDissolveRunning());
        for (size_t i = 0; i < r.ratios.size(); ++i) {
            const bool last = i + 1 == r.ratios.size();
            EXPECT_EQ(field(r.skip), last ? kStateEMemSeqIdle : kStateEMemSeqEffDis);
            EXPECT_EQ(mOwner.mLastField, last);
            EXPECT_FALSE(mOwner.mFirstField);
            EXPECT_TRUE(mOwner.mEffDis);
            EXPECT_EQ(mOp, kEMemSeqOpInterpolate);
        }
        ASSERT_EQ(mOwner.mRatios.size(), r.ratios.size());
        for (size_t i = 0; i < r.ratios.size(); ++i) {
            EXPECT_TRUE(std::isfinite(mOwner.mRatios[i]));
            EXPECT_FLOAT_EQ(mOwner.mRatios[i], r.ratios[i]);
        }
    }
    // Cancelling the dissolve ends it at once.
    mSM.setEffectsDissolve(true, 10);
    mSM.recallReg(false);
    field();
    field();
    mSM.cancelDissolve();
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqIdle);
}

// The next register is recalled the larger of its delay and the 6-field
// lead time after the field the previous one ended on: a delay of 30 waits
// 24 fields in the sequence delay and 6 in the recall wait.
TEST_F(SeqTest, SequenceDelayAndRecallLeadTime) {
    struct Row {
        unsigned long delay;
        int inDelay;
        int inRecallWait;
    };
    for (const Row& r : {Row{0, 0, 6}, Row{3, 0, 6}, Row{6, 0, 6}, Row{30, 24, 6}}) {
        SCOPED_TRACE(r.delay);
        mSM.reset();
        mOwner.mSequenceOn = true;
        mOwner.mNextRegister = true;
        mOwner.mDelayFields = r.delay;
        mOwner.mPreps = 0;
        // The recall completes while the sequencer is still starting it.
        mOwner.mOnPrep = [&] { mSM.asyncRecallDone(); };
        mSM.recallReg(false);
        EXPECT_TRUE(mSM.isSequenceRunning());
        field();
        std::vector<eStateEMemSeq> after;
        after.push_back(field());
        EXPECT_EQ(mOp, kEMemSeqOpRecallReg);  // the first register, field E
        while (after.size() < 100) {
            after.push_back(field());
            if (mOp == kEMemSeqOpRecallReg)
                break;
        }
        after.pop_back();  // the field of the next recall
        int inDelay = 0, inRecallWait = 0;
        for (eStateEMemSeq s : after) {
            inDelay += s == kStateEMemSeqDelay;
            inRecallWait += s == kStateEMemSeqRecallReg;
        }
        EXPECT_EQ(inDelay, r.inDelay);
        EXPECT_EQ(inRecallWait, r.inRecallWait);
        EXPECT_EQ(static_cast<int>(after.size()), r.inDelay + r.inRecallWait);
        // After a delay longer than the lead time the next link is only
        // prepared when that delay has run.
        EXPECT_EQ(mOwner.mPreps, r.inDelay ? 1 : 2);
        EXPECT_TRUE(mSM.isSequenceRunning());
    }
}

// A recall that completes after its wake field ends the sequence; the late
// completion does not start the next sequence's register early.
TEST_F(SeqTest, LateRecallCompletionEndsTheSequenceAndIsForgotten) {
    mOwner.mSequenceOn = true;
    mOwner.mNextRegister = true;
    mSM.recallReg(false);
    field();
    field();
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqRecallReg);
    EXPECT_TRUE(mSM.isWaitingForRecallReg());
    EXPECT_EQ(fieldsWhile(kStateEMemSeqRecallReg), 5);
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqIdle);
    EXPECT_NE(mOp, kEMemSeqOpRecallReg);
    EXPECT_FALSE(mSM.isSequenceRunning());

    mSM.asyncRecallDone();  // too late
    mSM.recallReg(false);
    field();
    field();
    EXPECT_EQ(fieldsWhile(kStateEMemSeqRecallReg), 5);
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqIdle);
    EXPECT_NE(mOp, kEMemSeqOpRecallReg);
}

// Cancel-sequence lets the running effect finish and ends the sequence
// after it; the change that ends it carries the aborted mark, the next does
// not.
TEST_F(SeqTest, CancelSequenceFinishesTheEffectAndMarksTheEnd) {
    mOwner.mSequenceOn = true;
    mOwner.mNextRegister = true;
    mOwner.mAutoRun = true;
    mOwner.mPreCalcFields = 5;
    mOwner.mOnPrep = [&] { mSM.asyncRecallDone(); };
    mSM.recallReg(false);
    field();
    EXPECT_EQ(field(), kStateEMemSeqRunEff);
    field();
    mSM.cancelSeq();
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqRunEff);
    EXPECT_FALSE(mSM.isSequenceRunning());
    EXPECT_EQ(fieldsWhile(kStateEMemSeqRunEff), 4);  // fields 2 to 5 of the run
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqEndOfEffect);
    EXPECT_EQ(mOwner.mPreps, 0);
    mSM.resetEndOfEffect();

    std::vector<std::string> lines = historyLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[3].find("Tick : CEMem SeqRunEff -> CEMem SeqEndOfEffect AbortSeq"),
              std::string::npos)
        << lines[3];
    EXPECT_EQ(lines[4].find("AbortSeq"), std::string::npos) << lines[4];

    // During a dissolve: it finishes, then idle rather than the next register.
    mSM.setEffectsDissolve(true, 3);
    mSM.recallReg(false);
    field();
    field();
    mSM.cancelSeq();
    EXPECT_EQ(fieldsWhile(kStateEMemSeqEffDis), 2);
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqIdle);
    EXPECT_TRUE(mOwner.mLastField);
    EXPECT_EQ(mOwner.mPreps, 0);
    EXPECT_TRUE(mSM.DEBUG_getEvent(mSM.DEBUG_getEventIndex() - 1).isAborted());
}

TEST_F(SeqTest, RunEventsDuringARun) {
    mOwner.mPreCalcFields = 60;
    // A second run request resets to idle.
    mSM.runEffect(false);
    field();
    field();
    mSM.runEffect(false);
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqIdle);
    // A pause lasts one field, then idle.
    mSM.runEffect(false);
    field();
    mSM.pause();
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqPause);
    EXPECT_FALSE(mSM.isEffectRunning());
    EXPECT_EQ(field(), kStateEMemSeqIdle);
    // The same in an automatic run.
    mOwner.mAutoRun = true;
    mSM.recallReg(false);
    field();
    field();
    mSM.pause();
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqPause);
    EXPECT_EQ(field(), kStateEMemSeqIdle);
    // Recall and work-buffer commands are ignored during a run.
    mSM.runEffect(false);
    field();
    mSM.recallReg(false);
    mSM.clearWorkBuffer();
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqManEffRun);
    mSM.cancelRun();
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqIdle);
}

TEST_F(SeqTest, RewindMovesTheCursorAndInterpolatesOnce) {
    mOwner.mCursor = 0.3f;
    mSM.rewindEffect(true, 2.5f);
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqRewind);
    EXPECT_FLOAT_EQ(mOwner.mCursor, 2.5f);
    EXPECT_TRUE(mSM.isInReverse());
    // Not done before its field: a run in between would only reset it.
    EXPECT_FALSE(mSM.isSynchronousOpComplete());
    EXPECT_EQ(field(), kStateEMemSeqIdle);
    EXPECT_TRUE(mSM.isSynchronousOpComplete());
    EXPECT_TRUE(mJump);
    EXPECT_EQ(mOp, kEMemSeqOpInterpolate);
    // Forward rewinds to 0, from any state.
    mSM.runEffect(false);
    field();
    mSM.rewindEffect(false, 2.5f);
    EXPECT_FLOAT_EQ(mOwner.mCursor, 0.0f);
    EXPECT_FALSE(mSM.isInReverse());
    EXPECT_EQ(field(), kStateEMemSeqIdle);
    EXPECT_TRUE(mJump);
}

// The work-buffer operation reaches the level on the dominant field.
TEST_F(SeqTest, WorkBufferOperationsWaitForTheDominantField) {
    for (eEMemSeqOp op : {kEMemSeqOpRestoreWB, kEMemSeqOpClearWB}) {
        SCOPED_TRACE(op);
        bool dominant = false;
        mOwner.mDominant = [&](unsigned short) { return dominant; };
        if (op == kEMemSeqOpRestoreWB)
            mSM.restoreWorkBuffer();
        else
            mSM.clearWorkBuffer();
        EXPECT_EQ(mSM.getStateID(), kStateEMemDelay);
        EXPECT_FALSE(mSM.isSynchronousOpComplete());
        EXPECT_EQ(field(), kStateEMemDelay);
        EXPECT_EQ(mOwner.mLastDominantAsked, 0);
        EXPECT_EQ(mSM.getDebugDelayTickCount(), 1u);
        EXPECT_EQ(mOp, kEMemSeqOpNone);
        dominant = true;
        EXPECT_EQ(field(), kStateEMemSeqIdle);
        EXPECT_EQ(mOp, op);
        EXPECT_EQ(mSM.getDebugDelayTickCount(), 0u);
        EXPECT_EQ(mSM.isRestoreWorkBuffer(), false);  // taken by the level
    }
    EXPECT_TRUE(mReports.mLines.empty());
}

// A start waits at most one field for its field; two missed in a row (a
// lost field tick) report the state's time-out and go on.
TEST_F(SeqTest, FieldAlignmentTimesOutAfterOneMissedField) {
    struct Row {
        const char* text;
        unsigned short n;
        std::function<void(CEMemSeqSM&)> begin;
    };
    const Row rows[] = {
        {"CEMemDelay::doTick() TIMEOUT", 0, [](CEMemSeqSM& sm) { sm.restoreWorkBuffer(); }},
        {"CEMemSeqDelayRunEff::doTick() TIMEOUT", 1, [](CEMemSeqSM& sm) { sm.runEffect(false); }},
        {"CEMemDelayStartRunEff::doTick() TIMEOUT", 1,
         [](CEMemSeqSM& sm) {
             sm.setProxyStartDelay(1);
             sm.runEffect(false);
         }},
        {"CEMemSeqDelayRunEMem::doTick() TIMEOUT", 0, [](CEMemSeqSM& sm) { sm.recallReg(false); }},
    };
    mOwner.mDominant = [](unsigned short) { return false; };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        mSM.reset();
        mReports.mLines.clear();
        r.begin(mSM);
        const eStateEMemSeq waiting = mSM.getStateID();
        if (waiting == kStateEMemDelayStartRunEff) {
            EXPECT_EQ(field(), waiting);  // the proxy delay comes first
        }
        mOwner.mLastDominantAsked = -1;
        EXPECT_EQ(field(), waiting);
        EXPECT_EQ(mOwner.mLastDominantAsked, r.n);
        EXPECT_TRUE(mReports.mLines.empty());
        EXPECT_NE(field(), waiting);
        ASSERT_EQ(mReports.mLines.size(), 1u);
        EXPECT_EQ(mReports.mLines[0].level, kReportWarning);
        EXPECT_EQ(mReports.mLines[0].text, r.text);
        EXPECT_EQ(mSM.getDebugDelayTickCount(), 0u);
    }
    // A wait cut short by a cancel does not count for the next start.
    mReports.mLines.clear();
    mSM.reset();
    mSM.recallReg(false);
    field();
    EXPECT_EQ(mSM.getDebugDelayTickCount(), 1u);
    mSM.cancelRun();
    mSM.recallReg(false);
    EXPECT_EQ(field(), kStateEMemSeqDelayRunEMem);
    EXPECT_TRUE(mReports.mLines.empty());
    // Interlaced fields alternate: the second always passes, without a report.
    mReports.mLines.clear();
    mSM.reset();
    bool odd = false;
    mOwner.mDominant = [&](unsigned short) {
        odd = !odd;
        return !odd;
    };
    mSM.recallReg(false);
    EXPECT_EQ(field(), kStateEMemSeqDelayRunEMem);
    EXPECT_EQ(field(), kStateEMemSeqStart);
    EXPECT_EQ(field(), kStateEMemSeqIdle);
    EXPECT_EQ(mOp, kEMemSeqOpRecallReg);  // on the field after the dominant one
    EXPECT_TRUE(mReports.mLines.empty());
}

// A proxy delay of 3 holds the start for three ticks; the automatic start
// needs no field alignment after it.
TEST_F(SeqTest, ProxyStartDelays) {
    mOwner.mPreCalcFields = 60;
    mSM.setProxyStartDelay(3);
    mSM.runEffect(false);
    EXPECT_EQ(mSM.getStateID(), kStateEMemDelayStartRunEff);
    EXPECT_TRUE(mSM.isEffectRunning());
    EXPECT_EQ(fieldsWhile(kStateEMemDelayStartRunEff), 3);
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqManEffRun);

    mSM.reset();
    mOwner.mAutoRun = true;
    mOwner.mDominant = [](unsigned short) { return false; };
    mSM.setProxyStartDelay(3);
    mSM.recallReg(false);
    field();
    field();  // the missed alignment goes on
    EXPECT_EQ(field(), kStateEMemDelayStartAutoRunEff);
    EXPECT_EQ(mOp, kEMemSeqOpRecallReg);
    EXPECT_FALSE(mStart);
    EXPECT_EQ(fieldsWhile(kStateEMemDelayStartAutoRunEff), 3);
    EXPECT_EQ(mSM.getStateID(), kStateEMemSeqRunEff);
    EXPECT_TRUE(mStart);
    EXPECT_EQ(mSM.mStartField, SeqFieldClock::now());

    // A cancel of a delayed start refreshes the proxy run status instead.
    for (eStateEMemSeq from : {kStateEMemDelayStartRunEff, kStateEMemSeqManEffRun}) {
        SCOPED_TRACE(from);
        mSM.reset();
        mOwner.mDominant = nullptr;
        mSM.setProxyStartDelay(from == kStateEMemDelayStartRunEff ? 5 : 0);
        mSM.runEffect(false);
        if (from == kStateEMemSeqManEffRun)
            field();
        ASSERT_EQ(mSM.getStateID(), from);
        const int status = mOwner.mRunStatusUpdates, proxy = mOwner.mProxyStatusUpdates;
        mSM.cancelRunProxy();
        EXPECT_EQ(mSM.getStateID(), kStateEMemSeqIdle);
        EXPECT_EQ(mSM.mProxyStartDelay, 0u);
        const bool delayed = from == kStateEMemDelayStartRunEff;
        EXPECT_EQ(mOwner.mProxyStatusUpdates - proxy, delayed ? 1 : 0);
        EXPECT_EQ(mOwner.mRunStatusUpdates - status, delayed ? 0 : 1);
    }
}

// 21 changes: slot 0 holds the 21st and the history shows changes 3 to 21,
// oldest first, each effect's changes in a block.
TEST_F(SeqTest, HistoryIsARingOfTheLatestTwentyChanges) {
    const uint32_t first = SeqFieldClock::now();
    for (int i = 1; i <= 21; ++i) {
        mClock.advance();
        if (i % 2)
            mSM.recallReg(false);  // 0 -> 5
        else
            mSM.reset();  // 5 -> 0
    }
    EXPECT_EQ(mSM.DEBUG_getEvent(0).getFieldCount(), first + 21);
    EXPECT_EQ(mSM.DEBUG_getEventIndex(), 1);
    std::vector<std::string> lines = historyLines();
    ASSERT_EQ(lines.size(), 19u);
    for (int k = 0; k < 19; ++k) {
        const int change = k + 3;
        char expect[160];
        std::snprintf(expect, sizeof expect, "%d. FldCnt:%u ME1 Pri(0) %s", (change - 1) % 20,
                      first + change,
                      change % 2 ? "Recall : CEMem SeqIdle -> CEMem SeqDelayRunEMem"
                                 : "Reset : CEMem SeqDelayRunEMem -> CEMem SeqIdle");
        EXPECT_EQ(lines[k], expect);
    }
    // An event that leaves the state as it is records nothing.
    mSM.recallReg(false);
    EXPECT_EQ(mSM.DEBUG_getEventIndex(), 1);

    // Changes all made in one field still print each once.
    mSM.DEBUG_ClearEventHistory();
    EXPECT_TRUE(historyLines().empty());
    for (int i = 0; i < 25; ++i)
        i % 2 ? mSM.reset() : mSM.recallReg(false);
    EXPECT_EQ(historyLines().size(), 19u);
}

TEST(EMemSeqHistory, MasterMonitoringAndLastRuns) {
    SeqFieldClock clock;
    FakeSeqOwner owner;
    owner.mKfNumber = 2;
    CEMemSeqSM master(owner, kEMemLevelNoLevel);
    EXPECT_FALSE(master.isMonitoringOn());
    master.setMonitoring(true);
    testing::internal::CaptureStdout();
    master.runEffect(false);
    master.runEffect(false);  // a second run in state 2 resets
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "0. FldCnt:0 Master(33) RunEffect : CEMem SeqIdle -> CEMem SeqDelayRunEff\n"
              "1. FldCnt:0 Master(33) RunEffect : CEMem SeqDelayRunEff -> CEMem SeqIdle\n");

    master.setMonitoring(false);
    master.mManEffRun.mLastRunTicks = 7;
    master.mManEffRun.mLastRunStartField = 10;
    master.mManEffRun.mLastRunEndField = 17;
    master.mManEffRun.mLastRunFieldCount = 18;
    testing::internal::CaptureStdout();
    master.displayLastRunCritria();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Last AutoRun:Ticks In Run:0 ", 0), 0u) << out;
    EXPECT_NE(out.find("\nLast ManualRun:Ticks In Run:7 "), std::string::npos) << out;
    EXPECT_NE(out.find("Current Kf:2\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" mStartField:10mEndField:17 LastFieldCount:18\nEffect Durration: "),
              std::string::npos)
        << out;
}

}  // namespace

}  // namespace e_mem_state_machines_test
