#include "runtime/DebugTimer.h"

#include <gtest/gtest.h>

#include "runtime/DeltaTime.h"

namespace debug_timer_test {

TEST(DebugTimer, TimerWrappers) {
    START_DEBUG_TIMER(static_cast<CStampedTimer*>(nullptr), "none");
    STOP_DEBUG_TIMER(static_cast<CStampedTimer*>(nullptr));
    START_DEBUG_TIMER(static_cast<CDeltaTimeLoop*>(nullptr));
    STOP_DEBUG_TIMER(static_cast<CDeltaTimeLoop*>(nullptr));

    CStampedTimer stamped;
    EMEM_TIMING_START_TIMER(&stamped, "recall");
    EXPECT_TRUE(stamped.isRunning());
    EXPECT_STREQ(stamped.descrpition(), "recall");
    EMEM_TIMING_STOP_TIMER(&stamped);
    EXPECT_FALSE(stamped.isRunning());
    EXPECT_TRUE(stamped.isValid());

    CDeltaTimeLoop loop;
    FILE_OPS_TIMING_START_TIMER(&loop);
    FILE_OPS_TIMING_STOP_TIMER(&loop);
    FILE_OPS_TIMING_START_TIMER_DETAIL(&loop);
    FILE_OPS_TIMING_STOP_TIMER_DETAIL(&loop);
    EXPECT_EQ(loop.count(), 1u);
}

}  // namespace debug_timer_test
