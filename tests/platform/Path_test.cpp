/*
 * Checks how drive-style paths turn into host paths below one root directory, and the file calls
 * that work on such paths. The fixture makes an empty root for each test and names it in
 * VFRAME_DISK, so a test can look at the host file system directly beside what the calls return.
 * The variable belongs to the whole process, so these tests must not run side by side in one
 * process.
 */
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace path_test {

namespace fs = std::filesystem;

class PathTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() /
            ("vframe-path-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name can repeat between runs, and a run that was killed skips TearDown; leftovers
        // would upset the result codes and file counts.
        fs::remove_all(root_);
        fs::create_directories(root_);
        setenv("VFRAME_DISK", root_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("VFRAME_DISK");
        fs::remove_all(root_);
    }
    fs::path root_;
};

TEST_F(PathTest, MapsDrivesAndSeparators) {
    // Drive C is the root itself, D gets a subdirectory, and a path without a drive lands where C
    // does. Dots are resolved though no such directory exists: a\.\b\..\c gives /a/c.
    struct Case {
        const char* in;
        const char* out;  // relative to the root
    } cases[] = {
        {"C:\\V_FRAME\\boot1\\", "/V_FRAME/boot1"},
        {"c:/V_FRAME/boot1/logs/current.log", "/V_FRAME/boot1/logs/current.log"},
        {"C:\\ObSimVideoModeSettings.txt", "/ObSimVideoModeSettings.txt"},
        {"D:\\media\\a.bin", "/D/media/a.bin"},
        {"C:\\a\\.\\b\\..\\c", "/a/c"},
        {"\\rooted\\x", "/rooted/x"},
        {"C:", ""},
    };
    for (const auto& c : cases) {
        std::string host;
        ASSERT_TRUE(plat::mapPath(c.in, &host)) << c.in;
        EXPECT_EQ(host, root_.string() + c.out) << c.in;
    }
}

TEST_F(PathTest, RefusesClimbingOutOfTheDrive) {
    // The second path goes down one level and up two; the third would leave D's subdirectory for a
    // neighbour still inside the root.
    for (const char* in : {"C:\\..\\etc\\passwd", "C:\\a\\..\\..\\x", "D:..\\C\\x", ""}) {
        std::string host;
        EXPECT_FALSE(plat::mapPath(in, &host)) << in;
    }
}

TEST_F(PathTest, DirectoryCodesAndSearch) {
    EXPECT_EQ(plat::createDirectory("C:\\V_FRAME"), plat::kErrorSuccess);
    EXPECT_EQ(plat::createDirectory("C:\\V_FRAME"), plat::kErrorAlreadyExists);
    EXPECT_EQ(plat::createDirectory("C:\\missing\\child"), plat::kErrorPathNotFound);
    EXPECT_EQ(plat::createDirectory("C:\\..\\outside"), plat::kErrorPathNotFound);
    EXPECT_TRUE(plat::directoryExists("C:\\V_FRAME\\"));

    for (const char* n : {"log1.txt", "LOG2.TXT", "current.log"}) {
        std::FILE* f = std::fopen((root_ / "V_FRAME" / n).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // LOG2.TXT must match log*.txt, so case is ignored. Sorting makes the comparison independent
    // of search order.
    auto names = plat::findFiles("C:\\V_FRAME", "log*.txt");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LOG2.TXT", "log1.txt"}));
    EXPECT_EQ(plat::findFiles("C:\\V_FRAME", "*.*").size(), 3u);
    EXPECT_EQ(plat::deleteFile("C:\\V_FRAME\\log1.txt"), plat::kErrorSuccess);
    EXPECT_EQ(plat::deleteFile("C:\\V_FRAME\\log1.txt"), plat::kErrorFileNotFound);

    uint64_t freeBytes = 0, total = 0;
    EXPECT_TRUE(plat::diskSpace("C:\\", &freeBytes, &total));
    EXPECT_GT(total, 0u);
    EXPECT_LE(freeBytes, total);
}

TEST_F(PathTest, MissingDiskRootIsMadeOnFirstUse) {
    fs::path nested = root_ / "not" / "yet";
    // The new value must take effect even after earlier tests used another root. It lies below
    // root_, so TearDown removes it too.
    setenv("VFRAME_DISK", nested.c_str(), 1);
    EXPECT_EQ(plat::createDirectory("C:\\V_FRAME"), plat::kErrorSuccess);
    EXPECT_TRUE(fs::is_directory(nested / "V_FRAME"));
}

}  // namespace path_test
