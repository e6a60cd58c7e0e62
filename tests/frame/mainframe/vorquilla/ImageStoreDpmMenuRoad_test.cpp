// Whole-program test of the image store's dual-port test menu on the
// console: the channel buffer menu shows a channel's commands or status
// from the work buffer or the hardware, and the heartbeat detection test
// makes the simulated engine withhold its heartbeat, which the frame, its
// heartbeat check on, reports as failed.
#include <gtest/gtest.h>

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

    // The check on, the test's withheld heartbeats fail it.
    ASSERT_TRUE(step(sim, "H", " [H] Turn Heartbeat Check Off")) << sim.out();
    const size_t mark = sim.out().size();
    ASSERT_TRUE(step(sim, "6", "Select Test")) << sim.out();
    EXPECT_TRUE(sim.waitFor("Image Store Heartbeat failed!", mark, 30000)) << sim.out();
    EXPECT_TRUE(step(sim, "x", "> ")) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace image_store_dpm_menu_road_test
