// A panel's keyframe editing events on a suite's master E-MEM: they reach
// the portal's keyframe edits on the master's delegated levels, and short
// event data is refused with its status.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MasterRig.h"

namespace master_e_mem_timeline_test {

namespace {

using namespace master_rig;

// 1.0 s and 2.0 s as big-endian singles.
const Bytes kOneSecond = {0x3f, 0x80, 0x00, 0x00};
const Bytes kTwoSeconds = {0x40, 0x00, 0x00, 0x00};

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The register operations the level hands its sublevel.
class EditedFeature : public LevelFeature {
public:
    EditedFeature() : LevelFeature(kSublevelAux, 1) {}
    void learnRegister(CKfLearnSubOp& op) override {
        mOps.push_back({op.getOp(), op.getCurrentReg().getRegister().getRegister()});
        LevelFeature::learnRegister(op);
    }
    bool got(int op, uint32_t reg) const {
        for (const auto& o : mOps)
            if (o.first == op && o.second == reg)
                return true;
        return false;
    }
    std::vector<std::pair<int, uint32_t> > mOps;
};

class MasterTimelineEditTest : public MasterRig {
protected:
    // Level 12 with a sublevel, enabled and delegated in the master, past
    // its disk load; register 5 learned with one keyframe and current.
    void learnedRegister() {
        mFeature.mSublevel.join(*mMaster.getLevelObject(L(12)));
        mMaster.getLevelObject(L(12))->getParams().mEMemDiskLoad = 0;
        ASSERT_EQ(setBool(5028, CEMemLevel::levelDeviceID(L(12)).getID(), true), kCPLSetSuccess);
        mMaster.diskLoadParam() = 0;
        startField();
        ASSERT_EQ(learn(5), kEMemCmdDone);
        ASSERT_EQ(recall(5), kEMemCmdDone);
        ASSERT_EQ(mMaster.getRegNum().getRegister(), 5u);
        ASSERT_TRUE(mMaster.getLevelObject(L(12))->isDelegated());
        mMaster.regSaveDone(R(5), true);
        mFeature.mOps.clear();
    }

    // Goes before the master's levels.
    EditedFeature mFeature;
};

TEST_F(MasterTimelineEditTest, EditingEventsReachThePortalsKeyframeEdits) {
    learnedRegister();
    const CEMemPortal::sModifyKfArgs& modify = mMaster.getLastModifyKfArgs();
    struct Case {
        const char* what;
        int eid;
        Bytes data;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"modify", 109, {0x00},
         [&] {
             EXPECT_TRUE(mFeature.got(CKfLearnSubOp::kSubOpModify, 5));
             EXPECT_EQ(modify.mReg.getRegister(), 5u);
             EXPECT_FALSE(modify.mModAll);
         }},
        {"modify all", 109, {0x01},
         [&] {
             EXPECT_TRUE(mFeature.got(CKfLearnSubOp::kSubOpModify, 5));
             EXPECT_TRUE(modify.mModAll && !modify.mModAbs);
         }},
        {"modify absolute", 109, {0x02}, [&] { EXPECT_TRUE(modify.mModAll && modify.mModAbs); }},
        {"modify header", 109, {0x03, 0x82}, [] {}},
        {"insert after", 108, {0x01},
         [&] { EXPECT_TRUE(mFeature.got(CKfLearnSubOp::kSubOpLearn, 5)); }},
        {"natural duration", 111, {0x00}, [] {}},
        {"start time", 113, cat({0x01}, kOneSecond), [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mMaster.regSaveDone(R(5), true);
        mFeature.mOps.clear();
        EXPECT_EQ(send(c.eid, c.data), kEMemCmdDone);
        c.check();
        // Every edit marks the register edited through the portal.
        EXPECT_TRUE(mMaster.isRegDirtyForSave(R(5)));
    }
}

TEST_F(MasterTimelineEditTest, ShortEventDataIsRefusedAndChangesNothing) {
    learnedRegister();
    const struct {
        const char* what;
        int eid;
        Bytes data;
    } cases[] = {
        {"go to keyframe without its number", 107, {0x00, 0x01}},
        {"go to time with half a time", 107, {0x02, 0x3f, 0x80}},
        {"modify header without its rate", 109, {0x03, 0x01}},
        {"forced duration without a duration", 111, {0x01}},
        {"keyframe time with a short duration", 112, {0x00, 0x3f, 0x80, 0x00}},
        {"start time without a duration", 113, {0x00}},
    };
    const float cursor = mMaster.getEditCursor();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(send(c.eid, c.data), kEMemCmdBadEventData);
        EXPECT_TRUE(mFeature.mOps.empty());
        EXPECT_EQ(mMaster.getEditCursor(), cursor);
        EXPECT_FALSE(mMaster.isRegDirtyForSave(R(5)));
    }
    // The same events with their data run.
    EXPECT_EQ(send(107, cat({0x02}, kOneSecond)), kEMemCmdDone);
    EXPECT_EQ(mMaster.getEditCursor(), 1.0f);
    EXPECT_EQ(send(113, cat({0x00}, kTwoSeconds)), kEMemCmdDone);
}

TEST_F(MasterTimelineEditTest, WithoutAnEMemRegisterTheTimelineIsNotAsked) {
    // A fresh master has no current register: the register parser gets the
    // event, which it does not know, and the edit cursor stays.
    ASSERT_EQ(mMaster.getRegNum().getRegister(), 1023u);
    EXPECT_EQ(send(107, cat({0x02}, kOneSecond)), kEMemCmdDone);
    EXPECT_EQ(mMaster.getEditCursor(), 0.0f);
}

TEST_F(MasterTimelineEditTest, EditsWaitForTheDiskLoadAndTheLock) {
    learnedRegister();
    mMaster.diskLoadParam() = 1;
    EXPECT_EQ(send(108, {0x01}), kEMemCmdNVLoading);
    mMaster.diskLoadParam() = 0;
    mMaster.registerLockParam() = true;
    EXPECT_EQ(send(108, {0x01}), kEMemCmdRegLocked);
    // Cursor moves do not ask for the lock.
    EXPECT_EQ(send(107, cat({0x02}, kOneSecond)), kEMemCmdDone);
    EXPECT_TRUE(mFeature.mOps.empty());
}

}  // namespace

}  // namespace master_e_mem_timeline_test
