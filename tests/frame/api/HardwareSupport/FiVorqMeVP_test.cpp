/*
 * Checks the M/E video processor and the mixer on plain vectors used as their registers. Both
 * tests create an image, open it, load the defaults and compare the registers. The first also
 * follows a delay through updates being enabled and disabled, and the second reads an average
 * back.
 */
#include "frame/api/HardwareSupport/FiVorqMeVP.h"

#include <gtest/gtest.h>

#include <vector>

#include "OwnMixers.h"
#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/HardwareSupport/ImageWords.h"

namespace fi_vorq_me_vp_test {

namespace {

constexpr ePhysicalMEId kME = kPhysicalMEId_MEA2;

// A 32-bit register is two 16-bit words with the low one first. The offset is in bytes and must be
// even.
uint32_t reg32(const std::vector<uint16_t>& regs, unsigned at) {
    return regs[at / 2] | static_cast<uint32_t>(regs[at / 2 + 1]) << 16;
}

TEST(FiVorqMeVP, DefaultsAndTheTimeZoneDelayBehindTheRegisterBase) {
    testing::internal::CaptureStdout();
    CFiVorqMeVP::createImage(kME, 1);
    testing::internal::GetCapturedStdout();
    // The size is in bytes, halved for 16-bit words, and has to reach past the time zone delay
    // register.
    std::vector<uint16_t> regs(0x1A40 / 2, 0);
    CFiVorqMeVP* vp = CFiVorqMeVP::instance(kME, 1);
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(CFiVorqMeVP::instance(kPhysicalMEId_MEA2, 3), nullptr);
    ASSERT_TRUE(vp->open(regs.data()));
    vp->setDefaults();
    // This default reaches the register before updates are enabled, unlike the delay below.
    EXPECT_EQ(reg32(regs, 0), 0x1400u);
    // Before updates are enabled the delay stays in memory only.
    vp->setATdelay(117);
    EXPECT_EQ(reg32(regs, CFiVorqMeVP::kTimeZoneDelay), 0u);
    vp->enableUpdates(true);
    // The delay is set again after enabling, so the check does not depend on enabling alone to
    // send the stored value.
    vp->setATdelay(117);
    EXPECT_EQ(reg32(regs, CFiVorqMeVP::kTimeZoneDelay), 117u);
    vp->enableUpdates(false);
    vp->setATdelay(5);
    // The register keeps 117, as the 5 came after updates were disabled.
    EXPECT_EQ(reg32(regs, CFiVorqMeVP::kTimeZoneDelay), 117u);
    vp->close();
    EXPECT_EQ(vp->getRegAddress(), nullptr);
}

TEST(FiVorqMixer, DefaultsOfTheMixerImage) {
    OwnMixers own;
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
    // The vector still holds 100, but a closed mixer gives 0 instead of reading it.
    EXPECT_EQ(mixer->getAveCb(), 0);
}

}  // namespace

}  // namespace fi_vorq_me_vp_test
