#include "fileops/SysPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

TEST(SysPaths, FrameRootIsCreatedOnAFreshDisk) {
    namespace fs = std::filesystem;
    const fs::path disk =
        fs::temp_directory_path() /
        ("vframe-root-" + std::to_string(::getpid()) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(disk);
    ::setenv("VFRAME_DISK", disk.c_str(), 1);

    EXPECT_EQ(gFileSystemRoot, "C:\\V_FRAME\\boot1\\");
    EXPECT_EQ(createFileSystemRoot(), 0u);
    EXPECT_TRUE(fs::is_directory(disk / "V_FRAME" / "boot1"));
    EXPECT_EQ(createFileSystemRoot(), 0u);  // again: already there

    fs::remove_all(disk / "V_FRAME");
    std::ofstream(disk / "V_FRAME") << "a file in the way";
    EXPECT_NE(createFileSystemRoot(), 0u);
    fs::remove_all(disk);
}

}  // namespace
