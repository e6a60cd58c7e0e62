#include "frame/api/HardwareSupport/FcAuxOutput.h"

#include <gtest/gtest.h>

#include <memory>

#include "EmptyImageRegistry.h"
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

TEST(FcAuxOutput, OnlyOutputBoardSlotsGetControlsAndGroups) {
    for (int slot : {3, 20, 25}) {
        BoardHardwareAssignmentType a;
        a.slotId = slot;
        EXPECT_EQ(CFcAuxOutput1_8::create(a), nullptr) << slot;
        EXPECT_EQ(CFcAuxOutput9_16::create(a), nullptr) << slot;
        EXPECT_EQ(CFcAuxOutputGroup::create(a), nullptr) << slot;
    }
    EXPECT_EQ(CFiAuxOutput::instance(4, 0), nullptr);
    EXPECT_EQ(CFiAuxOutput::instance(0, 2), nullptr);
}

// Both FPGAs of a board take its configuration port with bits 1 and 2 and
// load in the board's group broadcast, whose group word selects both; a
// control that goes leaves the broadcast, and without a group each loads
// itself.
TEST(FcAuxOutput, BothFpgasOfABoardLoadInItsGroupsBroadcast) {
    BoardHardwareAssignmentType a;
    a.slotId = kSlot;
    std::unique_ptr<CFPGA> group(CFcAuxOutputGroup::create(a));
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->getName(), "Aux Group");
    EXPECT_EQ(CFcAuxOutputGroup::getTheInstance(kBoard), group.get());
    EXPECT_EQ(CFcAuxOutputGroup::getTheInstance(kBoard - 1), nullptr);
    std::unique_ptr<CFcAuxOutput> low = control(kSlot, false);
    std::unique_ptr<CFcAuxOutput> high = control(kSlot, true);
    ASSERT_TRUE(low && high);
    unsigned char* port = CFiOutputHAD::getInstance(kBoard)->GetBar() + 0x100;
    EXPECT_EQ(low->hwBasetGet(), port);
    EXPECT_EQ(low->GroupBitsGet(), 0x1u);
    EXPECT_EQ(high->ProgBitsGet(), 0x2u);
    EXPECT_EQ(high->DoneBitsGet(), 0x2u);
    auto* g = CFcAuxOutputGroup::getTheInstance(kBoard);
    EXPECT_EQ(g->getMemberCount(), 2);
    EXPECT_EQ(g->hwBasetGet(), port);
    EXPECT_EQ(g->GroupBitsGet(), 0x3u);
    EXPECT_EQ(g->ProgBitsGet(), 0x3u);
    EXPECT_EQ(g->DoneBitsGet(), 0x3u);

    volatile uint32_t* words = reinterpret_cast<volatile uint32_t*>(port);
    g->beginConfigurationBroadcast();
    for (CFcAuxOutput* f : {low.get(), high.get()}) {
        f->beginConfigurationBroadcast();
        EXPECT_EQ(f->getConfigObject()->getBroadcastMaster(), g);
        EXPECT_FALSE(f->configurationNeeded());
    }
    g->enableTheConfiguration();
    EXPECT_EQ(words[fpgaconf::kGroupBitsWord], 0x3u);
    g->disableTheConfiguration();
    for (CFcAuxOutput* f : {low.get(), high.get()})
        f->endConfigurationBroadcast();
    g->endConfigurationBroadcast();

    high.reset();
    EXPECT_EQ(g->getMemberCount(), 1);
    low->enableTheConfiguration();
    EXPECT_EQ(words[fpgaconf::kGroupBitsWord], 0x1u);
    low->disableTheConfiguration();
    group.reset();
    EXPECT_EQ(CFcAuxOutputGroup::getTheInstance(kBoard), nullptr);
    high = control(kSlot, true);
    ASSERT_NE(high, nullptr);
    // Inside a broadcast too: with no group there is no master to accept it.
    high->beginConfigurationBroadcast();
    EXPECT_EQ(high->getConfigObject()->getBroadcastMaster(), nullptr);
    EXPECT_TRUE(high->configurationNeeded()) << "no group: it loads itself";
    high->endConfigurationBroadcast();
}

TEST(FcAuxOutput, OpensItsFpgaImageAndProgramsTheTimingRegisters) {
    // The board's images are the test's own, and go with it: a frame made
    // later in the process makes its own.
    EmptyImageRegistry registry;
    for (int fpga : {1, 2}) {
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
