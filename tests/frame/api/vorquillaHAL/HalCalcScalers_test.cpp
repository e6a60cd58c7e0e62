/*
 * Runs whole field passes against a recorded scaler configuration and a scaler board whose
 * registers are plain memory. Each test sets a scaler's mode and a received input code, runs one
 * or two passes, then compares the mode applied, the input code programmed and the list of writes
 * the pass made to the configuration. An empty list is itself a result: it shows that the user's
 * settings were left alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConfigTestSupport.h"
#include "frame/api/HardwareSupport/FiScalerAux.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/HalScalerIF.h"

namespace hal_calc_scalers_test {

namespace {

// The scalers' configuration as the pass reads it, recorded.
struct FakeScalers : CHalScalerConfigIF {
    // The setters do not change what the getters return; they append a line of text to the list,
    // so a test can check which writes came and in what order.
    int modes[32] = {};
    int available = 0;
    HalMatchDefValues matchDef;
    HalSetDefValues setDef;
    std::vector<std::string> writes;
    int getScalerMode(int s) const override { return s >= 0 && s < 32 ? modes[s] : 0; }
    int getNumScalersAvailable() const override { return available; }
    int getSelectedVideoMode() const override { return 8; }
    bool readMatchDef(int, HalMatchDefValues& v) override {
        v = matchDef;
        return true;
    }
    void setMatchDefInputLineRate(int s, eScalerControl rate) override {
        writes.push_back("matchdef " + std::to_string(s) + " " + std::to_string(rate));
    }
    bool readSetDef(int, HalSetDefValues& v) override {
        v = setDef;
        return true;
    }
    void setSetDefInputLineRate(int s, eScalerControl rate) override {
        writes.push_back("setdef " + std::to_string(s) + " " + std::to_string(rate));
    }
    void setSetDefOffsets(int s, float, short) override {
        writes.push_back("offsets " + std::to_string(s));
    }
};

// Holds a plain pointer and does not own it, so the configuration has to outlive the calculation
// using these resources.
struct Resources : CHalCalcResourcesIF {
    FakeScalers* scalers;
    explicit Resources(FakeScalers* s) : scalers(s) {}
    CHalScalerConfigIF* getScalerConfig() override { return scalers; }
};

class HalCalcScalers : public testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::internal::CaptureStdout();
        // Images are registered by name for the whole process, so one that another suite has
        // already made is reused.
        for (int b = 0; b < 8; ++b)
            if (!CFPGA_IOServices::imageGet(("ScalerAuxIO_" + std::to_string(b)).c_str()))
                CFiScalerAux::createImage(b);
        testing::internal::GetCapturedStdout();
    }
    // The board instance outlives the fixture, but the register memory given to it does not;
    // closing it here keeps it from holding a dangling pointer.
    void TearDown() override { CFiScalerAux::instance(kBoard)->close(); }
    // Board 5 (scalers 20-23) with its FPGA open; channel 0 receiving code.
    void openBoard(int code) {
        mRegisters.assign(0x800, 0);
        // The register offset is in bytes and the vector holds 16-bit words, hence the halving.
        // Code 0x083 is stored as 0x8083; a negative code leaves the status at zero, as for an
        // input that has detected nothing.
        if (code >= 0)
            mRegisters[CFiScalerAux::kRxStatus / 2] = static_cast<uint16_t>(0x8000 | code);
        CFiScalerAux::instance(kBoard)->open(mRegisters.data());
        CFiScalerAux::instance(kBoard)->setDefaults();
    }
    void pass() {
        testing::internal::CaptureStdout();
        calc.halCalcEveryField();
        testing::internal::GetCapturedStdout();
    }
    uint16_t inputCode() const {
        return CFiScalerAux::instance(kBoard)->field(0, CFiScalerAux::kInputCode);
    }

    // Four scalers to a board: scaler 20 is board 5, channel 0, the channel whose status and input
    // code the helpers use.
    static constexpr int kBoard = 5, kScaler = 20;
    FakeScalers scalers;
    // Declared after the scalers it points to, so it is destroyed before them.
    CHalCalc calc{std::make_unique<Resources>(&scalers), nullptr};
    std::vector<uint16_t> mRegisters;
};

TEST_F(HalCalcScalers, WithoutScalerHardwareTheConfiguredModeStands) {
    scalers.modes[3] = kScalerModeSetDef;
    scalers.available = 0;
    pass();
    pass();
    // Not applied, and nothing written back to the configuration.
    EXPECT_NE(calc.busServices().appliedScalerMode(3), kScalerModeSetDef);
    EXPECT_EQ(scalers.modes[3], kScalerModeSetDef);
    EXPECT_TRUE(scalers.writes.empty());
    // Unconfigured scalers are brought to mode 0.
    EXPECT_EQ(calc.busServices().appliedScalerMode(4), kScalerModeNone);
    // Board 0's crosspoints have no registers: the update stays pending.
    EXPECT_TRUE(calc.scalerUpdatePending(0));
}

// The same read from the system configuration itself: the HAL writes
// nothing back, so the saved file still holds scaler 3's SetDef mode.
TEST_F(HalCalcScalers, WithoutScalerHardwareNothingIsWrittenBackToTheConfiguration) {
    // Takes the modes from a real system configuration, while the setters remain the recording
    // ones, so an attempt to write back would still be seen.
    struct ConfigScalers : FakeScalers {
        explicit ConfigScalers(const CSystemConfig& c) : config(c) {}
        int getScalerMode(int s) const override {
            return static_cast<int>(config.getScalerMode(s));
        }
        const CSystemConfig& config;
    };
    config_test::registerListRecords();
    CFileOpsFlags flags;
    CSystemConfig config(config_test::configDID(), nullptr, flags);
    // The mode comes first and the scaler number second.
    config.setScalerMode(kScalerModeSetDef, 3);
    ConfigScalers read(config);
    CHalCalc withConfig{std::make_unique<Resources>(&read), nullptr};
    testing::internal::CaptureStdout();
    withConfig.halCalcEveryField();
    withConfig.halCalcEveryField();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(withConfig.busServices().appliedScalerMode(3), kScalerModeSetDef);
    EXPECT_TRUE(read.writes.empty());
    // Loading the saved text into a second configuration checks what a file would hold, not just
    // the value still in memory.
    CSystemConfig fresh(config_test::configDID(), nullptr, flags);
    ASSERT_TRUE(config_test::loadText(fresh, config_test::saveText(config)));
    EXPECT_EQ(fresh.getScalerMode(3), static_cast<unsigned long>(kScalerModeSetDef));
}

TEST_F(HalCalcScalers, ASetDefInputNeverDetectedKeepsItsSettings) {
    openBoard(-1);
    scalers.available = 4;
    scalers.modes[kScaler] = kScalerModeSetDef;
    pass();
    EXPECT_EQ(calc.busServices().appliedScalerMode(kScaler), kScalerModeSetDef);
    EXPECT_TRUE(scalers.writes.empty());
    EXPECT_EQ(calc.busServices().getSetDefScalerFormat(kScaler), kScalerControlOff);
    EXPECT_EQ(inputCode(), 0x0400);  // the default, untouched
}

TEST_F(HalCalcScalers, ASetDefScalerFollowsItsDetectedInput) {
    openBoard(0x083);
    scalers.available = 4;
    scalers.modes[kScaler] = kScalerModeSetDef;
    // The configured control is 4x3 while the input is marked 16x9. With a 525 input detected, the
    // pass records the 16x9 form as the input rate and then sets the offsets, yet the scaler's own
    // format stays 4x3.
    scalers.setDef.control = kScalerControl525_4x3;
    scalers.setDef.autoDetect = true;
    scalers.setDef.input16x9 = true;
    pass();
    EXPECT_EQ(scalers.writes,
              (std::vector<std::string>{"setdef 20 " + std::to_string(kScalerControl525_16x9),
                                        "offsets 20"}));
    // The detected 0x083 with bit 0x400 set.
    EXPECT_EQ(inputCode(), 0x483);
    EXPECT_EQ(calc.busServices().getSetDefScalerFormat(kScaler), kScalerControl525_4x3);
}

TEST_F(HalCalcScalers, AMatchDefSDControlKeepsItsOwnStandard) {
    openBoard(0x083);  // a 525 source
    scalers.available = 4;
    scalers.modes[kScaler] = kScalerModeMatchDef;
    scalers.matchDef.control = kScalerControl625_16x9;
    scalers.matchDef.autoDetect = true;
    pass();
    // Automatic detection is on and the source is 525, yet the 625 setting is not overwritten.
    EXPECT_TRUE(scalers.writes.empty());
    // The configured control's code at the selected mode (59.94: 0x483).
    EXPECT_EQ(inputCode(), CBusServices::convertToLineRate(kScalerControl625_16x9, 8));
}

}  // namespace

}  // namespace hal_calc_scalers_test
