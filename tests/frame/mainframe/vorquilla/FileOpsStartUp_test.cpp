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

namespace fs = std::filesystem;

namespace {

class Sim {
public:
    explicit Sim(const std::string& disk) {
#ifdef VFRAME_SIM_PATH
        int out[2];
        int in[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        mPid = fork();
        if (mPid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(in[0]);
            close(in[1]);
            close(out[0]);
            close(out[1]);
            if (chdir(disk.c_str()) != 0)
                _exit(127);
            setenv("VFRAME_DISK", disk.c_str(), 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            std::string path = VFRAME_SIM_PATH;
            char* argv[] = {path.data(), nullptr};
            execv(path.c_str(), argv);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        mWrite = in[1];
        mRead = out[0];
#else
        (void)disk;
#endif
    }
    ~Sim() {
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
        if (mWrite >= 0)
            close(mWrite);
        if (mRead >= 0)
            close(mRead);
    }
    bool started() const {
        return mPid > 0;
    }
    bool waitFor(const std::string& text, int timeoutMs = 60000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (mOut.find(text) == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0)
                return false;
            pollfd p{mRead, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0)
                return false;
            char buf[4096];
            ssize_t n = read(mRead, buf, sizeof buf);
            if (n <= 0)
                return false;
            mOut.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    const std::string& out() const {
        return mOut;
    }

private:
    pid_t mPid = -1;
    int mWrite = -1;
    int mRead = -1;
    std::string mOut;
};

class FrameSimFileOps : public testing::Test {
protected:
    void SetUp() override {
#ifndef VFRAME_SIM_PATH
        GTEST_SKIP() << "the simulator is not part of this build";
#endif
        char tmpl[] = "/tmp/vframe-nv-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        mDisk = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        if (!mDisk.empty())
            fs::remove_all(mDisk, ec);
    }
    void startAndCheck() {
        Sim sim(mDisk);
        ASSERT_TRUE(sim.started());
        ASSERT_TRUE(sim.waitFor("SWITCHER FULLY OPERATIONAL\n")) << sim.out();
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
    std::string mDisk;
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
