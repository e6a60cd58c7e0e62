#include "system/MainFrame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "frame/api/TempFrameDisk.h"
#include "runtime/SynchronizationObject.h"
#include "system/SysResourceMgr.h"

namespace main_frame_test {

TEST(MainFrame, StartUpReportsInOrder) {
    // The running frame saves its settings files; later frames in this
    // process must start from the disk they had.
    TempFrameDisk disk("vframe-mainframe");
    ASSERT_TRUE(disk.ok());
    CSysResourceMgr::setPanelPorts(0, 0);  // never the frame's own ports
    testing::internal::CaptureStdout();
    {
        CMainFrame app(nullptr, nullptr, false);
        ASSERT_NE(app.getResourceMgr(), nullptr);
        app.runRunRun();
        // The start-up's own milestones in order, among those the file
        // operations record as their jobs go.
        std::vector<int> events;
        for (const auto& r : app.getResourceMgr()->getStartupEventHistory()->getRecords()) {
            const int e = static_cast<int>(r.event);
            if (e <= 10 || e == 15)
                events.push_back(e);
        }
        EXPECT_EQ(events, (std::vector<int>{0, 2, 4, 5, 7, 1, 9, 10, 15, 6, 8, 3}));
        EXPECT_TRUE(app.getResourceMgr()->isIOCReady());
        EXPECT_EQ(app.fieldTimingTestResultGet().rfind("\nFldTsk Time: ", 0), 0u);
    }
    std::string out = testing::internal::GetCapturedStdout();
    const char* const order[] = {
        "Start Power Up Timing ... begin Loading NV Critical Jobs\n",
        "creating FieldRateTask.\n",
        "****IOC READY NOTIFICATIONS DONE****\n",
        "Waiting up to 15 seconds to start connections...\n",
        "Start connection monitors\n",
        "Field rate task has started.\n",
    };
    size_t at = 0;
    for (const char* line : order) {
        size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << out;
        at = found + 1;
    }
    EXPECT_EQ(out.find("FATAL"), std::string::npos);
}

// Start-up never hangs on a file layer that does not answer.
TEST(MainFrame, ReadyWaitIsBounded) {
    CSignalingEvent never;
    testing::internal::CaptureStdout();
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CMainFrame::waitForIOCReady(never, 50));
    auto waited = std::chrono::steady_clock::now() - start;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("FATAL: CMainFrame::runRunRun(): the system configuration was not reported "
                       "loaded within 50 ms; starting without it\n"),
              0u)
        << out;
    EXPECT_GE(waited, std::chrono::milliseconds(40));

    CSignalingEvent done;
    done.opIsComplete();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CMainFrame::waitForIOCReady(done, 50));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace main_frame_test
