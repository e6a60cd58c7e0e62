#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "MasterRig.h"
#include "runtime/SynchronizationObject.h"

namespace master_e_mem_field_test {

namespace {

using namespace master_rig;

class MasterFieldTest : public MasterRig {
protected:
    MasterFieldTest() : MasterRig(kLevelPrefs | kFieldOperation) {}

    // A command's first pass on a level: the level holds the start ID.
    void giveCommand(int l, unsigned long id) { level(l).groupClearWB(kClearWBSrcMem, id); }

    // Another thread's hold of the command mutex, until release().
    class Holder : public ThreadHold {
    public:
        Holder(CFrFeatureMasterEMem& m, int holds)
            : ThreadHold([&m, holds](ThreadHold& hold) {
                  for (int i = 0; i < holds; ++i)
                      m.takeCmdMutex();
                  hold.whileHeld(true);
                  for (int i = 0; i < holds; ++i)
                      m.releaseCmdMutex();
              }) {}
    };
};

TEST_F(MasterFieldTest, StartIdsComeFromTheListAndZeroIsAlwaysReady) {
    EXPECT_EQ(mMaster.getStartID(), 1u);
    EXPECT_EQ(mMaster.getStartID(), 2u);
    EXPECT_TRUE(mMaster.areAllLevelsReady(0));
    mMaster.submitStartIDReady(0);
    EXPECT_EQ(mMaster.getRefusedStartIDs(), 0u);
}

// All levels of a command start in the first field after its submit, none
// before, and the ID is not ready in the field after.
TEST_F(MasterFieldTest, LevelsOfOneCommandStartInTheSameField) {
    const unsigned long id = mMaster.getStartID();
    giveCommand(6, id);
    giveCommand(12, id);
    mMaster.doEMemOperation();
    EXPECT_EQ(level(6).getStartID(), id) << "not submitted yet";
    EXPECT_EQ(level(12).getStartID(), id);
    mMaster.submitStartIDReady(id);
    mMaster.doEMemOperation();
    EXPECT_EQ(level(6).getStartID(), 0u);
    EXPECT_EQ(level(12).getStartID(), 0u);
    EXPECT_FALSE(mMaster.areAllLevelsReady(id));
    EXPECT_EQ(mMaster.getEMemFieldCount(), 2u);
}

// A start ID the full queue refuses is reported; its levels still start
// together with the next field, so the command's wait ends.
TEST_F(MasterFieldTest, RefusedStartIdIsReportedAndStartsWithTheNextField) {
    for (unsigned long i = 0; i < CStartIDList::kQueueCapacity; ++i)
        mMaster.submitStartIDReady(mMaster.getStartID());
    ASSERT_EQ(mMaster.getRefusedStartIDs(), 0u);
    const unsigned long id = mMaster.getStartID();
    giveCommand(6, id);
    giveCommand(7, id);
    testing::internal::CaptureStdout();
    mMaster.submitStartIDReady(id);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mMaster.getRefusedStartIDs(), 1u);
    EXPECT_EQ(out.rfind("ERROR: ", 0), 0u) << out;
    EXPECT_FALSE(mMaster.areAllLevelsReady(id));

    // A command thread waits for its levels as the commands do.
    auto waiter = std::async(std::launch::async, [&] {
        mMaster.takeCmdMutex();
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (level(6).getStartID() != 0 || level(7).getStartID() != 0) {
            if (std::chrono::steady_clock::now() > end)
                break;
            mMaster.waitForSync(16);
        }
        mMaster.releaseCmdMutex();
        return level(6).getStartID() == 0 && level(7).getStartID() == 0;
    });
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (waiter.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < end)
        mMaster.doEMemOperation();
    ASSERT_EQ(waiter.wait_for(kBound), std::future_status::ready);
    EXPECT_TRUE(waiter.get()) << "the levels never started";
    // The queue has room again.
    const unsigned long next = mMaster.getStartID();
    mMaster.submitStartIDReady(next);
    EXPECT_EQ(mMaster.getRefusedStartIDs(), 1u);
}

// A panel's recall on the master waits for its levels; the field task's
// operation starts them and ends the wait.
TEST_F(MasterFieldTest, ARecallOnTheMasterCompletesThroughTheFieldOperation) {
    LevelFeature a{kSublevelAux, 1};
    LevelFeature b{kSublevelAux, 2};
    useLevel(6, a);
    useLevel(12, b);
    a.mWorking = 3;
    b.mWorking = 4;
    mMaster.learnRegCmd(CEMemRegisterID(5), false, CSecFrames(), true, false, false);
    ASSERT_EQ(a.mStored[5], 3);
    ASSERT_EQ(b.mStored[5], 4);
    auto command = std::async(std::launch::async, [&] {
        CSyncLock hold(mMaster.getCmdMutex());
        return mMaster.recallRegCmd(CEMemRegisterID(5), false, false, false, kSurfaceA, false);
    });
    ASSERT_TRUE(fieldsUntil(command)) << "the recall never completed";
    EXPECT_EQ(command.get(), kEMemCmdDone);
    EXPECT_EQ(level(6).getRegNum().getRegister(), 5u);
    EXPECT_EQ(level(12).getRegNum().getRegister(), 5u);
    EXPECT_EQ(level(6).getStartID(), 0u);
    EXPECT_EQ(level(12).getStartID(), 0u);
    EXPECT_EQ(mMaster.getRegNum().getRegister(), 5u);
}

// Enabling a level brings its register to the master, unless it is an
// external DPM level; a sequence recall that finds no level waiting
// changes nothing and leaves the mutex free.
TEST_F(MasterFieldTest, ChangeRegisterAndAnIdleSequenceRecall) {
    mMaster.curRegNumParam() = static_cast<unsigned short>(9);
    level(5).getParams().mCurRegNum = 7;
    mMaster.changeRegister(L(5));
    EXPECT_EQ(mMaster.getRegNum().getRegister(), 9u);
    level(6).getParams().mCurRegNum = 7;
    mMaster.changeRegister(L(6));
    EXPECT_EQ(mMaster.getRegNum().getRegister(), 7u);

    mMaster.recallNextSequenceReg();
    EXPECT_EQ(mMaster.getRegNum().getRegister(), 7u);
    EXPECT_TRUE(mMaster.isUpdateAllowed());
    auto other = std::async(std::launch::async, [&] {
        const bool got = mMaster.getCmdMutex().lock(0);
        if (got)
            mMaster.releaseCmdMutex();
        return got;
    });
    EXPECT_TRUE(other.get());
}

TEST_F(MasterFieldTest, WaitForSyncWithoutTheMutexLeavesItAlone) {
    EXPECT_FALSE(mMaster.waitForFieldEnd(0));
    // Still free: another thread takes it at once.
    auto other = std::async(std::launch::async, [&] {
        const bool got = mMaster.getCmdMutex().lock(0);
        if (got)
            mMaster.releaseCmdMutex();
        return got;
    });
    EXPECT_TRUE(other.get());
    // Held by another command: this thread's wait neither releases nor
    // takes it.
    Holder holder(mMaster, 1);
    ASSERT_TRUE(holder.waitHeld());
    EXPECT_FALSE(mMaster.waitForFieldEnd(0));
    EXPECT_FALSE(mMaster.getCmdMutex().lock(0));
    holder.release();
    EXPECT_TRUE(mMaster.getCmdMutex().lock(0));
    mMaster.releaseCmdMutex();
}

// While one command waits for the field, another command of the suite runs
// (the commands interleave); the waiter gets the mutex back afterwards.
TEST_F(MasterFieldTest, AnotherCommandRunsWhileOneWaitsForTheField) {
    CSyncEvent waiting(false, true, nullptr);
    CSyncEvent checked(false, true, nullptr);
    std::atomic<bool> ended{false};
    std::atomic<bool> heldAfter{false};
    std::thread first([&] {
        mMaster.takeCmdMutex();
        waiting.setEvent();
        ended = mMaster.waitForFieldEnd(kBoundMs);
        // Still ours: releasing it succeeds.
        checked.lock(kBoundMs);
        heldAfter = mMaster.getCmdMutex().unlock();
    });
    ASSERT_TRUE(waiting.lock(kBoundMs));
    // The second command gets in while the first waits.
    ASSERT_TRUE(mMaster.getCmdMutex().lock(kBoundMs));
    const unsigned long id = mMaster.getStartID();
    mMaster.submitStartIDReady(id);
    mMaster.releaseCmdMutex();
    mMaster.doEMemOperation();
    // The first has it back: another thread cannot take it.
    auto other = std::async(std::launch::async, [&] {
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (!ended && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        const bool got = mMaster.getCmdMutex().lock(0);
        if (got)
            mMaster.releaseCmdMutex();
        return got;
    });
    EXPECT_FALSE(other.get());
    checked.setEvent();
    first.join();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(heldAfter);
}

// The field operation runs while another thread holds the command mutex,
// twice over as a command inside a panel event does.
TEST_F(MasterFieldTest, FieldOperationNeverWaitsForTheCommandMutex) {
    Holder holder(mMaster, 2);
    ASSERT_TRUE(holder.waitHeld());
    const unsigned long id = mMaster.getStartID();
    giveCommand(6, id);
    mMaster.submitStartIDReady(id);
    auto field = std::async(std::launch::async, [&] {
        mMaster.doEMemOperation();
        mMaster.doEMemOperation();
    });
    ASSERT_EQ(field.wait_for(kBound), std::future_status::ready)
        << "the field task blocked on the command mutex";
    EXPECT_EQ(mMaster.getEMemFieldCount(), 2u);
    EXPECT_EQ(level(6).getStartID(), 0u);
    holder.release();
}

// A command thread holding the recursive mutex twice waits in waitForSync,
// which lets go of only one hold: the field still runs and ends its wait.
TEST_F(MasterFieldTest, DoubleHeldWaiterStillSeesTheFieldEnd) {
    CSyncEvent waiting(false, true, nullptr);
    auto waiter = std::async(std::launch::async, [&] {
        mMaster.takeCmdMutex();
        mMaster.takeCmdMutex();
        waiting.setEvent();
        bool ended = false;
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (!ended && std::chrono::steady_clock::now() < end)
            ended = mMaster.waitForFieldEnd(16);
        mMaster.releaseCmdMutex();
        mMaster.releaseCmdMutex();
        return ended;
    });
    ASSERT_TRUE(waiting.lock(kBoundMs));
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (waiter.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < end)
        mMaster.doEMemOperation();
    ASSERT_EQ(waiter.wait_for(kBound), std::future_status::ready);
    EXPECT_TRUE(waiter.get());
}

// A level's signal wakes the recall thread, which runs the recall under
// the command mutex: while a command holds it, the recall waits.
TEST_F(MasterFieldTest, RecallSignalRunsTheRecallUnderTheCommandMutex) {
    Holder holder(mMaster, 1);
    ASSERT_TRUE(holder.waitHeld());
    const unsigned long before = mMaster.getRecallThread().getRecallCount();
    mMaster.getTickMaster().signalRecallReg(level(6));
    holder.release();
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (mMaster.getRecallThread().getRecallCount() == before &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    EXPECT_EQ(mMaster.getRecallThread().getRecallCount(), before + 1);
}

}  // namespace

}  // namespace master_e_mem_field_test
