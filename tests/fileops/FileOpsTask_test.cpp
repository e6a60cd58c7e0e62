// The dirty poll interval: 30 s unless VFRAME_NV_POLL_MS names a sound one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "api/cpi/ParamList.h"
#include "fileops/FileOpsManager.h"
#include "fileops/FileOpsTestSupport.h"

namespace file_ops_task_test {

namespace {

TEST(NVDirtyPollInterval, DefaultsTo30sAndTakesOnlySoundSettings) {
    struct Case {
        const char* setting;  // null: unset
        long ms;
    };
    const Case cases[] = {
        {nullptr, 30000}, {"", 30000},      {"50", 50},    {"10", 10},     {"30000", 30000},
        {"9", 30000},     {"30001", 30000}, {"-5", 30000}, {"abc", 30000}, {"100ms", 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        if (c.setting)
            ::setenv("VFRAME_NV_POLL_MS", c.setting, 1);
        else
            ::unsetenv("VFRAME_NV_POLL_MS");
        EXPECT_EQ(CFileOpsManager::getNVDirtyPollMs(), c.ms);
    }
    ::unsetenv("VFRAME_NV_POLL_MS");
}

}  // namespace

namespace {

using namespace fops_test;

class FileOpsTasksTest : public testing::Test {
protected:
    void SetUp() override { mDisk = makeDisk("ftask"); }
    void TearDown() override {
        ::unsetenv("VFRAME_NV_POLL_MS");
        std::error_code ec;
        fs::remove_all(mDisk, ec);
    }
    // How many dirty polls the owners have seen: each begins by asking
    // whether panel requests wait.
    static size_t polls(TestFileOps& mgr) {
        return std::count(mgr.actions.begin(), mgr.actions.end(),
                          CFileOpsManager::kFileRequestQueuesEmptyAction);
    }
    fs::path mDisk;
};

TEST_F(FileOpsTasksTest, TheFileOpsTaskRunsQueuedJobsInOrderWithoutBeingAsked) {
    ::setenv("VFRAME_NV_POLL_MS", "30000", 1);
    ObjMap map;
    TestFileOps mgr(&map, true);
    mgr.startNVLoadingCriticalJobs();
    mgr.queueRegisterNVFileJobs();
    ASSERT_TRUE(mgr.waitForStatus("SWITCHER FULLY OPERATIONAL"));
    // Queued at once: the task finds all three on its next wake-up.
    CParamList& jobs = *mgr.getJobList();
    {
        CParamListLock hold(jobs);
        for (VFile v : {6300, 6302, 6301})
            mgr.addNVFileSaveJob(v, true);
    }
    ASSERT_TRUE(mgr.waitUntil([&] { return mgr.saves.size() >= 3; }));
    EXPECT_EQ(mgr.saves, (std::vector<unsigned>{6300, 6302, 6301}));
    EXPECT_TRUE(mgr.waitUntil([&] { return jobs.getItemCount() == 0; }));
}

TEST_F(FileOpsTasksTest, TheDirtyTaskPollsOnlyOnceTheBootLoadIsDone) {
    ::setenv("VFRAME_NV_POLL_MS", "20", 1);
    ObjMap map;
    TestFileOps mgr(&map, true);
    mgr.startNVLoadingCriticalJobs();
    // The register files are not queued yet: no owner is asked.
    EXPECT_FALSE(mgr.isBootLoadDone());
    EXPECT_TRUE(mgr.waitUntil([&] { return polls(mgr) == 0; }, 0));
    mgr.queueRegisterNVFileJobs();
    ASSERT_TRUE(mgr.waitForStatus("NON VOLATILE SAVES ENABLED"));
    // The first poll at once, then one every interval.
    EXPECT_TRUE(mgr.waitUntil([&] { return polls(mgr) >= 3; }));
}

}  // namespace

}  // namespace file_ops_task_test
