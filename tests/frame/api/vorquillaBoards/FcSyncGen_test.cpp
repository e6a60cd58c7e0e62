#include "frame/api/vorquillaBoards/FcSyncGen.h"

#include <gtest/gtest.h>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/TempFrameDisk.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"

namespace fc_sync_gen_test {

namespace {

class FcSyncGenTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mDisk.ok());
        // The images are the process's: made by the first test to need them.
        if (!CFPGA_IOServices::imageGet("BackgroundGenImage")) {
            ASSERT_TRUE(CFiSyncGen::createImage());
        }
        ASSERT_NE(CFiCtlrHAD::getInstance(), nullptr);
    }
    CFiSyncGen::ScopedFreshInstance mFresh;
    TempFrameDisk mDisk{"fcsyncgen", false};
};

TEST_F(FcSyncGenTest, SitsOnTheControllerAndSwitchesTheGeneratorImages) {
    BoardHardwareAssignmentType assignment;
    testing::internal::CaptureStdout();
    CFcSyncGen* fc = CFcSyncGen::create(assignment);
    ASSERT_NE(fc, nullptr);
    unsigned char* bar = CFiCtlrHAD::getInstance()->GetBar();
    EXPECT_EQ(reinterpret_cast<unsigned char*>(assignment.baseAddress), bar + 0x2000);
    EXPECT_EQ(fc->getRegisterBase(), reinterpret_cast<volatile uint16_t*>(bar + 0x2000));
    EXPECT_EQ(fc->hwBasetGet(), bar + 256);
    EXPECT_EQ(fc->GroupBitsGet(), 1u);
    EXPECT_STREQ(fc->getName(), "SyncGen");
    EXPECT_EQ(CFiSyncGen::instance()->getRegAddress(),
              reinterpret_cast<volatile uint16_t*>(bar + 0x2000));

    fc->setRegisterDefaultValues();
    const CFPGA_IOServices::FPGAImageType* bg = CFPGA_IOServices::imageGet("BackgroundGenImage");
    EXPECT_EQ(bg->memory[26 / 2], 0xC400);

    const unsigned long branch = CMonitorRegistry::addSubMenu(0, "", "SyncGenBranch", nullptr);
    fc->addMenus(branch);
    fc->disableUpdates(nullptr);
    EXPECT_FALSE(CFiSyncGen::FPGAUpdatesEnabled());
    EXPECT_FALSE(CFPGA_IOServices::imageGet("TestGen1Image")->enabled);
    // Configured: the generator is initialised and its transfers start.
    EXPECT_TRUE(fc->postInitialization());
    EXPECT_TRUE(CFiSyncGen::FPGAUpdatesEnabled());
    EXPECT_TRUE(CFPGA_IOServices::imageGet("TestGen1Image")->enabled);
    EXPECT_TRUE(CMonitorRegistry::deleteMenuNode(branch, "DisableFPGAUpdates"));

    VidSyncStatus_tag reference{};
    reference.refType = kRefType525;
    fc->setVideoReference(reference);
    EXPECT_EQ(fc->referenceType(), kRefType525);
    EXPECT_EQ(CFiSyncGen::instance()->referenceType(), kRefType525);
    EXPECT_EQ(CFiSyncGen::instance()->lumaFile(), "FPGA\\SD_y.dat");

    delete fc;
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(CFiSyncGen::FPGAUpdatesEnabled());
}

}  // namespace

}  // namespace fc_sync_gen_test
