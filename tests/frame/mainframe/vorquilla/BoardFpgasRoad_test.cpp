// Whole-program test of the output and modular I/O boards' FPGA controls: a
// board put into its slot from the console ("Debug" > "InsertBoard") comes
// up with them; the modular I/O crosspoint shows the routing the hardware
// calculation gave it and takes a predefined one from "Xpt Routing"; the
// scaler aux and aux output FPGAs load in their boards' group broadcasts and
// carry the reference's line rate and output delay in their registers.
#include <gtest/gtest.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"

namespace board_fpgas_road_test {

using framesim::FrameSim;

namespace {

// The frame's reference (1080i at 59.94): its output delay, and the
// register word 0 (reset, clear) and 2 (line rate) as one long.
const std::string kDelay = "000006ef";
const std::string kResetAndLineRate = "04000000";

// Puts a board into a physical slot; false when the console does not say it
// came up.
bool insertBoard(FrameSim& sim, const std::string& slot) {
    if (!framesim::toTop(sim) || !framesim::selectEntry(sim, "Debug") ||
        !framesim::selectEntry(sim, "InsertBoard"))
        return false;
    const size_t mark = sim.out().size();
    return framesim::step(sim, slot, "Id for new board") &&
           framesim::step(sim, "40", "Version for new board") && framesim::step(sim, "0", "") &&
           sim.waitFor(" in slot " + slot + " already operational", mark, 60000);
}

// From the top of the menu into an FPGA of a board.
bool toBoardFpga(FrameSim& sim, const char* kind, const char* board, const char* fpga) {
    return framesim::toTop(sim) && framesim::selectEntry(sim, kind) &&
           framesim::selectEntry(sim, board) && framesim::selectEntry(sim, fpga);
}

// One run of "Xpt Routing" with its answers; what it showed.
std::string xptRouting(FrameSim& sim, const std::string& action, const std::string& group = "") {
    if (!toBoardFpga(sim, "ModIO", "ModIO 1", "Modular_Xpt") ||
        !framesim::selectEntry(sim, "Xpt Routing"))
        return "";
    const size_t mark = sim.out().size();
    sim.send(action);
    if (!group.empty()) {
        if (!sim.waitFor(" [5] All", mark, 5000))
            return sim.out().substr(mark);
        sim.send(group);
    }
    sim.waitFor("InternalIn1 (08) -----------> AuxOut1 ", mark, 5000);
    sim.waitFor("> ", mark, 5000);
    return sim.out().substr(mark);
}

}  // namespace

using FrameSimBoardFpgas = framesim::FrameSimDiskTest;

TEST_F(FrameSimBoardFpgas, InsertedOutputAndModularIOBoardsComeUpWithTheirFpgaControls) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(framesim::operational(sim));

    // Physical slot 17 holds modular I/O board 1; its scaler FPGA loads in
    // the board's group broadcast, not on its own.
    size_t mark = sim.out().size();
    ASSERT_TRUE(insertBoard(sim, "17")) << sim.out();
    EXPECT_NE(sim.out().find("Configuring Scaler Aux Group FPGA from", mark), std::string::npos)
        << sim.out().substr(mark);
    EXPECT_EQ(sim.out().find("Configuring ScalerAux FPGA", mark), std::string::npos)
        << sim.out().substr(mark);
    // The first pass gave board 1's crosspoint the routing of its scalers'
    // configured mode: no scaling.
    std::string shown = xptRouting(sim, "0");
    EXPECT_NE(shown.find("AuxIn1      (07) -----------> BNCOut1      (03)\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("BNCIn1      (12) -----------> InternalOut1 (04)\n"), std::string::npos)
        << shown;
    // SetDef on channel 1 only: the internal input goes out through the
    // scaler to the BNC.
    shown = xptRouting(sim, "5", "1");
    EXPECT_NE(shown.find("ScalerIn1   (03) -----------> BNCOut1      (03)\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("InternalIn1 (08) -----------> ScalerOut1   (11)\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("AuxIn2      (06) -----------> BNCOut2      (02)\n"), std::string::npos)
        << shown;
    ASSERT_TRUE(toBoardFpga(sim, "ModIO", "ModIO 1", "ScalerAux"));
    EXPECT_EQ(framesim::peekLong(sim, 0), kResetAndLineRate) << sim.out();
    EXPECT_EQ(framesim::peekLong(sim, 8), kDelay) << sim.out();

    // Physical slot 16 holds output board 4 (outputs 49-64); both aux
    // output FPGAs load in the board's group broadcast.
    mark = sim.out().size();
    ASSERT_TRUE(insertBoard(sim, "16")) << sim.out();
    EXPECT_NE(sim.out().find("Configuring Aux Group FPGA from", mark), std::string::npos)
        << sim.out().substr(mark);
    EXPECT_EQ(sim.out().find("Configuring AuxOutput1_8 FPGA", mark), std::string::npos);
    EXPECT_EQ(sim.out().find("Configuring AuxOutput9_16 FPGA", mark), std::string::npos);
    for (const char* fpga : {"AuxOutput1_8", "AuxOutput9_16"}) {
        ASSERT_TRUE(toBoardFpga(sim, "Output", "Output 49-64", fpga));
        EXPECT_EQ(framesim::peekLong(sim, 0), kResetAndLineRate) << fpga;
        EXPECT_EQ(framesim::peekLong(sim, 8), kDelay) << fpga;
    }
    EXPECT_TRUE(sim.alive());
}

}  // namespace board_fpgas_road_test
