#include "runtime/FieldTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "runtime/Fieldinterrupt.h"

namespace field_timer_test {

namespace {

struct Log {
    std::vector<intptr_t> fired;
};

void record(void* log, void* id) {
    static_cast<Log*>(log)->fired.push_back(reinterpret_cast<intptr_t>(id));
}

void* id(intptr_t n) {
    return reinterpret_cast<void*>(n);
}

class FieldTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CFieldTimer::init(nullptr);
        CFieldTimer::enable();
    }
    Log log;
};

TEST(FieldTimerDisabled, NothingFiresBeforeEnable) {
    CFieldTimer::init(nullptr);
    Log log;
    CFieldTimer t;
    t.start(0, false, record, &log, id(1));
    CFieldTimer::procTick(100);
    EXPECT_TRUE(log.fired.empty());
    CFieldTimer::enable();
    CFieldTimer::procTick(100);
    EXPECT_EQ(log.fired, std::vector<intptr_t>{1});
}

TEST_F(FieldTimerTest, OneShotFiresOnceWhenDue) {
    CFieldTimer zero, five;
    zero.start(0, false, record, &log, id(0));
    five.start(5, false, record, &log, id(5));
    CFieldTimer::procTick(0);
    EXPECT_EQ(log.fired, std::vector<intptr_t>{0});
    CFieldTimer::procTick(4);
    EXPECT_EQ(log.fired.size(), 1u);
    CFieldTimer::procTick(9);  // late: fires once
    CFieldTimer::procTick(10);
    EXPECT_EQ(log.fired, (std::vector<intptr_t>{0, 5}));
}

TEST_F(FieldTimerTest, OrderByDueFieldThenLastStartedFirst) {
    CFieldTimer a, b, c, d;
    a.start(7, false, record, &log, id(1));
    b.start(3, false, record, &log, id(2));
    c.start(7, false, record, &log, id(3));
    d.start(7, false, record, &log, id(4));
    CFieldTimer::procTick(7);
    EXPECT_EQ(log.fired, (std::vector<intptr_t>{2, 4, 3, 1}));
}

TEST_F(FieldTimerTest, RestartReArmsAndCancelDisarms) {
    CFieldTimer t, u;
    u.cancel();  // not armed: nothing happens
    t.start(2, false, record, &log, id(1));
    t.start(6, false, record, &log, id(2));  // replaces the first arming
    CFieldTimer::procTick(2);
    EXPECT_TRUE(log.fired.empty());
    CFieldTimer::procTick(6);
    EXPECT_EQ(log.fired, std::vector<intptr_t>{2});

    u.start(8, true, record, &log, id(3));
    u.cancel();
    CFieldTimer::procTick(100);
    EXPECT_EQ(log.fired.size(), 1u);
}

TEST_F(FieldTimerTest, PeriodicDoesNotMakeUpMissedPeriods) {
    // Field count 10 on a bound source.
    ASSERT_TRUE(CWin32FieldInterrupt::createInstance());
    CWin32FieldInterrupt* fi = CWin32FieldInterrupt::getInstance();
    for (int i = 0; i < 10; ++i)
        CWin32FieldInterrupt::winNtVertIntHandler(nullptr, 0, 0);
    CFieldTimer::init(fi);
    CFieldTimer::enable();
    CFieldTimer t;
    t.start(3, true, record, &log, id(1));
    struct Step {
        unsigned long field;
        size_t firedSoFar;
    };
    const Step steps[] = {{12, 0}, {13, 1}, {15, 1}, {16, 2}, {21, 3}, {23, 3}, {24, 4}};
    for (const Step& s : steps) {
        CFieldTimer::procTick(s.field);
        EXPECT_EQ(log.fired.size(), s.firedSoFar) << "field " << s.field;
    }
    t.cancel();
    delete fi;
}

TEST_F(FieldTimerTest, InitWithBoundSourceDropsArmedTimers) {
    ASSERT_TRUE(CWin32FieldInterrupt::createInstance());
    CWin32FieldInterrupt* fi = CWin32FieldInterrupt::getInstance();
    CFieldTimer t;
    t.start(5, false, record, &log, id(1));
    CFieldTimer::init(fi);  // no source before: the timer stays
    CFieldTimer::enable();
    CFieldTimer::init(fi);  // a source before: the list is emptied
    CFieldTimer::enable();
    CFieldTimer::procTick(5);
    EXPECT_TRUE(log.fired.empty());
    delete fi;
}

// Callbacks that act on timers, driven by a small script.
struct Actor {
    CFieldTimer* self = nullptr;
    CFieldTimer* other = nullptr;
    enum Action { kNothing, kCancelSelf, kRestartSelf, kRestartSelfNow, kCancelOther, kDeleteSelf };
    Action action = kNothing;
    unsigned long restartFields = 0;
    int calls = 0;
};

void act(void* p, void*) {
    Actor* a = static_cast<Actor*>(p);
    ++a->calls;
    switch (a->action) {
        case Actor::kNothing:
            break;
        case Actor::kCancelSelf:
            a->self->cancel();
            break;
        case Actor::kRestartSelf:
            a->self->start(a->restartFields, true, act, a, nullptr);
            break;
        case Actor::kRestartSelfNow:
            a->self->start(0, false, act, a, nullptr);
            break;
        case Actor::kCancelOther:
            a->other->cancel();
            break;
        case Actor::kDeleteSelf:
            delete a->self;
            a->self = nullptr;
            break;
    }
}

TEST_F(FieldTimerTest, PeriodicCancelledByItsCallbackStaysCancelled) {
    CFieldTimer t;
    Actor a;
    a.self = &t;
    a.action = Actor::kCancelSelf;
    t.start(1, true, act, &a, nullptr);
    for (unsigned long f = 1; f < 20; ++f)
        CFieldTimer::procTick(f);
    EXPECT_EQ(a.calls, 1);
}

TEST_F(FieldTimerTest, PeriodicRestartedByItsCallbackIsArmedOnce) {
    CFieldTimer t;
    Actor a;
    a.self = &t;
    a.action = Actor::kRestartSelf;
    a.restartFields = 5;
    t.start(2, true, act, &a, nullptr);
    CFieldTimer::procTick(2);  // restarts itself: due at 7, not also at 4
    EXPECT_EQ(a.calls, 1);
    CFieldTimer::procTick(4);
    EXPECT_EQ(a.calls, 1);
    a.action = Actor::kNothing;
    CFieldTimer::procTick(7);  // in the list twice would fire twice here
    EXPECT_EQ(a.calls, 2);
    CFieldTimer::procTick(11);
    EXPECT_EQ(a.calls, 2);
    CFieldTimer::procTick(12);
    EXPECT_EQ(a.calls, 3);
}

TEST_F(FieldTimerTest, ZeroIntervalFiresOncePerPass) {
    CFieldTimer periodic, restarting;
    Actor p, r;
    p.self = &periodic;
    periodic.start(0, true, act, &p, nullptr);
    r.self = &restarting;
    r.action = Actor::kRestartSelfNow;
    restarting.start(0, false, act, &r, nullptr);
    for (unsigned long f = 0; f < 5; ++f)
        CFieldTimer::procTick(f);
    EXPECT_EQ(p.calls, 5);
    EXPECT_EQ(r.calls, 5);
}

TEST_F(FieldTimerTest, CallbackCancelsAnotherTimerDueOnTheSameField) {
    CFieldTimer first, second;
    Actor a, b;
    a.self = &first;
    a.other = &second;
    a.action = Actor::kCancelOther;
    b.self = &second;
    second.start(4, false, act, &b, nullptr);
    first.start(4, false, act, &a, nullptr);  // started last: fires first
    CFieldTimer::procTick(4);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 0);
}

TEST_F(FieldTimerTest, DestroyedTimerLeavesTheList) {
    auto* gone = new CFieldTimer;
    gone->start(3, true, record, &log, id(1));
    CFieldTimer kept;
    kept.start(3, false, record, &log, id(2));
    delete gone;
    CFieldTimer::procTick(10);
    EXPECT_EQ(log.fired, std::vector<intptr_t>{2});

    // A periodic timer deleted by its own callback is not re-armed.
    Actor a;
    a.self = new CFieldTimer;
    a.action = Actor::kDeleteSelf;
    a.self->start(1, true, act, &a, nullptr);
    kept.start(1, false, record, &log, id(3));
    CFieldTimer::procTick(11);
    CFieldTimer::procTick(12);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(log.fired, (std::vector<intptr_t>{2, 3}));
}

void count(void* p, void*) {
    static_cast<std::atomic<int>*>(p)->fetch_add(1);
}

TEST_F(FieldTimerTest, StartAndCancelFromOtherThreadsWhileTicking) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> fired{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&fired, i] {
            CFieldTimer timers[4];
            for (int r = 0; r < kRounds; ++r) {
                CFieldTimer& t = timers[r % 4];
                if ((r + i) % 3 == 0)
                    t.cancel();
                else
                    t.start(r % 5, (r % 2) == 0, count, &fired, nullptr);
            }
        });
    }
    std::thread ticker([&done] {
        unsigned long f = 0;
        while (!done.load())
            CFieldTimer::procTick(f++);
    });
    for (auto& t : threads)
        t.join();
    done = true;
    ticker.join();
    // The timers are gone, and with them their places in the list.
    fired = 0;
    CFieldTimer::procTick(1u << 30);
    EXPECT_EQ(fired.load(), 0);
}

// Many timers armed, re-armed and cancelled in a scrambled order, one-shot
// and periodic: each pass fires exactly what a plain sorted list would, by
// due field and, among equals, the one armed last first.
TEST_F(FieldTimerTest, ManyTimersFireInTheOrderOfASortedList) {
    constexpr int kTimers = 300;
    struct Model {
        bool armed = false;
        bool periodic = false;
        uint32_t due = 0;
        uint32_t interval = 0;
        uint64_t order = 0;
    };
    std::vector<CFieldTimer> timers(kTimers);
    std::vector<Model> model(kTimers);
    uint64_t armCount = 0;
    uint32_t seed = 12345;
    auto rnd = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // The source is not bound: a timer is due its interval after field 0.
    auto arm = [&](int i) {
        Model& m = model[static_cast<size_t>(i)];
        m = {true, rnd(3) == 0, 0, rnd(20), ++armCount};
        m.due = m.interval;
        timers[static_cast<size_t>(i)].start(m.interval, m.periodic, record, &log, id(i));
    };
    for (int i = 0; i < kTimers; ++i)
        arm(i);
    for (uint32_t field = 0; field < 60; ++field) {
        // Scramble: some restarted, some cancelled before the pass.
        for (int k = 0; k < 20; ++k) {
            int i = static_cast<int>(rnd(kTimers));
            if (rnd(2) == 0) {
                arm(i);
            } else {
                timers[static_cast<size_t>(i)].cancel();
                model[static_cast<size_t>(i)].armed = false;
            }
        }
        std::vector<int> due;
        for (int i = 0; i < kTimers; ++i) {
            if (model[static_cast<size_t>(i)].armed && model[static_cast<size_t>(i)].due <= field)
                due.push_back(i);
        }
        std::sort(due.begin(), due.end(), [&](int a, int b) {
            const Model& x = model[static_cast<size_t>(a)];
            const Model& y = model[static_cast<size_t>(b)];
            return x.due != y.due ? x.due < y.due : x.order > y.order;
        });
        std::vector<intptr_t> expected(due.begin(), due.end());
        for (int i : due) {
            Model& m = model[static_cast<size_t>(i)];
            if (m.periodic) {
                m.due = field + (m.interval == 0 ? 1 : m.interval);
                m.order = ++armCount;
            } else {
                m.armed = false;
            }
        }
        log.fired.clear();
        CFieldTimer::procTick(field);
        ASSERT_EQ(log.fired, expected) << "field " << field;
    }
}

}  // namespace

}  // namespace field_timer_test
