// Whole-program tests: start the built simulator in a temporary frame disk,
// drive it over its standard input and read its standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"

namespace main_test {

namespace fs = std::filesystem;
using framesim::FrameSim;

namespace {

class FrameSimTest : public framesim::FrameSimDiskTest {
protected:
    fs::path settings() const { return fs::path(mDisk) / "ObSimVideoModeSettings.txt"; }
    fs::path logs() const { return fs::path(mDisk) / "V_FRAME" / "boot1" / "logs"; }
};

const char* const kStarted = "Field rate task has started.";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Older headers do not name it.
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

// Whether this kernel collapses a program file's code into huge pages on
// asking: tried on a private mapping of the simulator's own file.
bool kernelCollapsesCode() {
#ifdef VFRAME_SIM_PATH
    constexpr size_t kHuge = size_t{2} << 20;
    const int fd = ::open(VFRAME_SIM_PATH, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    bool collapsed = false;
    if (size >= static_cast<off_t>(2 * kHuge)) {
        // A 2 MiB-aligned address for a 2 MiB-aligned part of the file.
        void* room = ::mmap(nullptr, 2 * kHuge, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (room != MAP_FAILED) {
            const uintptr_t at = (reinterpret_cast<uintptr_t>(room) + kHuge - 1) & ~(kHuge - 1);
            void* code = ::mmap(reinterpret_cast<void*>(at), kHuge, PROT_READ | PROT_EXEC,
                                MAP_PRIVATE | MAP_FIXED, fd, 0);
            collapsed = code != MAP_FAILED && ::madvise(code, kHuge, MADV_COLLAPSE) == 0;
            ::munmap(room, 2 * kHuge);
        }
    }
    ::close(fd);
    return collapsed;
#else
    return false;
#endif
}

// Kilobytes of the process's code mappings of its own program file that are
// huge pages.
long hugeCodeKilobytes(pid_t pid) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    long total = 0;
    bool code = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t from = 0, to = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &from, &to, perms) == 3) {
            code = std::string(perms) == "r-xp" && line.find("vframe_sim") != std::string::npos;
            continue;
        }
        long kb = 0;
        if (code && std::sscanf(line.c_str(), "FilePmdMapped: %ld kB", &kb) == 1)
            total += kb;
    }
    return total;
}

}  // namespace

TEST_F(FrameSimTest, ItsCodeRunsFromHugePagesOfItsOwnFile) {
    if (!kernelCollapsesCode())
        GTEST_SKIP() << "this kernel collapses no file pages into huge pages";
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor(kStarted, 0, framesim::kStartUpMs)) << sim.out();
    // At least one whole 2 MiB span of its code.
    EXPECT_GE(hugeCodeKilobytes(sim.pid()), 2048) << sim.out();
}

TEST_F(FrameSimTest, StartsWithoutArgumentAndKeepsRunning) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor(kStarted, 0, framesim::kStartUpMs)) << sim.out();
    const std::string& out = sim.out();
    // Post codes in order, the banner between the first two.
    size_t pos = 0;
    for (const char* post :
         {"POST: LOG \n", "POST: FRAM\n", "POST: DUMP\n", "POST: FPGA\n", "POST: APP \n"}) {
        size_t at = out.find(post, pos);
        ASSERT_NE(at, std::string::npos) << post << "\n" << out;
        pos = at;
    }
    std::string rule(51, '=');
    size_t banner = out.find(rule + "\n");
    ASSERT_NE(banner, std::string::npos);
    EXPECT_LT(banner, out.find("POST: FRAM"));
    size_t name = out.find("V-FRAME\n", banner);
    size_t version = out.find("Version V6.0.3, built Feb 27 2014 11:06:54\n", banner);
    ASSERT_NE(name, std::string::npos);
    ASSERT_NE(version, std::string::npos);
    EXPECT_LT(name, version);
    EXPECT_NE(out.find(rule + "\n", version), std::string::npos);
    EXPECT_EQ(out.find("Change Simulator Video Operating Mode Menu"), std::string::npos);

    // It keeps running: the console still answers.
    size_t mark = out.size();
    sim.send("");
    ASSERT_TRUE(sim.waitFor("> ", mark));
    EXPECT_TRUE(sim.alive());
    EXPECT_FALSE(fs::exists(settings()));

    // The log files name each other and hold the start-up reports.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string index, log;
    while (std::chrono::steady_clock::now() < deadline) {
        index = readFile(logs() / "current.log");
        log = readFile(logs() / "log1.txt");
        if (index.find("log1.txt") != std::string::npos && log.find(kStarted) != std::string::npos)
            break;
        usleep(100000);
    }
    EXPECT_NE(index.find("V_FRAME\\boot1\\logs"), std::string::npos) << index;
    EXPECT_NE(index.find("log1.txt"), std::string::npos) << index;
    EXPECT_NE(log.find(kStarted), std::string::npos) << log;
    // Lines printed before the log side ran are kept for it: the banner too.
    EXPECT_NE(log.find("Version V6.0.3, built Feb 27 2014 11:06:54"), std::string::npos) << log;
    EXPECT_LT(log.find("POST: LOG "), log.find(kStarted)) << log;
}

// The main application's start-up: the resource manager is built and loads
// the critical files, the field-rate task is made, the start-up sequence
// runs to the connections, and the field-rate task starts.
TEST_F(FrameSimTest, MainApplicationStartUpReportsInOrder) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor(kStarted, 0, framesim::kStartUpMs)) << sim.out();
    const std::string& out = sim.out();
    size_t pos = out.find("POST: APP \n");
    ASSERT_NE(pos, std::string::npos) << out;
    for (const char* line : {"Start Power Up Timing ... begin Loading NV Critical Jobs\n",
                             "creating FieldRateTask.\n", "****IOC READY NOTIFICATIONS DONE****\n",
                             "Waiting up to 15 seconds to start connections...\n",
                             "Start connection monitors\n", "Field rate task has started.\n"}) {
        size_t at = out.find(line, pos);
        ASSERT_NE(at, std::string::npos) << line << "\n" << out;
        pos = at;
    }
    EXPECT_EQ(out.find("FATAL"), std::string::npos) << out;
    EXPECT_EQ(out.find("could not be started"), std::string::npos) << out;
}

TEST_F(FrameSimTest, ConfigMenuWritesTheSettingsFile) {
    {
        FrameSim sim(mDisk, {"-config"});
        ASSERT_TRUE(sim.started());
        ASSERT_TRUE(sim.waitFor("[5] 1080i - 59.94Hz/60Hz\t[6] 1080i - 50Hz\n> ")) << sim.out();
        sim.send("5");
        ASSERT_TRUE(sim.waitFor("Video Operating Mode Selected: kVideoReference_1080_2997to30Hz\n" +
                                std::string(30, '=') + "\n"))
            << sim.out();
        ASSERT_TRUE(sim.waitFor(kStarted, 0, framesim::kStartUpMs));
    }
    std::string content = readFile(settings());
    std::vector<std::string> lines;
    std::istringstream in(content);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 13u) << content;
    EXPECT_EQ(lines[12], "kVideoReference_1080_2997to30Hz");

    // The next start reads the file and shows no menu.
    FrameSim again(mDisk, {});
    ASSERT_TRUE(again.waitFor(kStarted, 0, framesim::kStartUpMs)) << again.out();
    EXPECT_EQ(again.out().find("Change Simulator Video Operating Mode Menu"), std::string::npos);
    EXPECT_EQ(readFile(settings()), content);
}

TEST_F(FrameSimTest, ConsoleMenuAnswersAndSwitchesMonitoring) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor(kStarted, 0, framesim::kStartUpMs)) << sim.out();
    size_t mark = sim.out().size();
    // The monitoring entry appears once the monitor loop runs; each line
    // shows the list again.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool listed = false;
    while (!listed && std::chrono::steady_clock::now() < deadline) {
        mark = sim.out().size();
        sim.send("");
        if (!sim.waitFor("> ", mark, 5000))
            break;
        listed = sim.out().find(" [M] DisableAllMonitoring", mark) != std::string::npos;
    }
    ASSERT_TRUE(listed) << sim.out();
    size_t listMark = mark;
    // The tree may still grow while start-up runs on; an input that meets a
    // changed menu is answered by "The menu has changed" and must be sent again.
    bool atTop = false;
    for (int tries = 0; !atTop && tries < 10; ++tries) {
        mark = sim.out().size();
        sim.send("x");
        if (!sim.waitFor("> ", mark, 5000))
            break;
        atTop = sim.waitFor("You are at the top level of the menu\n", mark, 200);
    }
    ASSERT_TRUE(atTop) << sim.out();
    // Entries three to a line, each 26 characters wide.
    size_t line = sim.out().rfind("\n", sim.out().find(" [M] DisableAllMonitoring", listMark));
    std::string first = sim.out().substr(line + 1, sim.out().find('\n', line + 1) - line - 1);
    while (first.rfind("> ", 0) == 0)  // the prompt the list follows
        first.erase(0, 2);
    EXPECT_TRUE(first.size() == 26 || first.size() == 52 || first.size() == 78) << first;

    mark = sim.out().size();
    sim.send("m");
    ASSERT_TRUE(sim.waitFor(" [M] EnableAllMonitoring", mark)) << sim.out();
    mark = sim.out().size();
    sim.send("M");
    ASSERT_TRUE(sim.waitFor(" [M] DisableAllMonitoring", mark)) << sim.out();

    // End of input: the menu stops reading and the process keeps running.
    sim.closeInput();
    usleep(300000);
    EXPECT_TRUE(sim.alive());
}

}  // namespace main_test
