#include "frame/api/HardwareSupport/FcTeDPRAM.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "TeImages.h"
#include "frame/api/HardwareSupport/FcTeControls.h"
#include "frame/api/HardwareSupport/TEPacketizer.h"
#include "frame/api/ScriptedCallbacks.h"
#include "frame/api/TempFrameDisk.h"
#include "platform/FrameRoot.h"
#include "platform/Path.h"

namespace fc_te_dpram_test {

namespace {

// A TE register block of 32 KB standing in for the board's.
class TeSharcTest : public testing::Test {
protected:
    TeSharcTest() : mRegs(0x4000, 0) {
        mAssignment.baseAddress = mRegs.data();
        mAssignment.slotId = 1;
    }
    void set32(unsigned word, uint32_t v) {
        mRegs[word] = static_cast<uint16_t>(v);
        mRegs[word + 1] = static_cast<uint16_t>(v >> 16);
    }
    std::vector<unsigned short> mRegs;
    BoardHardwareAssignmentType mAssignment;
    ScriptedCallbacks mIo;
};

TEST_F(TeSharcTest, VersionAndStatusLines) {
    CFcTeSharc1 sharc(mAssignment, "TESharc12", 0);
    set32(CFiTeDPRAM::kRegVersion, 0x94C28596);
    set32(CFiTeDPRAM::kRegOpStatus, 0x4B4F5252);
    set32(CFiTeDPRAM::kRegCount, 0x12);
    sharc.showVersion(mIo);
    EXPECT_EQ(mIo.mShown,
              "Sharc Processor version A5.12 on 3/17/2010 14:03  (0x94c28596)\n"
              "   Op Status: \"RROK\", count: 0x00000012, heart beat: 0x00000000\n");
    EXPECT_EQ(CTEPacketizer::gClearErrorReport.load(), 0);
}

TEST_F(TeSharcTest, AProgramLoadsPageByPage) {
    CFcTeSharc1 sharc(mAssignment, "TESharc12", 0);
    std::vector<uint8_t> program(10000);
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = static_cast<uint8_t>(i / 2);
    mRegs[CFiTeDPRAM::kRegProcessorMode] = 1;
    EXPECT_EQ(sharc.writeAllConfigurationData(program.data(), 10000), 0);
    EXPECT_EQ(mRegs[CFiTeDPRAM::kRegPageCounter], 2);
    // The last page (904 words) is the one left in the window.
    EXPECT_EQ(mRegs[CFiTeDPRAM::kProgramWindow + 903], 0x8787);
    EXPECT_EQ(mRegs[CFiTeDPRAM::kProgramWindow + 904], 0x8888);
    EXPECT_EQ(mRegs[CFiTeDPRAM::kRegProcessorControl] & 1, 1);
    sharc.enableMyConfiguration();
    EXPECT_FALSE(sharc.hostModeGet());
    EXPECT_EQ(mRegs[CFiTeDPRAM::kRegProcessorControl] & 1, 1);
}

TEST_F(TeSharcTest, ControlModeAndTransformsToggle) {
    CFcTeSharc1 sharc(mAssignment, "TESharc12", 0);
    sharc.toggleControlMode(mIo);
    EXPECT_TRUE(sharc.hostModeGet());
    sharc.toggleControlMode(mIo);
    EXPECT_FALSE(sharc.hostModeGet());
    sharc.toggleXforms(mIo);
    EXPECT_FALSE(CTEPacketizer::xformsEnableGet());
    sharc.toggleXforms(mIo);
    EXPECT_TRUE(CTEPacketizer::xformsEnableGet());
    EXPECT_EQ(mIo.mShown,
              "Host control mode active\nSharc control mode active\n"
              "Transforms disabled\nTransforms enabled\n");
}

TEST_F(TeSharcTest, TimingSelector) {
    CFcTeSharc::measureTiming(mIo, {"W", "x1"});
    EXPECT_EQ(mIo.mShown, "");
    CFcTeSharc::measureTiming(mIo, {"W", "3"});
    EXPECT_EQ(CTEPacketizer::gSharcTimingMeasurementSelector.load(), 3);
    mIo.mAnswers = {"0"};
    CFcTeSharc::measureTiming(mIo, {"W"});
    EXPECT_EQ(CTEPacketizer::gSharcTimingMeasurementSelector.load(), 0);
    EXPECT_NE(mIo.mShown.find("Sharc timing set to 3\n"), std::string::npos);
    EXPECT_NE(mIo.mShown.find("Sharc timing set to 0\n"), std::string::npos);
}

// The trace file is given back only once the field task took the
// selection, however late it composes the channel, and the task may print
// while the console waits.
TEST_F(TeSharcTest, ATraceFileIsClosedOnlyAfterTheSelectionIsConsumed) {
    TempFrameDisk disk("tetrace");
    TeImages images;
    std::string host;
    ASSERT_TRUE(plat::mapPath(gFileSystemRoot + "trace.txt", &host));

    std::atomic<bool> stop{false};
    std::atomic<int> delayMs{150};
    std::thread field([&] {
        CTEPacketizer packetizer;
        CTELL values;
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        while (!stop) {
            packetizer.composeDPMMessage(1, values, 0x400);
            packetizer.composeDPMMessage(0, values, 0x400);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int run = 0; run < 3; ++run) {
        CFcTeSharc::setPacketTrace(mIo, {"P", "203", ">", "trace.txt"});
        EXPECT_TRUE(CTEPacketizer::packTraceConsumed());
        CFcTeSharc::setPacketTrace(mIo, {"P", "99", ">trace.txt"});
        EXPECT_TRUE(CTEPacketizer::packTraceConsumed());
    }
    stop = true;
    field.join();
    std::ifstream in(host);
    std::stringstream text;
    text << in.rdbuf();
    size_t crops = 0, systems = 0;
    for (size_t at = text.str().find("(2)Crop packet:\n"); at != std::string::npos;
         at = text.str().find("(2)Crop packet:\n", at + 1))
        ++crops;
    for (size_t at = text.str().find("(0)System (control) packet"); at != std::string::npos;
         at = text.str().find("(0)System (control) packet", at + 1))
        ++systems;
    EXPECT_EQ(crops, 3u) << text.str();
    EXPECT_EQ(systems, 3u) << text.str();
    EXPECT_NE(mIo.mShown.find("Appending to \"trace.txt\"\n"), std::string::npos);

    // A name that leaves the frame disk is refused.
    mIo.mShown.clear();
    CFcTeSharc::setPacketTrace(mIo, {"P", "0", ">", std::string(90, 'a')});
    EXPECT_NE(mIo.mShown.find("Unable to open packet trace output file"), std::string::npos);
    CFcTeSharc::setPacketTrace(mIo, {"P", "?"});
    EXPECT_NE(mIo.mShown.find(" 99 - All\n"), std::string::npos);
}

// The 20-bit register items of a TE FPGA reach only its own block.
TEST_F(TeSharcTest, PeekAndPokeStayInsideTheFpgasBlock) {
    std::vector<unsigned short> board(0x10000, 0);
    mAssignment.baseAddress = board.data();
    CFcTeTransform1 fpga(mAssignment, "TEAdGen1", kPhysicalMEId_MEA1, 0);
    EXPECT_EQ(fpga.window().size, CFcTeFpga::kBlockSize);
    std::snprintf(CMenuTree::getLastCommand(), CMenuTree::kLastCommandSize, "%s",
                  "SharcPoke 2000 5");
    CBoardMemoryTools::longBy4Poke(mIo, fpga.window());
    EXPECT_NE(mIo.mShown.find("outside"), std::string::npos) << mIo.mShown;
    for (unsigned short w : board)
        ASSERT_EQ(w, 0);
    std::snprintf(CMenuTree::getLastCommand(), CMenuTree::kLastCommandSize, "%s",
                  "SharcPoke 1FFF 12345");
    CBoardMemoryTools::longBy4Poke(mIo, fpga.window());
    EXPECT_EQ(board[0x1FFF * 2], 0x2345);
    EXPECT_EQ(board[0x1FFF * 2 + 1], 0x1);
}

}  // namespace

}  // namespace fc_te_dpram_test
