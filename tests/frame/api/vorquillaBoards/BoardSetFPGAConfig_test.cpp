#include "frame/api/vorquillaBoards/BoardSetFPGAConfig.h"

#include <gtest/gtest.h>

#include <memory>

#include "../../../runtime/ReportTestDisk.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "frame/api/vorquillaBoards/VorqFpgaConfigControl.h"

namespace board_set_fpga_config_test {

namespace {

// What the FPGAs' resets did, in the order they did it.
std::string gResetLog;

class CTestFpga : public CVorqFpgaConfigControl {
public:
    CTestFpga(unsigned char* block, int mode)
        : CVorqFpgaConfigControl(block, 1, 1, 1), mMode(mode) {}
    bool ready = true;
    int ownWrites = 0;
    int slot = 0;
    void resetAssert() override {
        CVorqFpgaConfigControl::resetAssert();
        gResetLog += " low" + std::to_string(slot);
    }
    void resetRelease() override {
        CVorqFpgaConfigControl::resetRelease();
        gResetLog += " high" + std::to_string(slot);
    }
    bool amIReadyForConfiguration() override { return ready; }
    int configurationMode() override { return mMode; }
    int writeAllConfigurationData(void*, unsigned) override {
        ++ownWrites;
        return kConfOk;
    }
    using CFPGAConf32bit::writeAllConfigurationData;

private:
    int mMode;
};

class CTestBoard : public CVirtualBoard {
public:
    CTestBoard(int slot, int fpgaCount, const std::string& path, int mode = 0)
        : CVirtualBoard(BoardHardwareAssignmentType{nullptr, slot}) {
        for (int i = 0; i < fpgaCount; ++i) {
            mFpgas.push_back(
                std::make_unique<CTestFpga>(reinterpret_cast<unsigned char*>(mBlocks[i]), mode));
            mFpgas.back()->setName(("Fpga" + std::to_string(i)).c_str());
            mFpgas.back()->setConfigurationFilename(path);
            mFpgas.back()->slot = slot;
            getFPGAContainer().push_back(mFpgas.back().get());
        }
    }
    // The FPGAs are the test's own, not the board's to delete.
    ~CTestBoard() override { getFPGAContainer().clear(); }
    const VidSyncStatus_tag& getVideoReference() override { return mReference; }
    CTestFpga& fpga(int i) { return *mFpgas[i]; }
    uint32_t mBlocks[4][8] = {};
    VidSyncStatus_tag mReference{};

private:
    std::vector<std::unique_ptr<CTestFpga>> mFpgas;
};

class BoardSetTest : public ::testing::Test {
protected:
    std::string file(const char* name) {
        ReportTestDisk::write(mDisk.boot() / name, "configuration");
        return std::string("C:\\V_FRAME\\boot1\\") + name;
    }
    ReportTestDisk mDisk;
};

TEST_F(BoardSetTest, ABoardNotReadyFailsAloneAndStillTakesLaterFPGAs) {
    std::string path = file("vrq_vp_a.000");
    CTestBoard a(1, 4, path), b(2, 4, path), c(3, 4, path);
    std::unique_ptr<CBoardSetFPGAConfig> set(CBoardSetFPGAConfig::create(&a, 0x30, 1));
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->addBoard(0, a));
    EXPECT_TRUE(set->addBoard(1, b));
    EXPECT_TRUE(set->addBoard(2, c));
    b.fpga(2).ready = false;
    b.mBlocks[3][fpgaconf::kWidthFlagWord] = 7;
    testing::internal::CaptureStdout();
    set->doConfiguration();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("  Error, DONE bit not low after initial RESET, for Fpga2, slot 2,\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("slot 1,"), std::string::npos);
    EXPECT_FALSE(set->getBoardConfigurationFailure(0));
    EXPECT_TRUE(set->getBoardConfigurationFailure(1));
    EXPECT_FALSE(set->getBoardConfigurationFailure(2));
    EXPECT_FALSE(set->getBoardConfigurationFailure(7));
    // FPGA 3 still went to the failed board's block.
    EXPECT_EQ(b.mBlocks[3][fpgaconf::kWidthFlagWord], 1u);
}

TEST_F(BoardSetTest, TheBoardsResetTogetherAndEachEndsOutOfReset) {
    std::string path = file("vrq_mix_a.000");
    CTestBoard a(1, 2, path), b(2, 2, path), c(3, 2, path);
    std::unique_ptr<CBoardSetFPGAConfig> set(CBoardSetFPGAConfig::create(&a, 0x30, 1));
    ASSERT_NE(set, nullptr);
    set->addBoard(0, a);
    set->addBoard(1, b);
    set->addBoard(2, c);
    gResetLog.clear();
    testing::internal::CaptureStdout();
    set->doConfiguration();
    testing::internal::GetCapturedStdout();
    // Per FPGA index: every board held low, then every board released.
    const std::string onePass = " low1 low2 low3 high1 high2 high3";
    EXPECT_EQ(gResetLog, onePass + onePass);
    for (CTestBoard* board : {&a, &b, &c})
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(board->mBlocks[i][fpgaconf::kProgBitsWord] & 1u, 1u) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(set->getBoardConfigurationFailure(i));
}

TEST_F(BoardSetTest, AMissingFileFailsEveryBoard) {
    CTestBoard a(4, 1, "C:\\V_FRAME\\boot1\\FPGA\\vrq_mix_a.000");
    CTestBoard b(5, 1, "C:\\V_FRAME\\boot1\\FPGA\\vrq_mix_a.000");
    std::unique_ptr<CBoardSetFPGAConfig> set(CBoardSetFPGAConfig::create(&a, 0x18, 0));
    ASSERT_NE(set, nullptr);
    set->addBoard(0, a);
    set->addBoard(1, b);
    testing::internal::CaptureStdout();
    set->doConfiguration();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(set->getBoardConfigurationFailure(0));
    EXPECT_TRUE(set->getBoardConfigurationFailure(1));
    EXPECT_NE(out.find("  Error, file not found, for Fpga0, slot 5,\n"), std::string::npos) << out;
}

TEST_F(BoardSetTest, ModeOneWritesThroughEachFPGAButNotAFailedOne) {
    std::string path = file("vrq_sharc_a.ldr");
    CTestBoard a(1, 1, path, 1), b(2, 1, path, 1);
    b.fpga(0).ready = false;
    std::unique_ptr<CBoardSetFPGAConfig> set(CBoardSetFPGAConfig::create(&a, 0x40, 0));
    set->addBoard(0, a);
    set->addBoard(1, b);
    testing::internal::CaptureStdout();
    set->doConfiguration();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(a.fpga(0).ownWrites, 1);
    EXPECT_EQ(b.fpga(0).ownWrites, 0);
    EXPECT_TRUE(set->getBoardConfigurationFailure(1));
}

TEST(BoardSet, CreationAndAddingRefusals) {
    CTestBoard a(1, 1, "x");
    EXPECT_EQ(CBoardSetFPGAConfig::create(&a, 0x20, 0), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CBoardSetFPGAConfig::create(nullptr, 0x30, 0), nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CMEBoardSet::create(): Could not set config for id 0x30, version 0\n"),
              std::string::npos);
    std::unique_ptr<CBoardSetFPGAConfig> set(CBoardSetFPGAConfig::create(&a, 0x30, 0));
    EXPECT_FALSE(set->addBoard(-1, a));
    EXPECT_FALSE(set->addBoard(0, static_cast<BoardHardwareAssignmentType*>(nullptr)));
    EXPECT_FALSE(set->getBoardConfigurationFailure(0));
}

TEST(FcFpgaGroup, MembersMasksAndBroadcast) {
    uint32_t block[8] = {};
    unsigned short regs[4] = {};
    BoardHardwareAssignmentType board{regs, 1};
    CFcFpgaGroup group(board);
    CVorqFpgaConfigControl m1(nullptr, 0, 0, 0), m4(nullptr, 0, 0, 0);
    for (auto [member, mask] : {std::pair{&m1, 0x1ul}, std::pair{&m4, 0x4ul}}) {
        group.addGroupMember(member);
        group.hwBaseSet(reinterpret_cast<unsigned char*>(block));
        group.addDoneBits(mask);
        group.addGroupBits(mask);
        group.addProgBits(mask);
    }
    EXPECT_FALSE(group.menuNeeded());
    EXPECT_EQ(group.getMemberCount(), 2);
    block[fpgaconf::kProgBitsWord] = 0x10;
    group.enableTheConfiguration();
    EXPECT_EQ(block[fpgaconf::kGroupBitsWord], 0x5u);
    group.resetIt();
    EXPECT_EQ(block[fpgaconf::kProgBitsWord], 0x15u);
    group.makeItSafe();
    EXPECT_EQ(block[fpgaconf::kProgBitsWord], 0x10u);
    EXPECT_TRUE(group.isItReadyForConfiguration());
    block[fpgaconf::kDoneBitsWord] = 0x5;
    EXPECT_FALSE(group.isItReadyForConfiguration());

    m1.beginConfigurationBroadcast();
    group.beginConfigurationBroadcast();
    EXPECT_FALSE(m1.configurationNeeded());
    EXPECT_EQ(m4.getBroadcastMaster(), &group);
    group.endConfigurationBroadcast();
    EXPECT_TRUE(m1.configurationNeeded());
    group.releaseGroupMember(&m1);
    EXPECT_EQ(group.getMemberCount(), 1);
}

}  // namespace

}  // namespace board_set_fpga_config_test
