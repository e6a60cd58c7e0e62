// A process that saves NV files is killed with SIGKILL at an arbitrary
// moment; the next start must load, for every file, the data of the last
// save that completed or of the one in flight, and never lose a file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "fileops/FileOpsTestSupport.h"

namespace file_ops_kill_test {

using namespace fops_test;

namespace {

const VFile kFiles[] = {1, 2, 3, 500, 1000, 1001, 2001, 4001, 4087, 4090, 4290, 6290, 6296, 6304};

// The child: saves every file with generation g, reports g, and goes on
// with g + 1 until it is killed.
[[noreturn]] void saveForever(int reportFd, long firstGeneration) {
    ObjMap map;
    TestFileOps mgr(&map);
    mgr.queueRegisterNVFileJobs();
    runAll(mgr);
    for (long g = firstGeneration;; ++g) {
        for (VFile v : kFiles) {
            mgr.data[v] = std::to_string(g);
            mgr.setDirtyFile(v);
        }
        runAll(mgr);
        if (::write(reportFd, &g, sizeof g) != static_cast<ssize_t>(sizeof g))
            ::_exit(3);
    }
}

// Reads reports until one of at least `atLeast` arrived; false on end.
bool readReports(int fd, long atLeast, long& last) {
    while (last < atLeast) {
        long g = 0;
        const ssize_t n = ::read(fd, &g, sizeof g);
        if (n != static_cast<ssize_t>(sizeof g))
            return false;
        last = g;
    }
    return true;
}

TEST(FileOpsKill, KilledWhileSavingLosesNoFile) {
    const fs::path disk = makeDisk("kill");
    long committed = 0;  // every file holds at least this generation
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            saveForever(fds[1], committed + 1);
        }
        ::close(fds[1]);
        long last = committed;
        // A few whole generations, then the kill lands in the middle of
        // the next one (the child never waits).
        const bool reported = readReports(fds[0], committed + 2 + round, last);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Reports already in the pipe count as completed.
        for (long g = 0; ::read(fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g);)
            last = g;
        ::close(fds[0]);
        ASSERT_TRUE(reported);

        ObjMap map;
        TestFileOps mgr(&map);
        for (VFile v : kFiles)
            EXPECT_TRUE(mgr.addNVFileLoadJob(v, false)) << "file " << v << " was lost";
        runAll(mgr);
        long lowest = last + 1;
        for (VFile v : kFiles) {
            const std::string& value = mgr.data[v];
            ASSERT_FALSE(value.empty()) << "file " << v;
            const long g = std::stol(value);
            EXPECT_TRUE(g == last || g == last + 1)
                << "file " << v << " holds " << g << ", last completed " << last;
            lowest = std::min(lowest, g);
        }
        // Nothing was thrown away as corrupt: a torn B is no reason to lose A.
        for (VFile v : kFiles) {
            const fs::path a = host(disk, mgr.getVFile(v).getFileNameA());
            EXPECT_TRUE(fs::exists(a)) << a;
        }
        committed = lowest;
    }
    std::error_code ec;
    fs::remove_all(disk, ec);
}

}  // namespace

}  // namespace file_ops_kill_test
