#include "emem/EMemLevelKfEdits.h"

#include <gtest/gtest.h>

#include <future>
#include <list>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "KfLevelRig.h"
#include "LevelRig.h"
#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "emem/EMemEnableLevel.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/KfClipboard.h"

namespace e_mem_level_kf_edits_test {

using namespace kf_level_rig;

namespace {

class Portal : public CEMemLevelKfPortalIF {
public:
    bool isPauseOnKf(eEMemLevels) override { return mPause; }
    bool isStopNextKfOn() override { return mStopNext; }
    bool mPause = false;
    bool mStopNext = false;
};

// A delegated level with two keyframed sublevels, b not delegated.
struct KfEditTest : ::testing::Test {
    KfEditTest() {
        a.join(level);
        b.join(level);
        a.updateDelegation(true);
        b.updateDelegation(false);
        level.setDelegated(true);
        level.setKfPortal(&portal);
    }
    // The portal's order: group step, the delegated sublevels, Post step.
    template <class Group, class Post>
    void edit(Group&& group, Post&& post) {
        group();
        for (Sublevel* s : {&a, &b})
            s->doDelegatedOperation();
        post();
        level.updateStatus();
    }
    void add(uint32_t reg, float t) {
        edit([&] { level.groupAddKf(R(reg), CEMemSnapTime(t), kKfPauseOff, 0.0f, 0.0f); },
             [&] { level.groupAddKfPost(); });
    }
    const char* gate() const { return level.getFieldLockHolder(); }
    unsigned short current() { return level.getParams().mCurRegNum.getVal(); }

    FakeLevelMaster master;
    CEMemEnableLevel level{master, L(3), CEMemLevel::levelDeviceID(L(3)), kSuite, nullptr};
    ObjMap objects;
    Agent agent;
    Portal portal;
    Feature fa{kSublevelAux, 1, 0x101};
    Feature fb{kSublevelAux, 2, 0x102};
    Sublevel a{fa, 0x1b01, objects, agent};
    Sublevel b{fb, 0x1b02, objects, agent};
};

}  // namespace

// The first keyframe of an effect also stores the level's header values;
// a later one leaves them. Only the delegated sublevel takes the keyframe,
// and the gate is held from the group step to the Post step.
TEST_F(KfEditTest, AddLearnsHeaderOnlyForTheFirstKeyframe) {
    level.getParams().mReg.mEffDisOn = true;
    level.groupAddKf(R(5), CEMemSnapTime(0.0f), kKfPauseOff, 0.0f, 0.0f);
    EXPECT_EQ(current(), 5);
    EXPECT_STREQ(gate(), "groupAddKf");
    a.doDelegatedOperation();
    b.doDelegatedOperation();
    level.groupAddKfPost();
    level.updateStatus();
    EXPECT_STREQ(gate(), "None");
    EXPECT_EQ(level.getSublevelCmd(), nullptr);
    EXPECT_EQ(a.times(5), std::vector<float>{0.0f});
    EXPECT_TRUE(b.times(5).empty());
    EXPECT_TRUE(static_cast<bool>(level.getParams().mReg.mEffDisOn[R(5)]));
    ASSERT_FALSE(level.isEmpty(R(5)));

    level.getParams().mReg.mEffDisOn = false;
    add(5, 1.0f);
    EXPECT_EQ(a.times(5), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_TRUE(static_cast<bool>(level.getParams().mReg.mEffDisOn[R(5)]));
}

// Modify goes to the current register, whatever register the panel named.
TEST_F(KfEditTest, ModifyEditsTheCurrentRegisterUnderTheGate) {
    add(5, 0.0f);
    level.groupModifyKf(R(9), CEMemSnapTime(0.0f), kKfPauseOn, false, false, 0.0f, false, false,
                        0.0f);
    EXPECT_STREQ(gate(), "groupModifyKf");
    ASSERT_NE(level.getSublevelCmd(), nullptr);
    EXPECT_STREQ(level.getSublevelCmd()->getDescription(), "ModKf");
    a.doDelegatedOperation();
    level.groupModifyKfPost();
    EXPECT_STREQ(gate(), "None");
    EXPECT_EQ(current(), 5);
    EXPECT_TRUE(a.times(9).empty());
}

// Add and modify drop a pending field command; delete and a cut, paste or
// delete through the clipboard leave a forced interpolation at the cursor
// for the start; a copy leaves none.
TEST_F(KfEditTest, WhichEditsLeaveAnInterpolation) {
    add(5, 0.0f);
    add(5, 1.0f);
    level.groupSetTimeCursor(CEMemSnapTime(0.5f), false);
    edit([&] { level.groupDeleteKf(R(5), 42, CEMemSnapTime(1.0f), 0.0f); },
         [&] { level.groupDeleteKfPost(); });
    EXPECT_STREQ(gate(), "None");
    EXPECT_EQ(a.times(5), std::vector<float>{0.0f});
    EXPECT_EQ(level.getStartID(), 42u);
    auto* tick = dynamic_cast<CEMemSublevelInterpolateCmd*>(level.getSublevelTickCmd());
    ASSERT_NE(tick, nullptr);
    EXPECT_TRUE(tick->mForced);
    EXPECT_EQ(tick->mCell.getRegister(), R(5));
    EXPECT_FLOAT_EQ(tick->mTime.getTime(), 0.5f);

    add(5, 2.0f);
    EXPECT_EQ(level.getSublevelTickCmd(), nullptr);

    std::map<float, CKfPendingKf*> pending;
    const CKfCellID cell(5, 0), clip(1002, 0);
    CKfClipboardCut cut(cell, clip);
    CKfClipboardPaste paste(clip, cell);
    CKfClipboardDelete del(cell);
    CKfClipboardCopy copy(cell, clip);
    struct Case {
        CKfCopyKfOpBase* op;
        bool interpolates;
    } cases[] = {{&cut, true}, {&paste, true}, {&del, true}, {&copy, false}};
    for (const Case& c : cases) {
        level.groupDoClipboardOp(*c.op, CEMemSnapTime(0.0f), 0.0f, 0.0f, pending, false, 7);
        EXPECT_STREQ(gate(), "groupDoClipboardOp");
        ASSERT_NE(level.getSublevelCmd(), nullptr);
        EXPECT_STREQ(level.getSublevelCmd()->getDescription(), "Clipboard");
        EXPECT_EQ(level.getSublevelTickCmd() != nullptr, c.interpolates);
        level.groupDoClipboardOpPost();
        EXPECT_STREQ(gate(), "None");
        EXPECT_EQ(level.getSublevelCmd(), nullptr);
    }
}

// No current register and none passed: nothing changes and the gate stays
// free before, during and after each edit.
TEST_F(KfEditTest, EditsWithoutARegisterLeaveTheGateFree) {
    ASSERT_EQ(current(), CEMemRegisterID::kUnspecified);
    const CEMemRegisterID none = CEMemRegisterID::mUnspecified;
    std::map<float, CKfPendingKf*> pending;
    CKfClipboardCut cut(CKfCellID(5, 0), CKfCellID(1002, 0));
    EXPECT_EQ(level.groupAddKf(none, CEMemSnapTime(0.0f), kKfPauseOff, 0.0f, 0.0f), 0);
    EXPECT_STREQ(gate(), "None");
    EXPECT_EQ(level.getSublevelCmd(), nullptr);
    level.groupAddKfPost();
    EXPECT_EQ(level.groupModifyKf(none, CEMemSnapTime(0.0f), kKfPauseOff, false, false, 0.0f,
                                  false, false, 0.0f),
              0);
    EXPECT_STREQ(gate(), "None");
    level.groupModifyKfPost();
    level.groupDeleteKf(R(5), 3, CEMemSnapTime(0.0f), 0.0f);
    EXPECT_EQ(level.getSublevelTickCmd(), nullptr);
    level.groupDeleteKfPost();
    EXPECT_EQ(level.groupDoClipboardOp(cut, CEMemSnapTime(0.0f), 0.0f, 0.0f, pending, false, 3),
              0);
    EXPECT_STREQ(gate(), "None");
    level.groupDoClipboardOpPost();
    level.groupDeleteAllKfs(R(5));
    level.groupDeleteAllKfsPost();
    EXPECT_STREQ(gate(), "None");
    EXPECT_EQ(current(), CEMemRegisterID::kUnspecified);
    EXPECT_EQ(level.getSublevelCmd(), nullptr);
    EXPECT_EQ(level.getStartID(), 0u);
}

// Moves and start times reach the delegated sublevels only.
TEST_F(KfEditTest, MoveKeyframesAndStartTimeOnDelegatedSublevels) {
    add(5, 0.0f);
    add(5, 1.0f);
    b.add(5, 0.0f, 1.0f);
    b.add(5, 1.0f, 2.0f);
    a.changeRegister(R(5));
    b.changeRegister(R(5));
    level.groupMoveKeyframes(CEMemSnapTime(0.5f), 0.5f);
    EXPECT_EQ(a.times(5), (std::vector<float>{0.0f, 1.5f}));
    EXPECT_EQ(b.times(5), (std::vector<float>{0.0f, 1.0f}));
}

TEST_F(KfEditTest, TimeCursorAndPendingInterpolation) {
    level.groupSetTimeCursor(CEMemSnapTime(0.25f), true);
    EXPECT_TRUE(level.isInterpolatePending());
    level.groupSetTimeCursor(CEMemSnapTime(0.5f), false);
    EXPECT_TRUE(level.isInterpolatePending());
    EXPECT_FLOAT_EQ(level.getTimeline().getTimeCursor().getTime(), 0.5f);

    const float duration = level.getTimeline().getEffectDuration();
    level.groupSetProxyTimeCursor(CEMemSnapTime(duration + 3.0f), false);
    EXPECT_FLOAT_EQ(level.getTimeline().getTimeCursor().getTime(), duration);
}

// The field moves the cursor for a lever arm without the gate. While another
// thread holds it (a status pass rebuilding the projection) the level must
// not walk its keyframes; the next tick numbers the keyframe instead.
TEST_F(KfEditTest, ACursorMovedWhileTheGateIsHeldIsNumberedByTheNextTick) {
    add(5, 0.0f);
    add(5, 1.0f);
    level.groupSetTimeCursor(CEMemSnapTime(0.0f), false);
    const unsigned short atFirst = level.getTimeline().getCurrentKeyframe();
    level.groupSetTimeCursor(CEMemSnapTime(1.0f), false);
    const unsigned short atSecond = level.getTimeline().getCurrentKeyframe();
    ASSERT_NE(atFirst, atSecond);
    level.groupSetTimeCursor(CEMemSnapTime(0.0f), false);

    std::promise<void> held, release;
    std::thread pass([&] {
        level.disallowFieldProcessing("updateStatus");
        held.set_value();
        release.get_future().wait();
        level.allowFieldProcessing();
    });
    held.get_future().wait();
    level.groupSetTimeCursor(CEMemSnapTime(1.0f), true);
    EXPECT_EQ(level.getTimeline().getCurrentKeyframe(), atFirst);
    EXPECT_TRUE(level.isInterpolatePending());
    release.set_value();
    pass.join();

    bool jumped = false;
    level.doTick(jumped);
    EXPECT_EQ(level.getTimeline().getCurrentKeyframe(), atSecond);
    EXPECT_STREQ(gate(), "None");
}

TEST_F(KfEditTest, PauseAndStopAtNextKeyframeFromTheMasterPortal) {
    master.updateLevelEnabled(L(3), false);
    EXPECT_FALSE(level.isPauseOnKf());
    portal.mPause = true;
    EXPECT_FALSE(level.isPauseOnKf());  // the level is not in the master's group
    master.updateLevelEnabled(L(3), true);
    EXPECT_TRUE(level.isPauseOnKf());
    EXPECT_FALSE(level.isStopNextKfOn());
    portal.mStopNext = true;
    EXPECT_TRUE(level.isStopNextKfOn());
}

}  // namespace e_mem_level_kf_edits_test
