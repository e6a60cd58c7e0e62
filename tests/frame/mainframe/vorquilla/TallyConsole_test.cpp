// Whole-program test of the tally manager's console menu: reached through
// the resource manager's feature tests and the system container's menu, it
// shows suite 1's PGM M/E slot, its debug text and its on-air buses.
#include <gtest/gtest.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"

namespace tally_console_test {

using framesim::FrameSim;

namespace {

using FrameSimTallyConsole = framesim::FrameSimDiskTest;

TEST_F(FrameSimTallyConsole, TheSystemContainersMenuLeadsToTheTallyManagersMenu) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(framesim::operational(sim));
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    const auto step = [&](const std::string& typed, const std::string& shown) {
        return framesim::step(sim, typed, shown);
    };
    ASSERT_TRUE(step("19", " [ 3] Tally Mgr           ")) << sim.out();
    ASSERT_TRUE(step("3", "\nTally MgrTally Manager Menu for Suite")) << sim.out();
    ASSERT_TRUE(sim.waitFor(" Select Tally Mgr Test", 0, 10000)) << sim.out();

    // Suite 1's PGM M/E stands on the M/E slot "90" (ME-CT).
    size_t mark = sim.out().size();
    ASSERT_TRUE(step("4", " Pgm:90:\n")) << sim.out().substr(mark);
    EXPECT_NE(sim.out().find("On Air Tally, Suite", mark), std::string::npos);
    ASSERT_TRUE(step("3", " [1-5] Tally ME slot 1-5, A for All \n")) << sim.out().substr(mark);
    mark = sim.out().size();
    ASSERT_TRUE(step("5", " Outputs\n  PrimaryProgram = ")) << sim.out().substr(mark);
    EXPECT_NE(sim.out().find("ME Slot 90: MEPGM, hardware present\n Inputs\n  Key1Video = ", mark),
              std::string::npos)
        << sim.out().substr(mark);
    ASSERT_TRUE(step("x", " Select Tally Mgr Test")) << sim.out().substr(mark);
    mark = sim.out().size();
    // Every slot of the suite reports; PGM's background A is on air.
    ASSERT_TRUE(step("6", "90 Suite")) << sim.out().substr(mark);
    EXPECT_TRUE(sim.waitFor(" On Air Buses:\nHardware is present\n BkgdA \n", mark, 10000))
        << sim.out().substr(mark);
    for (const char* back : {"x", "x", "x"})
        sim.send(back);
    EXPECT_TRUE(framesim::toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace tally_console_test
