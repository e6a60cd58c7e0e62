/*
 * Checks how a timeline adds, changes, moves and deletes keyframes, and the interpolation record
 * it gives each field. A TimelineRig joins the timeline to a sublevel that holds a page per
 * keyframe and a feature that holds the values, so tests can compare times, pages and values. A
 * modify works in two halves: the timeline changes the keyframes and fills in the operation, then
 * the sublevel's parameters carry it out. One register's keyframes are shown at a time, and
 * learning into a register shows it. The longest test compares the timeline's record with one
 * searched afresh for every field.
 */
#include "emem/KeyframeTimeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

#include "TimelineRig.h"
#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"

namespace keyframe_timeline_test {

using V = std::vector<float>;

// Every keyframe learned has its page, in time order, and keeps the value
// it was learned with even when a later one goes in before it.
TEST(KeyframeTimeline, LearnedKeyframesKeepTheirPagesAndValues) {
    TimelineRig rig;
    EXPECT_EQ(rig.learn(5, 0.0f, 10.0f), 0);
    EXPECT_EQ(rig.learn(5, 2.0f, 30.0f), 0);
    // Learned last but placed second: the keyframe at 2 s is renumbered, and its value has to stay
    // with it.
    EXPECT_EQ(rig.learn(5, 1.0f, 20.0f), 0);
    EXPECT_EQ(rig.times(5), (V{0.0f, 1.0f, 2.0f}));
    EXPECT_EQ(rig.values(5), (V{10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(rig.pages(5), 3u);
    EXPECT_FLOAT_EQ(rig.timeline.getDuration(CEMemRegisterID(5)), 2.0f);
    // Addresses are compared: the published list refers to the register's own keyframes, not to a
    // copy.
    EXPECT_EQ(rig.timeline.getPublishedList().getKeyframes(),
              &rig.timeline.getRegisterList(CEMemRegisterID(5)));

    // Inserting with a move makes room: the later keyframes go on.
    EXPECT_EQ(rig.learn(5, 0.5f, 15.0f, 0.5f), 0);
    // The move of 0.5 s applies to the keyframes after the insert: 1 and 2 become 1.5 and 2.5,
    // while 0 stays.
    EXPECT_EQ(rig.times(5), (V{0.0f, 0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(rig.values(5), (V{10.0f, 15.0f, 20.0f, 30.0f}));
    CKfCellID* cell = nullptr;
    // Keyframes are counted from 1 in this call but from 0 within a cell, so asking for the second
    // gives cell number 1.
    ASSERT_EQ(rig.timeline.getCellID(5, 2, cell), 0);
    EXPECT_EQ(cell->getKfNumber(), 1);
}

// A keyframe in the field of another is refused whether or not it is the
// same millisecond, and leaves keyframes and pages as they were.
TEST(KeyframeTimeline, AKeyframeInAnOccupiedFieldIsRefused) {
    TimelineRig rig;
    ASSERT_EQ(rig.learn(5, 0.0f, 1.0f), 0);
    ASSERT_EQ(rig.learn(5, 1.0f, 2.0f), 0);
    // A quarter of a field after 1 s: at a line rate of 60 that is about 4 ms, a different
    // millisecond in the same field.
    const float sameField = 1.0f + 0.25f / static_cast<float>(CSecFrames::getLineRate());
    for (float t : {1.0f, sameField}) {
        SCOPED_TRACE(t);
        // The refusal is printed, so each pass catches the output. One capture must be ended by
        // GetCapturedStdout() before the next begins, as Google Test does not allow two at once.
        testing::internal::CaptureStdout();
        EXPECT_EQ(rig.learn(5, t, 9.0f), -1);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(
                      "Attempted to add a keyframe where one already exists!"),
                  std::string::npos);
        EXPECT_EQ(rig.times(5), (V{0.0f, 1.0f}));
        EXPECT_EQ(rig.values(5), (V{1.0f, 2.0f}));
        EXPECT_EQ(rig.pages(5), 2u);
    }
    // A modify in that field adds nothing either.
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, CKfCellID(5, 0), false, false,
                     CKfCellID::mUnspecified);
    testing::internal::CaptureStdout();
    EXPECT_EQ(rig.timeline.modifyKf(op, CEMemSnapTime(sameField), kKfPauseOff, false, false, 0.0f),
              -1);
    // The text is dropped, but the call is needed to end the capture and give stdout back.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(rig.pages(5), 2u);
}

// Registers that keep no keyframes are refused before anything is counted
// or changed, by add and by modify.
TEST(KeyframeTimeline, OnlyEMemRegistersTakeKeyframes) {
    TimelineRig rig;
    for (uint16_t reg : {uint16_t(1000), uint16_t(1002), uint16_t(1003), uint16_t(1023)}) {
        SCOPED_TRACE(reg);
        // Compared with the count before the calls rather than with 0, so the check holds even if
        // such a register has pages of its own.
        const uint32_t before = rig.pages(reg);
        CKfLearnSubOp add(CKfLearnSubOp::kSubOpLearn, CKfCellID(reg, 0), true, false,
                          CKfCellID::mUnspecified);
        EXPECT_EQ(rig.timeline.addKf(add, CEMemSnapTime(1.0f), kKfPauseOff, 0.0f, 0.0f), -1);
        CKfLearnSubOp mod(CKfLearnSubOp::kSubOpModify, CKfCellID(reg, 0), false, false,
                          CKfCellID::mUnspecified);
        EXPECT_EQ(rig.timeline.modifyKf(mod, CEMemSnapTime(1.0f), kKfPauseOff, false, false, 0.0f),
                  -1);
        EXPECT_TRUE(rig.timeline.isEmpty(CEMemRegisterID(reg)));
        EXPECT_EQ(rig.pages(reg), before);
    }
}

TEST(KeyframeTimeline, ARegisterHoldsAtMost128Keyframes) {
    TimelineRig rig;
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(rig.learn(7, 0.1f * i, float(i)), 0) << i;
    // The 128 keyframes lie between 0 and 12.7 s, so 100 s is in no occupied field and only the
    // full register can be the reason for the refusal.
    EXPECT_EQ(rig.learn(7, 100.0f, 1.0f), -1);
    EXPECT_EQ(rig.pages(7), 128u);
    EXPECT_EQ(rig.times(7).size(), 128u);
    EXPECT_FLOAT_EQ(rig.values(7).back(), 127.0f);
}

// Under a forced duration keyframes keep their natural times; going back
// to natural duration puts them there.
TEST(KeyframeTimeline, ForcedDurationKeepsNaturalTimes) {
    TimelineRig rig;
    // Shown times are natural times multiplied by the scaler, so keyframes learned at 4 and 6 s
    // are stored as 2 and 3.
    rig.sublevel.setForcedDurationScaler(2.0f);
    ASSERT_EQ(rig.learn(5, 4.0f, 1.0f), 0);
    ASSERT_EQ(rig.learn(5, 6.0f, 2.0f), 0);
    EXPECT_EQ(rig.naturalTimes(5), (V{2.0f, 3.0f}));
    // The move is given in shown time: 6 goes to 8, which is 4 in natural time. The keyframe at 4
    // lies before the starting point and does not move.
    rig.timeline.moveKeyframes(CEMemSnapTime(6.0f), 2.0f);
    EXPECT_EQ(rig.naturalTimes(5), (V{2.0f, 4.0f}));
    // The argument acts as a scaler, not as a length in seconds: natural times 2 and 4 are shown
    // as 6 and 12.
    rig.timeline.updateForcedDuration(3.0f);
    EXPECT_EQ(rig.times(5), (V{6.0f, 12.0f}));
    rig.timeline.setNaturalDuration();
    EXPECT_EQ(rig.times(5), (V{2.0f, 4.0f}));
}

TEST(KeyframeTimeline, DeleteClosesTheGap) {
    TimelineRig rig;
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpDeleteKf, CKfCellID(5, 0), false, false,
                     CKfCellID::mUnspecified);
    // Set beforehand so that both outcomes can be seen: the delete in the empty register leaves
    // this value, and the real delete replaces it with kKfPositionLast.
    op.setKfPosition(CKfLearnSubOp::kKfPositionFirst);
    // Nothing has been learned yet, so register 5 has to be made the shown one by hand.
    rig.timeline.changeRegister(CEMemRegisterID(5));
    rig.timeline.deleteKf(op, CEMemSnapTime(1.0f), 1.0f);
    EXPECT_EQ(op.getKfPosition(), CKfLearnSubOp::kKfPositionFirst);  // empty: untouched

    rig.learn(5, 0.0f, 1.0f);
    rig.learn(5, 1.0f, 2.0f);
    rig.learn(5, 2.0f, 3.0f);
    // Takes the keyframe at 1 s and brings the later one back by 1 s, from 2 to 1; its value 3
    // comes along.
    rig.timeline.deleteKf(op, CEMemSnapTime(1.0f), 1.0f);
    EXPECT_EQ(rig.times(5), (V{0.0f, 1.0f}));
    EXPECT_EQ(rig.values(5), (V{1.0f, 3.0f}));
    EXPECT_EQ(rig.pages(5), 2u);
    EXPECT_EQ(op.getKfPosition(), CKfLearnSubOp::kKfPositionLast);
}

// A move can bring two keyframes into one field, a few milliseconds apart.
// A delete at either takes that very keyframe and its page, whichever of
// the two a look-up by field would find, and ends.
TEST(KeyframeTimeline, DeleteTakesTheKeyframeOfItsMillisecondWhenTwoShareAField) {
    const float gap = 0.25f / static_cast<float>(CSecFrames::getLineRate());
    for (bool second : {true, false}) {
        SCOPED_TRACE(second);
        TimelineRig rig;
        rig.timeline.changeRegister(CEMemRegisterID(5));
        ASSERT_EQ(rig.learn(5, 1.0f, 1.0f), 0);
        ASSERT_EQ(rig.learn(5, 1.5f, 2.0f), 0);
        // Moves the second keyframe from 1.5 s to 1 s plus the gap. Learning it there would be
        // refused, because the field is occupied; a move is not.
        rig.timeline.moveKeyframes(CEMemSnapTime(1.5f), gap - 0.5f);
        const V times = rig.times(5);
        ASSERT_EQ(times.size(), 2u);
        // Both conditions have to hold for the case to mean anything: one field for the two
        // keyframes, but two different snap times.
        ASSERT_EQ(CSecFrames(times[0]).getDurationInFields(),
                  CSecFrames(times[1]).getDurationInFields());
        ASSERT_FALSE(CEMemSnapTime(times[0]) == CEMemSnapTime(times[1]));

        CKfLearnSubOp op(CKfLearnSubOp::kSubOpDeleteKf, CKfCellID(5, 0), false, false,
                         CKfCellID::mUnspecified);
        // Nothing is closed up, so the survivor must keep its exact time. With second true,
        // times[1] goes and the keyframe with value 1 remains; otherwise the one with value 2
        // does.
        rig.timeline.deleteKf(op, CEMemSnapTime(times[second ? 1 : 0]), 0.0f);
        EXPECT_EQ(rig.times(5), (V{times[second ? 0 : 1]}));
        EXPECT_EQ(rig.values(5), (V{second ? 1.0f : 2.0f}));
        EXPECT_EQ(rig.pages(5), 1u);
    }
}

TEST(KeyframeTimeline, StartTimeMovesEveryKeyframe) {
    TimelineRig rig;
    rig.learn(5, 2.0f, 1.0f);
    rig.learn(5, 4.0f, 2.0f);
    // The start stops at 0 instead of going negative, and the 2 s between the keyframes are kept:
    // 2 and 4 become 0 and 2.
    rig.timeline.setStartTime(CEMemSnapTime(-5.0f), true);
    EXPECT_EQ(rig.times(5), (V{0.0f, 2.0f}));
    rig.timeline.setStartTime(CEMemSnapTime(3.0f), false);
    EXPECT_EQ(rig.times(5), (V{3.0f, 5.0f}));
}

// A modify at a keyframe writes the changed working value into its cell; a
// modify elsewhere adds a keyframe.
TEST(KeyframeTimeline, ModifyChangesOrAdds) {
    TimelineRig rig;
    rig.learn(5, 0.0f, 1.0f);
    rig.learn(5, 2.0f, 2.0f);
    // Changes the working value only; the cells still hold 1 and 2 until the operation reaches the
    // parameters.
    rig.value = 7.0f;
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, CKfCellID(5, 0), false, false,
                     CKfCellID::mUnspecified);
    // The timeline finds the keyframe, stores its pause state and puts its cell into the
    // operation. The value is not written until learnRegister() is called with that operation.
    ASSERT_EQ(rig.timeline.modifyKf(op, CEMemSnapTime(2.0f), kKfPauseOn, false, false, 0.0f), 0);
    EXPECT_EQ(op.getOp(), CKfLearnSubOp::kSubOpModify);
    EXPECT_EQ(op.getCurrentReg(), CKfCellID(5, 1));
    rig.sublevel.learnRegister(op);
    EXPECT_EQ(rig.values(5), (V{1.0f, 7.0f}));
    EXPECT_TRUE(rig.timeline.getPauseState(CEMemSnapTime(2.0f)));

    rig.value = 5.0f;
    CKfLearnSubOp add(CKfLearnSubOp::kSubOpModify, CKfCellID(5, 0), false, false,
                      CKfCellID::mUnspecified);
    // With no keyframe at 1 s the timeline adds one and turns the operation into a learn, so that
    // the parameters fill the new cell. The keyframe at 2 s becomes the third and keeps its 7.
    ASSERT_EQ(rig.timeline.modifyKf(add, CEMemSnapTime(1.0f), kKfPauseOff, false, false, 0.0f), 0);
    EXPECT_EQ(add.getOp(), CKfLearnSubOp::kSubOpLearn);
    rig.sublevel.learnRegister(add);
    EXPECT_EQ(rig.values(5), (V{1.0f, 5.0f, 7.0f}));
    EXPECT_EQ(rig.pages(5), 3u);
}

TEST(KeyframeTimeline, NeighboursForPathDerivatives) {
    TimelineRig rig;
    rig.learn(5, 4.0f, 1.0f);
    CKfLearnSubOp only(CKfLearnSubOp::kSubOpLearn, CKfCellID(5, 0), false, false,
                       CKfCellID::mUnspecified);
    // A lone keyframe has no neighbours, so the registers around it stay unspecified and each
    // adjustment is the neutral 1.
    rig.timeline.getDerivKfs(4.0f, only);
    EXPECT_EQ(only.getPrevReg(), CKfCellID::mUnspecified);
    EXPECT_EQ(only.getNextReg(), CKfCellID::mUnspecified);
    EXPECT_EQ(only.getFirstReg(), CKfCellID::mUnspecified);
    EXPECT_EQ(only.getLastReg(), CKfCellID::mUnspecified);
    for (float a : {only.getPrevIncomingAdjust(), only.getPrevOutgoingAdjust(),
                    only.getCurrentIncomingAdjust(), only.getCurrentOutgoingAdjust(),
                    only.getNextIncomingAdjust(), only.getNextOutgoingAdjust()})
        EXPECT_FLOAT_EQ(a, 1.0f);

    rig.learn(5, 5.0f, 2.0f);
    rig.learn(5, 7.0f, 3.0f);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(5, 0), false, false,
                     CKfCellID::mUnspecified);
    // The keyframes are at 4, 5 and 7 s, so around the middle one the incoming interval is 1 s and
    // the outgoing one 2 s.
    rig.timeline.getDerivKfs(5.0f, op);
    EXPECT_EQ(op.getCurrentReg(), CKfCellID(5, 1));
    EXPECT_EQ(op.getPrevReg(), CKfCellID(5, 0));
    EXPECT_EQ(op.getNextReg(), CKfCellID(5, 2));
    EXPECT_EQ(op.getFirstReg(), CKfCellID::mUnspecified);
    EXPECT_EQ(op.getLastReg(), CKfCellID::mUnspecified);
    // Twice the interval's share of both: 2 * 1 / (1 + 2) coming in and 2 * 2 / (1 + 2) going out.
    // Equal intervals would give 1 on both sides.
    EXPECT_FLOAT_EQ(op.getCurrentIncomingAdjust(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(op.getCurrentOutgoingAdjust(), 4.0f / 3.0f);
    // Missing outer times mirror the inner interval: tpp 3, tnn 9.
    EXPECT_FLOAT_EQ(op.getPrevIncomingAdjust(), 2.0f * 1.0f / 2.0f);
    EXPECT_FLOAT_EQ(op.getNextOutgoingAdjust(), 2.0f * 2.0f / 4.0f);
}

TEST(KeyframeTimeline, InterpolationRecordFollowsTheEffectTime) {
    TimelineRig rig;
    CInterpParams ip;
    ip.mTime = 1.0f;
    // An empty register still names a cell, number 0 of the sublevel's register, but mNoInterp
    // says that there is nothing to interpolate.
    rig.timeline.calcInterpParams(ip);
    EXPECT_TRUE(ip.mNoInterp);
    EXPECT_EQ(ip.mCurrentKf, CKfCellID(5, 0));

    rig.learn(5, 0.0f, 0.0f);
    rig.learn(5, 2.0f, 1.0f);
    // Set by the caller before the calculation, to show that building the record does not clear
    // it.
    ip.mSeqFlag = true;
    ip.mTime = 1.0f;
    rig.timeline.calcInterpParams(ip);
    EXPECT_FALSE(ip.mNoInterp);
    EXPECT_TRUE(ip.mEffRun);
    EXPECT_TRUE(ip.mSeqFlag);
    EXPECT_FALSE(ip.mOnKeyframe);
    EXPECT_EQ(ip.mCurrentKf, CKfCellID(5, 0));
    EXPECT_EQ(ip.mNextKf, CKfCellID(5, 1));
    // Halfway from 0 to 2 s the fraction u is 0.5: 2u^3 - 3u^2 + 1 gives 0.5, and u^3 - 2u^2 + u
    // gives 0.125.
    EXPECT_FLOAT_EQ(ip.mH00, 0.5f);
    EXPECT_FLOAT_EQ(ip.mH10, 0.125f);

    // Past the end the last keyframe is held: both cells are the same and the full weight is on
    // the first. The time is not on a keyframe, unlike 2 s below.
    ip.mTime = 3.0f;
    rig.timeline.calcInterpParams(ip);
    EXPECT_EQ(ip.mCurrentKf, CKfCellID(5, 1));
    EXPECT_EQ(ip.mNextKf, CKfCellID(5, 1));
    EXPECT_FLOAT_EQ(ip.mH00, 1.0f);
    EXPECT_FALSE(ip.mOnKeyframe);
    ip.mTime = 2.0f;
    rig.timeline.calcInterpParams(ip);
    EXPECT_TRUE(ip.mOnKeyframe);
}

namespace {

// The record as the timeline built it before it kept anything: a search of
// the shown keyframes and their cells read for every field.
void searchedRecord(TimelineRig& rig, CInterpParams& ip) {
    const CKeyframes& l = *rig.timeline.getPublishedList().getKeyframes();
    const float t = ip.mTime;
    CKeyframe* atOrBefore = nullptr;
    CKeyframe* after = nullptr;
    const eKfStatus s = l.getStatus(t, atOrBefore, after);
    if (s == kNoKfs) {
        // The rest of the record stays as the previous call left it. Since the records are reused
        // from field to field, the timeline has to leave the same leftovers for the comparison to
        // pass.
        ip.mNoInterp = true;
        ip.mCurrentKf = CKfCellID(rig.sublevel.getRegNum());
        ip.mNextKf = ip.mCurrentKf;
        return;
    }
    ip.mNoInterp = false;
    CKeyframe* from = nullptr;
    CKeyframe* to = nullptr;
    long n = 0;
    bool on = false;
    if (s == kBeforeFirstKf || s == kAtOnlyKf) {
        l.getFirstKf(from, n);
        // Before the first keyframe, or at the only one, a single cell serves as both ends, which
        // makes the span below 0.
        to = from;
        on = s == kAtOnlyKf;
    } else if (s == kAtFirstKf || s == kAtMiddleKf || s == kBetweenKfs) {
        // At or between keyframes the segment starts at the one found and ends at the following
        // one, so standing on a keyframe gives a fraction of 0.
        from = atOrBefore;
        to = after;
        on = s != kBetweenKfs;
    } else {
        // The remaining statuses, at or past the last keyframe, hold that one as both ends.
        l.getLastKf(from, n);
        to = from;
        on = s == kAtLastKf;
    }
    CKfCellID* fromCell = CKeyframeTimeline::cellOf(from);
    CKfCellID* toCell = CKeyframeTimeline::cellOf(to);
    if (!fromCell || !toCell)
        return;
    // The caller owns these two flags; they are saved here and put back so that they survive
    // initEffRun().
    const bool seq = ip.mSeqFlag;
    const bool refresh = ip.mCWBRefresh;
    ip.initEffRun(*fromCell, *toCell);
    ip.mSeqFlag = seq;
    ip.mCWBRefresh = refresh;
    ip.mOnKeyframe = on;
    const float span = to->getTime().getTime() - from->getTime().getTime();
    // A held keyframe has a span of 0, and the test avoids dividing by it. Otherwise, with
    // keyframes at 1 and 2.5 s, a time of 1.75 gives 0.75 / 1.5 = 0.5.
    ip.calcHermiteBasis(span == 0.0f ? 0.0f : (t - from->getTime().getTime()) / span);
}

// Stricter than a float comparison: 0.0 and -0.0 count as different, and no rounding difference is
// let through.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// The record a field builds from what it kept of the last field is the
// searched one bit for bit: forward and back over every keyframe, before the
// first and after the last, and right after every kind of keyframe edit
// (which renumbers cells, moves times or shows another register's list).
TEST(KeyframeTimeline, AKeptRecordIsTheSearchedOneThroughEveryEdit) {
    TimelineRig rig;
    rig.learn(5, 0.0f, 0.0f);
    rig.learn(5, 1.0f, 4.0f);
    rig.learn(5, 2.5f, -2.0f);
    CInterpParams kept;
    CInterpParams searched;
    auto ask = [&](float t) {
        // Both records get the same time and live through the whole test, so each call starts from
        // what the field before left in them.
        kept.mTime = searched.mTime = t;
        rig.timeline.calcInterpParams(kept);
        searchedRecord(rig, searched);
        EXPECT_EQ(kept.mNoInterp, searched.mNoInterp) << t;
        EXPECT_EQ(kept.mCurrentKf, searched.mCurrentKf) << t;
        EXPECT_EQ(kept.mNextKf, searched.mNextKf) << t;
        EXPECT_EQ(kept.mOnKeyframe, searched.mOnKeyframe) << t;
        EXPECT_EQ(kept.mEffRun, searched.mEffRun) << t;
        EXPECT_EQ(kept.mEffDis, searched.mEffDis) << t;
        for (auto [a, b] : {std::pair{kept.mH00, searched.mH00}, {kept.mH10, searched.mH10},
                            {kept.mH01, searched.mH01}, {kept.mH11, searched.mH11},
                            {kept.mFraction, searched.mFraction}})
            EXPECT_TRUE(sameBits(a, b)) << t << ": " << a << " against " << b;
    };
    auto walk = [&] {
        // The times must come from the register being shown, as the edits switch between 5 and 6.
        const V at = rig.times(static_cast<uint16_t>(
            rig.timeline.getPublishedList().getKeyframes() ==
                    &rig.timeline.getRegisterList(CEMemRegisterID(6))
                ? 6
                : 5));
        // Runs on to the next whole second after the last keyframe: 2.5 gives 3, so the fields go
        // from -1 to 180. An empty register still gets one second.
        const int last = (at.empty() ? 0 : static_cast<int>(at.back())) + 1;
        // The 3 ms offset keeps the way forward between whole fields; the way back has none and so
        // lands exactly on keyframes such as 1 s and 2.5 s.
        for (int f = -1; f <= last * 60; ++f)
            ask(static_cast<float>(f) / 60.0f + 0.003f);
        for (int f = last * 60; f >= -1; --f)
            ask(static_cast<float>(f) / 60.0f);
    };
    walk();

    auto deleteAt = [&](float t, float closeBy) {
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpDeleteKf, CKfCellID(5, 0), false, false,
                         CKfCellID::mUnspecified);
        rig.timeline.deleteKf(op, CEMemSnapTime(t), closeBy);
        // The parameters are told of the delete as well, as the second half of the edit.
        rig.sublevel.learnRegister(op);
    };
    // The order matters, as each edit starts from the keyframes the one before left. The first
    // four take the times from 0, 1, 2.5 to 0, 0.5, 1, 2.5, then 0, 0.5, 1, 1.2, 3, back to 0,
    // 0.5, 1, 2.5 and on to 0, 0.5, 1.
    const struct {
        const char* edit;
        float askedAround;
        std::function<void()> run;
    } edits[] = {
        {"a keyframe before: every later cell renumbered", 1.5f,
         [&] { rig.learn(5, 0.5f, 1.0f); }},
        {"an insert that moves the later ones on", 1.5f, [&] { rig.learn(5, 1.2f, 3.0f, 0.5f); }},
        {"a delete that closes the gap", 1.5f, [&] { deleteAt(1.2f, 0.5f); }},
        {"a delete of the last", 2.7f, [&] { deleteAt(2.5f, 0.0f); }},
        {"keyframes moved", 0.8f, [&] { rig.timeline.moveKeyframes(CEMemSnapTime(1.0f), 1.0f); }},
        {"a new start", 0.2f, [&] { rig.timeline.setStartTime(CEMemSnapTime(0.5f), false); }},
        {"a forced duration", 1.6f, [&] { rig.timeline.updateForcedDuration(2.0f); }},
        {"the natural duration", 1.6f, [&] { rig.timeline.setNaturalDuration(); }},
        {"another register learned and shown", 0.9f,
         [&] {
             rig.learn(6, 0.0f, 7.0f);
             rig.learn(6, 0.75f, 8.0f);
         }},
        {"the first register shown again", 0.5f,
         [&] { rig.timeline.changeRegister(CEMemRegisterID(5)); }},
        {"every keyframe deleted", 1.0f, [&] { rig.timeline.deleteAllKfs(CEMemRegisterID(5)); }},
        {"one keyframe learned again", 1.0f, [&] { rig.learn(5, 0.25f, 5.0f); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        // Asking at one time just before and just after the edit is the hard case: the time has
        // not moved, so only the edit itself can tell the timeline that what it kept no longer
        // holds. The walk alone would start from another time.
        ask(e.askedAround);
        e.run();
        ask(e.askedAround);
        walk();
    }
}

// Running an effect only reads the keyframes: the panels get the list
// again after a real change, not every field.
TEST(KeyframeTimeline, TheListIsSentAgainOnlyAfterARealChange) {
    TimelineRig rig;
    rig.learn(5, 0.0f, 0.0f);
    rig.learn(5, 1.0f, 1.0f);
    rig.learn(5, 2.0f, 2.0f);
    CKfsList& list = rig.timeline.getPublishedList().getPublishedList();
    // The counters are read after learning, so that only changes made from here on show as a
    // difference.
    unsigned long listSeen = list.getChangeCounter();
    std::vector<unsigned long> itemsSeen;
    for (CListItem* i = list.getFirst(); i; i = list.getNext(i))
        itemsSeen.push_back(i->getChangeCounter());
    // Must hold before going on, because the loop below indexes itemsSeen by the item's position.
    ASSERT_EQ(itemsSeen.size(), 3u);

    CInterpParams ip;
    // 150 fields at 60 a second reach 2.48 s, so the run also passes the last keyframe at 2 s.
    for (int field = 0; field < 150; ++field) {
        ip.mTime = field / 60.0f;
        rig.timeline.calcInterpParams(ip);
        CKeyframe *before = nullptr, *after = nullptr;
        rig.timeline.getPublishedList().lookup(ip.mTime, before, after);
    }
    EXPECT_FALSE(list.isDifferent(listSeen));
    size_t n = 0;
    for (CListItem* i = list.getFirst(); i; i = list.getNext(i))
        EXPECT_FALSE(i->isDifferent(itemsSeen[n++]));

    // A real change, from 2 to 3 s, has to show both in the list and in the item that moved; it
    // also proves that the counters can detect one.
    rig.timeline.moveKeyframes(CEMemSnapTime(2.0f), 1.0f);
    EXPECT_TRUE(list.isDifferent(listSeen));
    CListItem* last = list.getLast();
    EXPECT_TRUE(last->isDifferent(itemsSeen[2]));
}

TEST(KeyframeTimeline, RegistersAndQueries) {
    TimelineRig rig;
    rig.learn(5, 1.0f, 1.0f);
    rig.learn(6, 3.0f, 2.0f);
    CEMemSnapTime t(1.0f);
    EXPECT_EQ(rig.timeline.getKeyframeNum(CEMemRegisterID(1000), t), -1);
    // Learning into 6 made that the shown register, so 5 is shown again before its keyframe number
    // is asked for. The first keyframe is number 1, and -1 is the answer for a register that takes
    // none.
    rig.timeline.changeRegister(CEMemRegisterID(5));
    EXPECT_EQ(rig.timeline.getKeyframeNum(CEMemRegisterID(5), t), 1);
    EXPECT_FLOAT_EQ(rig.timeline.getFirstKfTime(CEMemRegisterID(6)), 3.0f);
    EXPECT_FLOAT_EQ(rig.timeline.getFirstKfTime(CEMemRegisterID(1002)), 0.0f);

    // A transfer copies keyframes and pages; the parameters copy values.
    rig.timeline.xfer(CEMemRegisterID(6), CEMemRegisterID(9));
    // Comes after the timeline's transfer, which gives register 9 the page that the value is
    // copied into.
    rig.feature.xferRegister(CEMemRegisterID(6), CEMemRegisterID(9));
    EXPECT_EQ(rig.times(9), (V{3.0f}));
    EXPECT_EQ(rig.pages(9), 1u);
    EXPECT_EQ(rig.values(9), (V{2.0f}));
    rig.timeline.deleteAllKfs(CEMemRegisterID(9));
    EXPECT_TRUE(rig.timeline.isEmpty(CEMemRegisterID(9)));
    EXPECT_EQ(rig.pages(9), 0u);

    std::string text;
    rig.timeline.getTimelineStr(CEMemRegisterID(1023), text);
    EXPECT_EQ(text, "is Empty\n");

    CFrameMsg msg;
    msg.setOperationType(static_cast<eIOCOpType>(12345));
    // The whole output is compared, so the message must be printed once and nothing else with it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(rig.timeline.processMsg(msg), kIOCOpTypeNotSupported);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: CKeyframeTimeline::processMsg() called with un-supported optype.\n");
    // The published list is the panels' list of the timeline's device.
    EXPECT_NE(rig.map.getList(kLIDKFData, 1, CDeviceID(TimelineRig::kDevice), -1), nullptr);
}

}  // namespace keyframe_timeline_test
