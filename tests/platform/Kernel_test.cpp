#include "platform/Kernel.h"

#include <gtest/gtest.h>


#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <thread>

namespace kernel_test {

using plat::WaitResult;

namespace {

// Runs body on a platform thread and waits for it to end.
void runOnThread(std::function<void()> body) {
    plat::ThreadRef t;
    ASSERT_TRUE(plat::createThread(100000, std::move(body), &t, nullptr));
    ASSERT_EQ(plat::waitForSingleObject(plat::threadHandle(t), 10000), WaitResult::kObject0);
}

}  // namespace

TEST(Kernel, NamedObjectsShareStateAndKindsDoNotMix) {
    plat::Handle a = plat::createEvent(true, false, "KernelTestShared");
    plat::Handle b = plat::createEvent(false, true, "KernelTestShared");  // opens, keeps a's state
    EXPECT_EQ(a, b);
    EXPECT_EQ(plat::waitForSingleObject(b, 0), WaitResult::kTimeout);
    plat::setEvent(a);
    EXPECT_EQ(plat::waitForSingleObject(b, 0), WaitResult::kObject0);
    EXPECT_FALSE(plat::createMutex(false, "KernelTestShared"));
    EXPECT_NE(plat::createEvent(true, false, nullptr), plat::createEvent(true, false, nullptr));
}

TEST(Kernel, SemaphoreMaximum) {
    plat::Handle s = plat::createSemaphore(1, 2, nullptr);
    long prev = -1;
    EXPECT_TRUE(plat::releaseSemaphore(s, 1, &prev));
    EXPECT_EQ(prev, 1);
    EXPECT_FALSE(plat::releaseSemaphore(s, 1, nullptr));
    EXPECT_EQ(plat::waitForSingleObject(s, 0), WaitResult::kObject0);
    EXPECT_EQ(plat::waitForSingleObject(s, 0), WaitResult::kObject0);
    EXPECT_EQ(plat::waitForSingleObject(s, 0), WaitResult::kTimeout);
    EXPECT_FALSE(plat::createSemaphore(3, 2, nullptr));
}

TEST(Kernel, MutexIsRecursiveAndOwned) {
    plat::Handle m = plat::createMutex(false, nullptr);
    EXPECT_EQ(plat::waitForSingleObject(m, 0), WaitResult::kObject0);
    EXPECT_EQ(plat::waitForSingleObject(m, 0), WaitResult::kObject0);
    WaitResult other = WaitResult::kFailed;
    bool released = true;
    runOnThread([&] {
        other = plat::waitForSingleObject(m, 0);
        released = plat::releaseMutex(m);
    });
    EXPECT_EQ(other, WaitResult::kTimeout);
    EXPECT_FALSE(released);
    EXPECT_TRUE(plat::releaseMutex(m));
    EXPECT_TRUE(plat::releaseMutex(m));
    EXPECT_FALSE(plat::releaseMutex(m));
}

TEST(Kernel, MutexLeftByEndedThreadIsAbandoned) {
    plat::Handle m = plat::createMutex(false, nullptr);
    runOnThread([&] { plat::waitForSingleObject(m, 0); });
    EXPECT_EQ(plat::waitForSingleObject(m, 1000), WaitResult::kAbandoned);
    EXPECT_TRUE(plat::releaseMutex(m));
}

TEST(Kernel, CompletionRoutineRunsInsideTargetsAlertableWait) {
    plat::Handle ready = plat::createEvent(true, false, nullptr);
    plat::Handle never = plat::createEvent(true, false, nullptr);
    plat::ThreadRef target;
    std::atomic<uint32_t> ranOn{0};
    WaitResult r = WaitResult::kFailed;
    ASSERT_TRUE(plat::createThread(
        100000,
        [&] {
            plat::setEvent(ready);
            r = plat::waitForSingleObject(never, -1, true);
        },
        &target, nullptr));
    ASSERT_EQ(plat::waitForSingleObject(ready, 10000), WaitResult::kObject0);
    ASSERT_TRUE(plat::queueApc(target, [&] { ranOn = plat::currentThreadId(); }));
    ASSERT_EQ(plat::waitForSingleObject(plat::threadHandle(target), 10000), WaitResult::kObject0);
    EXPECT_EQ(r, WaitResult::kIoCompletion);
    EXPECT_EQ(ranOn.load(), plat::threadId(target));
    EXPECT_FALSE(plat::queueApc(target, [] {}));  // ended threads take no routines
}

TEST(Kernel, KeepWaitingRunsRoutinesThenAcquires) {
    plat::Handle ev = plat::createEvent(false, false, nullptr);
    // The routine itself signals the event: the wait must go on and take it.
    ASSERT_TRUE(plat::queueApc(plat::currentThread(), [&] { plat::setEvent(ev); }));
    EXPECT_EQ(plat::waitForSingleObject(ev, 5000, true, true), WaitResult::kObject0);
    // Non-alertable waits leave routines queued.
    bool ran = false;
    plat::queueApc(plat::currentThread(), [&] { ran = true; });
    EXPECT_EQ(plat::waitForSingleObject(ev, 0, false), WaitResult::kTimeout);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(plat::alertableSleep(0));
    EXPECT_TRUE(ran);
}

TEST(Kernel, PulseReleasesOnlyCurrentWaiters) {
    plat::Handle ev = plat::createEvent(true, false, nullptr);
    plat::Handle waiting = plat::createSemaphore(0, 10, nullptr);
    std::atomic<int> released{0};
    std::vector<plat::ThreadRef> threads(3);
    for (auto& t : threads) {
        ASSERT_TRUE(plat::createThread(
            100000,
            [&] {
                plat::releaseSemaphore(waiting, 1, nullptr);
                if (plat::waitForSingleObject(ev, 10000) == WaitResult::kObject0)
                    ++released;
            },
            &t, nullptr));
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(plat::waitForSingleObject(waiting, 10000), WaitResult::kObject0);
    // Each thread has announced itself; pulse until all three were let through.
    for (int tries = 0; released < 3 && tries < 10000; ++tries) {
        plat::pulseEvent(ev);
        plat::alertableSleep(1);
    }
    for (auto& t : threads)
        plat::waitForSingleObject(plat::threadHandle(t), 10000);
    EXPECT_EQ(released.load(), 3);
    EXPECT_EQ(plat::waitForSingleObject(ev, 0), WaitResult::kTimeout);  // left not signalled
}

TEST(Kernel, PeriodicTimerQueuesRoutineToSettingThread) {
    plat::Handle timer = plat::createWaitableTimer(false, nullptr);
    plat::Handle done = plat::createEvent(true, false, nullptr);
    std::atomic<int> ticks{0};
    uint32_t self = plat::currentThreadId();
    std::atomic<bool> wrongThread{false};
    ASSERT_TRUE(plat::setWaitableTimer(timer, 0, 5, [&] {
        if (plat::currentThreadId() != self)
            wrongThread = true;
        if (++ticks == 3)
            plat::setEvent(done);
    }));
    // The routines only run in this thread's alertable waits.
    EXPECT_EQ(plat::waitForSingleObject(done, 10000, true, true), WaitResult::kObject0);
    plat::cancelWaitableTimer(timer);
    EXPECT_FALSE(wrongThread.load());
    EXPECT_GE(ticks.load(), 3);
}


// A periodic routine comes to the thread that set its timer, and runs only in
// that thread's alertable waits: the thread keeps the due time in its own
// waits, so the timer's worker stays asleep. Each kind of wait runs it; a
// thread that waits on the timer itself is released at its expiry; a
// target busy past several periods runs the routine once, at once.
TEST(Kernel, AThreadsOwnPeriodicTimerRunsInItsWaitsWithoutWakingTheWorker) {
    struct Wait {
        const char* name;
        std::function<void(plat::Handle never)> once;
    };
    const std::vector<Wait> waits = {
        {"an alertable sleep without a limit", [](plat::Handle) { plat::alertableSleep(-1); }},
        {"an alertable sleep with a limit", [](plat::Handle) { plat::alertableSleep(10000); }},
        {"an alertable wait without a limit",
         [](plat::Handle never) { plat::waitForSingleObject(never, -1, true, false); }},
        {"an alertable wait with a limit",
         [](plat::Handle never) { plat::waitForSingleObject(never, 10000, true, false); }},
    };
    for (const Wait& w : waits) {
        plat::Handle timer = plat::createWaitableTimer(false, nullptr);
        plat::Handle never = plat::createEvent(true, false, nullptr);
        std::atomic<int> ticks{0};
        ASSERT_TRUE(plat::setWaitableTimer(timer, 0, 2, [&] { ++ticks; }));
        // The first routine, after which the worker has taken its schedule.
        while (ticks.load() == 0)
            w.once(never);
        const long before = plat::timerWorkerWakes();
        while (ticks.load() < 21)
            w.once(never);
        // At most the wakes of its way in (before and at the timer's set), when they came late.
        EXPECT_LE(plat::timerWorkerWakes() - before, 2) << w.name;

        // A thread waiting on the timer is released at an expiry.
        std::atomic<bool> released{false};
        std::thread waiter([&] {
            released = plat::waitForSingleObject(timer, 10000) == WaitResult::kObject0;
        });
        while (!released.load() && ticks.load() < 5000)
            w.once(never);
        waiter.join();
        EXPECT_TRUE(released.load()) << w.name;

        // Busy past several periods: one routine at the next wait.
        const int was = ticks.load();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
        while (std::chrono::steady_clock::now() < end) {
        }
        EXPECT_TRUE(plat::alertableSleep(0)) << w.name;
        EXPECT_EQ(ticks.load(), was + 1) << w.name;
        plat::cancelWaitableTimer(timer);
        EXPECT_FALSE(plat::alertableSleep(0)) << w.name;
    }
}

// A thread asleep in its wait is woken by each kind of wake, round after
// round, with and without a limit: a wake that lands between the waiter's
// last look and its sleep and is lost leaves a round waiting.
TEST(Kernel, EveryKindOfWakeReachesAThreadAsleepInItsWait) {
    constexpr int kRounds = 2000;
    constexpr int32_t kLimitMs = 60000;
    using Wait = std::function<bool(const plat::Handle&, int32_t)>;
    const Wait objectWait = [](const plat::Handle& h, int32_t ms) {
        return plat::waitForSingleObject(h, ms, false, false) == WaitResult::kObject0;
    };
    struct Kind {
        const char* name;
        std::function<plat::Handle()> make;
        std::function<void(const plat::Handle&, const plat::ThreadRef&)> wake;
        Wait wait;
    };
    const Kind kinds[] = {
        {"an event set", [] { return plat::createEvent(false, false, nullptr); },
         [](const plat::Handle& h, const plat::ThreadRef&) { plat::setEvent(h); }, objectWait},
        {"a semaphore released", [] { return plat::createSemaphore(0, 1, nullptr); },
         [](const plat::Handle& h, const plat::ThreadRef&) { plat::releaseSemaphore(h, 1, nullptr); },
         objectWait},
        {"a routine queued", [] { return plat::createEvent(false, false, nullptr); },
         [](const plat::Handle&, const plat::ThreadRef& t) { plat::queueApc(t, [] {}); },
         [](const plat::Handle&, int32_t ms) { return plat::alertableSleep(ms); }},
    };
    for (const Kind& kind : kinds) {
        for (int32_t limit : {int32_t{-1}, kLimitMs}) {
            const plat::Handle object = kind.make();
            const plat::Handle go = plat::createEvent(false, false, nullptr);
            const plat::ThreadRef waiter = plat::currentThread();
            std::atomic<bool> stop{false};
            std::thread waker([&] {
                while (plat::waitForSingleObject(go, -1, false, false) == WaitResult::kObject0 &&
                       !stop.load())
                    kind.wake(object, waiter);
            });
            int woken = 0;
            for (int r = 0; r < kRounds; ++r) {
                plat::setEvent(go);
                woken += kind.wait(object, limit) ? 1 : 0;
            }
            stop.store(true);
            plat::setEvent(go);
            waker.join();
            EXPECT_EQ(woken, kRounds) << kind.name << ", limit " << limit;
        }
    }
}

TEST(Kernel, ThreadPriorityIsRecorded) {
    plat::ThreadRef self = plat::currentThread();
    EXPECT_TRUE(plat::setThreadPriority(self, 2));
    EXPECT_EQ(plat::getThreadPriority(self), 2);
    plat::setThreadPriority(self, 0);
}

namespace {
// Static destructors run after the main thread's thread_local state is gone;
// waiting then must still work (AddressSanitizer fails the run otherwise).
struct WaitsAtExit {
    plat::Handle mutex = plat::createMutex(false, nullptr);
    ~WaitsAtExit() {
        if (plat::waitForSingleObject(mutex, 0) == WaitResult::kObject0)
            plat::releaseMutex(mutex);
    }
} gWaitsAtExit;
}  // namespace

TEST(Kernel, MainThreadUsableDuringStaticDestruction) {
    EXPECT_EQ(plat::waitForSingleObject(gWaitsAtExit.mutex, 0), WaitResult::kObject0);
    EXPECT_TRUE(plat::releaseMutex(gWaitsAtExit.mutex));
}

}  // namespace kernel_test
