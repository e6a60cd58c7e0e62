#include "frame/api/vorquillaBoards/BoardFpgaFilenames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../../runtime/ReportTestDisk.h"

namespace board_fpga_filenames_test {

namespace {

class BoardFpgaFilenamesTest : public ::testing::Test {
protected:
    void file(const char* name) {
        std::filesystem::create_directories(mDisk.boot() / "FPGA");
        ReportTestDisk::write(mDisk.boot() / "FPGA" / name, "x");
    }
    ReportTestDisk mDisk;
};

TEST_F(BoardFpgaFilenamesTest, BothAuxSlotsOfTheOutputListTakeTheNewestAuxFile) {
    file("vrq_aux_a.003");
    file("vrq_aux_a.001");
    file("vrq_aux_b.009");
    CVideoOutputFpgaFilenames* list = CVideoOutputFpgaFilenames::getFpgaFilenames();
    testing::internal::CaptureStdout();
    list->updateFpgaFilesToLatestVersions();
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(list->getFilename(0), "vrq_sudo_HAD");
    EXPECT_STREQ(list->getFilename(1), "vrq_aux_a.003");
    EXPECT_STREQ(list->getFilename(2), "vrq_aux_a.003");
}

TEST_F(BoardFpgaFilenamesTest, EachListReplacesOnlyItsOwnBaseNames) {
    file("vrq_vp_a.012");
    file("vrq_sync_b.004");
    file("vrq_sync_a.007");
    CMEFpgaFilenames* me = CMEFpgaFilenames::getFpgaFilenames();
    CCtrFpgaFilenames* x2 = CCtrFpgaFilenames::getFpgaFilenames(1);
    EXPECT_EQ(CCtrFpgaFilenames::getFpgaFilenames(2), nullptr);
    testing::internal::CaptureStdout();
    me->updateFpgaFilesToLatestVersions();
    x2->updateFpgaFilesToLatestVersions();
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(me->getFilename(2), "vrq_vp_a.012");
    EXPECT_STREQ(me->getFilename(3), "vrq_mix_a.000");
    EXPECT_STREQ(x2->getFilename(1), "vrq_sync_b.004");
    EXPECT_STREQ(me->getFpgaFilesListTitle(), "Mix Effects FPGA Files");
}

}  // namespace

}  // namespace board_fpga_filenames_test
