// The frame application started in a benchmark's own process over a
// temporary frame disk, as the simulator starts it, and the CPU clocks the
// frame benchmarks read.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <thread>

#include "frame/mainframe/vorquilla/FrameStartUp.h"
#include "frame/mainframe/vorquilla/vframe.h"
#include "platform/CodePages.h"
#include "platform/HeapPages.h"

namespace benchframe {

// Starts the frame; beforeThreads runs once the disk is set and before the
// first thread (a network of its own, or the panel ports the frame may
// take). Null when the frame did not become fully operational.
inline char* frameDisk() {
    static char tmpl[] = "/tmp/vframe-bench-XXXXXX";
    return tmpl;
}

// The frame this process started, stopped before the program leaves.
inline CVirtualFrame*& startedFrame() {
    static CVirtualFrame* frame = nullptr;
    return frame;
}

template <class BeforeThreads>
CVirtualFrame* startFrame(BeforeThreads beforeThreads) {
    char* tmpl = frameDisk();
    if (mkdtemp(tmpl) == nullptr)
        return nullptr;
    setenv("VFRAME_DISK", tmpl, 1);
    beforeThreads();
    makeMissingFpgaFiles();
    readSimVideoModeSettings();
    CVirtualFrame* f = CVirtualFrame::create();
    startedFrame() = f;
    if (!f || !f->startControlProc())
        return nullptr;
    f->startTheApplication(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!f->isFullyOperational() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return f->isFullyOperational() ? f : nullptr;
}

// Stops the frame this process started (its field task first, then the
// rest); none started, nothing.
inline void stopFrame() {
    delete startedFrame();
    startedFrame() = nullptr;
}

// The main of a program that starts the frame. Once the benchmarks have run
// the frame is stopped and its disk removed; the program then leaves without
// the static destructors of what lives for the whole process (the report
// log, the panel link's pooled connections), whose threads still run. Its
// heap is on the pages the simulator's is on.
inline int runThenLeave(int argc, char** argv) {
    plat::startOnHugePageHeap(argv);
    plat::putCodeOnHugePages();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopFrame();
    std::cout.flush();
    std::fflush(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(frameDisk(), ec);  // still the template if never made
    std::_Exit(0);
}

inline long cpuNanoseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long>(t.tv_sec) * 1000000000L + t.tv_nsec;
}

}  // namespace benchframe
