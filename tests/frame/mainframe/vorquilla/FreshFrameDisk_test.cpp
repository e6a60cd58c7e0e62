// Whole-program test of the frame a newcomer gets: the simulator started in
// an empty folder as the run script starts it (no frame disk named, so the
// disk is ./vframe-disk, and nothing written first) brings every board up,
// counts its M/Es and keeps its start-up within the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "api/cpi/AppObj.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/PIDType.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace fresh_frame_disk_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;

namespace {

constexpr unsigned kParamService = 3;
constexpr unsigned long kSysStateDid = 0x01000001ul;

}  // namespace

using FrameSimFreshDisk = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimFreshDisk, EveryBoardComesUpAndThePanelsSeeTheMEs) {
    // An empty VFRAME_DISK is as none: the disk under the working folder.
    FrameSim sim(mDisk, {}, {{"VFRAME_DISK", ""}});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(framesim::meBoardsQuickStarted(sim));
    startAndConnect(sim, "FreshPanel");
    // The frame status pass reports the boards after start-up.
    ASSERT_TRUE(sim.waitFor("Mix Effects Ctrl board is configured", 0, 60000)) << sim.out();
    for (const char* text : {"FPGA configuration error", "fopen() failed", "quickstart failed"})
        EXPECT_EQ(sim.out().find(text), std::string::npos) << text << "\n" << sim.out();

    // Four dual M/E boards: eight full M/Es, which SystemActiveMEs (0 to 5)
    // holds as its top value. The controller-board M/E counts only where the
    // configuration enables it, which a fresh frame's does not.
    send(subscribeMsg(kParamService, 0x0102, 0x0001,
                      {{kPIDSystemActiveMEs, 0, kSysStateDid}, {kPIDModelName, 0, kSysStateDid}}));
    EXPECT_NE(seen(sim, issueOf(kPIDSystemActiveMEs, kSysStateDid, kCplUInt32, words({5}))),
              std::string::npos)
        << mIssued.hex(0);
    EXPECT_NE(seenText(sim, "Vantrel - 8M/E"), std::string::npos) << mIssued.hex(0);

    // The whole start-up went into the first log file, nothing discarded.
    const fs::path logs = fs::path(mDisk) / "vframe-disk" / "V_FRAME" / "boot1" / "logs";
    ASSERT_TRUE(served(sim, [&] {
        return readText(logs / "log1.txt").find("Mix Effects Ctrl board is configured") !=
               std::string::npos;
    })) << readText(logs / "log1.txt");
    EXPECT_EQ(readText(logs / "current.log"), "C:\\V_FRAME\\boot1\\logs/log1.txt");
    for (const auto& entry : fs::directory_iterator(logs))
        EXPECT_EQ(readText(entry.path()).find("One or more messages were discarded"),
                  std::string::npos)
            << entry.path();
    EXPECT_TRUE(sim.alive());
}

}  // namespace fresh_frame_disk_test
