/*
 * Pins thread names and priorities to literal values without starting a thread, so changing one of
 * them in the header fails here.
 */
#include "runtime/MainFrameThreads.h"

#include <gtest/gtest.h>

namespace main_frame_threads_test {

TEST(MainFrameThreads, NamesAndRelativePriorities) {
    EXPECT_STREQ(pkFieldRateTaskName, "FieldRate");
    EXPECT_STREQ(pkReportLogThreadName, "ReportLog");
    EXPECT_STREQ(pkDveControlTaskName, "Dve Control");
    EXPECT_STREQ(pkCommsMgrStartTaskName, "CommsMgr");  // no creator: keeps its text
    EXPECT_EQ(kCrashDumpTaskPriority, 15);
    EXPECT_EQ(kFieldRateTaskPriority, 12);
    EXPECT_EQ(kCPLSchedulerTaskPriority, 2);
    EXPECT_EQ(kIssueMgrTaskPriority, -5);
    EXPECT_EQ(kReportLogTaskPriority, -14);
    EXPECT_EQ(kSystemMonitoringTaskPriority, -15);
    EXPECT_EQ(kConsoleToLogThreadPriority, 11);
    // Only the order is checked: both numbers may change as long as the first stays strictly
    // greater, and equal values fail.
    EXPECT_GT(kCPLConnectionPriority, kConnectionMonitorPriority);
}

}  // namespace main_frame_threads_test
