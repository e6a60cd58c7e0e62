/*
 * Checks how a scaler channel is programmed from its input and output formats, and when
 * programming is refused. The fixture puts a plain vector in place of the hardware registers,
 * marks video as present and loads the defaults. Tests then call the setters and read the
 * channel's record back through field and ratio. Video has to be present first, because setters
 * drop their values on a channel without it.
 */
#include "frame/api/HardwareSupport/FiScalerAux.h"

#include <gtest/gtest.h>

#include <vector>

namespace fi_scaler_aux_test {

namespace {

constexpr int kBoard = 6;

// Board 6's scaler FPGA open on a register window of its own, every
// channel receiving video.
class FiScalerAux : public testing::Test {
protected:
    // The image stays registered after a test ends, so it is created once for the suite and
    // skipped if it is already there. Capturing stdout keeps anything createImage prints out of
    // the test log.
    static void SetUpTestSuite() {
        if (!CFPGA_IOServices::imageGet("ScalerAuxIO_6")) {
            testing::internal::CaptureStdout();
            CFiScalerAux::createImage(kBoard);
            testing::internal::GetCapturedStdout();
        }
    }
    // The vector is sized before open, which is given its address. The status offset is in bytes,
    // hence the halving, and the low part of the status word comes back as line rate 0x083.
    void SetUp() override {
        mRegisters.assign(0x800, 0);
        for (int ch = 0; ch < 4; ++ch)
            mRegisters[CFiScalerAux::kRxStatus / 2 + ch] = 0x8000 | 0x083;
        aux = CFiScalerAux::instance(kBoard);
        ASSERT_TRUE(aux->open(mRegisters.data()));
        aux->setDefaults();
    }
    void TearDown() override { aux->close(); }

    std::vector<uint16_t> mRegisters;
    CFiScalerAux* aux = nullptr;
};

TEST_F(FiScalerAux, SelectorsAndDefaults) {
    int board = -1, channel = -1;
    // Aux outputs with a scaler start at 65, four to a board: 70 is index 5, so board 1, channel
    // 1. 64 falls just short of that range.
    EXPECT_TRUE(CFiScalerAux::getAuxSelectors(70, board, channel));
    EXPECT_EQ(board, 1);
    EXPECT_EQ(channel, 1);
    EXPECT_FALSE(CFiScalerAux::getAuxSelectors(64, board, channel));
    EXPECT_FALSE(CFiScalerAux::getAuxSelectors(97, board, channel));
    // Scaler numbers start at 0 instead: 31 is 7 * 4 + 3, the last channel of board 7. getScalerID
    // goes the other way, 3 * 4 + 2 = 14.
    EXPECT_TRUE(CFiScalerAux::getScalerSelectors(31, board, channel));
    EXPECT_EQ(board, 7);
    EXPECT_EQ(channel, 3);
    EXPECT_FALSE(CFiScalerAux::getScalerSelectors(32, board, channel));
    EXPECT_EQ(CFiScalerAux::getScalerID(3, 2), 14);
    EXPECT_EQ(CFiScalerAux::instance(8), nullptr);
    // The ratio 1.0 is laid out high word first: 0x0004, then 0.
    EXPECT_EQ(aux->field(2, CFiScalerAux::kHDecimationRatio), 0x0004);
    EXPECT_EQ(aux->field(2, CFiScalerAux::kHDecimationRatio + 2), 0);
    // Ratios have 18 fraction bits, so 0x40000 is 1.0 and ratio puts the two words back together.
    EXPECT_EQ(aux->ratio(2, CFiScalerAux::kVRatio), 0x40000u);
    EXPECT_EQ(aux->field(0, CFiScalerAux::kInputCode), 0x0400);
    EXPECT_EQ(aux->field(3, 0x2C), 0x0002);
}

TEST_F(FiScalerAux, ChannelProgrammingTable) {
    struct Case {
        const char* what;
        uint16_t input, output;
        eScalerFormat format;
        uint32_t hDecimation, hInterpolation, vRatio;
        uint16_t centerCut, vCut;
        uint16_t inputCode, outputCode;
    };
    // Ratios are input size over output size in units of 1/0x40000. From 525 to 1080 the vertical
    // ratio is 486 / 1080 = 0.45, and 0.45 * 0x40000 rounds to 0x1CCCD. Some rows also add 0x400
    // to a code, so 0x083 is stored as 0x483, while the centre cut rows store both codes as given.
    const Case cases[] = {
        {"525 to 1080 sync scale", 0x083, 0x400, kScalerFormatSyncScale, 0x40000, 0x18000, 0x1CCCD,
         0, 0, 0x483, 0x400},
        {"525 4:3 from 625, its own aspect", 0x486, 0x083, kScalerFormatSyncScale, 0x40000, 0x40000,
         0x4BDA1, 0, 0, 0x486, 0x483},
        {"625 16:9 from 525 (decimation 2.0 as given)", 0x083, 0x486, kScalerFormatSyncScale,
         0x80000, 0x40000, 0x36000, 0, 0, 0x483, 0x486},
        {"525 4:3 from 1080 centre cut", 0x400, 0x083, kScalerFormatHCenterCut, 0x80000, 0x40000,
         0x8E38E, 0x100, 0, 0x400, 0x083},
        {"525 4:3 from 720 sets the output aspect", 0x421, 0x083, kScalerFormatSyncScale, 0x71C72,
         0x40000, 0x5ED09, 0, 0, 0x421, 0x483},
        {"720 from 625 vertical centre cut", 0x086, 0x421, kScalerFormatVCenterCut, 0x40000,
         0x24000, 0x26666, 0x200, 1152, 0x086, 0x421},
        {"1080 from 1080", 0x400, 0x400, kScalerFormatSyncScale, 0x40000, 0x40000, 0x40000, 0, 0,
         0x400, 0x400},
    };
    for (const Case& c : cases) {
        // Starting afresh for each row keeps one row's ratios and cuts from passing for the next
        // one's. The fixture has already opened the image, so the first pass opens it a second
        // time, and the last close is likewise repeated.
        SetUp();
        aux->setScalerInputOutputFormat(1, c.input, c.output, c.format);
        EXPECT_EQ(aux->ratio(1, CFiScalerAux::kHDecimationRatio), c.hDecimation) << c.what;
        EXPECT_EQ(aux->ratio(1, CFiScalerAux::kHInterpolationRatio), c.hInterpolation) << c.what;
        EXPECT_EQ(aux->ratio(1, CFiScalerAux::kVRatio), c.vRatio) << c.what;
        EXPECT_EQ(aux->field(1, CFiScalerAux::kCenterCut), c.centerCut) << c.what;
        EXPECT_EQ(aux->field(1, CFiScalerAux::kVCut), c.vCut) << c.what;
        EXPECT_EQ(aux->field(1, CFiScalerAux::kInputCode), c.inputCode) << c.what;
        EXPECT_EQ(aux->field(1, CFiScalerAux::kOutputCode), c.outputCode) << c.what;
        TearDown();
    }
}

TEST_F(FiScalerAux, NoRowOrNoVideoLeavesTheRecord) {
    // 720 from 525 letterbox has no row: only the codes are written.
    aux->setScalerInputOutputFormat(0, 0x083, 0x421, kScalerFormatLetter);
    // The vertical ratio is still the default 1.0.
    EXPECT_EQ(aux->ratio(0, CFiScalerAux::kVRatio), 0x40000u);
    // The code is stored as given here, without the added 0x400 seen in the sync scale rows.
    EXPECT_EQ(aux->field(0, CFiScalerAux::kInputCode), 0x083);
    EXPECT_EQ(aux->field(0, CFiScalerAux::kOutputCode), 0x421);
    // Without video on the channel nothing is programmed.
    mRegisters[CFiScalerAux::kRxStatus / 2 + 2] = 0;
    EXPECT_EQ(aux->getDetectedLineRate(2), -1);
    EXPECT_EQ(aux->getRxStandard(2), -1);
    aux->setScalerInputOutputFormat(2, 0x083, 0x400, kScalerFormatSyncScale);
    aux->setCrop(2, 1, 2, 3, 4);
    // 0x0400 is the default from SetUp, not the 0x083 passed in.
    EXPECT_EQ(aux->field(2, CFiScalerAux::kInputCode), 0x0400);
    EXPECT_EQ(aux->field(2, CFiScalerAux::kCrop), 0);
    // Channel 1 still has the fixture's status word, so the setters below take effect on it.
    EXPECT_EQ(aux->getDetectedLineRate(1), 0x083);
    aux->setCrop(1, 1, 2, 3, 4);
    aux->setMatte(1, 64, 512, 512);
    aux->setHVOffset(1, 7, 8);
    // The four crop values lie in consecutive words, so the fourth is 6 bytes in.
    EXPECT_EQ(aux->field(1, CFiScalerAux::kCrop + 6), 4);
    EXPECT_EQ(aux->field(1, CFiScalerAux::kMatte + 2), 512);
    EXPECT_EQ(aux->field(1, CFiScalerAux::kVOffset), 8);
    aux->close();
    // The register still reports video, but a closed image no longer reads it.
    EXPECT_FALSE(aux->isVideoPresent(1));
}

}  // namespace

}  // namespace fi_scaler_aux_test
