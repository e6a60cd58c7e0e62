// The frame started in the test process, for the tests that watch its
// field-rate thread from inside.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "frame/mainframe/vorquilla/FrameStartUp.h"
#include "frame/mainframe/vorquilla/vframe.h"

namespace inprocessframe {

// An application started in the test process and not stopped runs on in
// its threads until the process ends. The process then ends without running
// the static destructors under those threads, which would free what they
// still use.
class EndWithoutStaticDestructors : public testing::EmptyTestEventListener {
    void OnTestProgramEnd(const testing::UnitTest& unit) override {
        std::fflush(nullptr);
        std::_Exit(unit.Passed() ? 0 : 1);
    }
};

inline CVirtualFrame*& startedFrame() {
    static CVirtualFrame* frame = nullptr;
    return frame;
}

// Starts the frame in this process; false when it did not become fully
// operational.
inline bool startFrame() {
    makeMissingFpgaFiles();
    readSimVideoModeSettings();
    CVirtualFrame* frame = CVirtualFrame::create();
    startedFrame() = frame;
    if (frame == nullptr || !frame->startControlProc())
        return false;
    frame->startTheApplication(false);
    static const bool listening = [] {
        testing::UnitTest::GetInstance()->listeners().Append(new EndWithoutStaticDestructors);
        return true;
    }();
    (void)listening;
    // The bound only ends a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!frame->isFullyOperational() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return frame->isFullyOperational();
}

// Stops the frame started in this process (its field task first, then the
// rest), so that a later test meets no thread of it.
inline void stopFrame() {
    delete startedFrame();
    startedFrame() = nullptr;
}

// Stops the frame when the test leaves, however it leaves; made before
// startFrame, so that what the test makes after it goes first.
class StopAtEnd {
public:
    StopAtEnd() = default;
    StopAtEnd(const StopAtEnd&) = delete;
    StopAtEnd& operator=(const StopAtEnd&) = delete;
    ~StopAtEnd() { stopFrame(); }
};

// The failures the running test recorded, on standard error: a child
// process's test events reach no listener, and its standard error is what
// the parent shows when the child fails.
inline void reportFailures() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return;
    const testing::TestResult& result = *info->result();
    for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: Failure\n%s\n",
                         part.file_name() ? part.file_name() : "(unknown file)", part.line_number(),
                         part.message());
    }
}

// Runs body in a child process of its own: this program again, running only
// the calling test, on a frame disk of its own. The frame body starts never
// shares a process with another test's, and the child leaves through
// _Exit, 0 when body recorded no failure; its failures are shown here. A
// sanitizer report in the child fails the test here.
template <class Body>
void inChildProcess(Body body) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string disk =
                (std::filesystem::temp_directory_path() / "vframe-child-XXXXXX").string();
            if (::mkdtemp(disk.data()) != nullptr)
                ::setenv("VFRAME_DISK", disk.c_str(), 1);
            body();
            reportFailures();
            std::error_code ec;
            std::filesystem::remove_all(disk, ec);
            std::fflush(nullptr);
            std::_Exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace inprocessframe
