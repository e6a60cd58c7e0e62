/*
 * Runs the recall thread against an owner that counts its callbacks, so that a test waits for a
 * number of recalls instead of sleeping. The count is shared between the recall thread and the
 * test's, under one mutex, and a condition variable announces each change.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>

#include "emem/RecallThread.h"

namespace recall_thread_test {

namespace {

const SuiteIDType kSuite0 = static_cast<SuiteIDType>(0);
const SuiteIDType kSuite1 = static_cast<SuiteIDType>(1);
// A bound on waiting for the thread, never a timing under test.
constexpr auto kBound = std::chrono::seconds(20);

// Each test declares its owner before the thread, so the owner is destroyed last.
class CountingOwner : public CRecallThreadOwnerIF {
public:
    void recallNextSequenceReg() override {
        std::unique_lock<std::mutex> lock(mMutex);
        ++mCalls;
        mChanged.notify_all();
        // Thrown after the count and the notify, so a broken recall still wakes the waiter.
        if (mThrow)
            throw std::runtime_error("broken recall");
    }
    bool waitForCalls(int n) {
        std::unique_lock<std::mutex> lock(mMutex);
        // The count is tested before sleeping, so a call that came earlier is not missed; false
        // means the bound ran out.
        return mChanged.wait_for(lock, kBound, [&] { return mCalls >= n; });
    }
    int calls() {
        std::unique_lock<std::mutex> lock(mMutex);
        return mCalls;
    }
    // Written by the test without the lock, so set it before start().
    bool mThrow = false;

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mCalls = 0;
};

TEST(RecallThread, NamesItsEventAndTaskAfterTheSuite) {
    CountingOwner owner;
    CRecallThread a(owner, kSuite0);
    CRecallThread b(owner, kSuite1);
    EXPECT_EQ(a.getName(), "EMemRecall");
    EXPECT_EQ(a.getProgramPriority(), 7);
    const std::string ea = a.getEventName();
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(ea.rfind("RecallSeqEventSuite", 0), 0u) << ea;
    EXPECT_NE(ea, std::string(b.getEventName()));
}

TEST(RecallThread, EachSignalRunsTheOwnersRecall) {
    CountingOwner owner;
    CRecallThread thread(owner, kSuite0);
    ASSERT_NE(thread.start(), 0);
    thread.setEvent();
    ASSERT_TRUE(owner.waitForCalls(1));
    // Sent only after the first recall was counted, so the test does not depend on how signals
    // that pile up are handled.
    thread.setEvent();
    ASSERT_TRUE(owner.waitForCalls(2));
    EXPECT_TRUE(thread.stop());
    EXPECT_FALSE(thread.isRunning());
    // Stopping is not a recall.
    EXPECT_EQ(owner.calls(), 2);
}

TEST(RecallThread, SurvivesAThrowingRecall) {
    CountingOwner owner;
    owner.mThrow = true;
    CRecallThread thread(owner, kSuite0);
    ASSERT_NE(thread.start(), 0);
    testing::internal::CaptureStdout();
    thread.setEvent();
    ASSERT_TRUE(owner.waitForCalls(1));
    thread.setEvent();
    // A second recall shows that the thread outlived the first exception.
    ASSERT_TRUE(owner.waitForCalls(2));
    // Stopped before the captured text is read, so the thread has finished printing.
    EXPECT_TRUE(thread.stop());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: EMemRecall"), std::string::npos) << out;
}

TEST(RecallThread, DestroyingAnIdleThreadEndsIt) {
    CountingOwner owner;
    {
        // No stop() here: the destructor alone must end a thread that was never signalled, without
        // causing a recall.
        CRecallThread thread(owner, kSuite0);
        ASSERT_NE(thread.start(), 0);
    }
    EXPECT_EQ(owner.calls(), 0);
}

}  // namespace

}  // namespace recall_thread_test
