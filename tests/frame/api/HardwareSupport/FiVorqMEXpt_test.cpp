#include "frame/api/HardwareSupport/FiVorqMEXpt.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "EmptyImageRegistry.h"

namespace fi_vorq_me_xpt_test {

namespace {

TEST(FiVorqMEXpt, RoutesOnlyThroughAnOpenImage) {
    EmptyImageRegistry registry;  // the image goes with the test
    ASSERT_TRUE(CFiVorqMEXpt::createImage(kPhysicalMEId_MEC1));
    CFiVorqMEXpt::instance(kPhysicalMEId_MEC1)->close();
    EXPECT_EQ(CFiVorqMEXpt::instance(static_cast<ePhysicalMEId>(9)), nullptr);
    CFiVorqMEXpt* xpt = CFiVorqMEXpt::instance(kPhysicalMEId_MEC1);
    ASSERT_NE(xpt, nullptr);
    EXPECT_EQ(xpt, CFiVorqMEXpt::instance(kPhysicalMEId_MEC1));
    EXPECT_EQ(CFiVorqMEXpt::getMEXptName(kPhysicalMEId_MEC1), "MEXptImage_5");
    EXPECT_FALSE(xpt->setXpoint(3, 4));

    std::vector<uint16_t> chip(1024, 0);
    ASSERT_TRUE(xpt->open(chip.data()));
    EXPECT_TRUE(xpt->postInitialization());
    EXPECT_EQ(chip[372 / 2], 35);
    EXPECT_EQ(chip[368 / 2], 2);
    EXPECT_TRUE(xpt->setXpoint(12, 143));
    EXPECT_FALSE(xpt->setXpoint(12, 144));
    const CFPGA_IOServices::FPGAImageType* image = CFPGA_IOServices::imageGet("MEXptImage_5");
    EXPECT_EQ(image->memory[143], 12);

    xpt->enableUpdates(true);
    EXPECT_TRUE(image->enabled);
    EXPECT_EQ(image->hardwareAddress, chip.data());

    chip[CFiVorqMEXpt::kTempRegister] = 0x00A3;
    EXPECT_EQ(xpt->getTempRaw(), 0xA);
    EXPECT_EQ(xpt->getTempThreshold(), 3);
    xpt->setTempThreshold(0x14);
    EXPECT_EQ(chip[CFiVorqMEXpt::kTempRegister], 0x00A7);

    EXPECT_TRUE(xpt->setInputToOutput(0, 0));
    EXPECT_EQ(image->memory[40], 45);
    EXPECT_FALSE(xpt->setInputToOutput(128, 0));
    EXPECT_FALSE(xpt->setInputToOutput(0, 144));

    EXPECT_TRUE(xpt->close());
    // The chip's window went back with it: no later pass writes there.
    EXPECT_FALSE(image->enabled);
    EXPECT_FALSE(xpt->setXpoint(1, 1));
    EXPECT_FALSE(xpt->setInputToOutput(0, 0));
    EXPECT_EQ(xpt->getTempRaw(), 0);
}

// A board put back starts with every bus of both its M/Es on its own source
// (a send routed before is gone) and every other chip output on input 0, in
// the image and the chip's table alike.
TEST(FiVorqMEXpt, PostInitializationPutsEveryBusBackOnItsOwnSource) {
    EmptyImageRegistry registry;  // the image goes with the test
    ASSERT_TRUE(CFiVorqMEXpt::createImage(kPhysicalMEId_MED1));
    CFiVorqMEXpt* xpt = CFiVorqMEXpt::instance(kPhysicalMEId_MED1);
    std::vector<uint16_t> chip(1024, 0x55);
    ASSERT_TRUE(xpt->open(chip.data()));
    const CFPGA_IOServices::FPGAImageType* image = CFPGA_IOServices::imageGet("MEXptImage_7");
    // A keyer 1 send on a channel input (112) and its return on port 0.
    ASSERT_TRUE(xpt->setInputToOutput(0, 112));
    ASSERT_TRUE(xpt->setInputToOutput(88, 0));
    EXPECT_TRUE(xpt->postInitialization());

    std::vector<bool> bus(CFiVorqMEXpt::kOutputs, false);
    for (unsigned base : {0u, unsigned(CFiVorqMEXpt::kSecondMEBase)})
        for (unsigned b = 1; b < CFiVorqMEXpt::kBuses; ++b)
            for (unsigned port :
                 {base + CFiVorqMEXpt::busFillPort(b), base + CFiVorqMEXpt::busFillPort(b) + 1}) {
                const uint16_t out = CFiVorqMEXpt::outputXpt(port);
                bus[out] = true;
                EXPECT_EQ(image->memory[out], CFiVorqMEXpt::inputXpt(port)) << port;
                EXPECT_EQ(chip[out], CFiVorqMEXpt::inputXpt(port)) << port;
            }
    for (unsigned out = 0; out < CFiVorqMEXpt::kOutputs; ++out)
        if (!bus[out]) {
            EXPECT_EQ(image->memory[out], 0) << out;
            EXPECT_EQ(chip[out], 0) << out;
        }
    EXPECT_EQ(image->memory[CFiVorqMEXpt::outputXpt(112)], 0);
    EXPECT_EQ(image->memory[CFiVorqMEXpt::outputXpt(0)], CFiVorqMEXpt::inputXpt(0));
    // The control registers beyond the table keep what the start wrote.
    EXPECT_EQ(chip[372 / 2], 35);
    EXPECT_TRUE(xpt->close());
}

// The image is compared only after a marked write: after every change and
// a pass the chip holds the image, a route put back after the defaults
// included.
TEST(FiVorqMEXptMarks, EveryWriteOfTheImageReachesTheChipThroughThePass) {
    EmptyImageRegistry registry;  // the image goes with the test
    ASSERT_TRUE(CFiVorqMEXpt::createImage(kMESlotAD2));
    CFiVorqMEXpt* xpt = CFiVorqMEXpt::instance(kMESlotAD2);
    std::vector<uint16_t> chip(1024, 0);
    ASSERT_TRUE(xpt->open(chip.data()));
    ASSERT_TRUE(xpt->postInitialization());
    xpt->enableUpdates(true);
    const CFPGA_IOServices::FPGAImageType* image = CFPGA_IOServices::imageGet("MEXptImage_8");
    ASSERT_NE(image, nullptr);
    const struct {
        const char* change;
        std::function<void()> run;
    } rows[] = {
        {"a route", [&] { xpt->setXpoint(12, 7); }},
        {"the same route again", [&] { xpt->setXpoint(12, 7); }},
        {"the defaults", [&] { xpt->setDefaults(); }},
        {"the route from before the defaults", [&] { xpt->setXpoint(12, 7); }},
        {"a source to a destination", [&] { xpt->setInputToOutput(3, 20); }},
    };
    // The setup's marks taken, so each row stands on its own.
    CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
    for (const auto& row : rows) {
        row.run();
        CFPGA_IOServices::transferImages(kAfterVerticalBlanking);
        for (unsigned k = 0; k < CFiVorqMEXpt::kOutputs; ++k)
            ASSERT_EQ(chip[k], image->memory[k]) << row.change << ", word " << k;
    }
    EXPECT_EQ(chip[7], 12);
    xpt->enableUpdates(false);
    EXPECT_TRUE(xpt->close());
}

}  // namespace

}  // namespace fi_vorq_me_xpt_test
