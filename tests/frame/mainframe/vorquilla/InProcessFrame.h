// The frame started in the test process, for the tests that watch its
// field-rate thread from inside.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "frame/mainframe/vorquilla/FrameStartUp.h"
#include "frame/mainframe/vorquilla/vframe.h"

namespace inprocessframe {

// An application started in the test process runs on in its threads until
// the process ends: nothing stops them. The process then ends without
// running the static destructors under those threads, which would free
// what they still use.
class EndWithoutStaticDestructors : public testing::EmptyTestEventListener {
    void OnTestProgramEnd(const testing::UnitTest& unit) override {
        std::fflush(nullptr);
        std::_Exit(unit.Passed() ? 0 : 1);
    }
};

// Starts the frame in this process; false when it did not become fully
// operational.
inline bool startFrame() {
    makeMissingFpgaFiles();
    readSimVideoModeSettings();
    CVirtualFrame* frame = CVirtualFrame::create();
    if (frame == nullptr || !frame->startControlProc())
        return false;
    frame->startTheApplication(false);
    testing::UnitTest::GetInstance()->listeners().Append(new EndWithoutStaticDestructors);
    // The bound only ends a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!frame->isFullyOperational() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return frame->isFullyOperational();
}

}  // namespace inprocessframe
