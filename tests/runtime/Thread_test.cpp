#include "runtime/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "runtime/SynchronizationObject.h"

namespace thread_test {

TEST(Thread, PriorityTable) {
    const int cases[][2] = {{-15, -15}, {-14, -2}, {-9, -2}, {-8, -1}, {-3, -1}, {-2, 0}, {0, 0},
                            {2, 0},     {3, 1},    {8, 1},   {9, 2},   {14, 2},  {15, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(CThread::mapPriority(c[0]), c[1]) << c[0];
}

namespace {

class CCountingThread : public CThread {
public:
    CCountingThread() : CThread("Counting", 9, 0, 100000) {}
    ~CCountingThread() override { stop(); }
    void run() override {
        ++mRuns;
        mStarted.setEvent();
        mQuit.lock(-1);
    }
    void requestEnd() override { mQuit.setEvent(); }
    std::atomic<int> mRuns{0};
    CSyncEvent mStarted{false, false, nullptr};
    CSyncEvent mQuit{false, false, nullptr};
};

// A task that never answers the handshake.
class CSilentTask : public CTask {
public:
    CSilentTask() : CTask("Silent", 0, 0, 100000, 1000, 50, 50) {}
    ~CSilentTask() override { CThread::stop(); }
    void run() override { mpStopEvent->lock(-1); }
};

// A task whose thread, once it has seen its stop, holds on until the second
// stop (the bounded wait of CThread::stop) has been asked of it: the order a
// busy machine gives a handshake stop followed by CThread::stop().
class CLingeringTask : public CTask {
public:
    CLingeringTask() : CTask("Lingering", 0, 0, 100000, 1000, 5000, 5000) {}
    ~CLingeringTask() override { CThread::stop(); }
    void run() override {
        signalStarted();
        while (!checkStopped(5)) {
            if (++mPasses == 3)
                mPassed.setEvent();
        }
        mRelease.lock(5000);
    }
    std::atomic<int> mPasses{0};
    CSyncEvent mPassed{false, false, nullptr};
    CSyncEvent mRelease{false, false, nullptr};

protected:
    void requestEnd() override {
        CTask::requestEnd();
        mRelease.setEvent();
    }
};

// A task whose period is far longer than any test: a second pass can only
// come from a wake.
class CPassingTask : public CTask {
public:
    CPassingTask() : CTask("Passing", 0, 0, 100000, 3600 * 1000, 5000, 5000) {}
    ~CPassingTask() override { CThread::stop(); }
    void run() override {
        signalStarted();
        do {
            ++mPasses;
            mPassed.unlock();
        } while (!checkStopped(mLoopWaitMs));
        mEnded = true;
    }
    std::atomic<int> mPasses{0};
    std::atomic<bool> mEnded{false};
    CSyncSemaphore mPassed{0, 1000, nullptr};
};

}  // namespace

TEST(Task, AWakeEndsTheWaitWithoutStoppingAndAStopStillStops) {
    CPassingTask task;
    CSignalingEvent started;
    ASSERT_NE(task.start(started), 0);
    ASSERT_TRUE(started.blockUntilComplete());
    ASSERT_TRUE(task.mPassed.lock(5000));
    for (int wakes = 1; wakes <= 3; ++wakes) {
        task.wake();
        ASSERT_TRUE(task.mPassed.lock(5000)) << "wake " << wakes << " ran no pass";
        EXPECT_FALSE(task.mEnded);
    }
    EXPECT_EQ(task.mPasses.load(), 4);
    // A wake that meets a stop does not swallow it.
    task.wake();
    CSignalingEvent stopped;
    task.stop(stopped);
    EXPECT_TRUE(stopped.blockUntilComplete());
    ASSERT_TRUE(task.CThread::stop());
    EXPECT_TRUE(task.mEnded);
}

TEST(Task, AStopAskedOfAnEndingThreadDoesNotEndTheNextOne) {
    CLingeringTask task;
    CSignalingEvent started;
    ASSERT_NE(task.start(started), 0);
    ASSERT_TRUE(started.blockUntilComplete());
    CSignalingEvent stopped;
    task.stop(stopped);
    ASSERT_TRUE(stopped.blockUntilComplete());
    ASSERT_TRUE(task.CThread::stop());

    task.mPasses = 0;
    CSignalingEvent again;
    ASSERT_NE(task.start(again), 0);
    ASSERT_TRUE(again.blockUntilComplete());
    EXPECT_TRUE(task.mPassed.lock(5000)) << "the restarted task ended at once";
    EXPECT_TRUE(task.isRunning());
}

TEST(Thread, StartStopAndRestart) {
    CCountingThread t;
    EXPECT_EQ(t.getId(), 0u);
    EXPECT_NE(t.start(), 0);
    ASSERT_TRUE(t.mStarted.lock(5000));
    EXPECT_NE(t.getId(), 0u);
    EXPECT_EQ(t.getPriority(), 2);  // program 9 is "highest"
    EXPECT_TRUE(t.setPriority(-9));
    EXPECT_EQ(t.getPriority(), -2);

    // Starting again ends the first thread before the second begins.
    EXPECT_NE(t.start(), 0);
    ASSERT_TRUE(t.mStarted.lock(5000));
    EXPECT_EQ(t.mRuns.load(), 2);
    EXPECT_TRUE(t.stop());
    EXPECT_EQ(t.getId(), 0u);
    EXPECT_TRUE(t.stop());  // idle: nothing to do
}

TEST(Task, DefaultRunAnswersBothHandshakes) {
    CTask task("Plain", 0, 0, 100000, 1000, 5000, 5000);
    CSignalingEvent started;
    EXPECT_NE(task.start(started), 0);
    EXPECT_EQ(started.getTimeout(), 5000);
    ASSERT_TRUE(started.blockUntilComplete());
    CSignalingEvent stopped;
    task.stop(stopped);
    EXPECT_EQ(stopped.getTimeout(), 5000);
    EXPECT_TRUE(stopped.blockUntilComplete());
}

TEST(Task, SilentTaskTimesOutTheHandshake) {
    CSilentTask task;
    CSignalingEvent started;
    task.start(started);
    EXPECT_FALSE(started.blockUntilComplete());
    CSignalingEvent stopped;
    task.stop(stopped);
    EXPECT_FALSE(stopped.blockUntilComplete());
}

TEST(Thread, DiagnosticStubs) {
    EXPECT_STREQ(CThread::getTaskName(42), "Unknown");
    EXPECT_EQ(CThread::getTaskIdList(nullptr, 0), 0);
    EXPECT_FALSE(CThread::isSuspended(1));
    testing::internal::CaptureStdout();
    CCountingThread t;
    t.showStackUsage();
    t.printStackTrace();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Counting Stack Usage:\nStackUsage Not support by OS\n"
              "Counting Stack Dump:\nStackTrace Not support by OS\n");
}

}  // namespace thread_test
