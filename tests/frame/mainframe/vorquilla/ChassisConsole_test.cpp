// The chassis seen on the console of a started simulator: its slots and
// boards, and the slot state machine following a board pulled and put back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"

namespace chassis_console_test {

namespace {

using framesim::FrameSim;
using framesim::selectEntry;
using framesim::toTop;

using FrameSimChassis = framesim::FrameSimDiskTest;

TEST_F(FrameSimChassis, TheConsoleShowsSlotsAndBoardsAndTheSlotsFollowABoardPulledAndPutBack) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(sim.started());
    // The controller's simulated M/E boards come up in the quick start.
    ASSERT_TRUE(framesim::meBoardsQuickStarted(sim));
    ASSERT_TRUE(sim.waitFor("SWITCHER FULLY OPERATIONAL\n", 0, framesim::kStartUpMs)) << sim.out();

    ASSERT_TRUE(toTop(sim)) << sim.out();
    size_t mark = sim.out().size();
    ASSERT_TRUE(selectEntry(sim, "Status")) << sim.out();
    ASSERT_TRUE(sim.waitFor(" F1    operational Mix Effects A\n", mark, 5000)) << sim.out();
    EXPECT_TRUE(sim.waitFor("   25 F3    operational Mix Effects Ctrl\n", mark, 10000));
    EXPECT_NE(sim.out().find("   12 R6    empty       Control I/O\n", mark), std::string::npos);
    // The boards with their status lines: the controller and five M/E boards.
    EXPECT_TRUE(sim.waitFor("     0  ok   0020  00 ", mark, 10000)) << sim.out().substr(mark);
    EXPECT_TRUE(sim.waitFor("     1  ok   0030  00 ok   ", mark, 10000)) << sim.out().substr(mark);
    EXPECT_TRUE(sim.waitFor("     5  ok   0030  00 ok   ", mark, 10000)) << sim.out().substr(mark);

    // Pulled: the next monitor pass takes the board down.
    ASSERT_TRUE(toTop(sim)) << sim.out();
    ASSERT_TRUE(selectEntry(sim, "Debug")) << sim.out();
    mark = sim.out().size();
    ASSERT_TRUE(selectEntry(sim, "RemoveBoard")) << sim.out();
    sim.send("2");
    ASSERT_TRUE(sim.waitFor("Simulating removal of board from slot 2\n", mark, 5000))
        << sim.out().substr(mark);
    ASSERT_TRUE(sim.waitFor("--Mix Effects removed from slot 2\n", mark, framesim::kStartUpMs))
        << sim.out().substr(mark);

    // Put back: detected and made operational in one pass. The board's
    // console items went with it, which sent the console to the top.
    ASSERT_TRUE(toTop(sim)) << sim.out();
    ASSERT_TRUE(selectEntry(sim, "Debug")) << sim.out();
    mark = sim.out().size();
    ASSERT_TRUE(selectEntry(sim, "InsertBoard")) << sim.out();
    sim.send("2");
    sim.send("30");
    sim.send("0");
    ASSERT_TRUE(
        sim.waitFor("Simulating insertion of bd id 0x30, version 0x00 into slot 2\n", mark, 5000))
        << sim.out().substr(mark);
    ASSERT_TRUE(sim.waitFor("--Board detected in slot 2\n", mark, framesim::kStartUpMs))
        << sim.out().substr(mark);
    ASSERT_TRUE(
        sim.waitFor("--Mix Effects in slot 2 already operational\n", mark, framesim::kStartUpMs))
        << sim.out().substr(mark);
    EXPECT_TRUE(sim.alive());
}

// The start-up names the controller's memory; a control I/O board put into
// its slot from the console is made and configured (it has no FPGAs).
TEST_F(FrameSimChassis, TheMemorySizeIsShownAndAControlIOBoardPutIntoItsSlotIsConfigured) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor("SWITCHER FULLY OPERATIONAL\n", 0, framesim::kStartUpMs)) << sim.out();
    EXPECT_NE(sim.out().find("Memory Size: 0x80000000 (nominal: 0x80000000) bytes\n"),
              std::string::npos)
        << sim.out();

    ASSERT_TRUE(toTop(sim)) << sim.out();
    ASSERT_TRUE(selectEntry(sim, "Debug")) << sim.out();
    size_t mark = sim.out().size();
    ASSERT_TRUE(selectEntry(sim, "InsertBoard")) << sim.out();
    sim.send("12");
    sim.send("358");
    sim.send("0");
    ASSERT_TRUE(
        sim.waitFor("Simulating insertion of bd id 0x358, version 0x00 into slot 12\n", mark, 5000))
        << sim.out().substr(mark);
    ASSERT_TRUE(
        sim.waitFor("--Control I/O in slot 12 already operational\n", mark, framesim::kStartUpMs))
        << sim.out().substr(mark);
    EXPECT_EQ(sim.out().find("Unrecognized board type", mark), std::string::npos)
        << sim.out().substr(mark);

    ASSERT_TRUE(toTop(sim)) << sim.out();
    mark = sim.out().size();
    ASSERT_TRUE(selectEntry(sim, "Status")) << sim.out();
    EXPECT_TRUE(sim.waitFor("   12 R6    operational Control I/O\n", mark, 5000))
        << sim.out().substr(mark);
    // Its status line: board id 0358, initialised.
    EXPECT_TRUE(sim.waitFor("    23  ok   0358  00 ok   ", mark, 5000)) << sim.out().substr(mark);
    EXPECT_TRUE(sim.alive());
}

// The transform-engine channels follow the M/E board that carries them: the
// allocator's state table shows them not installed once the board is
// pulled, and installed again once it is back.
TEST_F(FrameSimChassis, AnMEBoardPulledTakesItsTEChannelsAwayAndBringsThemBack) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(framesim::meBoardsQuickStarted(sim));
    ASSERT_TRUE(sim.waitFor("SWITCHER FULLY OPERATIONAL\n", 0, framesim::kStartUpMs)) << sim.out();

    // The allocator's table, from the resource manager's TE channel tests.
    // A board's removal or insertion changes the console's menu, and the
    // console then drops the line typed next ("The menu has changed"): a
    // table not reached is asked for again from the top.
    auto table = [&](std::string& shown) {
        if (!framesim::openFeatureTests(sim, 1))
            return false;
        if (!framesim::step(sim, "15", "TE Channel Tests"))
            return false;
        const size_t from = sim.out().size();
        // The table, then the menu again.
        if (!framesim::step(sim, "2", "   TE 16 ") || !sim.waitFor("\nTE Channel Tests", from))
            return false;
        shown = sim.out().substr(from);
        return framesim::step(sim, "x", "SysResourceMgr Feature Tests") &&
               framesim::step(sim, "x", "> ");
    };
    auto installed = [](const std::string& shown, int channel) {
        return shown.find("TE " + std::to_string(channel) + " installed") != std::string::npos;
    };
    std::string shown;
    ASSERT_TRUE(table(shown)) << sim.out();
    for (int c = 1; c <= 16; ++c)
        EXPECT_TRUE(installed(shown, c)) << c << shown;

    ASSERT_TRUE(toTop(sim)) << sim.out();
    ASSERT_TRUE(selectEntry(sim, "Debug")) << sim.out();
    size_t mark = sim.out().size();
    ASSERT_TRUE(selectEntry(sim, "RemoveBoard")) << sim.out();
    sim.send("2");
    ASSERT_TRUE(sim.waitFor(" lost ME board", mark, framesim::kStartUpMs))
        << sim.out().substr(mark);
    ASSERT_TRUE(sim.waitFor("--Mix Effects removed from slot 2\n", mark, framesim::kStartUpMs))
        << sim.out().substr(mark);
    // The field after the board went: its four channels are gone.
    bool gone = false;
    for (int tries = 0; tries < 20 && !gone; ++tries) {
        if (!table(shown)) {
            ASSERT_TRUE(toTop(sim)) << sim.out().substr(mark);
            continue;
        }
        int out = 0;
        for (int c = 1; c <= 16; ++c)
            out += installed(shown, c) ? 0 : 1;
        gone = out == 4;
    }
    EXPECT_TRUE(gone) << shown;

    ASSERT_TRUE(toTop(sim)) << sim.out();
    ASSERT_TRUE(selectEntry(sim, "Debug")) << sim.out();
    mark = sim.out().size();
    ASSERT_TRUE(selectEntry(sim, "InsertBoard")) << sim.out();
    sim.send("2");
    sim.send("30");
    sim.send("0");
    ASSERT_TRUE(
        sim.waitFor("--Mix Effects in slot 2 already operational\n", mark, framesim::kStartUpMs))
        << sim.out().substr(mark);
    ASSERT_TRUE(sim.waitFor(" has ME board configured", mark, framesim::kStartUpMs))
        << sim.out().substr(mark);
    bool back = false;
    for (int tries = 0; tries < 20 && !back; ++tries) {
        if (!table(shown)) {
            ASSERT_TRUE(toTop(sim)) << sim.out().substr(mark);
            continue;
        }
        back = true;
        for (int c = 1; c <= 16; ++c)
            back = back && installed(shown, c);
    }
    EXPECT_TRUE(back) << shown;

    // The resource manager's feature test 26 re-triggers one keyer's send.
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "26", "Enter Physical ME (0-8)"));
    ASSERT_TRUE(framesim::step(sim, "0", "Enter Keyer (0-5)"));
    EXPECT_TRUE(framesim::step(sim, "1", "EfxSend re-triggered\n"));
    ASSERT_TRUE(framesim::step(sim, "26", "Enter Physical ME (0-8)"));
    ASSERT_TRUE(framesim::step(sim, "9", "Enter Keyer (0-5)"));
    EXPECT_TRUE(framesim::step(sim, "0", "9 0 Out of Range \n"));
    ASSERT_TRUE(framesim::step(sim, "x", "> "));

    // The board of M/E 4 carries the aux mixer under its own name.
    ASSERT_TRUE(toTop(sim)) << sim.out();
    ASSERT_TRUE(selectEntry(sim, "ME")) << sim.out();
    ASSERT_TRUE(selectEntry(sim, "ME 90")) << sim.out();
    EXPECT_TRUE(selectEntry(sim, "Aux_Mixer")) << sim.out().substr(mark);
    EXPECT_TRUE(sim.alive());
}

// The image store board as the hardware calculation finds it reaches the
// system state's resource list (its feature tests show the one item), and
// goes from it when the board is pulled.
TEST_F(FrameSimChassis, TheImageStoreBoardReachesTheSystemStatesResourceList) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor("SWITCHER FULLY OPERATIONAL\n", 0, framesim::kStartUpMs)) << sim.out();
    ASSERT_TRUE(sim.waitFor(" +  ImageStore board configured\n", 0, 20000)) << sim.out();
    auto state = [&](std::string& shown) {
        if (!framesim::openFeatureTests(sim, 1) ||
            !framesim::step(sim, "20", "Feature Tests  CFrFeatureSysState"))
            return false;
        const size_t from = sim.out().size();
        if (!framesim::step(sim, "4", "mPhysicalResourceImageStoreList\n") ||
            !sim.waitFor(" DeviceID: ", from) || !sim.waitFor("[x]   Exit\n", from))
            return false;
        shown = sim.out().substr(from);
        return framesim::step(sim, "x", "SysResourceMgr Feature Tests") &&
               framesim::step(sim, "x", "> ");
    };
    std::string shown;
    ASSERT_TRUE(state(shown)) << sim.out();
    EXPECT_NE(shown.find("PhysicalResourceState: kBoardIsImageStore"), std::string::npos) << shown;

    ASSERT_TRUE(toTop(sim)) << sim.out();
    ASSERT_TRUE(selectEntry(sim, "Debug")) << sim.out();
    const size_t mark = sim.out().size();
    ASSERT_TRUE(selectEntry(sim, "RemoveBoard")) << sim.out();
    sim.send("6");
    ASSERT_TRUE(sim.waitFor(" -  Lost ImageStore board (not configured)\n", mark, 20000))
        << sim.out().substr(mark);
    // The system state hears of the pulled board on a later field: read the
    // list again until it shows the board gone.
    bool gone = false;
    for (int tries = 0; tries < 10 && !gone; ++tries)
        gone = state(shown) &&
               shown.find("PhysicalResourceState: kBoardNotPresent") != std::string::npos;
    EXPECT_TRUE(gone) << shown << sim.out().substr(mark);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace chassis_console_test
