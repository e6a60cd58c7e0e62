#include "runtime/Fieldinterrupt.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Kernel.h"
#include "platform/Time.h"

namespace fieldinterrupt_test {

namespace {

void tick() {
    CWin32FieldInterrupt::winNtVertIntHandler(nullptr, 0, 0);
}

// Exposes the field event, to see whether a tick set it.
class ProbeInterrupt : public CFieldInterrupt {
public:
    int enable() override { return 0; }
    bool disable() override { return mFieldEvent.resetEvent(); }
    void arrive() { fieldArrived(); }
    bool eventSet() const {
        return plat::waitForSingleObject(mFieldEvent.getHandle(), 0, false) ==
               plat::WaitResult::kObject0;
    }
};

TEST(FieldInterrupt, SingletonIsCreatedOnce) {
    EXPECT_EQ(CWin32FieldInterrupt::getInstance(), nullptr);
    EXPECT_TRUE(CWin32FieldInterrupt::createInstance());
    CWin32FieldInterrupt* first = CWin32FieldInterrupt::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(CWin32FieldInterrupt::createInstance());
    EXPECT_EQ(CWin32FieldInterrupt::getInstance(), first);
    delete first;
    EXPECT_EQ(CWin32FieldInterrupt::getInstance(), nullptr);
}

TEST(FieldInterrupt, TicksCountFieldsAndDropWhileTaskIsBusy) {
    ASSERT_TRUE(CWin32FieldInterrupt::createInstance());
    CWin32FieldInterrupt* fi = CWin32FieldInterrupt::getInstance();
    EXPECT_EQ(CFieldInterrupt::getFieldCount(), 0u);

    // Idle task: each tick counts and wakes it.
    tick();
    EXPECT_EQ(CFieldInterrupt::getFieldCount(), 1u);
    EXPECT_TRUE(fi->waitOnEvent());  // returns at once: the event is set
    EXPECT_EQ(fi->getNumDroppedFields(), 0u);

    // Busy task: the ticks still count, but as dropped fields.
    fi->setEveryFieldTaskActive(true);
    tick();
    tick();
    tick();
    EXPECT_EQ(CFieldInterrupt::getFieldCount(), 4u);
    EXPECT_EQ(fi->getNumDroppedFields(), 3u);

    fi->resetNumDroppedFields();
    EXPECT_EQ(fi->getNumDroppedFields(), 0u);
    fi->setEveryFieldTaskActive(false);
    tick();
    EXPECT_TRUE(fi->waitOnEvent());
    EXPECT_EQ(CFieldInterrupt::getFieldCount(), 5u);
    EXPECT_EQ(fi->getNumDroppedFields(), 0u);
    delete fi;

    // A late tick after the object is gone touches nothing.
    tick();
}

TEST(FieldInterrupt, BusyTaskLeavesTheEventAlone) {
    ProbeInterrupt fi;
    fi.setEveryFieldTaskActive(true);
    fi.arrive();
    EXPECT_FALSE(fi.eventSet());
    EXPECT_EQ(fi.getNumDroppedFields(), 1u);
    fi.setEveryFieldTaskActive(false);
    fi.arrive();
    EXPECT_TRUE(fi.eventSet());
    EXPECT_TRUE(fi.waitOnEvent());
    EXPECT_FALSE(fi.eventSet());  // waitOnEvent re-arms the event
    EXPECT_EQ(CFieldInterrupt::getFieldCount(), 2u);
}

TEST(FieldInterrupt, RealTimerTicksOnTheEnablingThread) {
    ASSERT_TRUE(CWin32FieldInterrupt::createInstance());
    CWin32FieldInterrupt* fi = CWin32FieldInterrupt::getInstance();
    ASSERT_EQ(fi->enable(), 0);
    // The completion routine runs inside this thread's alertable waits; the
    // test's own time-out bounds these waits.
    fi->waitOnEvent();
    unsigned long after1 = CFieldInterrupt::getFieldCount();
    fi->waitOnEvent();
    unsigned long after2 = CFieldInterrupt::getFieldCount();
    EXPECT_GE(after1, 1u);
    EXPECT_GT(after2, after1);
    EXPECT_TRUE(fi->disable());
    delete fi;
}

TEST(FieldInterrupt, AbsoluteExpiryIsNowPlusMilliseconds) {
    uint64_t due = 0;
    uint64_t before = plat::getSystemTimeAsFileTime();
    CWin32FieldInterrupt::CalculateAbsExpirationFromNow(250, &due);
    uint64_t after = plat::getSystemTimeAsFileTime();
    // Local time has millisecond resolution: allow that much either side.
    EXPECT_GE(due + 10000, before + 250 * 10000ull);
    EXPECT_LE(due, after + 250 * 10000ull + 10000);
}

}  // namespace

}  // namespace fieldinterrupt_test
