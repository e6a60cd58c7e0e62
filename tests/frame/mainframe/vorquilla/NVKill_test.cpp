// Whole-program test of the NV saves: the simulator is killed with SIGKILL
// while it saves its NV files (at the moment the new copy is created, when
// it has been written, when it is renamed over the committed copy), and the
// next start loads every file with the old or the new data, never a loss.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"

namespace nv_kill_test {

namespace fs = std::filesystem;
using framesim::FrameSim;

namespace {

// A start under the sanitizers on a loaded machine takes many times as long
// as on an idle one; this only bounds a hang.
constexpr int kStartBoundMs = 180000;

// Change events of the files in one directory.
class DirWatch {
public:
    explicit DirWatch(const fs::path& dir) {
        mFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (mFd >= 0)
            mWatch =
                inotify_add_watch(mFd, dir.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM);
    }
    ~DirWatch() {
        if (mFd >= 0)
            close(mFd);
    }
    bool ok() const { return mFd >= 0 && mWatch >= 0; }
    // Waits for the event on a file of that name, keeping the simulator's
    // output flowing meanwhile; false after timeoutMs.
    bool waitFor(FrameSim& sim, uint32_t mask, const std::string& name,
                 int timeoutMs = kStartBoundMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            alignas(inotify_event) char buf[4096];
            for (ssize_t n; (n = read(mFd, buf, sizeof buf)) > 0;) {
                for (char* p = buf; p < buf + n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(p);
                    if ((e->mask & mask) && e->len > 0 && name == e->name)
                        return true;
                    p += sizeof(inotify_event) + e->len;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                return false;
            pollfd p[2] = {{mFd, POLLIN, 0}, {sim.fd(), POLLIN, 0}};
            if (poll(p, 2, static_cast<int>(left)) <= 0)
                return false;
            if ((p[1].revents & (POLLIN | POLLHUP)) && !sim.drain())
                return false;
        }
    }

private:
    int mFd = -1;
    int mWatch = -1;
};

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The committed copy of the system configuration as the frame writes it.
bool isWholeSysConfig(const std::string& text) {
    return text.find("<SystemConfig xmlns=") != std::string::npos &&
           text.find("<List Name=\"RouterSourceAndExtDeviceList\"") != std::string::npos &&
           text.find("</SystemConfig>") != std::string::npos;
}

class FrameSimNVKill : public framesim::FrameSimDiskTest {
protected:
    FrameSimNVKill() : FrameSimDiskTest("vframe-nvkill") {}
    void SetUp() override {
        FrameSimDiskTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mNV = fs::path(mDisk) / "V_FRAME" / "boot1" / "NV";
        // There before the first start, so the very first save is watched.
        fs::create_directories(mNV);
    }
    // What the killed simulator left: the committed copy of each file is
    // the old one (oldMarker in it, or no file when there was none) or the
    // new one, each whole.
    void checkDisk(const std::string& oldMarker, bool hadSysConfig, bool hadNodes) {
        const fs::path sysConfig = mNV / "SysConfg.nva";
        if (fs::exists(sysConfig)) {
            const std::string text = readText(sysConfig);
            EXPECT_TRUE(isWholeSysConfig(text)) << text;
            if (!oldMarker.empty() && text.find(oldMarker) != std::string::npos)
                ++mOld;
            else
                ++mNew;
        } else {
            EXPECT_FALSE(hadSysConfig) << "the committed system configuration is gone";
            ++mOld;
        }
        const fs::path nodes = mNV / "Nodes.nva";
        if (fs::exists(nodes))
            EXPECT_NE(readText(nodes).find("<PersistentNodes xmlns="), std::string::npos)
                << readText(nodes);
        else
            EXPECT_FALSE(hadNodes) << "the committed persistent nodes are gone";
    }
    // Starts the simulator again: it loads what is there and gets fully
    // operational, setting aside at most a torn new copy, never a committed
    // one.
    void restartAndCheck() {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_TRUE(framesim::operational(sim, kStartBoundMs));
        sim.kill();
        const std::string& out = sim.out();
        EXPECT_EQ(out.find("FATAL"), std::string::npos) << out;
        EXPECT_EQ(out.find("streamDataForLoad"), std::string::npos) << out;
        EXPECT_EQ(out.find(".nva to "), std::string::npos) << out;
        const fs::path dump = fs::path(mDisk) / "V_FRAME" / "boot1" / "DUMP" / "XFiles";
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dump, ec)) {
            const std::string name = e.path().filename().string();
            EXPECT_NE(name.find(".nvb"), std::string::npos) << name;
            ++mTorn;
        }
        fs::remove_all(dump, ec);
    }
    // Marks the committed system configuration as the old data.
    std::string markOld(int round) {
        const fs::path a = mNV / "SysConfg.nva";
        std::string text = readText(a);
        const std::string marker = "<!-- old copy " + std::to_string(round) + " -->";
        const size_t at = text.find("<SystemConfig ");
        if (at == std::string::npos)
            return std::string();
        text.insert(at, marker + "\n");
        std::ofstream(a, std::ios::binary | std::ios::trunc) << text;
        return marker;
    }

    fs::path mNV;
    int mOld = 0;
    int mNew = 0;
    int mTorn = 0;
};

TEST_F(FrameSimNVKill, KilledWhileSavingEveryNVFileLoadsOldOrNew) {
    struct Round {
        uint32_t event;
        const char* file;
    };
    // The first start writes both files for the first time; later starts
    // load the configuration, whose file the old-copy mark made differ from
    // it, and write it back within a few polls.
    const Round rounds[] = {
        {IN_CREATE, "Nodes.nvb"},         {IN_CREATE, "SysConfg.nvb"},
        {IN_CLOSE_WRITE, "SysConfg.nvb"}, {IN_MOVED_FROM, "SysConfg.nvb"},
        {IN_CREATE, "SysConfg.nvb"},      {IN_CLOSE_WRITE, "SysConfg.nvb"},
    };
    int round = 0;
    for (const Round& r : rounds) {
        SCOPED_TRACE("round " + std::to_string(round) + " " + r.file);
        const bool hadSysConfig = fs::exists(mNV / "SysConfg.nva");
        const bool hadNodes = fs::exists(mNV / "Nodes.nva");
        const std::string marker = hadSysConfig ? markOld(round) : std::string();
        if (hadSysConfig) {
            ASSERT_FALSE(marker.empty());
        }
        {
            DirWatch watch(mNV);
            ASSERT_TRUE(watch.ok());
            // The fast polls save the system configuration at least every
            // fourth poll, a few hundred milliseconds.
            FrameSim sim(mDisk, {}, framesim::fastNvPolls());
            ASSERT_TRUE(sim.started());
            ASSERT_TRUE(watch.waitFor(sim, r.event, r.file)) << sim.out();
            sim.kill();
        }
        checkDisk(marker, hadSysConfig, hadNodes);
        restartAndCheck();
        if (HasFatalFailure())
            return;
        ++round;
    }
    // Each outcome is allowed; printed to show what the kills hit.
    std::printf("NV kill rounds: %d old, %d new, %d torn new copies set aside\n", mOld, mNew,
                mTorn);
    EXPECT_TRUE(fs::exists(mNV / "SysConfg.nva"));
    EXPECT_TRUE(fs::exists(mNV / "Nodes.nva"));
}

}  // namespace

}  // namespace nv_kill_test
