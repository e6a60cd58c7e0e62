// Whole-program test of board presence: a panel subscribes to the frame's
// board status and the M/E acquisition lists, and finds the M/E boards
// configured and the default M/Es of the suite acquired on slots whose
// boards are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "panellink/TestPanel.h"

namespace board_presence_test {

using namespace paneltest;
using framesim::FrameSim;
using namespace melists;

namespace {

constexpr unsigned kListService = 4;
constexpr unsigned kFrameBoardStatus = 9;
constexpr unsigned long kSysStateDid = 0x01000001ul;

const unsigned long kMEMap = meMap();

// A board-status record of a configured board of power good: id, version
// 0, its type and slot texts, power, status 3.
Bytes configuredBoard(uint16_t id, const std::string& type, const std::string& slot) {
    Bytes b;
    put16(b, id);
    b.push_back(0);
    b.insert(b.end(), type.begin(), type.end());
    b.push_back(0);
    b.insert(b.end(), slot.begin(), slot.end());
    b.push_back(0);
    b.push_back(1);
    put32(b, 3);
    return b;
}

}  // namespace

using FrameSimBoardPresence = framesim::FrameSimDiskTest;

TEST_F(FrameSimBoardPresence, TheMEBoardsArePresentAndTheDefaultMEsAcquiredOnThem) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(framesim::operational(sim));
    // The frame status pass (every 2050 ms) reports the boards; the panel
    // subscribes after the first report, so its first issue holds them.
    ASSERT_TRUE(sim.waitFor("Mix Effects Ctrl board is configured", 0, 60000)) << sim.out();
    Panel panel;
    ASSERT_TRUE(panel.ok());
    const uint16_t port = panel.connect(5000, "BoardPanel");
    ASSERT_NE(port, 0) << sim.out();
    ASSERT_TRUE(panel.send(
        port, subscribeMsg(kListService, 0x0201, 0x0001,
                           {{kFrameBoardStatus, 1, kSysStateDid}, {kListSuiteAssign, 1, kMEMap}})));

    const std::vector<Bytes> wanted = {
        configuredBoard(0x30, "Mix Effects A", "Mix Effects A"),
        configuredBoard(0x30, "Mix Effects B", "Mix Effects B"),
        configuredBoard(0x30, "Mix Effects C", "Mix Effects C"),
        configuredBoard(0x30, "Mix Effects D", "Mix Effects D"),
        configuredBoard(0x30, "Mix Effects Ctrl", "Mix Effects Ctrl"),
        // Suite 1 (value 0): ME1 on ME-A1, PGM on ME-CT.
        assignment(0, 0, meDevice(0)),
        assignment(4, 0, meDevice(3)),
    };
    // A list's issue may take several packets: look at all that came.
    Bytes issued;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto all = [&] {
        return std::all_of(wanted.begin(), wanted.end(),
                           [&](const Bytes& r) { return holds(issued, r); });
    };
    while (!all() && std::chrono::steady_clock::now() < end) {
        if (auto issue = panel.receive(500))
            issued.insert(issued.end(), issue->begin(), issue->end());
        sim.waitFor("\x01", sim.out().size(), 10);  // keep the output drained
    }
    for (size_t i = 0; i < wanted.size(); ++i)
        EXPECT_TRUE(holds(issued, wanted[i])) << "record " << i << "\n" << sim.out();

    // Presence reached the resource manager for every physical M/E.
    for (const char* me :
         {"ME-A1", "ME-A2", "ME-B1", "ME-B2", "ME-CT", "ME-C1", "ME-C2", "ME-D1", "ME-D2"})
        EXPECT_NE(sim.out().find(std::string(" + ") + me + " has ME board configured\n"),
                  std::string::npos)
            << me << "\n"
            << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace board_presence_test
