// Whole-program test of the NV start-up: the simulator in a temporary frame
// disk loads its non-volatile files, enables NV saves and becomes fully
// operational, on an empty disk and again from what the first run wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"

namespace file_ops_start_up_test {

namespace fs = std::filesystem;

namespace {

class FrameSimFileOps : public framesim::FrameSimDiskTest {
protected:
    FrameSimFileOps() : FrameSimDiskTest("vframe-nv") {}
    void startAndCheck() {
        framesim::FrameSim sim(mDisk);
        ASSERT_TRUE(framesim::operational(sim));
        const std::string& out = sim.out();
        size_t pos = 0;
        for (const char* line :
             {"Start Power Up Timing ... begin Loading NV Critical Jobs\n",
              "****IOC READY NOTIFICATIONS DONE****\n", "Start connection monitors\n",
              "NON VOLATILE SAVES ENABLED\n", "SWITCHER FULLY OPERATIONAL\n"}) {
            size_t at = out.find(line, pos);
            ASSERT_NE(at, std::string::npos) << line << "\n" << out;
            pos = at;
        }
        EXPECT_EQ(out.find("FATAL"), std::string::npos) << out;
        EXPECT_EQ(out.find("FileOpsTask failed to start"), std::string::npos) << out;
        EXPECT_EQ(out.find("NVDirtyTask failed to start"), std::string::npos) << out;
        EXPECT_EQ(out.find("Failed to find or create"), std::string::npos) << out;
        // Once only.
        EXPECT_EQ(out.find("SWITCHER FULLY OPERATIONAL", pos + 1), std::string::npos) << out;
    }
};

TEST_F(FrameSimFileOps, NVStartUpOnAnEmptyDiskAndAgainFromWhatItWrote) {
    startAndCheck();
    if (HasFatalFailure())
        return;
    // The first run made the tree the NV files live in.
    const fs::path root = fs::path(mDisk) / "V_FRAME";
    for (const char* dir : {"boot1/NV/suite1/emems", "boot1/NV/suite2/cues", "boot1/DUMP/XFiles",
                            "boot1/WRKMCRO", "user"})
        EXPECT_TRUE(fs::is_directory(root / dir)) << dir;
    startAndCheck();
}

}  // namespace

}  // namespace file_ops_start_up_test
