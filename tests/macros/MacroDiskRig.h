// The frame disk a macro test works on, and a macro manager on it: a fresh
// directory of the test's own (named by a prefix, the process and the clock)
// made the frame's disk and root, and removed once the manager is gone.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "api/cpi/ObjMap.h"
#include "fileops/SysPaths.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "macros/FrFeatureMacroMgr.h"
#include "platform/FrameRoot.h"

namespace macro_test {

inline const CDeviceID kMacroDid(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0));

inline std::filesystem::path openFrameDisk(const std::string& prefix) {
    const std::filesystem::path disk =
        std::filesystem::temp_directory_path() /
        (prefix + std::to_string(::getpid()) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(disk);
    ::setenv("VFRAME_DISK", disk.c_str(), 1);
    createFileSystemRoot();
    gSysPaths.reinitPaths(gFileSystemRoot.c_str());
    return disk;
}

inline void removeFrameDisk(const std::filesystem::path& disk) {
    std::error_code ec;
    std::filesystem::remove_all(disk, ec);
}

// Suite 1's macro manager between two object maps and the test's chain.
template <class Chain>
class MacroMgrRig : public ::testing::Test {
protected:
    explicit MacroMgrRig(const char* diskPrefix) : mDiskPrefix(diskPrefix) {}

    void SetUp() override {
        mDisk = openFrameDisk(mDiskPrefix);
        beforeManager();
        mMgr = std::make_unique<CFrFeatureMacroMgr>(kMacroDid, kSuite1, &mMapA, &mMapB, &mChain);
    }
    void TearDown() override {
        mMgr.reset();
        removeFrameDisk(mDisk);
    }
    // What the frame must hold before the manager is made.
    virtual void beforeManager() {}

    std::filesystem::path mDisk;
    ObjMap mMapA;
    ObjMap mMapB;
    Chain mChain;
    std::unique_ptr<CFrFeatureMacroMgr> mMgr;

private:
    const char* mDiskPrefix;
};

}  // namespace macro_test
