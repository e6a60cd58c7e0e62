// The child process of the whole-program tests: what it prints must be taken
// while a test waits on something else, or it stops at its next line once
// the pipe is full (a simulator so stopped serves no panel).
#include "frame/mainframe/vorquilla/SimProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace sim_process_test {

TEST(SimProcessTest, ShortTakesReadWhatTheChildPrintsBeyondAFullPipe) {
    const std::string disk = std::filesystem::temp_directory_path().string();
    // Far more than a pipe holds, then a last line.
    framesim::SimProcess child("/bin/sh", disk,
                               {"-c", "head -c 600000 /dev/zero | tr '\\000' x; echo; echo done"});
    ASSERT_TRUE(child.started());
    // As a test waiting on a panel does: a take of a millisecond now and
    // then, the waits in between spent elsewhere.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (child.out().find("done") == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
        child.waitFor("\x01", child.out().size(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(child.out().find("done"), std::string::npos) << child.out().size() << " bytes taken";
    EXPECT_GE(child.out().size(), 600000u);
}

// Standard input closed in the test process (as a test that closed a
// descriptor 0 it had taken leaves it): the child still reads what is sent.
TEST(SimProcessTest, TheChildReadsItsInputWhenTheTestProcessHasNone) {
    const std::string disk = std::filesystem::temp_directory_path().string();
    const int saved = ::dup(0);
    ::close(0);
    {
        framesim::SimProcess child("/bin/sh", disk, {"-c", "read line; echo \"got $line\""});
        EXPECT_TRUE(child.started());
        EXPECT_TRUE(child.sendLine("hello"));
        EXPECT_TRUE(child.waitFor("got hello\n", 0, 30000)) << child.out();
    }
    if (saved >= 0) {
        ::dup2(saved, 0);
        ::close(saved);
    }
}

// A line sent to a child that has ended is refused; the test process lives
// on (no SIGPIPE).
TEST(SimProcessTest, ALineToAChildThatEndedIsRefused) {
    const std::string disk = std::filesystem::temp_directory_path().string();
    framesim::SimProcess child("/bin/sh", disk, {"-c", "exec 0<&-; echo gone"});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("gone\n", 0, 30000));
    // Its end: the output closes.
    EXPECT_FALSE(child.waitFor("never printed", 0, 30000));
    EXPECT_FALSE(child.sendLine("anyone there?"));
    EXPECT_FALSE(child.sendLine("still?"));
}

// A wait on the console serves the caller's other peer meanwhile: the
// child here answers only once the idle call has spoken to it, so the wait
// ends only if that call is made while it waits.
TEST(SimProcessTest, AWaitOnTheChildMakesTheIdleCallsMeanwhile) {
    const std::string disk = std::filesystem::temp_directory_path().string();
    framesim::SimProcess child("/bin/sh", disk, {"-c", "echo ready; read line; echo $line"});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("ready\n", 0, 60000)) << child.out();
    int calls = 0;
    child.whileWaiting([&] {
        if (calls++ == 0)
            child.sendLine("served");
    });
    EXPECT_TRUE(child.waitFor("served\n", 0, 60000)) << child.out();
    EXPECT_GE(calls, 1);
}

}  // namespace sim_process_test
