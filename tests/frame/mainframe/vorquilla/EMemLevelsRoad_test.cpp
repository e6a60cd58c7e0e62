// Whole-program test of the E-MEM levels: after IOC-ready a panel reads the
// names, mnemonics and current register of a suite's levels and renames a
// level whose name panels may change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace e_mem_levels_road_test {

using namespace paneltest;
using framesim::FrameSim;
using framesim::seeIssues;
using masteremem::levelDid;

namespace {

constexpr unsigned kName = 4609;
constexpr unsigned kMnemonic = 5030;

using FrameSimEMemLevels = framesim::FrameSimDiskTest;

TEST_F(FrameSimEMemLevels, APanelReadsTheLevelParametersAndRenamesALevel) {
    FrameSim sim(mDisk);
    ASSERT_TRUE(framesim::operational(sim));
    Panel panel;
    ASSERT_TRUE(panel.ok());
    const uint16_t port = framesim::connectPanel(panel, sim, "LevelPanel");
    ASSERT_NE(port, 0) << sim.out();
    ASSERT_TRUE(panel.send(port, subscribeMsg(3, 0x0102, 0x0001,
                                              {{kName, 0, levelDid(11)},
                                               {kName, 0, levelDid(3)},
                                               {kMnemonic, 0, levelDid(13)},
                                               {kMnemonic, 0, levelDid(32)}})));
    ASSERT_TRUE(seeIssues(panel, sim, {"LINK", "PGM/PST Pri", "MCRO", "eDPS"})) << sim.out();

    ASSERT_TRUE(panel.send(port, setTextMsg(kName, levelDid(11), "WIPES")));
    ASSERT_TRUE(seeIssues(panel, sim, {"WIPES"})) << sim.out();
    // Each level has its device to itself; the master took its own over.
    EXPECT_EQ(sim.out().find("Dup MailBox"), std::string::npos) << sim.out();
    EXPECT_EQ(sim.out().find("Dup Event"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace e_mem_levels_road_test
