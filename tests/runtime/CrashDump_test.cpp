#include "runtime/CrashDump.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ReportTestDisk.h"
#include "platform/Path.h"

namespace crash_dump_test {

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

uint64_t gFree = 0;
bool fakeFreeSpace(char const*, uint64_t* freeBytes) {
    *freeBytes = gFree;
    return true;
}

class CountingLEDs : public CLEDIF {
public:
    void setCrashDump(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// The dump service is made once a process and looks at the disk then: each
// test makes it on its own disk and leaves none behind.
class CrashDump : public ::testing::Test {
protected:
    void SetUp() override { CCrashDump::destroyInstance(); }
    void TearDown() override {
        CCrashDump::setFreeSpaceFn(nullptr);
        CCrashDump::destroyInstance();
    }
};

TEST_F(CrashDump, PreparesTheDumpDirectory) {
    ReportTestDisk disk;
    ASSERT_NE(CCrashDump::getInstance(), nullptr);
    EXPECT_STREQ(CCrashDump::getDumpRootPath(), "C:\\V_FRAME\\boot1\\DUMP");
    EXPECT_TRUE(CCrashDump::isValid());
    EXPECT_TRUE(std::filesystem::is_directory(disk.boot() / "DUMP"));
    EXPECT_TRUE(CCrashDump::cleanDumpFiles());
}

TEST_F(CrashDump, FileInPlaceOfTheDirectory) {
    ReportTestDisk disk;
    ReportTestDisk::write(disk.boot() / "DUMP", "not a folder");
    CaptureStdout();
    CCrashDump::getInstance();
    EXPECT_EQ(GetCapturedStdout(), "SERIOUS ERROR: dump directory is not a directory!\n");
    EXPECT_FALSE(CCrashDump::isValid());
    EXPECT_EQ(CCrashDump::checkDumpDir(""), 2);
    // An invalid dump service does nothing at all.
    CaptureStdout();
    CCrashDump::dumpThreads(nullptr);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_TRUE(CCrashDump::threadIterFunc(3, nullptr, nullptr, nullptr));
}

TEST_F(CrashDump, DumpEmptiesDump0AndChecksTheSpace) {
    ReportTestDisk disk;
    CCrashDump::getInstance();
    CCrashDump::setFreeSpaceFn(&fakeFreeSpace);
    const std::string before = plat::currentDirectory();

    std::filesystem::create_directories(disk.boot() / "DUMP" / "DUMP0");
    ReportTestDisk::write(disk.boot() / "DUMP" / "DUMP0" / "THRED001", "old");
    ReportTestDisk::write(disk.boot() / "DUMP" / "DUMP0" / "thred2.txt", "old");
    ReportTestDisk::write(disk.boot() / "DUMP" / "DUMP0" / "keep.txt", "keep");

    gFree = 49999;
    CountingLEDs leds;
    CaptureStdout();
    CCrashDump::dumpThreads(&leds);
    EXPECT_EQ(GetCapturedStdout(),
              "Dump of system information has started.\n"
              "SYSTEM DUMP: not enough free disk space to do thread dump!\n"
              "Aborting system dump!\n");
    EXPECT_FALSE(std::filesystem::exists(disk.boot() / "DUMP" / "DUMP0" / "THRED001"));
    EXPECT_FALSE(std::filesystem::exists(disk.boot() / "DUMP" / "DUMP0" / "thred2.txt"));
    EXPECT_TRUE(std::filesystem::exists(disk.boot() / "DUMP" / "DUMP0" / "keep.txt"));
    EXPECT_EQ(leds.codes, (std::vector<int>{0}));

    gFree = 50000;
    leds.codes.clear();
    CaptureStdout();
    CCrashDump::dumpThreads(&leds);
    // Nothing was written, so no completed dump is claimed.
    EXPECT_EQ(GetCapturedStdout(),
              "Dump of system information has started.\n"
              "System dump prepared; no thread data was written.\n");
    EXPECT_EQ(leds.codes, (std::vector<int>{0, -1}));
    EXPECT_EQ(plat::currentDirectory(), before);

    EXPECT_FALSE(CCrashDump::threadIterFunc(7, nullptr, nullptr, nullptr));
    CCrashDump::setFreeSpaceFn(nullptr);
}

TEST_F(CrashDump, MissingFrameRootFailsCreation) {
    ReportTestDisk disk;
    std::filesystem::remove_all(disk.boot());
    CaptureStdout();
    CCrashDump::getInstance();
    EXPECT_EQ(GetCapturedStdout(),
              "SYSTEM DUMP: failed to create the dump directory with error code of '3'!\n");
    EXPECT_FALSE(CCrashDump::isValid());
}

}  // namespace

}  // namespace crash_dump_test
