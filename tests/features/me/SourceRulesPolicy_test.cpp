// The source rules and key drop locks: a thread whose 50 ms wait ran out
// goes on without the lock and never gives back the holder's.
#include "features/me/SourceRulesPolicy.h"

#include <gtest/gtest.h>

#include <thread>

#include "runtime/SynchronizationObject.h"

namespace source_rules_policy_test {

namespace {

// Runs body on a thread of its own and waits for it.
template <class Fn>
void onOtherThread(Fn&& body) {
    std::thread t(std::forward<Fn>(body));
    t.join();
}

// The holder still owns the mutex: no other thread can take it.
bool takenElsewhere(CSyncMutex& mutex) {
    bool taken = false;
    onOtherThread([&] {
        taken = mutex.lock(0);
        if (taken)
            mutex.unlock();
    });
    return taken;
}

template <class Lock>
void aTimedOutWaiterLeavesTheHoldersLock(CSyncMutex& mutex) {
    Lock held;
    ASSERT_TRUE(held.held());
    bool waiterHeld = true;
    onOtherThread([&] {
        Lock waiter;  // waits its 50 ms, then goes on
        waiterHeld = waiter.held();
    });
    EXPECT_FALSE(waiterHeld);
    EXPECT_FALSE(takenElsewhere(mutex));
}

}  // namespace

TEST(SourceRulesPolicy, ATimedOutWaiterLeavesTheHoldersLock) {
    aTimedOutWaiterLeavesTheHoldersLock<CSourceRulesPolicy::CLock>(CSourceRulesPolicy::mutex());
    // Once the holder is gone the lock is free.
    EXPECT_TRUE(takenElsewhere(CSourceRulesPolicy::mutex()));
}

TEST(SourceRulesPolicy, KeyDropLocksNeverReleaseAnotherThreadsHold) {
    aTimedOutWaiterLeavesTheHoldersLock<CMEKeyDropPolicy::CLock>(CMEKeyDropPolicy::mutex());

    // The field task's hold: its release after a timed-out take gives back
    // nothing.
    CMEKeyDropPolicy::CLock held;
    onOtherThread([] {
        CMEKeyDropPolicy::CFieldHold field;
        field.lock();
        EXPECT_FALSE(field.held());
        field.unlock();
    });
    EXPECT_FALSE(takenElsewhere(CMEKeyDropPolicy::mutex()));
}

TEST(SourceRulesPolicy, TheFieldHoldGivesBackWhatItTook) {
    CMEKeyDropPolicy::CFieldHold field;
    field.lock();
    EXPECT_TRUE(field.held());
    EXPECT_FALSE(takenElsewhere(CMEKeyDropPolicy::mutex()));
    field.unlock();
    field.unlock();  // a second release does nothing
    EXPECT_TRUE(takenElsewhere(CMEKeyDropPolicy::mutex()));
}

}  // namespace source_rules_policy_test
