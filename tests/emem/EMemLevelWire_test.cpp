// Panel E-MEM events sent to a level: the level's parser decodes them and
// runs the level's own register commands, and the level shows the outcome.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "LevelRig.h"
#include "emem/EMemEnableLevel.h"
#include "panellink/CpiEventData.h"
#include "runtime/SecFrames.h"

namespace e_mem_level_wire_test {

namespace {

typedef std::vector<unsigned char> Bytes;

eEMemLevels L(int v) { return static_cast<eEMemLevels>(v); }
const SuiteIDType kSuite1 = static_cast<SuiteIDType>(0);
CEMemRegisterID R(uint32_t r) { return CEMemRegisterID(r); }

const Bytes kSourceID = {0x00, 0x01, 0x02, 0x03};

class LevelWireTest : public ::testing::Test {
protected:
    LevelWireTest() : mLevel(mMaster, L(12), CEMemLevel::levelDeviceID(L(12)), kSuite1, nullptr) {
        mLevel.setSequencer(&mSeq);
        mA.mSublevel.join(mLevel);
        mLevel.getParams().mEMemDiskLoad = 0;
    }

    // Sends one event as a panel would and answers the level's command
    // status afterwards.
    short send(int eid, const Bytes& data) {
        CpiEventData event(static_cast<unsigned short>(eid), 0x01020304ul);
        event.setExtraData(data.empty() ? nullptr : data.data(), data.size());
        event.setSurfaceIdx(static_cast<CtrlSurfaceIndex>(1));
        mLevel.enjoyEvent(event);
        return mLevel.getParams().mEMemCmdStatus.getVal();
    }
    short learn(uint32_t reg, int value) {
        mA.mWorking = value;
        return send(64, {static_cast<unsigned char>(reg), 0x00});
    }
    short recall(uint32_t reg) {
        Bytes data = kSourceID;
        data.push_back(static_cast<unsigned char>(reg));
        data.push_back(0x00);
        return send(65, data);
    }
    unsigned short current() { return mLevel.getParams().mCurRegNum.getVal(); }

    FakeLevelMaster mMaster;
    FakeSequencer mSeq;
    CEMemEnableLevel mLevel;
    LevelFeature mA{kSublevelAux, 1};
};

TEST_F(LevelWireTest, LearnAndRecallEventsDriveTheLevelsOwnCommands) {
    EXPECT_EQ(learn(5, 7), kEMemCmdDone);
    EXPECT_EQ(current(), 5);
    EXPECT_EQ(mA.mStored[5], 7);
    EXPECT_FALSE(mLevel.isEmpty(R(5)));

    EXPECT_EQ(learn(6, 8), kEMemCmdDone);
    mSeq.mEvents.clear();
    EXPECT_EQ(recall(5), kEMemCmdDone);
    EXPECT_EQ(current(), 5);
    EXPECT_EQ(mA.mSublevel.getCurrentRegister().getRegister(), 5u);
    EXPECT_EQ(mSeq.mEvents, (std::vector<std::string>{"reset", "recall"}));
    EXPECT_EQ(mLevel.getLastSurface(), static_cast<CtrlSurfaceIndex>(1));
}

TEST_F(LevelWireTest, PutGetAndClearEventsCopyAndEmptyRegisters) {
    learn(5, 7);
    // Put the current register into 9.
    EXPECT_EQ(send(88, {9}), kEMemCmdDone);
    EXPECT_EQ(mA.mStored[9], 7);
    // Put into the current register itself is refused.
    EXPECT_EQ(send(88, {5}), kEMemCmdSameAsCurrent);

    learn(6, 8);
    // Get 9 into the current register 6.
    EXPECT_EQ(send(87, {9}), kEMemCmdDone);
    EXPECT_EQ(mA.mStored[6], 7);
    // Get of an empty register is refused and changes nothing.
    EXPECT_EQ(send(87, {40}), kEMemCmdRegEmpty);
    EXPECT_EQ(mA.mStored[6], 7);

    // Clear 5 to 9.
    EXPECT_EQ(send(94, {5, 9}), kEMemCmdDone);
    for (uint32_t r : {5u, 6u, 9u})
        EXPECT_TRUE(mLevel.isEmpty(R(r))) << r;
}

TEST_F(LevelWireTest, LockEventsLockTheRangeAndALockedRegisterRefusesALearn) {
    learn(5, 7);
    EXPECT_EQ(send(89, {5, 5, kEMemRegLock}), kEMemCmdDone);
    EXPECT_TRUE(mLevel.isRegLocked(R(5)));
    EXPECT_EQ(learn(5, 9), kEMemCmdRegLocked);
    EXPECT_EQ(mA.mStored[5], 7);
    // A request outside 0-3 is the parser's refusal.
    EXPECT_EQ(send(89, {5, 5, 7}), kEMemCmdIllegalLockRequest);
    EXPECT_TRUE(mLevel.isRegLocked(R(5)));
    EXPECT_EQ(send(89, {5, 5, kEMemRegUnlock}), kEMemCmdDone);
    EXPECT_FALSE(mLevel.isRegLocked(R(5)));
}

TEST_F(LevelWireTest, LinkEventsSetAndRemoveTheSequenceLink) {
    learn(5, 7);
    learn(6, 8);
    EXPECT_EQ(send(85, {5, 6, 0x00}), kEMemCmdDone);
    EXPECT_EQ(static_cast<unsigned short>(mLevel.getParams().mReg.mSeqNextRegister[R(5)]), 6);
    EXPECT_EQ(send(86, {5}), kEMemCmdDone);
    EXPECT_EQ(static_cast<unsigned short>(mLevel.getParams().mReg.mSeqNextRegister[R(5)]),
              CEMemRegisterID::kUnspecified);
}

TEST_F(LevelWireTest, RefusalsLeaveTheParsersStatusNotTheInProgressMark) {
    struct Case {
        const char* name;
        int eid;
        Bytes data;
        short status;
    };
    const Case cases[] = {
        {"data too short for the form", 65, {0x00, 0x01}, kEMemCmdBadEventData},
        {"register beyond the user registers", 64, {0x03, 0xEA, 0x00, 0, 0, 0, 0},
         kEMemCmdRegOutOfRange},
        {"clear work buffer mode 4", 16, {4}, kEMemCmdInvalidCWBMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(c.eid, c.data), c.status);
    }
    // Until the registers are loaded from disk, register commands wait.
    mLevel.getParams().mEMemDiskLoad = 1;
    EXPECT_EQ(learn(5, 7), kEMemCmdNVLoading);
    EXPECT_EQ(mA.mStored[5], -1);
}

TEST_F(LevelWireTest, AnEventWaitsForTheSuitesCommandMutex) {
    std::atomic<bool> done{false};
    mMaster.mCmdMutex.lock(-1);
    std::thread panel([&] {
        learn(5, 7);
        done = true;
    });
    // Whatever the panel thread has reached, it cannot have run the command.
    EXPECT_FALSE(done.load());
    EXPECT_EQ(mA.mStored[5], -1);
    mMaster.mCmdMutex.unlock();
    panel.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(mA.mStored[5], 7);
}

TEST_F(LevelWireTest, TheLevelTakesTheParsersRegisterEvents) {
    for (int eid : {85, 86, 87, 88, 89, 94, 95})
        EXPECT_TRUE(mLevel.isEventEnjoyable(static_cast<EIDType>(eid))) << eid;
    // Run, stop, rewind, clear work buffer, learn, recall and all stop are
    // not the level's to take, nor is an unknown event.
    for (int eid : {2, 3, 4, 16, 64, 65, 70, 200})
        EXPECT_FALSE(mLevel.isEventEnjoyable(static_cast<EIDType>(eid))) << eid;
}

}  // namespace

}  // namespace e_mem_level_wire_test
