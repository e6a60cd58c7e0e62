// Whole-program test of the diagnostics on the console: the built simulator
// in a temporary frame disk, a test panel over loopback, the console on the
// simulator's standard input and output.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "panellink/TestPanel.h"

namespace diagnostics_console_test {

using namespace paneltest;
using framesim::FrameSim;
using framesim::selectEntry;
using framesim::toTop;

namespace {

// The system state's AlarmActiveLevels (PID 6026, 16-bit, writable) at the
// system state's device 0x01000001.
constexpr unsigned kAlarmActiveLevels = 6026;
constexpr unsigned long kSysStateDid = 0x01000001ul;

// The menu tree is whole once the monitor loop has added its entry, the
// last one start-up adds; the console then stands at the top. Early in a
// slow start-up the console may not answer yet: asked again.
bool waitForWholeMenu(FrameSim& sim) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(framesim::kStartUpMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const size_t mark = sim.out().size();
        sim.send("");
        if (!sim.waitFor("> ", mark, 5000)) {
            if (!sim.alive())
                return false;
            continue;
        }
        if (sim.out().find(" [M] DisableAllMonitoring", mark) != std::string::npos)
            return toTop(sim);
        sim.waitFor("The menu has changed", mark, 500);
    }
    return false;
}

}  // namespace

using FrameSimDiagnosticsTest = framesim::FrameSimDiskTest;

TEST_F(FrameSimDiagnosticsTest, APanelsSetIsTimedInItsSuitesCplLogAndShownOnTheConsole) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor("Start connection monitors", 0, framesim::kStartUpMs)) << sim.out();
    ASSERT_TRUE(sim.waitFor("Field rate task has started.", 0, framesim::kStartUpMs)) << sim.out();

    Panel panel;
    ASSERT_TRUE(panel.ok());
    const std::string name = "TestPanel";
    const uint16_t port = panel.connect(5000, name);
    ASSERT_NE(port, 0) << sim.out();
    // Subscribed first, so the issue of the new value says the set was served.
    ASSERT_TRUE(
        panel.send(port, subscribeMsg(3, 0x0102, 0x0304, {{kAlarmActiveLevels, 0, kSysStateDid}})));
    ASSERT_TRUE(panel.receive().has_value()) << sim.out();
    sim.waitFor("\x01", sim.out().size(), 10);  // keep the output drained
    ASSERT_TRUE(panel.send(port, setMsg(kAlarmActiveLevels, 2, kSysStateDid, 42)));
    ASSERT_TRUE(panel.receive().has_value()) << sim.out();
    ASSERT_TRUE(waitForWholeMenu(sim)) << sim.out();

    // The set is served on the suite's own tasks; the console shows it once
    // its transaction has completed.
    const std::string maxParam = ": Max Param (6026, 0x1000001) Time = ";
    bool shown = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(toTop(sim)) << sim.out();
        ASSERT_TRUE(selectEntry(sim, "Debug")) << sim.out();
        const size_t mark = sim.out().size();
        ASSERT_TRUE(selectEntry(sim, "CPL Msg Timing")) << sim.out();
        shown = sim.waitFor(maxParam, mark, 2000);
    }
    ASSERT_TRUE(shown) << sim.out();
    const std::string& out = sim.out();
    const size_t at = out.find(maxParam);
    EXPECT_NE(out.find(" mS ", at), std::string::npos);
    EXPECT_NE(out.find(" Max CPL Times "), std::string::npos);

    // The resource manager's menu, under "Feature Tests", shows the start-up
    // milestones and, through the suite's router, the CPL log's transactions.
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    const auto step = [&](const std::string& typed, const std::string& shown) {
        return framesim::step(sim, typed, shown);
    };
    size_t mark = sim.out().size();
    ASSERT_TRUE(step("8", " Event:1st CPL Con Established  attempts:")) << sim.out();
    EXPECT_TRUE(sim.waitFor("Select Feature", mark, 10000)) << sim.out();
    ASSERT_TRUE(step("17", "\nCPL Suite Router  suite:1\n")) << sim.out();
    ASSERT_TRUE(step("1", "\nDebug CCPLSuiteRouter CPL Log Tests \n")) << sim.out();
    mark = sim.out().size();
    ASSERT_TRUE(step("2", "Num XActs: ")) << sim.out();
    EXPECT_NE(sim.out().find(" exec time: ", mark), std::string::npos) << sim.out().substr(mark);
    for (const char* back : {"x", "x", "x"})
        sim.send(back);
    EXPECT_TRUE(toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimDiagnosticsTest, DebugEventPagesSwitchTheFormatAndTheLevel) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(waitForWholeMenu(sim)) << sim.out();
    ASSERT_TRUE(selectEntry(sim, "Debug")) << sim.out();
    ASSERT_TRUE(selectEntry(sim, "Debug Event Control")) << sim.out();
    size_t mark = sim.out().size();
    ASSERT_TRUE(selectEntry(sim, "Set Display Format")) << sim.out();
    ASSERT_TRUE(sim.waitFor("Select display type to toggle", mark, 10000)) << sim.out();
    for (const char* letter : {"l", "e", "f"}) {
        mark = sim.out().size();
        sim.send(letter);
        ASSERT_TRUE(sim.waitFor("Select display type to toggle", mark, 10000)) << sim.out();
    }
    // With all four display types on, the sample names its event, severity,
    // file and line, and the text stands on a line of its own.
    ASSERT_TRUE(sim.waitFor("## [Test,Info] DebugEventOut.cpp:", mark, 5000)) << sim.out();
    EXPECT_TRUE(sim.waitFor(" ##\n## This shows current display format", mark, 5000)) << sim.out();
    EXPECT_TRUE(sim.waitFor(" [F] -  File & Line # = on \n", mark, 5000)) << sim.out();
    sim.send("x");

    mark = sim.out().size();
    ASSERT_TRUE(selectEntry(sim, "Set Event Level")) << sim.out();
    ASSERT_TRUE(sim.waitFor("Select severity level to report", mark, 10000)) << sim.out();
    mark = sim.out().size();
    sim.send("t");
    ASSERT_TRUE(sim.waitFor(" [T] -    Debug = Current", mark, 10000)) << sim.out();
    sim.send("x");

    mark = sim.out().size();
    ASSERT_TRUE(selectEntry(sim, "Set Event Enables")) << sim.out();
    ASSERT_TRUE(sim.waitFor(" [27] -         RCL Rx = off", mark, 10000)) << sim.out();
    mark = sim.out().size();
    sim.send("27");
    ASSERT_TRUE(sim.waitFor(" [27] -         RCL Rx = on ", mark, 10000)) << sim.out();
    sim.send("x");
    EXPECT_TRUE(sim.alive());
}

}  // namespace diagnostics_console_test
