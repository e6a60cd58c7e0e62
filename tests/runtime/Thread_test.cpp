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

}  // namespace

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
