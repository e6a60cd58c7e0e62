#include "runtime/SynchronizationObject.h"

#include <gtest/gtest.h>

#include <atomic>

#include "runtime/Thread.h"

namespace synchronization_object_test {

TEST(SyncEvent, AutomaticAndManualReset) {
    CSyncEvent autoEv(true, false, nullptr);
    EXPECT_TRUE(autoEv.testForLock());
    EXPECT_FALSE(autoEv.testForLock());

    CSyncEvent manual(true, true, nullptr);
    EXPECT_TRUE(manual.testForLock());
    EXPECT_TRUE(manual.testForLock());
    EXPECT_TRUE(manual.resetEvent());
    EXPECT_FALSE(manual.testForLock());
    EXPECT_FALSE(manual.unlock());
    EXPECT_FALSE(manual.testForLock());  // unlock changed nothing
    EXPECT_TRUE(manual.setISREvent());
    EXPECT_TRUE(manual.lock(-1));
}

TEST(SyncEvent, SameNameSharesOneObject) {
    CSyncEvent a(false, false, "ExternalMachineSignalEvent");
    CSyncEvent b(false, false, "ExternalMachineSignalEvent");
    EXPECT_STREQ(b.getName(), "ExternalMachineSignalEvent");
    a.setEvent();
    EXPECT_TRUE(b.testForLock());
    EXPECT_FALSE(a.testForLock());  // automatic reset: consumed by b's wait
}

TEST(SyncSemaphore, UnlockPastMaximumFails) {
    CSyncSemaphore s(1, 1, "SyncTestSemaphore");
    EXPECT_FALSE(s.unlock());
    EXPECT_TRUE(s.lock(0));
    EXPECT_FALSE(s.lock(0));
    EXPECT_TRUE(s.unlock());
    EXPECT_FALSE(s.unlock());
    CSyncSemaphore same(0, 5, "SyncTestSemaphore");  // opens the existing one
    EXPECT_TRUE(same.lock(0));
    EXPECT_FALSE(s.lock(0));
}

namespace {
// A task body that runs one function on its thread and ends.
class CFnTask : public CTask {
public:
    explicit CFnTask(std::function<void()> fn)
        : CTask("FnTask", 0, 0, 100000, 1000, 5000, 5000), mFn(std::move(fn)) {}
    ~CFnTask() override { CThread::stop(); }
    void run() override {
        signalStarted();
        mFn();
    }
    std::function<void()> mFn;
};
}  // namespace

TEST(SyncMutex, RecursiveForOwnerAndTimesOutForOthers) {
    CSyncMutex m(true, nullptr);
    EXPECT_TRUE(m.lock(0));
    std::atomic<int> other{-1};
    CSignalingEvent started;
    CFnTask t([&] { other = m.lock(20) ? 1 : 0; });
    t.start(started);
    ASSERT_TRUE(started.blockUntilComplete());
    ASSERT_TRUE(t.stop());
    EXPECT_EQ(other.load(), 0);
    EXPECT_TRUE(m.unlock());
    EXPECT_TRUE(m.unlock());
    EXPECT_FALSE(m.unlock());
}

TEST(SyncEvent, LockSurvivesCompletionRoutines) {
    // A routine queued to the waiting thread runs inside the wait, and the
    // wait still ends only when the object is really acquired: here the
    // routine is what signals it.
    CSyncEvent ev(false, false, nullptr);
    bool ran = false;
    plat::queueApc(plat::currentThread(), [&] {
        ran = true;
        ev.setEvent();
    });
    EXPECT_TRUE(ev.lock(5000));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ev.testForLock());
}

TEST(SignalingEvent, TimesOutWhenNobodySignals) {
    CSignalingEvent ev;
    EXPECT_EQ(ev.getTimeout(), 60);
    EXPECT_FALSE(ev.blockUntilComplete());
    ev.opIsComplete();
    EXPECT_TRUE(ev.isComplete());
    EXPECT_TRUE(ev.blockUntilComplete());
    EXPECT_TRUE(ev.blockUntilComplete());  // stays set: one handshake per event
}

TEST(Timer, ExpiresOnce) {
    CTimer t;
    t.start(1);  // 2 ms
    EXPECT_EQ(plat::waitForSingleObject(t.getHandle(), 10000), plat::WaitResult::kObject0);
    EXPECT_EQ(plat::waitForSingleObject(t.getHandle(), 0), plat::WaitResult::kTimeout);
}

}  // namespace synchronization_object_test
