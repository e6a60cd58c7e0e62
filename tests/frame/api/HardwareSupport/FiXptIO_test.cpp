#include "frame/api/HardwareSupport/FiXptIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "EmptyImageRegistry.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaHAL/HalXpts.h"

namespace fi_xpt_io_test {

namespace {

// The chip window: the large chip's page register lies at byte 1022.
std::vector<uint16_t> window(1024 / 2, 0);

void makeImage(unsigned size) {
    ASSERT_TRUE(CFPGA_IOServices::createTransferImage("XptImage", size, nullptr,
                                                      kAfterVerticalBlanking, false));
    ASSERT_TRUE(
        CFPGA_IOServices::bindTransferImageToService("XptImage", kFPGAServiceXptIO, 0, size, 0, 0));
}

// Each test makes the crosspoint image afresh in a registry of its own.
class FiXptIO : public testing::Test {
    EmptyImageRegistry mRegistry;
};

TEST_F(FiXptIO, TheSimulatedLargeFrameGetsTheLargeChip) {
    ASSERT_TRUE(CFiXptIO::createImage());
    EXPECT_EQ(CFPGA_IOServices::imageGet("XptImage")->allocatedSize, 576);
    CFiXptIO* xpt = CFiXptIO::instance();
    ASSERT_NE(dynamic_cast<CFiXpt_M21170*>(xpt), nullptr);
    // Nothing open: defaults and updates write nothing.
    xpt->setDefaults(2);
    xpt->enableUpdates(true);
    EXPECT_FALSE(xpt->updatesEnabled());
    ASSERT_TRUE(xpt->open(window.data()));
    ASSERT_TRUE(xpt->postInitialization());
    EXPECT_TRUE(xpt->updatesEnabled());
    const CFPGA_IOServices::FPGAImageType* image = CFPGA_IOServices::imageGet("XptImage");
    EXPECT_TRUE(image->enabled);
    EXPECT_EQ(image->hardwareAddress, window.data());
    EXPECT_TRUE(xpt->close());
    EXPECT_FALSE(xpt->close());
}

TEST_F(FiXptIO, SmallChipParksEveryOutputAndStartsTheTransfer) {
    makeImage(288);
    CFiXpt_M21161 xpt;
    ASSERT_TRUE(xpt.open(window.data()));
    ASSERT_TRUE(xpt.postInitialization());
    EXPECT_EQ(window[372 / 2], 35);
    EXPECT_EQ(window[368 / 2], 2);
    for (unsigned k = 0; k < 144; ++k) {
        ASSERT_EQ(xpt.image()[k], 99) << k;
        ASSERT_EQ(window[k], 99) << k;
    }
    EXPECT_TRUE(xpt.updatesEnabled());
    EXPECT_TRUE(xpt.close());
}

TEST_F(FiXptIO, LargeChipParks288OutputsOnTheCrosspointPage) {
    makeImage(576);
    CFiXpt_M21170 xpt;
    ASSERT_TRUE(xpt.open(window.data()));
    ASSERT_TRUE(xpt.postInitialization());
    EXPECT_EQ(window[CFiXpt_M21170::kPageRegister], 6);
    // The chip's pages share one window here, so only the page register and
    // the crosspoint table can be seen afterwards.
    for (unsigned k = 0; k < 288; ++k)
        ASSERT_EQ(xpt.image()[k], 169) << k;
    EXPECT_EQ(xpt.outputs(), 288);
}

TEST_F(FiXptIO, TemperatureIsReadOnlyWhileTheTransferIsOff) {
    makeImage(576);
    CFiXpt_M21170 xpt;
    ASSERT_TRUE(xpt.open(window.data()));
    window[1] = 0x0C3;
    window[2] = 0x0D1;
    EXPECT_EQ(xpt.getTempRaw(), 12);  // 13 read, limited
    float c = 0;
    EXPECT_TRUE(xpt.getSensorTemp(c));
    EXPECT_FLOAT_EQ(c, 130);
    EXPECT_EQ(window[0], 0x41);
    EXPECT_EQ(window[CFiXpt_M21170::kPageRegister], 6);

    xpt.enableUpdates(true);
    window[0] = 0;
    window[1] = 0x055;
    window[2] = 0x011;
    window[CFiXpt_M21170::kPageRegister] = 6;
    EXPECT_EQ(xpt.getTempRaw(), 12);  // the stored value; no register touched
    EXPECT_EQ(window[0], 0);
    xpt.enableUpdates(false);
    EXPECT_EQ(xpt.getTempRaw(), 5);
}

// The image is compared only after a marked write: after every writer's
// change and a pass the chip holds the image, as a pass comparing all
// would leave it, a route put back after a park included.
TEST(FiXptIOMarks, EveryWriterOfTheImageReachesTheChipThroughThePass) {
    if (!CFPGA_IOServices::imageGet("XptImage")) {
        ASSERT_TRUE(CFiXptIO::createImage());
    }
    std::vector<uint16_t> chip(1024 / 2, 0);
    CFiXpt_M21170 xpt;
    ASSERT_TRUE(xpt.open(chip.data()));
    ASSERT_TRUE(xpt.postInitialization());
    CXptServices services;
    const unsigned words = std::min<unsigned>(xpt.outputs(), services.words());
    const struct {
        const char* change;
        std::function<void()> run;
    } rows[] = {
        {"a route", [&] { services.setXpoint(17, 5); }},
        {"the same route again", [&] { services.setXpoint(17, 5); }},
        {"parked", [&] { xpt.setDefaults(2); }},
        {"the route from before the park", [&] { services.setXpoint(17, 5); }},
        {"a poke through the image", [&] {
             xpt.image()[9] = 0x77;
             xpt.markWritten();
         }},
        {"a route over the poke", [&] { services.setXpoint(3, 9); }},
    };
    // The setup's marks taken, so each row stands on its own.
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    for (const auto& row : rows) {
        row.run();
        CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
        for (unsigned k = 0; k < words; ++k)
            ASSERT_EQ(chip[k], xpt.image()[k]) << row.change << ", word " << k;
    }
    EXPECT_EQ(chip[5], 17);
    xpt.enableUpdates(false);
    EXPECT_TRUE(xpt.close());
}

}  // namespace

}  // namespace fi_xpt_io_test
