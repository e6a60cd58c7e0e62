// Whole-program test of the panel road: the built simulator in a temporary
// frame disk, a test panel on the frame's panel port over loopback.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "panellink/TestPanel.h"

namespace panel_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;

namespace {

// The system state's AlarmActiveLevels (PID 6026, 16-bit, writable, 31 at
// start) at the system state's device 0x01000001.
constexpr unsigned kAlarmActiveLevels = 6026;
constexpr unsigned long kSysStateDid = 0x01000001ul;

// The issue of that parameter for request 0x0102, serial 0x0304.
Bytes alarmLevelsIssue(unsigned value) {
    return {0x00,
            0x02,
            0x00,
            0x10,
            0x00,
            0x00,
            0x00,
            0x18,
            0x00,
            0x00,
            0x00,
            0x2A,  // header
            0x01,
            0x02,
            0x03,
            0x04,
            0x00,
            0x03,
            0x00,
            0x00,  // request, serial, service 3
            0x17,
            0x8A,
            0x00,
            0x00,
            0x01,
            0x00,
            0x00,
            0x01,  // PID, 0, device
            0x00,
            0x02,
            0x00,
            0x02,  // size 2, UInt16
            static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value),
            0x00,
            0x00};  // pad
}

// Waits for the started simulator's panel ports, then connects the panel
// and gives it its port.
void connectPanel(FrameSim& sim, Panel& panel, uint16_t& port) {
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor("Start connection monitors", 0, framesim::kStartUpMs)) << sim.out();
    ASSERT_TRUE(sim.waitFor("Field rate task has started.", 0, framesim::kStartUpMs)) << sim.out();
    ASSERT_TRUE(panel.ok());
    const std::string name = "TestPanel";
    port = panel.connect(5000, name);
    ASSERT_NE(port, 0) << sim.out();
}

}  // namespace

using FrameSimPanelTest = framesim::FrameSimDiskTest;

TEST_F(FrameSimPanelTest, APanelSubscribesToTheSystemStateSetsItAndIsIssuedTheBytes) {
    FrameSim sim(mDisk, {});
    Panel panel;
    uint16_t port = 0;
    ASSERT_NO_FATAL_FAILURE(connectPanel(sim, panel, port));

    ASSERT_TRUE(
        panel.send(port, subscribeMsg(3, 0x0102, 0x0304, {{kAlarmActiveLevels, 0, kSysStateDid}})));
    auto first = panel.receive();
    ASSERT_TRUE(first.has_value()) << sim.out();
    EXPECT_EQ(*first, alarmLevelsIssue(31));
    sim.waitFor("\x01", sim.out().size(), 10);  // keep the output drained

    ASSERT_TRUE(panel.send(port, setMsg(kAlarmActiveLevels, 2, kSysStateDid, 42)));
    auto changed = panel.receive();
    ASSERT_TRUE(changed.has_value()) << sim.out();
    EXPECT_EQ(*changed, alarmLevelsIssue(42));
    EXPECT_TRUE(panel.quiet(300));
    EXPECT_TRUE(sim.alive());
}

namespace {

// List subscriptions (service 4): the M/E slots (list 2, number 1) and the
// frame board status (list 9, number 1) of the system state.
constexpr unsigned kListService = 4;
constexpr unsigned kPhysicalResources = 2;
constexpr unsigned kFrameBoardStatus = 9;

bool contains(const Bytes& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

}  // namespace

TEST_F(FrameSimPanelTest, APanelSeesThePhysicalResourcesAndTheFrameBoards) {
    FrameSim sim(mDisk, {});
    Panel panel;
    uint16_t port = 0;
    ASSERT_NO_FATAL_FAILURE(connectPanel(sim, panel, port));
    ASSERT_TRUE(panel.send(port, subscribeMsg(kListService, 0x0201, 0x0001,
                                              {{kPhysicalResources, 1, kSysStateDid},
                                               {kFrameBoardStatus, 1, kSysStateDid}})));

    // A list's issue may take several packets: look at all that came.
    Bytes issued;
    int issues = 0;
    bool slots = false;
    bool boards = false;
    // The monitor's board report comes two periods (2050 ms) after the frame
    // is fully operational.
    for (int i = 0; i < 40 && !(slots && boards); ++i) {
        auto issue = panel.receive(20000);
        if (!issue)
            break;
        issued.insert(issued.end(), issue->begin(), issue->end());
        ++issues;
        slots = contains(issued, "ME-A1") && contains(issued, "ME-D2");
        // The board list fills with the monitor's first board report.
        boards = contains(issued, "Controller") && contains(issued, "Image Store");
        sim.waitFor("\x01", sim.out().size(), 10);
    }
    EXPECT_TRUE(slots) << issues << " issues, " << issued.size() << " bytes\n" << sim.out();
    EXPECT_TRUE(boards) << issues << " issues, " << issued.size() << " bytes\n" << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace panel_road_test
