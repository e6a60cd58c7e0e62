// The built simulator as a child process: started in a frame disk with its
// standard input and output on pipes, killed when the object goes. Kept
// free of the test framework so the start-up benchmark drives it too.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace framesim {

class SimProcess {
public:
    SimProcess() = default;
    // env: extra environment variables of the simulator.
    SimProcess(const std::string& path, const std::string& disk,
               const std::vector<std::string>& args = {},
               const std::vector<std::pair<std::string, std::string>>& env = {}) {
        // Everything the child needs is made before the fork: a test's
        // other threads (fake servers) may hold the allocator's lock at
        // that moment, so the child only makes calls that take no lock.
        std::vector<std::pair<std::string, std::string>> set = env;
        set.emplace_back("VFRAME_DISK", disk);
        // Leak checks would only slow the killed process's exit.
        set.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
        std::vector<std::string> envText;
        for (char** e = environ; e && *e; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const auto& [name, value] : set)
                replaced = replaced || entry.compare(0, name.size() + 1, name + "=") == 0;
            if (!replaced)
                envText.push_back(entry);
        }
        for (const auto& [name, value] : set)
            envText.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& e : envText)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = path;
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        argv.push_back(program.data());
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Close-on-exec, so that no other child holds them. A pipe may
        // land on 0, 1 or 2 when the test process has one of those closed:
        // the child first moves its ends above them, then puts them in place.
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0)
            return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        mPid = fork();
        if (mPid == 0) {
            const int input = fcntl(in[0], F_DUPFD_CLOEXEC, 3);
            const int output = fcntl(out[1], F_DUPFD_CLOEXEC, 3);
            if (input < 0 || output < 0 || dup2(input, 0) != 0 || dup2(output, 1) != 1 ||
                dup2(output, 2) != 2)
                _exit(127);
            if (chdir(disk.c_str()) != 0)
                _exit(127);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        if (mPid < 0) {
            close(in[1]);
            close(out[0]);
            return;
        }
        mWrite = in[1];
        mRead = out[0];
    }
    ~SimProcess() {
        kill();
        if (mWrite >= 0)
            close(mWrite);
        if (mRead >= 0)
            close(mRead);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool started() const { return mPid > 0; }
    pid_t pid() const { return mPid; }
    bool alive() { return mPid > 0 && waitpid(mPid, nullptr, WNOHANG) == 0; }
    void kill() {
        if (mPid > 0) {
            ::kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
            mPid = -1;
        }
    }
    // False when the line could not be written whole. A simulator that
    // has gone makes this false, never a SIGPIPE that would end the test
    // process: the signal is held for the write and a raised one taken.
    bool sendLine(const std::string& line) {
        if (mWrite < 0)
            return false;
        std::string s = line + "\n";
        sigset_t pipeSignal, before;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
        ssize_t n;
        do
            n = write(mWrite, s.data(), s.size());
        while (n < 0 && errno == EINTR);
        if (n < 0 && errno == EPIPE && !wasPending) {
            const timespec none{0, 0};
            while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return n == static_cast<ssize_t>(s.size());
    }
    void closeInput() {
        close(mWrite);
        mWrite = -1;
    }
    // The output side, for a caller that polls it with other descriptors.
    int fd() const { return mRead; }
    // Takes what the simulator printed; false at its end.
    bool drain() {
        char buf[4096];
        const ssize_t n = read(mRead, buf, sizeof buf);
        if (n <= 0)
            return false;
        mOut.append(buf, static_cast<size_t>(n));
        return true;
    }
    // Reads until the output from `from` on contains text or the deadline
    // passes; true when found.
    bool waitFor(const std::string& text, size_t from = 0, int timeoutMs = 30000) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (mOut.find(text, from) == std::string::npos) {
            // Rounded up: a wait of a millisecond, cut down to none, would
            // never read, and a simulator whose output nobody takes stops
            // at its next line once the pipe is full.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                return false;
            int slice = static_cast<int>(left);
            if (mIdle) {
                mIdle();
                slice = std::min(slice, kIdleMs);
            }
            pollfd p{mRead, POLLIN, 0};
            const int ready = poll(&p, 1, slice);
            if (ready < 0 || (ready > 0 && !drain()))
                return false;
        }
        return true;
    }
    // Called while waitFor waits, at least every kIdleMs, for a peer the
    // caller must keep served meanwhile (a panel's keep-alives); none when
    // empty.
    void whileWaiting(std::function<void()> idle) { mIdle = std::move(idle); }
    const std::string& out() const { return mOut; }

private:
    static constexpr int kIdleMs = 500;

    pid_t mPid = -1;
    int mWrite = -1;
    int mRead = -1;
    std::string mOut;
    std::function<void()> mIdle;
};

}  // namespace framesim
