// The dirty poll interval: 30 s unless VFRAME_NV_POLL_MS names a sound one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fileops/FileOpsManager.h"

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
