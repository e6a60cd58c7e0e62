// Whole-program test of macros: a panel records its sets and a delay into
// a macro, sees it in the macro names list and plays it back; after the
// simulator is stopped and started on the same frame disk the macro is
// still there and plays the same; copy, swap and delete act on its file,
// and a copy refused for a busy macro says so on the suite's status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fileops/SuiteStatusIOCServices.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MacroRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace macro_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;
using namespace macrorecords;

namespace {

constexpr unsigned kEIDRun = 2;
constexpr unsigned kEIDInsertDelay = 124;
constexpr unsigned kEIDCopySwap = 325;
constexpr unsigned kStatusMessage = 4536;
// Long enough that the panel's own set in the middle lands inside it.
constexpr unsigned kDelayTenths = 40;

// The issue of the levels parameter for request 0x0102, serial 0x0304.
Bytes levelsIssue(unsigned value) {
    Bytes b = {0x01, 0x02, 0x03, 0x04, 0x00, 0x03, 0x00, 0x00, 0x17, 0x8A,
               0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02};
    b.push_back(static_cast<unsigned char>(value >> 8));
    b.push_back(static_cast<unsigned char>(value));
    return b;
}

class FrameSimMacros : public framesim::FrameSimPanelDiskTest {
protected:
    fs::path macroFile(int number) const { return framesim::macroFile(mDisk, number); }

    // Connects once the frame is up and subscribes to the levels parameter
    // and the macro names list.
    void startAndSubscribe(FrameSim& sim) {
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "MacroPanel"));
        send(subscribeMsg(3, 0x0102, 0x0304, {{kAlarmActiveLevels, 0, kSysStateDid}}));
        send(subscribeMsg(4, 0x0201, 0x0001, {{kListMacroNames, 1, kMacroDid}}));
    }
    void set(unsigned value) { send(setLevelsMsg(value)); }

    // Runs macro 1 and, once its first set is issued, sets the parameter
    // itself: the macro's second set must come after that, behind the
    // recorded delay.
    void playsInOrderAroundTheDelay(FrameSim& sim) {
        const size_t mark = mIssued.size();
        send(macroEvent(kEIDRun, {0, 0}));
        const size_t first = seen(sim, levelsIssue(40), mark);
        ASSERT_NE(first, std::string::npos) << sim.out();
        set(5);
        const size_t own = seen(sim, levelsIssue(5), first);
        ASSERT_NE(own, std::string::npos) << sim.out();
        const size_t second = seen(sim, levelsIssue(41), own, framesim::kFieldPacedMs);
        ASSERT_NE(second, std::string::npos) << sim.out();
        EXPECT_EQ(seen(sim, levelsIssue(41), mark, 0), second);
    }
};

TEST_F(FrameSimMacros, APanelRecordsAMacroPlaysItAndFindsItAgainAfterARestart) {
    std::string recorded;
    {
        FrameSim sim(mDisk, {});
        ASSERT_NO_FATAL_FAILURE(startAndSubscribe(sim));
        ASSERT_NE(seen(sim, levelsIssue(31)), std::string::npos) << sim.out();

        // Record macro 1: a set, a delay, a set; then stop.
        size_t mark = mIssued.size();
        send(macroEvent(kEIDMacroLearn, {0, 0, 0}));
        ASSERT_NE(seenText(sim, "M001", mark), std::string::npos) << sim.out();
        set(40);
        send(macroEvent(kEIDInsertDelay, {0, kDelayTenths, 2}));
        set(41);
        ASSERT_NE(seen(sim, levelsIssue(41), mark), std::string::npos) << sim.out();
        send(macroEvent(kEIDMacroLearn, {0, 0, 0}));
        set(7);
        ASSERT_NE(seen(sim, levelsIssue(7), mark), std::string::npos) << sim.out();
        recorded = readText(macroFile(1));
        ASSERT_EQ(recorded.rfind("#MACRO:V3\nM001\t\t\n", 0), 0u) << recorded;
        EXPECT_EQ(std::count(recorded.begin(), recorded.end(), '\n'), 5) << recorded;

        ASSERT_NO_FATAL_FAILURE(playsInOrderAroundTheDelay(sim));
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }
    EXPECT_EQ(readText(macroFile(1)), recorded);

    FrameSim sim(mDisk, {});
    newPanel();
    ASSERT_NO_FATAL_FAILURE(startAndSubscribe(sim));
    // The names list knows the macro from its file.
    ASSERT_NE(seenText(sim, "M001"), std::string::npos) << sim.out();
    set(7);
    ASSERT_NE(seen(sim, levelsIssue(7)), std::string::npos) << sim.out();
    ASSERT_NO_FATAL_FAILURE(playsInOrderAroundTheDelay(sim));

    // Copy 1 to 2, swap 2 with 6, delete 6.
    send(macroEvent(kEIDCopySwap, {1, 0, 0, 0, 1}));
    ASSERT_TRUE(waitForFile(sim, macroFile(2), true)) << sim.out();
    EXPECT_EQ(readText(macroFile(2)), recorded);
    send(macroEvent(kEIDCopySwap, {2, 0, 1, 0, 5}));
    ASSERT_TRUE(waitForFile(sim, macroFile(6), true)) << sim.out();
    ASSERT_TRUE(waitForFile(sim, macroFile(2), false)) << sim.out();
    EXPECT_EQ(readText(macroFile(6)), recorded);
    send(macroEvent(kEIDMacroDelete, {0, 5}));
    ASSERT_TRUE(waitForFile(sim, macroFile(6), false)) << sim.out();
    EXPECT_EQ(readText(macroFile(1)), recorded);
    EXPECT_TRUE(sim.alive());
}

// A macro being recorded is busy: a copy of it is refused, and the panel
// reads why on the status line; the console has it too.
TEST_F(FrameSimMacros, ACopyOfAMacroBeingRecordedIsRefusedOnTheStatusLine) {
    FrameSim sim(mDisk, {});
    ASSERT_NO_FATAL_FAILURE(startAndSubscribe(sim));
    send(subscribeMsg(3, 0x0103, 0x0001,
                      {{kStatusMessage, 0, CSuiteStatusIOCServices::suiteStateDID().getID()}}));
    ASSERT_NE(seen(sim, levelsIssue(31)), std::string::npos) << sim.out();
    size_t mark = mIssued.size();
    send(macroEvent(kEIDMacroLearn, {0, 0, 0}));
    ASSERT_NE(seenText(sim, "M001", mark), std::string::npos) << sim.out();
    set(40);
    ASSERT_NE(seen(sim, levelsIssue(40), mark), std::string::npos) << sim.out();

    const std::string refusal = " Macro 1 is busy, Copy not executed.";
    const size_t console = sim.out().size();
    mark = mIssued.size();
    send(macroEvent(kEIDCopySwap, {1, 0, 0, 0, 1}));
    ASSERT_NE(seenText(sim, refusal, mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(sim.waitFor(refusal + "\n", console)) << sim.out();
    EXPECT_FALSE(fs::exists(macroFile(2)));

    // Once the recording stops the same copy is carried out.
    send(macroEvent(kEIDMacroLearn, {0, 0, 0}));
    send(macroEvent(kEIDCopySwap, {1, 0, 0, 0, 1}));
    ASSERT_TRUE(waitForFile(sim, macroFile(2), true)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace macro_road_test
