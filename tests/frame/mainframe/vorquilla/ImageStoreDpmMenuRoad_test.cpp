// Whole-program test of the image store's dual-port test menu on the
// console: the channel buffer menu shows a channel's commands or status
// from the work buffer or the hardware, and the heartbeat detection test
// makes the simulated engine withhold its heartbeat, which the frame, its
// heartbeat check on, reports as failed. The check is on from the start:
// the engine stopped from the board's menu is found by its missed
// heartbeats and opened again once it runs.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"

namespace image_store_dpm_menu_road_test {

using framesim::FrameSim;
using framesim::step;

using FrameSimImageStoreDpmMenu = framesim::FrameSimDiskTest;

TEST_F(FrameSimImageStoreDpmMenu, ChannelBuffersAndTheHeartbeatTest) {
    FrameSim sim(mDisk);
    ASSERT_TRUE(framesim::operational(sim, framesim::kStartUpMs)) << sim.out();
    ASSERT_TRUE(sim.waitFor(">>> Image Store board ready.", 0, 30000)) << sim.out();
    ASSERT_TRUE(framesim::toTop(sim)) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "Image Store")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "Image Store DPM")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "DPM Tests")) << sim.out();

    // Commands from the work buffer at first.
    ASSERT_TRUE(step(sim, "5", " [10] Show Channel 10 Command In Workbuffer\n")) << sim.out();
    EXPECT_NE(sim.out().rfind(" [S] Set Show Channel Status   [H] Set Show Dual-port Hardware\n"),
              std::string::npos)
        << sim.out();
    EXPECT_TRUE(step(sim, "3", "Image Store Workbuffer Channel 3 Command:")) << sim.out();
    EXPECT_TRUE(step(sim, "s", " [1]  Show Channel 1 Status In Workbuffer\n")) << sim.out();
    EXPECT_TRUE(step(sim, "h", " [9]  Show Channel 9 Status In DPM\n")) << sim.out();
    EXPECT_NE(sim.out().rfind(" [C] Set Show Channel Command  [W] Set Show Image Store Workbuffer\n"),
              std::string::npos)
        << sim.out();
    EXPECT_TRUE(step(sim, "10", "Image Store Engine Channel 10 Status:")) << sim.out();
    EXPECT_TRUE(step(sim, "c", " [2]  Show Channel 2 Command In DPM\n")) << sim.out();
    EXPECT_TRUE(step(sim, "2", "Image Store Engine Channel 2 Command:")) << sim.out();
    ASSERT_TRUE(step(sim, "x", "Image Store Dual-port Tests")) << sim.out();

    // The check on from the start, the test's withheld heartbeats fail it.
    const size_t mark = sim.out().size();
    ASSERT_TRUE(step(sim, "6", "Select Test")) << sim.out();
    EXPECT_TRUE(sim.waitFor("Image Store Heartbeat failed!", mark, 30000)) << sim.out();
    EXPECT_TRUE(step(sim, "x", "> ")) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// What "Show State" printed last, from its title to the menu after it.
std::string shownState(FrameSim& sim) {
    const size_t from = sim.out().size();
    if (!step(sim, "2", "Image Store State:\n") || !sim.waitFor("Select Test", from))
        return "";
    const std::string shown = sim.out().substr(from);
    return shown.substr(shown.find("Image Store State:\n"));
}

unsigned maxMissed(const std::string& state) {
    std::smatch m;
    const std::regex missed("\tMax Missed Heartbeat: ([0-9]+)\\.\n");
    return std::regex_search(state, m, missed) ? static_cast<unsigned>(std::stoul(m[1].str())) : 0;
}

TEST_F(FrameSimImageStoreDpmMenu, TheHeartbeatIsCheckedFromTheStartAndAStoppedEngineIsFound) {
    FrameSim sim(mDisk);
    ASSERT_TRUE(framesim::operational(sim, framesim::kStartUpMs)) << sim.out();
    ASSERT_TRUE(sim.waitFor(">>> Image Store board ready.", 0, 30000)) << sim.out();
    const size_t beating = sim.out().find(">>> Image Store Heartbeat detected.");
    ASSERT_NE(beating, std::string::npos) << sim.out();
    EXPECT_LT(beating, sim.out().find(">>> Image Store board ready.")) << sim.out();

    // The board's menu: no FPGA load, the simulation switch reads as it runs.
    ASSERT_TRUE(framesim::toTop(sim)) << sim.out();
    size_t mark = sim.out().size();
    ASSERT_TRUE(framesim::selectEntry(sim, "Image Store")) << sim.out();
    ASSERT_TRUE(sim.waitFor("Image Store> ", mark)) << sim.out();
    const std::string branch = sim.out().substr(mark);
    EXPECT_NE(branch.find(" [S] DisableSimulation "), std::string::npos) << branch;
    EXPECT_EQ(branch.find("LoadFPGAs"), std::string::npos) << branch;

    ASSERT_TRUE(framesim::selectEntry(sim, "Image Store DPM")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "DPM Tests")) << sim.out();
    EXPECT_TRUE(step(sim, "1",
                     "Image Store Configuration:\n"
                     "\tIP Address:      \"192.168.1.10\"\n"
                     "\tSubnet Mask:     \"255.255.255.0\"\n"
                     "\tGateway Address: \"192.168.1.1\"\n"
                     "\tMAC Address:     02:00:5e:10:00:01\n"))
        << sim.out();
    std::string state = shownState(sim);
    EXPECT_TRUE(std::regex_search(state, std::regex("^Image Store State:\n"
                                                    "\tCurrently is open\\.\n"
                                                    "\tHeartbeat check is on\\.\n"
                                                    "\tHeart is beating\\.\n"
                                                    "\tLast Heartbeat:       [1-9][0-9]*\\.\n"
                                                    "\tMax Missed Heartbeat: 0\\.\n"
                                                    "\tISE is ready\\.\n")))
        << state;
    // The NOP test asks for a channel until it has one or is left.
    ASSERT_TRUE(step(sim, "7", "Enter Channel")) << sim.out();
    ASSERT_TRUE(step(sim, "q", "Channel number is 1 through 10, enter 'X' or 'x' to abort.\n"))
        << sim.out();
    ASSERT_TRUE(step(sim, "x", "Select Test")) << sim.out();
    ASSERT_TRUE(step(sim, "x", "Image Store DPM> ")) << sim.out();
    ASSERT_TRUE(step(sim, "x", "Image Store> ")) << sim.out();

    // Stopped from the console: its heartbeat stands still, the frame finds
    // it failed and closes the engine.
    const size_t stopped = sim.out().size();
    mark = stopped;
    sim.send("S");
    ASSERT_TRUE(sim.waitFor("Image Store Heartbeat failed!", mark, 30000))
        << sim.out().substr(mark);
    ASSERT_TRUE(sim.waitFor(">>> Image Store board undetected.", mark, 30000))
        << sim.out().substr(mark);
    ASSERT_TRUE(framesim::toTop(sim)) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "Image Store")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "Image Store DPM")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "DPM Tests")) << sim.out();
    state = shownState(sim);
    EXPECT_NE(state.find("\tHeart is not beating.\n"), std::string::npos) << state;
    EXPECT_GE(maxMissed(state), 60u) << state;
    ASSERT_TRUE(step(sim, "x", "Image Store DPM> ")) << sim.out();
    ASSERT_TRUE(step(sim, "x", " [S] EnableSimulation ")) << sim.out();

    // Running again, it is found beating and opened again.
    mark = sim.out().size();
    sim.send("S");
    ASSERT_TRUE(sim.waitFor("Image Store Heartbeat restored, ", mark, 30000))
        << sim.out().substr(mark);
    EXPECT_TRUE(sim.waitFor(">>> Image Store board ready.", mark, 30000)) << sim.out().substr(mark);
    // Both presses found their entry.
    EXPECT_EQ(sim.out().find("Simulation\" not found", stopped), std::string::npos)
        << sim.out().substr(stopped);
    EXPECT_TRUE(sim.alive());
}

}  // namespace image_store_dpm_menu_road_test
