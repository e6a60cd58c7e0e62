// A frame disk of a unit test's own: VFRAME_DISK names a fresh temporary
// folder, holding the frame's tree unless the test wants it empty, removed
// when the object goes (and VFRAME_DISK names the disk before again).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/FrameRoot.h"

class TempFrameDisk {
public:
    explicit TempFrameDisk(const char* prefix = "vframe", bool withTree = true) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no temporary frame disk";
            return;
        }
        mRoot = pattern;
        if (const char* before = ::getenv("VFRAME_DISK")) {
            mHadDisk = true;
            mDiskBefore = before;
        }
        ::setenv("VFRAME_DISK", pattern.c_str(), 1);
        if (withTree) {
            EXPECT_EQ(createFileSystemRoot(), 0u);
        }
    }
    ~TempFrameDisk() {
        if (!mRoot.empty()) {
            if (mHadDisk)
                ::setenv("VFRAME_DISK", mDiskBefore.c_str(), 1);
            else
                ::unsetenv("VFRAME_DISK");
        }
        std::error_code ignored;
        if (!mRoot.empty())
            std::filesystem::remove_all(mRoot, ignored);
    }
    TempFrameDisk(const TempFrameDisk&) = delete;
    TempFrameDisk& operator=(const TempFrameDisk&) = delete;

    bool ok() const { return !mRoot.empty(); }
    const std::filesystem::path& root() const { return mRoot; }

private:
    std::filesystem::path mRoot;
    bool mHadDisk = false;
    std::string mDiskBefore;
};
