/*
 * Runs the debug monitor on its own thread and checks what it prints when an anomaly is reported,
 * along with its thread timing table and its console page. Since the output comes from another
 * thread, the tests wait on the monitor's cycle counter, stop the monitor and only then read the
 * captured text. An anomaly makes the monitor run a cycle, provided it is enabled.
 */
#include "frame/mainframe/api/SysManage/DebugMonitor.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Agent.h"
#include "core/CoreTestFrame.h"
#include "core/ScriptedMenu.h"
#include "platform/Time.h"

namespace debug_monitor_test {

namespace {

// Waits on the monitor's own counter, bounded.
bool waitForCycles(const CDebugMonitor& m, unsigned long n) {
    // Allows at least five seconds in steps of 1 ms. The counter is read once more at the end, so
    // a cycle finished during the last sleep still counts.
    for (int i = 0; i < 5000 && m.getCycleCount() < n; ++i)
        plat::sleepMs(1);
    return m.getCycleCount() >= n;
}

}  // namespace

TEST(DebugMonitor, AnAnomalyWhileDisabledIsReportedOnceEnabled) {
    CDebugMonitor monitor("TestMonitor");
    ASSERT_TRUE(monitor.start());
    // Monitoring stays disabled after this call; it is toggleEnable() further down that switches
    // it on.
    monitor.enableMonitoring();
    EXPECT_FALSE(monitor.isEnabled());
    monitor.reportAnomaly("New Connection", CDebugMonitor::kNewConnection);
    EXPECT_EQ(monitor.getCycleCount(), 0u);

    testing::internal::CaptureStdout();
    monitor.toggleEnable();
    // The first cycle serves the anomaly reported while disabled. Waiting for it before reporting
    // the next keeps the two apart, as one cycle might otherwise serve both and the count would
    // not reach 2.
    ASSERT_TRUE(waitForCycles(monitor, 1));
    monitor.reportAnomaly("again", CDebugMonitor::kManual);
    ASSERT_TRUE(waitForCycles(monitor, 2));
    monitor.stop();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("threads: ", 0), 0u) << out;
    EXPECT_NE(out.find(" Pri Name               Count    Util   Pri Name"), std::string::npos);
    EXPECT_NE(out.find("TestMonitor"), std::string::npos) << out;
    EXPECT_EQ(out.find("CPL/Issue Timing"), std::string::npos);  // no agent given
    // After the first cycle the period is the shorter one.
    EXPECT_EQ(monitor.getMonitorPeriod(), CDebugMonitor::kDefaultPeriodMSecs);
}

// Given an agent, an anomaly also shows the CPL message timing of the
// agent's suite after the thread timing.
using DebugMonitorWithAgent = CoreFrameTest;
TEST_F(DebugMonitorWithAgent, AnAnomalyAlsoShowsTheCplTimingOfTheAgentsSuite) {
    CAgent* agent = CFeatureBase::getSysAgentPtr(suiteOf(0));
    ASSERT_NE(agent, nullptr);
    CDebugMonitor monitor("AgentMonitor", agent);
    ASSERT_TRUE(monitor.start());
    testing::internal::CaptureStdout();
    monitor.toggleEnable();
    monitor.reportAnomaly("Manual", CDebugMonitor::kManual);
    // The result is kept and asserted only after the monitor is stopped and the capture ended, so
    // a time-out leaves neither running.
    const bool cycled = waitForCycles(monitor, 1);
    monitor.stop();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(cycled);
    const size_t at = out.find("\nCPL/Issue Timing \n");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_LT(out.find(" Pri Name"), at) << out;
    EXPECT_NE(out.find(" Max CPL Times ", at), std::string::npos) << out;
}

TEST(DebugMonitor, TimingTableListsThreadsByTimeTwoToALine) {
    CDebugMonitor a("BusyOne"), b("BusyTwo");
    ASSERT_TRUE(a.start());
    ASSERT_TRUE(b.start());
    // A thread shows once it has begun to run.
    std::string text;
    // Both names must appear in the same table. On time-out the last table is kept, and the checks
    // below print it.
    for (int i = 0; i < 5000; ++i) {
        text.clear();
        CDebugMonitor::getThreadTimingStr(text);
        if (text.find("BusyOne") != std::string::npos && text.find("BusyTwo") != std::string::npos)
            break;
        plat::sleepMs(1);
    }
    EXPECT_EQ(text.rfind("threads: ", 0), 0u) << text;
    EXPECT_NE(text.find("  10 BusyOne"), std::string::npos) << text;
    EXPECT_NE(text.find("  10 BusyTwo"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

TEST(DebugMonitor, ConsolePageSetsThePeriodAndToggles) {
    // The monitor is not started, so the page works on its settings alone. The period shown first,
    // 3600000 ms, is one hour, and it stands until a value is entered or a first cycle has run.
    CDebugMonitor monitor;
    ScriptedMenu menu;
    menu.mReplies = {"2", "0", "2", "250", "1"};
    EXPECT_TRUE(monitor.featureTests(&menu));
    EXPECT_EQ(monitor.getMonitorPeriod(), 250);
    EXPECT_TRUE(monitor.isEnabled());
    EXPECT_NE(menu.mOut.find("\nDebug Monitor: Disabled; Period:3600000 ms\n"
                             " [1] Toggle Enable     [2] Set Period      [3] Time Threads\n"
                             " [x] Exit\n"),
              std::string::npos);
    EXPECT_NE(menu.mOut.find("\nDebug Monitor: Enabled; Period:250 ms\n"), std::string::npos);
    // Five replies, six prompts: each "2" asks for a value as well, and the last prompt finds the
    // script used up.
    EXPECT_EQ(menu.mPrompts,
              "Select Test|New Value|Select Test|New Value|Select Test|Select Test|");
}

}  // namespace debug_monitor_test
