#include "frame/api/HardwareSupport/FcAuxOutput.h"

#include <gtest/gtest.h>

#include <memory>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FiAuxOutput.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VideoReference.h"

namespace fc_aux_output_test {

namespace {

// Slot 13 holds output board 2.
constexpr int kSlot = 13, kBoard = 2;

std::unique_ptr<CFcAuxOutput> control(int slot, bool upper) {
    BoardHardwareAssignmentType assignment;
    assignment.slotId = slot;
    CFPGA* fc = upper ? CFcAuxOutput9_16::create(assignment) : CFcAuxOutput1_8::create(assignment);
    return std::unique_ptr<CFcAuxOutput>(static_cast<CFcAuxOutput*>(fc));
}

TEST(FcAuxOutput, AControlOutsideAnOutputBoardOpensNothing) {
    std::unique_ptr<CFcAuxOutput> fc = control(3, false);
    EXPECT_FALSE(fc->isOpen());
    fc->setRegisterDefaultValues();
    fc->setVideoReference(VidSyncStatus_tag{});
    fc->fixResets();
    EXPECT_TRUE(fc->postInitialization());
    EXPECT_EQ(CFiAuxOutput::instance(4, 0), nullptr);
    EXPECT_EQ(CFiAuxOutput::instance(0, 2), nullptr);
}

TEST(FcAuxOutput, OpensItsFpgaImageAndProgramsTheTimingRegisters) {
    for (int fpga : {1, 2})
        if (!CFPGA_IOServices::imageGet(CFiAuxOutput::imageName(kBoard, fpga))) {
            testing::internal::CaptureStdout();
            ASSERT_TRUE(CFiAuxOutput::createImage(kBoard, fpga));
            testing::internal::GetCapturedStdout();
        }
    std::unique_ptr<CFcAuxOutput> fc = control(kSlot, true);
    ASSERT_TRUE(fc->isOpen());
    EXPECT_STREQ(fc->getName(), "AuxOutput9_16");
    unsigned char* bar = CFiOutputHAD::getInstance(kBoard)->GetBar();
    volatile uint16_t* regs = reinterpret_cast<volatile uint16_t*>(bar + 0x2000);
    CFiAuxOutput* aux = CFiAuxOutput::instance(kBoard, 1);
    EXPECT_EQ(aux->getRegAddress(), regs);
    EXPECT_EQ(fc->getRegisterBase(), regs);

    // Before any reference the stored one is 720 at 60: delay 1500.
    regs[CFiAuxOutput::kUnnamed4 / 2] = 7;
    fc->setRegisterDefaultValues();
    EXPECT_EQ(regs[CFiAuxOutput::kLineRate / 2], 0x400);
    EXPECT_EQ(regs[CFiAuxOutput::kUnnamed4 / 2], 0xFF);
    EXPECT_EQ(regs[CFiAuxOutput::kTimeZoneDelay / 2], 1500);
    struct Word {
        unsigned at;
        uint16_t value;
    } const defaults[] = {{62, 0},      {64, 0xF},    {78, 0xF}, {80, 0},
                          {128, 0x400}, {174, 0x400}, {176, 0},  {220, 0},
                          {222, 0x400}, {268, 0x400}, {270, 0}};
    for (const Word& w : defaults)
        EXPECT_EQ(aux->image().get16(w.at), w.value) << w.at;

    VidSyncStatus_tag status{};
    status.refType = kRefType1080;
    status.frameRate = kFrameRate50;
    status.frameVideoMode = static_cast<eFrameVideoMode>(18);
    status.lineRateCode = static_cast<CVorquillaChassis::eHwLineRateCode>(0x2A);
    fc->setVideoReference(status);
    EXPECT_EQ(regs[CFiAuxOutput::kLineRate / 2], 0x2A);
    EXPECT_EQ(regs[CFiAuxOutput::kTimeZoneDelay / 2], 3990);  // 1080p level B at 50
    EXPECT_EQ(aux->refType(), kRefType1080);
    fc->setRegisterDefaultValues();  // the stored reference, no frame video mode
    EXPECT_EQ(regs[CFiAuxOutput::kTimeZoneDelay / 2], 1995);

    regs[CFiAuxOutput::kControl / 2] = 0x0001;
    fc->fixResets();
    EXPECT_EQ(regs[CFiAuxOutput::kControl / 2], 0x0001);  // the reset bit pulsed and released
    regs[CFiAuxOutput::kLineTiming / 2 + 3] = 1125;
    regs[CFiAuxOutput::kFrameCRC / 2 + 7] = 0xBEEF;
    EXPECT_EQ(aux->getLineTiming(3), 1125);
    EXPECT_EQ(aux->getFrameCRC(7), 0xBEEF);
    EXPECT_EQ(aux->getLineTiming(8), 0);

    EXPECT_TRUE(fc->postInitialization());
    const CFPGA_IOServices::FPGAImageType* image =
        CFPGA_IOServices::imageGet(CFiAuxOutput::imageName(kBoard, 2));
    EXPECT_TRUE(image->enabled);
    EXPECT_EQ(image->hardwareAddress, regs + 0x10 / 2);
    fc.reset();
    EXPECT_FALSE(image->enabled);
    EXPECT_EQ(aux->getRegAddress(), nullptr);
    EXPECT_EQ(aux->getLineTiming(3), 0);
}

}  // namespace

}  // namespace fc_aux_output_test
