/*
 * Checks from two threads that holds on a CLevelFieldGate are counted, that a thread without a
 * hold can neither take nor release it, and that a waiting thread gets in after the last release.
 * The first test probes a gate held twice through a helper thread; the second leaves a thread
 * waiting on a gate held once.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "emem/LevelFieldGate.h"

namespace level_field_gate_test {

namespace {

// What another thread gets from a try, and from an unlock, right now.
struct OtherThread {
    bool tried;
    bool unlocked;
};
OtherThread fromAnotherThread(CLevelFieldGate& gate) {
    // The probe needs a real second thread because the gate tells owners apart by thread. get()
    // waits for it to finish, and a successful try is undone by the unlock.
    return std::async(std::launch::async, [&] {
               const bool tried = gate.lock(0);
               const bool unlocked = gate.unlock();
               return OtherThread{tried, unlocked};
           })
        .get();
}

TEST(LevelFieldGate, HeldUntilTheOwnerLetsGoOfEveryHoldAndOnlyTheOwnerCan) {
    CLevelFieldGate gate("LevelsFieldMutex3");
    EXPECT_EQ(gate.name(), "LevelsFieldMutex3");
    EXPECT_FALSE(gate.unlock()) << "not held";

    ASSERT_TRUE(gate.lock(-1));
    ASSERT_TRUE(gate.lock(0)) << "the owner takes it again";
    OtherThread other = fromAnotherThread(gate);
    EXPECT_FALSE(other.tried);
    EXPECT_FALSE(other.unlocked) << "a thread that does not hold it cannot let it go";

    EXPECT_TRUE(gate.unlock());
    other = fromAnotherThread(gate);
    EXPECT_FALSE(other.tried) << "one of two holds left";
    EXPECT_FALSE(other.unlocked);

    EXPECT_TRUE(gate.unlock());
    EXPECT_FALSE(gate.unlock()) << "every hold let go";
    other = fromAnotherThread(gate);
    EXPECT_TRUE(other.tried);
    EXPECT_TRUE(other.unlocked);
}

TEST(LevelFieldGate, AWaitingThreadGetsItOnceTheOwnerLetsGo) {
    CLevelFieldGate gate("LevelsFieldMutex4");
    ASSERT_TRUE(gate.lock(-1));
    std::promise<void> waiting;
    auto waiter = std::async(std::launch::async, [&] {
        waiting.set_value();
        const bool got = gate.lock(-1);
        return got && gate.unlock();
    });
    // This shows only that the waiter has started, not that it already blocks. Either order
    // passes, because lock(-1) waits as long as it must.
    waiting.get_future().wait();
    EXPECT_TRUE(gate.unlock());
    EXPECT_TRUE(waiter.get());
    EXPECT_TRUE(gate.lock(0)) << "free again";
    EXPECT_TRUE(gate.unlock());
}

}  // namespace

}  // namespace level_field_gate_test
