#include "frame/api/HardwareSupport/FcScalerAux.h"

#include <gtest/gtest.h>

#include <memory>

#include "EmptyImageRegistry.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FiScalerAux.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VideoReference.h"

namespace fc_scaler_aux_test {

namespace {

// Slot 20 holds modular I/O board 5.
constexpr int kSlot = 20, kBoard = 5;

TEST(FcScalerAux, OnlyModularIOSlotsGetAControl) {
    for (int slot : {3, 14, 23}) {
        BoardHardwareAssignmentType assignment;
        assignment.slotId = slot;
        EXPECT_EQ(CFcScalerAux::create(assignment), nullptr) << slot;
        EXPECT_EQ(CFcScalerAuxGroup::create(assignment), nullptr) << slot;
    }
}

// The scaler FPGA takes its board's configuration port with bit 0x1 and
// joins the board's group, which then broadcasts to it alone.
TEST(FcScalerAux, TheScalerFpgaLoadsInItsBoardsGroup) {
    BoardHardwareAssignmentType a;
    a.slotId = kSlot;
    std::unique_ptr<CFPGA> group(CFcScalerAuxGroup::create(a));
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->getName(), "Scaler Aux Group");
    auto* g = CFcScalerAuxGroup::getTheInstance(kBoard);
    EXPECT_EQ(g, group.get());
    EXPECT_EQ(CFcScalerAuxGroup::getTheInstance(8), nullptr);
    a.slotId = kSlot;
    std::unique_ptr<CFPGA> made(CFcScalerAux::create(a));
    ASSERT_NE(made, nullptr);
    auto* fc = static_cast<CFcScalerAux*>(made.get());
    unsigned char* port = CFiModIoHAD::getInstance(kBoard)->GetBar() + 0x100;
    EXPECT_EQ(fc->hwBasetGet(), port);
    EXPECT_EQ(fc->GroupBitsGet(), 0x1u);
    EXPECT_EQ(g->getMemberCount(), 1);
    EXPECT_EQ(g->hwBasetGet(), port);
    EXPECT_EQ(g->GroupBitsGet(), 0x1u);
    EXPECT_EQ(g->ProgBitsGet(), 0x1u);
    EXPECT_EQ(g->DoneBitsGet(), 0x1u);
    g->beginConfigurationBroadcast();
    fc->beginConfigurationBroadcast();
    EXPECT_FALSE(fc->configurationNeeded());
    fc->endConfigurationBroadcast();
    g->endConfigurationBroadcast();
    made.reset();
    EXPECT_EQ(g->getMemberCount(), 0);
}

TEST(FcScalerAux, OpensTheBoardsScalerImageAndPassesItTheReference) {
    // The board's image is the test's own, and goes with it: a frame made
    // later in the process makes its own.
    EmptyImageRegistry registry;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CFiScalerAux::createImage(kBoard));
    testing::internal::GetCapturedStdout();
    BoardHardwareAssignmentType assignment;
    assignment.slotId = kSlot;
    std::unique_ptr<CFPGA> fc(CFcScalerAux::create(assignment));
    ASSERT_NE(fc, nullptr);
    unsigned char* bar = CFiModIoHAD::getInstance(kBoard)->GetBar();
    volatile uint16_t* regs = reinterpret_cast<volatile uint16_t*>(bar + 0x20000);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(assignment.baseAddress), bar + 0x20000);
    EXPECT_STREQ(fc->getName(), "ScalerAux");
    CFiScalerAux* aux = CFiScalerAux::instance(kBoard);
    EXPECT_TRUE(aux->isOpen());
    EXPECT_EQ(aux->getRegAddress(), regs);

    // Defaults before any reference: 720, delay 1500, the default image.
    fc->setRegisterDefaultValues();
    EXPECT_EQ(regs[CFiScalerAux::kDelay / 2], 1500);
    EXPECT_EQ(regs[CFiScalerAux::kReset / 2], 0);  // every reset pulsed and released
    EXPECT_EQ(aux->field(1, 0x2C), 0x0002);

    VidSyncStatus_tag status{};
    status.refType = kRefType1080;
    status.frameRate = kFrameRate60;
    status.frameVideoMode = static_cast<eFrameVideoMode>(19);
    status.lineRateCode = static_cast<CVorquillaChassis::eHwLineRateCode>(0x123);
    fc->setVideoReference(status);
    EXPECT_EQ(regs[CFiScalerAux::kLineRate / 2], 0x123);
    EXPECT_EQ(regs[CFiScalerAux::kDelay / 2], 3550);  // 1080p level B at 59.94
    EXPECT_EQ(aux->lineStandard(), kRefType1080);
    EXPECT_EQ(static_cast<CFcScalerAux*>(fc.get())->lineStandard(), kRefType1080);
    fc->fixResets();
    EXPECT_EQ(regs[CFiScalerAux::kReset / 2], 0);

    EXPECT_TRUE(fc->postInitialization());
    const CFPGA_IOServices::FPGAImageType* image = CFPGA_IOServices::imageGet("ScalerAuxIO_5");
    EXPECT_TRUE(image->enabled);
    EXPECT_EQ(image->hardwareAddress, regs + 0x10 / 2);
    EXPECT_TRUE(aux->updatesEnabled());
    fc->disableUpdates(nullptr);
    EXPECT_FALSE(image->enabled);
    fc.reset();
    EXPECT_FALSE(aux->isOpen());
    EXPECT_EQ(aux->getRegAddress(), nullptr);
}

}  // namespace

}  // namespace fc_scaler_aux_test
