/*
 * Sets colour, gain and overlay values for numbered outputs and checks the 16-bit words that land
 * in shared register images. Outputs 1 to 64 map to the aux output images and 65 to 96 to the
 * scaler aux images, where the scaler's mode also chooses the column. Tests read a word back
 * through reg() or straight from the image with word(), which does not depend on the mapping under
 * test. The images and the scaler tables outlive a single CBusServices object, so what one test
 * writes is still there for the next.
 */
#include "frame/api/vorquillaHAL/BusServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/api/HardwareSupport/FiAuxOutput.h"
#include "frame/api/HardwareSupport/FiModIOXpt.h"
#include "frame/api/HardwareSupport/FiScalerAux.h"

namespace bus_services_test {

namespace {

// Every aux output and scaler aux image, made once in the process.
void makeImages() {
    testing::internal::CaptureStdout();
    // Only missing images are created, so this can run after another suite in the same process has
    // made some of them. Four boards with two FPGAs give eight images of eight outputs for 1 to
    // 64; the loop below adds eight scaler boards of four channels for 65 to 96.
    for (int b = 0; b < 4; ++b)
        for (int fpga = 1; fpga <= 2; ++fpga)
            if (!CFPGA_IOServices::imageGet(CFiAuxOutput::imageName(b, fpga)))
                CFiAuxOutput::createImage(b, fpga);
    for (int b = 0; b < 8; ++b)
        if (!CFPGA_IOServices::imageGet(("ScalerAuxIO_" + std::to_string(b)).c_str()))
            CFiScalerAux::createImage(b);
    testing::internal::GetCapturedStdout();
}

// The word of an image at a row and column.
uint16_t word(const std::string& image, unsigned row, unsigned column) {
    // The image must already exist, because the pointer is used at once; the suite's set-up sees
    // to that. A row is eight words, so row 2, column 3 is word 19.
    const uint16_t* m = CFPGA_IOServices::imageGet(image.c_str())->memory;
    return m[8 * row + column];
}

class BusServices : public testing::Test {
protected:
    static void SetUpTestSuite() { makeImages(); }
    CBusServices mBus;
};

TEST_F(BusServices, OutputColumns) {
    struct Case {
        unsigned short output;
        std::string image;
        unsigned column;
    };
    // Output 64 is index 63 from zero: 63 / 16 picks the fourth group of sixteen, and the
    // remainder 15 falls in its second FPGA at column 15 - 8 = 7. Output 96 is scaler 31: board 31
    // / 4 = 7, channel 31 % 4 = 3.
    const Case cases[] = {{1, "Out1-16Aux1", 0},    {9, "Out1-16Aux2", 0},
                          {17, "Out17-32Aux1", 0},  {64, "Out49-64Aux2", 7},
                          {65, "ScalerAuxIO_0", 0}, {96, "ScalerAuxIO_7", 3}};
    for (const Case& c : cases) {
        mBus.setVideoProc(c.output, 1.25f, 0, 1, 0, 1, 0);
        // Gain is fixed point with 1024 as unity, so 1.25 becomes 1280.
        EXPECT_EQ(word(c.image, CBusServices::kRowYCbCrGain, c.column), 1280) << c.output;
        EXPECT_EQ(mBus.reg(c.output, CBusServices::kRowYCbCrGain), 1280) << c.output;
    }
    // Nothing for outputs 0 and 97.
    mBus.setVideoProc(0, 1.5f, 0, 1, 0, 1, 0);
    mBus.setVideoProc(97, 1.5f, 0, 1, 0, 1, 0);
    EXPECT_EQ(mBus.reg(0, CBusServices::kRowYCbCrGain), 0);
    // Output 1 was given 1280 above. A write for output 0 that slipped into this column would have
    // left 1.5 * 1024 = 1536.
    EXPECT_EQ(word("Out1-16Aux1", CBusServices::kRowYCbCrGain, 0), 1280);
}

TEST_F(BusServices, ScalerModesChooseTheColumn) {
    // Scaler 5: board 1, channel 1, output 70.
    mBus.updateScalerMode(5, kScalerModeSetDef);
    mBus.setVideoProc(70, 1.5f, 0, 1, 0, 1, 0);
    EXPECT_EQ(word("ScalerAuxIO_1", CBusServices::kRowYCbCrGain, 5), 1536);
    mBus.updateScalerMode(5, kScalerModeMatchDef);
    mBus.setVideoProcOff(70);
    EXPECT_EQ(word("ScalerAuxIO_1", CBusServices::kRowYCbCrGain, 1), 1024);
    // Column 5 held 1536 until the mode changed. Unity here shows that no old gain is left in the
    // column the scaler has stopped using.
    EXPECT_EQ(word("ScalerAuxIO_1", CBusServices::kRowYCbCrGain, 5), 1024);  // reset first
    // The mode reaches the board's crosspoint.
    EXPECT_EQ(CFiModIOXpt::instance(1)->getXpoint(
                  CFiModIOXpt::xptFromOutputNumber(CFiModIOXpt::kScaler + 1)),
              CFiModIOXpt::xptFromInputNumber(CFiModIOXpt::kBNC + 1));
    // Without an open scaler FPGA the mode reads as none yet.
    EXPECT_EQ(mBus.getScalerMode(5), kScalerModeDirect);
    // Scalers run from 0 to 31, so 32 is the first index past the end.
    EXPECT_EQ(mBus.getScalerMode(32), kScalerModeDirect);
    EXPECT_FALSE(mBus.updateScalerXpt(1));  // the crosspoint has no registers
}

TEST_F(BusServices, VideoProcAndColourWords) {
    mBus.setVideoProc(3, 2.0f, -0.25f, 1.999f, 0, 1, 0);
    // 2.0 would be 2048 and is held at 2047. 1.999 * 1024 = 2046.98 is cut to 2046, not rounded.
    // The offset of -0.25 is -256, stored in two's complement as 0xFF00.
    EXPECT_EQ(mBus.reg(3, CBusServices::kRowYCbCrGain), 2047);
    EXPECT_EQ(mBus.reg(3, CBusServices::kRowYCbCrGain + 1), 2046);
    EXPECT_EQ(mBus.reg(3, CBusServices::kRowYCbCrOffset), 0xFF00);
    mBus.setColorControl(3, 0, 1.0f, 0.5f, -0.25f);
    EXPECT_EQ(mBus.reg(3, CBusServices::kRowGain), 768);
    EXPECT_EQ(mBus.reg(3, CBusServices::kRowGamma), 256);
    EXPECT_EQ(mBus.reg(3, CBusServices::kRowLift), 438);
    EXPECT_EQ(mBus.reg(3, CBusServices::kRowRGBControl) & 0x4, 0);
    // Only the three float arguments differ from the call before, yet bit 0x4 goes from clear to
    // set.
    mBus.setColorControl(3, 0, 2.0f, 0.0f, 0.0f);
    EXPECT_EQ(mBus.reg(3, CBusServices::kRowGain), 2047);
    EXPECT_EQ(mBus.reg(3, CBusServices::kRowRGBControl) & 0x4, 0x4);
    mBus.setRGBControlBypass(3, true);
    EXPECT_EQ(mBus.reg(3, CBusServices::kRowRGBControl) & 0x8, 0x8);
    mBus.setRGBControlBypass(3, false);
    EXPECT_EQ(mBus.reg(3, CBusServices::kRowRGBControl) & 0x8, 0);
}

TEST_F(BusServices, SafeTitleAndAControlWithoutFactors) {
    CBusServices::SafeTitleParams p;
    p.safeTitleOn = true;
    p.safeAreaLeft = -1.0f;
    p.safeAreaRight = 1.0f;
    mBus.safeTitleDraw(20, p, kScalerControl1080i);
    EXPECT_EQ(mBus.reg(20, CBusServices::kRowOverlay), 1);
    EXPECT_EQ(mBus.reg(20, CBusServices::kRowSafeLeft), 0);
    EXPECT_EQ(mBus.reg(20, CBusServices::kRowSafeRight), 1920);
    // A SetDef scaler whose format was never recorded has no factors: its
    // overlays go off rather than read a table at -1.
    mBus.updateScalerMode(9, kScalerModeSetDef);
    // Output 74 is scaler 74 - 65 = 9. The step relies on no other test recording a format for
    // that scaler, since the table outlives the object.
    mBus.safeTitleDraw(74, p, kScalerControl1080i);
    EXPECT_EQ(mBus.reg(74, CBusServices::kRowOverlay), 0);
    mBus.setSetDefScalerFormat(9, kScalerControl720p);
    mBus.safeTitleDraw(74, p, kScalerControl1080i);
    // The recorded 720p format wins over the 1080i argument: the right edge is 1280, not 1920.
    EXPECT_EQ(mBus.reg(74, CBusServices::kRowSafeRight), 1280);
    // Controls 0 and 9 lie just outside the range 1 to 8 and give a factor of zero.
    EXPECT_EQ(CBusServices::pixelFactor(0), 0.0f);
    EXPECT_EQ(CBusServices::lineFactor(9, 1), 0.0f);
    EXPECT_EQ(CBusServices::pixelFactor(1, 5), 480.0f);
    EXPECT_EQ(CBusServices::lineFactor(5, 3), 215.0f);
}

TEST_F(BusServices, ALaterConstructionKeepsTheScalerTables) {
    mBus.updateScalerMode(12, kScalerModeSetDef);
    mBus.setSetDefScalerFormat(12, kScalerControl625_16x9);
    mBus.setRGBControlBypass(65 + 12, false);
    // The constructor must not reset the tables that mBus has just filled, or the three checks
    // below would see defaults.
    CBusServices later;
    EXPECT_EQ(later.getSetDefScalerFormat(12), kScalerControl625_16x9);
    EXPECT_FALSE(later.getScalerBypass(12));
    // Still in SetDef mode: its column is channel + 4.
    later.setVideoProc(65 + 12, 1.5f, 0, 1, 0, 1, 0);
    EXPECT_EQ(word("ScalerAuxIO_3", CBusServices::kRowYCbCrGain, 4), 1536);
}

TEST_F(BusServices, LineRateConversions) {
    EXPECT_EQ(CBusServices::convertToLineRate(kScalerControl1080pA, 15), 0x4A4);
    EXPECT_EQ(CBusServices::convertToLineRate(kScalerControl625_4x3, 1), 0x083);
    EXPECT_EQ(CBusServices::convertToLineRate(kScalerControl720p, 9), 0x4A1);
    EXPECT_EQ(CBusServices::convertToLineRate(kScalerControlOff, 9), 0x400);
    for (int c = 1; c <= 8; ++c) {
        const auto control = static_cast<eScalerControl>(c);
        const eScalerControl back =
            CBusServices::convertFromLineRate(CBusServices::convertToLineRate(control, 8));
        // 525 and 625 follow the frame's rate, not the control.
        EXPECT_EQ(back, c == 3 ? kScalerControl525_4x3 : c == 4 ? kScalerControl525_16x9 : control);
    }
    EXPECT_EQ(CBusServices::convertFromLineRate(-1), kScalerControlOff);
    // The caller's vertical offset is held to the standard's lines.
    float h = 0.0f;
    short v = 5000;
    CBusServices bus;
    EXPECT_TRUE(bus.scalerTiming(0, h, v, 0x400));
    // The offset is passed by reference and corrected in place, so the caller sees the held value.
    EXPECT_EQ(v, 1124);
    EXPECT_FALSE(bus.scalerTiming(32, h, v, 0x400));
}

}  // namespace

}  // namespace bus_services_test
