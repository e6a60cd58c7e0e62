#include "frame/api/HardwareSupport/VorquillaRegImages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EmptyImageRegistry.h"
#include "frame/api/HardwareSupport/DMAControl.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FpgaIOBase.h"

namespace vorquilla_reg_images_test {

namespace {

std::vector<std::string> listing() {
    std::vector<std::string> lines;
    char line[256];
    for (bool more = CFPGA_IOServices::firstImageInfoGet(line, sizeof line); more;
         more = CFPGA_IOServices::nextImageInfoGet(line, sizeof line))
        lines.push_back(line);
    return lines;
}

struct Expected {
    const char* name;
    unsigned size;
    bool dma;
    int service;
    uint16_t key;
};

// One image of every kind, with the binding the services open.
const Expected kSamples[] = {
    {"XptImage", 576, false, kFPGAServiceXptIO, 0},  // the large frame
    {"BackgroundGenImage", 96, false, kFPGAServiceBackgroundGen, 0},
    {"TestGen1Image", 22, false, kFPGAServiceTestGen1, 0},
    {"TestGen2Image", 22, false, kFPGAServiceTestGen2, 0},
    {"ImageStore", 3328, true, kFPGAServiceImageStore, 0},
    {"ME-91_AuxMixer", 728, true, kFPGAServiceAuxMixer, 0},
    {"ME-91_AuxMxrWipe", 560, true, kFPGAServiceAuxMixerWipe, 0},
    {"ME-92_MuViewer", 240, false, kFPGAServiceMeViewerText, 9},
    {"ME-A1_VorqMixer", 728, true, kFPGAServiceMeMixer, 0},
    {"ME-D2_VorqMxrWipe", 560, true, kFPGAServiceMeMixerWipe, 8},
    {"ME-B2_VorqMuView", 240, false, kFPGAServiceMeViewerText, 3},
    {"ME-91_VorqMeVP2", 1220, true, kFPGAServiceMeVP2, 4},
    {"ME-C1_VorqVPwipe3", 448, true, kFPGAServiceVPWipe3, 5},
    {"ME-A2_VorqVPresizer1", 512, true, kFPGAServiceVPResizer1, 1},
    {"ME-D1_VorqVPKeyStore3", 32, true, kFPGAServiceVPKeyStore3, 7},
    {"MEXptImage_5", 288, true, kFPGAServiceMeXpt, 5},
    {"Out49-64Aux2", 432, true, kFPGAServiceAuxOutput2, 3},
    {"Out1-16Aux1", 432, true, kFPGAServiceAuxOutput1, 0},
    {"ScalerAuxIO_7", 752, true, kFPGAServiceScalerAux, 7},
};

// The frame's images made in a registry of the test's own; the DMA control
// the first making set there goes after them.
class VorquillaRegImages : public testing::Test {
protected:
    void TearDown() override {
        mControl.reset(CFPGA_IOServices::DMAControlGet());
        mAllHADsSupportDMA = mAllDMABefore;
    }

private:
    std::unique_ptr<CDMAControl> mControl;
    EmptyImageRegistry mRegistry;
    const bool mAllDMABefore = mAllHADsSupportDMA;
};

TEST_F(VorquillaRegImages, CreatesEveryImageOfTheFrame) {
    testing::internal::CaptureStdout();
    CVorquillaRegImages images;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("DMA transfer subsystem ENABLED\n"), std::string::npos) << out;
    EXPECT_TRUE(CFPGA_IOServices::imageTransferViaDMAIsEnabled(kAfterVerticalBlanking));

    std::vector<std::string> lines = listing();
    EXPECT_EQ(lines.size(), 171u);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("XptImage"), std::string::npos);
    EXPECT_NE(lines.back().find("ScalerAuxIO_7"), std::string::npos);

    for (const Expected& e : kSamples) {
        SCOPED_TRACE(e.name);
        const CFPGA_IOServices::FPGAImageType* image = CFPGA_IOServices::imageGet(e.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->allocatedSize, e.size);
        EXPECT_EQ(image->dma, e.dma);
        EXPECT_EQ(image->phase, kAfterVerticalBlanking);
        EXPECT_EQ(image->hardwareAddress, nullptr);
        EXPECT_FALSE(image->enabled);
        CFPGA_IOServices handle;
        void* window = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(handle.openImagePtr(e.service, e.key, &window, &size));
        EXPECT_EQ(size, e.size);
        EXPECT_EQ(window, image->memory);
    }
    // M/E 4 holds the aux mixer and no transform-engine memory.
    EXPECT_EQ(CFPGA_IOServices::imageGet("ME-91_DPRam"), nullptr);
}

TEST_F(VorquillaRegImages, DualPortImageHasOneWindowPerChannel) {
    testing::internal::CaptureStdout();
    CVorquillaRegImages images;
    testing::internal::GetCapturedStdout();
    struct Case {
        int me;
        int firstService;
    };
    for (const Case& c : {Case{0, kFPGAServiceTEDualPortA1}, Case{3, kFPGAServiceTEDualPortB1},
                          Case{7, kFPGAServiceTEDualPortA1}, Case{8, kFPGAServiceTEDualPortB1}}) {
        std::string name =
            std::string(CFpgaIOBase::meSlotName(static_cast<ePhysicalMEId>(c.me))) + "_DPRam";
        SCOPED_TRACE(name);
        const CFPGA_IOServices::FPGAImageType* image = CFPGA_IOServices::imageGet(name.c_str());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->allocatedSize, 2984);
        CFPGA_IOServices first, second;
        void *w1 = nullptr, *w2 = nullptr;
        unsigned s1 = 0, s2 = 0;
        ASSERT_TRUE(first.openImagePtr(c.firstService, c.me, &w1, &s1));
        ASSERT_TRUE(second.openImagePtr(c.firstService + 1, c.me, &w2, &s2));
        EXPECT_EQ(s1, 1492u);
        EXPECT_EQ(s2, 1492u);
        EXPECT_EQ(static_cast<uint8_t*>(w2) - static_cast<uint8_t*>(w1), 1492);
    }
}

TEST_F(VorquillaRegImages, WithoutDMACapableDevicesTransfersByPIO) {
    mAllHADsSupportDMA = false;
    testing::internal::CaptureStdout();
    CVorquillaRegImages images;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("DMA transfer subsystem DISABLED (not all HAD's support DMA)\n"),
              std::string::npos);
    EXPECT_FALSE(CFPGA_IOServices::imageTransferViaDMAIsEnabled(kAfterVerticalBlanking));
    EXPECT_EQ(listing().size(), 171u);
}

TEST_F(VorquillaRegImages, SecondCreationIsRefusedAndKeepsTheImages) {
    testing::internal::CaptureStdout();
    CVorquillaRegImages first;
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    CVorquillaRegImages second;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Could not set Image Transfer DMA control interface object"),
              std::string::npos);
    EXPECT_NE(out.find("A \"XptImage\" image already exists"), std::string::npos);
    EXPECT_EQ(listing().size(), 171u);
}

}  // namespace

}  // namespace vorquilla_reg_images_test
