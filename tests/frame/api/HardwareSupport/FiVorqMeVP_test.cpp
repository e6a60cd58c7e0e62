#include "frame/api/HardwareSupport/FiVorqMeVP.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/HardwareSupport/IDTdmaControl.h"
#include "frame/api/HardwareSupport/ImageWords.h"
#include "frame/api/vorquillaHAL/BkgdVideoServices.h"
#include "frame/api/vorquillaHAL/KeyerServices.h"
#include "frame/api/vorquillaHAL/WipeServices.h"

namespace fi_vorq_me_vp_test {

namespace {

constexpr ePhysicalMEId kME = kPhysicalMEId_MEA2;

uint32_t reg32(const std::vector<uint16_t>& regs, unsigned at) {
    return regs[at / 2] | static_cast<uint32_t>(regs[at / 2 + 1]) << 16;
}

TEST(FiVorqMeVP, DefaultsAndTheTimeZoneDelayBehindTheRegisterBase) {
    testing::internal::CaptureStdout();
    CFiVorqMeVP::createImage(kME, 1);
    testing::internal::GetCapturedStdout();
    std::vector<uint16_t> regs(0x1A40 / 2, 0);
    CFiVorqMeVP* vp = CFiVorqMeVP::instance(kME, 1);
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(CFiVorqMeVP::instance(kPhysicalMEId_MEA2, 3), nullptr);
    ASSERT_TRUE(vp->open(regs.data()));
    vp->setDefaults();
    EXPECT_EQ(reg32(regs, 0), 0x1400u);
    // Before updates are enabled the delay stays in memory only.
    vp->setATdelay(117);
    EXPECT_EQ(reg32(regs, CFiVorqMeVP::kTimeZoneDelay), 0u);
    vp->enableUpdates(true);
    vp->setATdelay(117);
    EXPECT_EQ(reg32(regs, CFiVorqMeVP::kTimeZoneDelay), 117u);
    vp->enableUpdates(false);
    vp->setATdelay(5);
    EXPECT_EQ(reg32(regs, CFiVorqMeVP::kTimeZoneDelay), 117u);
    vp->close();
    EXPECT_EQ(vp->getRegAddress(), nullptr);
}

// The VP images a pass compares only after a marked write: every writer of
// them marks, so the registers behind them end as the images stand after
// each change, field after field.
TEST(FiVorqMeVP, EveryWriterOfTheMarkedImagesReachesTheRegisters) {
    testing::internal::CaptureStdout();
    CFiVorqMeVP::createImage(kME, 2);
    // By DMA, as the frame moves them.
    static CIDTdmaControl control;
    CFPGA_IOServices::DMAControlSet(&control);
    const bool dma = CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, true);
    std::vector<uint16_t> regs(0x1A40 / 2, 0);
    CFiVorqMeVP* vp = CFiVorqMeVP::instance(kME, 2);
    ASSERT_TRUE(vp->open(regs.data()));
    vp->enableUpdates(true);
    // Keyers and backgrounds 4 and 5 are VP 3's.
    CKeyerServices keyer4(kME, 4), keyer5(kME, 5);
    CBkgdVideoServices bkgd5(kME, 5);
    CWipeServices wipe(kME);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(dma);
    const struct {
        const char* change;
        unsigned image;
        std::function<void()> run;
    } changes[] = {
        {"the defaults", 0, [&] { vp->setDefaults(); }},
        {"a keyer's clip and gain", 0, [&] { keyer4.setKeyClipGain(0.25f, 3.0f); }},
        {"the odd keyer's opacity", 0, [&] { keyer5.setKeyOpacity(0.5f); }},
        {"a keyer's control bit", 0, [&] { keyer5.setShadowOn(true); }},
        {"a background's video processing", 0,
         [&] { bkgd5.setVideoProc(1.5f, 0.1f, 1.0f, 0.0f, 0.75f, 0.0f); }},
        {"a key store display", 3, [&] { keyer5.setKeyStoreFillDisplay(2); }},
        {"a key store grab", 3, [&] { keyer4.doKeyStoreGrab(true, 4, 0, true, true); }},
        {"a keyer's fill wash", 1, [&] { wipe.setFillWash(4, 0.5f, 2.0f, true, true, 0, 0); }},
        {"a keyer's pattern mix", 1, [&] { wipe.setPatternMix(5, 1, 0.5f, 1); }},
    };
    const char* const names[] = {"ME-A2_VorqMeVP3", "ME-A2_VorqVPwipe3", "ME-A2_VorqVPresizer3",
                                 "ME-A2_VorqVPKeyStore3"};
    const unsigned blocks[] = {CFiVorqMeVP::kVPBlock, CFiVorqMeVP::kWipeBlock,
                               CFiVorqMeVP::kResizerBlock, CFiVorqMeVP::kKeyStoreBlock};
    for (const auto& c : changes) {
        const char* name = names[c.image];
        const CFPGA_IOServices::FPGAImageType* image = CFPGA_IOServices::imageGet(name);
        ASSERT_NE(image, nullptr) << name;
        ASSERT_TRUE(image->marksWrites) << name;
        std::vector<uint16_t> before(image->memory, image->memory + image->allocatedSize / 2);
        c.run();
        EXPECT_NE(std::memcmp(before.data(), image->memory, image->allocatedSize), 0) << c.change;
        for (int pass = 0; pass < 2; ++pass) {
            CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
            EXPECT_EQ(std::memcmp(&regs[blocks[c.image] / 2], image->memory,
                                  image->allocatedSize),
                      0)
                << c.change << ", pass " << pass;
        }
    }
    vp->enableUpdates(false);
    vp->close();
}

TEST(FiVorqMixer, DefaultsOfTheMixerImage) {
    testing::internal::CaptureStdout();
    CFiVorqMixer::createImage(kME);
    testing::internal::GetCapturedStdout();
    std::vector<uint16_t> regs(0x1240 / 2, 0);
    CFiVorqMixer* mixer = CFiVorqMixer::instance(kME);
    ASSERT_TRUE(mixer->open(regs.data()));
    mixer->setDefaults();
    EXPECT_EQ(reg32(regs, 0), 0x1400u);
    EXPECT_STREQ(mixer->meViewerIDText(), "ME-A2");
    // Averages come from the registers.
    regs[CFiVorqMixer::kAveCb / 2] = 100;
    EXPECT_EQ(mixer->getAveCb(), 100);
    mixer->close();
    EXPECT_EQ(mixer->getAveCb(), 0);
}

}  // namespace

}  // namespace fi_vorq_me_vp_test
