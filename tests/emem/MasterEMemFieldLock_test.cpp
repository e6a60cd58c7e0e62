// The field pass over the levels' sublevels never waits for a level's
// sublevels mutex: a level whose sublevels another thread holds misses the
// field, is counted and reported once, and its sublevels take the field's
// command in the first field after the holder lets go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "MasterRig.h"
#include "runtime/SynchronizationObject.h"

namespace master_e_mem_field_lock_test {

namespace {

using namespace master_rig;

// Another thread's hold of a named mutex, until release().
class NamedHolder : public ThreadHold {
public:
    explicit NamedHolder(const std::string& name)
        : ThreadHold([name](ThreadHold& hold) {
              CSyncMutex m(false, name.c_str());
              const bool got = m.lock(kBoundMs);
              hold.whileHeld(got);
              if (got)
                  m.unlock();
          }) {}
};

class MasterFieldLockTest : public MasterRig {
protected:
    MasterFieldLockTest() : MasterRig(kLevelPrefs | kFieldOperation) {
        mMaster.diskLoadParam() = 0;
    }

    // A clear of the work buffer handed to the level and made ready.
    void giveClear(int l) {
        const unsigned long id = mMaster.getStartID();
        level(l).groupClearWB(kClearWBSrcMem, id);
        mMaster.submitStartIDReady(id);
    }
    // One field on another thread; false when it did not return in time.
    bool fieldReturns() {
        auto field = std::async(std::launch::async, [this] { mMaster.doEMemOperation(); });
        return field.wait_for(kBound) == std::future_status::ready;
    }
};

TEST_F(MasterFieldLockTest, BusySublevelsAreSkippedCountedAndGetTheCommandLater) {
    LevelFeature held{kSublevelAux, 1};
    LevelFeature free{kSublevelAux, 2};
    useLevel(6, held);
    useLevel(7, free);
    giveClear(6);
    giveClear(7);

    NamedHolder holder(level(6).getSublevelsMutexName());
    ASSERT_TRUE(holder.waitHeld());
    testing::internal::CaptureStdout();
    const bool first = fieldReturns();
    const bool second = fieldReturns();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(first && second) << "the field task waited for a level's sublevels";

    EXPECT_EQ(mMaster.getBusySublevelPasses(), 2u);
    EXPECT_TRUE(held.mClearedWB.empty()) << "a busy level's sublevels were reached";
    ASSERT_EQ(free.mClearedWB.size(), 1u) << "the other levels still run";
    // One line for the stretch, naming the level.
    const std::string line = "level 6: sublevels busy";
    const size_t at = out.find(line);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(line, at + 1), std::string::npos) << out;

    holder.release();
    ASSERT_TRUE(fieldReturns());
    EXPECT_EQ(mMaster.getBusySublevelPasses(), 2u);
    ASSERT_EQ(held.mClearedWB.size(), 1u) << "the kept command never reached the sublevels";
    EXPECT_EQ(held.mClearedWB[0], kClearWBSrcMem);
    EXPECT_EQ(free.mClearedWB.size(), 1u) << "a command ran twice";
    // Taken now: the next field has nothing more for them.
    ASSERT_TRUE(fieldReturns());
    EXPECT_EQ(held.mClearedWB.size(), 1u);
}

// The thread that holds the sublevels itself (a command inside its own
// walk) does not make its field pass miss them.
TEST_F(MasterFieldLockTest, TheHoldingThreadStillReachesTheSublevels) {
    LevelFeature f{kSublevelAux, 1};
    useLevel(6, f);
    giveClear(6);
    CSyncMutex own(false, level(6).getSublevelsMutexName().c_str());
    ASSERT_TRUE(own.lock(0));
    mMaster.doEMemOperation();
    own.unlock();
    EXPECT_EQ(mMaster.getBusySublevelPasses(), 0u);
    EXPECT_EQ(f.mClearedWB.size(), 1u);
}

// A command that holds a level's field gate keeps the command mutex through
// its field waits (and says so): another command that took the mutex in the
// wait and then waited for that gate would never let this one back.
TEST_F(MasterFieldLockTest, ACommandHoldingAFieldGateKeepsTheCommandMutexThroughItsWaits) {
    CSyncMutex& cmd = mMaster.getCmdMutex();
    ASSERT_TRUE(cmd.lock(0));
    level(6).disallowFieldProcessing("test");
    std::atomic<bool> waiting{true};
    std::atomic<bool> tookItInTheWait{false};
    std::atomic<bool> tried{false};
    std::thread other([&] {
        tried = true;
        if (cmd.lock(kBoundMs)) {
            tookItInTheWait = waiting.load();
            cmd.unlock();
        }
    });
    while (!tried)
        std::this_thread::yield();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 20; ++i)
        mMaster.waitForSync(16);
    const std::string out = testing::internal::GetCapturedStdout();
    waiting = false;
    level(6).allowFieldProcessing();
    cmd.unlock();
    other.join();
    EXPECT_FALSE(tookItInTheWait) << "the command mutex went while a gate was held";
    const std::string line = "a command waits for a field while it holds a level's field gate";
    const size_t at = out.find(line);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(line, at + 1), std::string::npos) << "said once a wait: " << out;

    // Without a gate the wait lets the mutex go, as before.
    ASSERT_TRUE(cmd.lock(0));
    waiting = true;
    tried = false;
    tookItInTheWait = false;
    std::thread again([&] {
        tried = true;
        if (cmd.lock(kBoundMs)) {
            tookItInTheWait = waiting.load();
            cmd.unlock();
        }
    });
    while (!tried)
        std::this_thread::yield();
    for (int i = 0; i < 20 && !tookItInTheWait; ++i)
        mMaster.waitForSync(16);
    waiting = false;
    cmd.unlock();
    again.join();
    EXPECT_TRUE(tookItInTheWait);
}

}  // namespace

}  // namespace master_e_mem_field_lock_test
