/*
 * Runs copy, cut and paste between a timeline's registers and the clipboard register, then
 * compares times, values and page counts. The helpers build an operation from its two cells and
 * hand it to doClipboardOp with the cursor time and an offset for the keyframes that follow. Copy
 * and cut take their value from rig.value, so a test sets it before the call. The clipboard keeps
 * its content between operations, and later steps of a test build on what earlier ones left there.
 */
#include "emem/KfClipboard.h"

#include <gtest/gtest.h>

#include "TimelineRig.h"
#include "emem/Keyframes.h"

namespace kf_clipboard_test {

using V = std::vector<float>;

namespace {

const std::map<float, CKfPendingKf*> kNothingSelected;
constexpr uint16_t kClip = CEMemRegisterID::kClipBoard;

long copy(TimelineRig& rig, uint16_t reg, float t) {
    CKfClipboardCopy op(CKfCellID(reg, 0), CKfCellID::mClipBoardReg);
    return rig.timeline.doClipboardOp(op, CEMemSnapTime(t), 0.0f, 0.0f, kNothingSelected, false);
}

// A negative offset pulls later keyframes back over the gap; zero leaves them where they are.
long cut(TimelineRig& rig, uint16_t reg, float t, float offset) {
    CKfClipboardCut op(CKfCellID(reg, 0), CKfCellID::mClipBoardReg);
    return rig.timeline.doClipboardOp(op, CEMemSnapTime(t), offset, 0.0f, kNothingSelected, false);
}

// The cells are given in the opposite order to copy and cut, with the clipboard first. A positive
// offset makes room by moving the keyframes from time t onwards.
long paste(TimelineRig& rig, uint16_t reg, float t, float offset) {
    CKfClipboardPaste op(CKfCellID::mClipBoardReg, CKfCellID(reg, 0));
    return rig.timeline.doClipboardOp(op, CEMemSnapTime(t), offset, 0.0f, kNothingSelected, false);
}

}  // namespace

// A copy holds one keyframe at 0 with the working values at the cursor; the
// source register stays as it was. An empty register copies nothing.
TEST(KfClipboard, CopyTakesTheWorkingValues) {
    TimelineRig rig;
    rig.learn(5, 0.0f, 1.0f);
    rig.learn(5, 2.0f, 3.0f);
    rig.value = 2.0f;  // as interpolated at 1 s
    EXPECT_EQ(copy(rig, 5, 1.0f), 0);
    EXPECT_EQ(rig.times(kClip), (V{0.0f}));
    EXPECT_EQ(rig.values(kClip), (V{2.0f}));
    EXPECT_EQ(rig.pages(kClip), 1u);
    EXPECT_EQ(rig.times(5), (V{0.0f, 2.0f}));
    EXPECT_EQ(rig.values(5), (V{1.0f, 3.0f}));

    // Copying an empty register succeeds and also clears the clipboard, so the 2.0 copied before
    // is gone and its page is released.
    EXPECT_EQ(copy(rig, 6, 1.0f), 0);
    EXPECT_TRUE(rig.timeline.isEmpty(CEMemRegisterID(kClip)));
    EXPECT_EQ(rig.pages(kClip), 0u);
}

TEST(KfClipboard, CutRemovesTheKeyframeAndClosesTheGap) {
    TimelineRig rig;
    rig.learn(5, 0.0f, 1.0f);
    rig.learn(5, 2.0f, 2.0f);
    rig.learn(5, 4.0f, 3.0f);
    rig.value = 2.0f;
    // The keyframe at 2 s goes and the one at 4 s moves to 4 - 2 = 2 s with its value 3, leaving
    // two pages in use.
    EXPECT_EQ(cut(rig, 5, 2.0f, -2.0f), 0);
    EXPECT_EQ(rig.values(kClip), (V{2.0f}));
    EXPECT_EQ(rig.times(5), (V{0.0f, 2.0f}));
    EXPECT_EQ(rig.values(5), (V{1.0f, 3.0f}));
    EXPECT_EQ(rig.pages(5), 2u);

    // Between keyframes nothing is removed.
    rig.value = 1.5f;
    EXPECT_EQ(cut(rig, 5, 1.0f, 0.0f), 0);
    EXPECT_EQ(rig.values(kClip), (V{1.5f}));
    EXPECT_EQ(rig.times(5), (V{0.0f, 2.0f}));
}

TEST(KfClipboard, PasteInsertsTheClipboardKeyframe) {
    TimelineRig rig;
    EXPECT_EQ(paste(rig, 5, 0.0f, 0.0f), 0);  // empty clipboard
    EXPECT_TRUE(rig.timeline.isEmpty(CEMemRegisterID(5)));

    rig.learn(5, 0.0f, 1.0f);
    rig.learn(5, 2.0f, 3.0f);
    // 9 differs from both learned values, so the pasted keyframe can be told apart below.
    rig.value = 9.0f;
    ASSERT_EQ(copy(rig, 5, 1.0f), 0);

    testing::internal::CaptureStdout();
    // With no offset the keyframe at 2 s stays in the way, so the paste is refused and the
    // register is left unchanged.
    EXPECT_EQ(paste(rig, 5, 2.0f, 0.0f), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Attempted to paste one keyframe on top of another!\n");
    EXPECT_EQ(rig.times(5), (V{0.0f, 2.0f}));

    // The offset first frees the spot: the keyframe at 2 s moves to 3.5 s and the pasted one takes
    // its place.
    EXPECT_EQ(paste(rig, 5, 2.0f, 1.5f), 0);
    EXPECT_EQ(rig.times(5), (V{0.0f, 2.0f, 3.5f}));
    EXPECT_EQ(rig.values(5), (V{1.0f, 9.0f, 3.0f}));
    EXPECT_EQ(rig.pages(5), 3u);
    // The clipboard keeps its keyframe for the next paste.
    EXPECT_EQ(paste(rig, 7, 1.0f, 0.0f), 0);
    EXPECT_EQ(rig.values(7), (V{9.0f}));
}

// Under a forced duration the moved and the pasted keyframes keep natural
// times that give their times back through the scaler.
TEST(KfClipboard, ForcedDurationKeepsNaturalTimes) {
    TimelineRig rig;
    // Set before learning, so that the natural times come out as half the given ones: 4 s is
    // stored as 2 and 8 s as 4.
    rig.sublevel.setForcedDurationScaler(2.0f);
    rig.learn(5, 0.0f, 1.0f);
    rig.learn(5, 4.0f, 2.0f);
    rig.learn(5, 8.0f, 3.0f);
    ASSERT_EQ(rig.naturalTimes(5), (V{0.0f, 2.0f, 4.0f}));
    rig.value = 7.0f;
    ASSERT_EQ(copy(rig, 5, 6.0f), 0);

    // The keyframe at 8 s moves to 10 s, natural 5, and the pasted one at 6 s gets natural 3. The
    // cut below undoes both.
    EXPECT_EQ(paste(rig, 5, 6.0f, 2.0f), 0);
    EXPECT_EQ(rig.times(5), (V{0.0f, 4.0f, 6.0f, 10.0f}));
    EXPECT_EQ(rig.naturalTimes(5), (V{0.0f, 2.0f, 3.0f, 5.0f}));

    EXPECT_EQ(cut(rig, 5, 6.0f, -2.0f), 0);
    EXPECT_EQ(rig.times(5), (V{0.0f, 4.0f, 8.0f}));
    EXPECT_EQ(rig.naturalTimes(5), (V{0.0f, 2.0f, 4.0f}));

    // Back to natural duration everything lands where it was learned.
    rig.timeline.changeRegister(CEMemRegisterID(5));
    // This call names no register, hence the changeRegister before it.
    rig.timeline.setNaturalDuration();
    EXPECT_EQ(rig.times(5), (V{0.0f, 2.0f, 4.0f}));
}

TEST(KfClipboard, PasteIntoAFullRegisterMovesNothing) {
    TimelineRig rig;
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(rig.learn(5, 0.1f * i, float(i)), 0);
    rig.learn(6, 0.0f, 1.0f);
    ASSERT_EQ(copy(rig, 6, 0.0f), 0);
    const V before = rig.times(5);
    // 0.05 s lies between the keyframes at 0 and 0.1 s, so the refusal comes from the 128
    // keyframes already there and not from a collision. The unchanged times show that the 1 s
    // offset was not applied before the paste failed.
    EXPECT_EQ(paste(rig, 5, 0.05f, 1.0f), -1);
    EXPECT_EQ(rig.times(5), before);
    EXPECT_EQ(rig.pages(5), 128u);
}

TEST(KfClipboard, OperationsCarryTheirCells) {
    CKfClipboardPaste paste(CKfCellID::mClipBoardReg, CKfCellID(5, 0));
    // The current register is the one being edited, although paste receives it second; the
    // clipboard is reported as the destination even though the data comes from it.
    EXPECT_EQ(paste.getCurrentReg(), CKfCellID(5, 0));
    EXPECT_EQ(paste.getDestReg(), CKfCellID::mClipBoardReg);
    EXPECT_TRUE(paste.interpolateIsNeeded());
    CKfCopyKfOpBase* clone = paste.getClone();
    EXPECT_EQ(clone->getCurrentReg(), CKfCellID(5, 0));
    EXPECT_NE(dynamic_cast<CKfClipboardPaste*>(clone), nullptr);
    // The caller owns the clone and deletes it through the base class.
    delete clone;
    CKfClipboardCopy copyOp(CKfCellID(5, 0), CKfCellID::mClipBoardReg);
    EXPECT_FALSE(copyOp.interpolateIsNeeded());
    const CKfCopyKfOpBase base;
    EXPECT_EQ(base.getCurrentReg(), CKfCellID::mUnspecified);
    EXPECT_EQ(base.getDestReg(), CKfCellID());
}

}  // namespace kf_clipboard_test
