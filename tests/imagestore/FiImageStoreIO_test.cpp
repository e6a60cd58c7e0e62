/*
 * Tests the layer that moves bytes between the program's work buffer and the memory areas shared
 * with the image store engine. The tests write engine-side bytes straight into the input area,
 * call copyFromDpRamHwToImage and read the values back through the getters; commands are checked
 * in the work buffer. The library that supplies the areas and the io instance are shared by the
 * process, so tests that change them restore or destroy them. The rest covers naming tables,
 * sensors and text dumps.
 */
#include "imagestore/FiImageStoreIO.h"

#include <gtest/gtest.h>

#include "ImageStoreLinkFixture.h"

namespace fi_image_store_io_test {

using namespace image_store_link_fixture;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Starts the link with no engine library. The start output is captured here because the message
// appears while make runs, before the test body.
class ImageStoreNoLibrary : public ImageStoreLink {
protected:
    void SetUp() override {
        CaptureStdout();
        make(true, nullptr);
        startOut = GetCapturedStdout();
    }
    std::string startOut;
};

TEST_F(ImageStoreNoLibrary, NothingTouchesAbsentAreasAndNoLinePerWord) {
    EXPECT_NE(startOut.find("...Using local memory for ISE DP memory."), std::string::npos);
    EXPECT_FALSE(CFiImageStoreIO::hasAreas());
    CaptureStdout();
    for (int i = 0; i < 5; ++i)
        field();
    io->signalFieldSignal();
    const std::string out = GetCapturedStdout();
    // One line for each copy, once, not one per word or per field.
    size_t lines = 0;
    // Five fields and one field signal may print two lines at most; a message per word or field
    // would exceed that at once.
    for (char c : out)
        lines += c == '\n';
    EXPECT_LE(lines, 2u) << out;
    EXPECT_EQ(io->getImageStatusCounter(), 0u);
    EXPECT_FALSE(manager->isIseOpen());
}

TEST(ImageStoreLibrary, MissingEntriesAreNamed) {
    CFiImageStoreIO::destroyInstance();
    IsEngineLibrary partial = builtinEngineLibrary();
    // One missing entry is enough for the library to count as having no areas at all.
    partial.GetHostInA = nullptr;
    CaptureStdout();
    CFiImageStoreIO::startLibrary(&partial);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("Error: Unable to find GetHostInA() symbol in loaded DLLs."),
              std::string::npos);
    EXPECT_FALSE(CFiImageStoreIO::hasAreas());
    // The library setting outlives this test, so a complete one is put back for the tests that
    // follow.
    CFiImageStoreIO::startLibrary(&builtinEngineLibrary());
    EXPECT_TRUE(CFiImageStoreIO::hasAreas());
}

TEST_F(ImageStoreLink, EngineTextsAreBoundedByTheirFields) {
    uint8_t* in = hostIn();
    // Twelve characters are written with no closing zero, so the reader has to take the length
    // from the field and not look for a terminator.
    std::memcpy(in + in::kAppVersion, "ABCDEFGHIJKL", 12);
    std::memcpy(in + in::kAppDate, "2026-12-17XY", 12);
    std::memcpy(in + in::kAlarmFlags, "ZZZZ", 4);
    io->copyFromDpRamHwToImage();
    EXPECT_EQ(io->getImageStatusAppVersion(), "ABCDEFGHIJKL");
    EXPECT_EQ(io->getImageStatusAppDate(), "2026-12-17XY");
    // Filling two path sizes with letters leaves no zero at the end of the first path; the result
    // must still stop at 127 characters.
    std::memset(in + in::kSuitePath, 'p', 2 * kPathSize);
    io->copyFromDpRamHwToImage();
    EXPECT_EQ(io->getSuiteCurrentPath(0), std::string(127, 'p'));
    // Through the protocol: the same two texts.
    put32(in + in::kStatusCount, 1);
    // The copy must come before processIseStatus, which works on the copied image. The status
    // count was set to 1 because a status with count 0 isn't processed.
    io->copyFromDpRamHwToImage();
    dpm->processIseStatus();
    EXPECT_EQ(dpm->getAppVersion(), "ABCDEFGHIJKL");
    EXPECT_EQ(dpm->getAppDate(), "2026-12-17XY");
}

TEST_F(ImageStoreLink, CommandCountsWrapToOne) {
    IseHostOutChCommand cmd;
    cmd.setCode(Stop);
    io->sendChannelCommand(4, cmd);
    io->sendChannelCommand(4, cmd);
    EXPECT_EQ(io->getChannelCmdCounter(4), 2u);
    // The count is the first word of a slot. From 0xFFFFFFFF the next value would be 0, but 0 is
    // skipped and the count goes on at 1; suite and configuration counts follow the same rule.
    put32(io->workBuffer() + out::kChannelSlot + 4 * kSlotSize, 0xFFFFFFFFu);
    io->sendChannelCommand(4, cmd);
    EXPECT_EQ(io->getChannelCmdCounter(4), 1u);
    IseHostOutSuiteCommand suite;
    put32(io->workBuffer() + out::kSuiteSlot + kSlotSize, 0xFFFFFFFFu);
    io->sendSuiteCommand(1, suite);
    EXPECT_EQ(io->getSuiteCmdCounter(1), 1u);
    put32(io->workBuffer() + out::kConfigCount, 0xFFFFFFFFu);
    io->sendConfig();
    EXPECT_EQ(io->getConfigCounter(), 1u);
    EXPECT_EQ(io->getSuiteCmdImageId(0, 5), 0);
    EXPECT_EQ(io->getImageStatusSuiteCounterAck(2), 0u);
}

TEST_F(ImageStoreLink, ReadyCheckFollowsRestartAndReinitialisation) {
    uint8_t* in = hostIn();
    put32(in + in::kStatusCount, 1);
    // Ready and restart are set together first, so that repeated checks on an unchanged status
    // still pass.
    put32(in + in::kStatusFlags, kFlagReady | kFlagRestart);
    io->copyFromDpRamHwToImage();
    EXPECT_TRUE(io->isIseReadyCheck());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(io->isIseReadyCheck());  // restart set: the count stays at 0
    // With restart cleared, two more checks on the same status still report ready.
    put32(in + in::kStatusFlags, kFlagReady);
    io->copyFromDpRamHwToImage();
    EXPECT_TRUE(io->isIseReadyCheck());
    EXPECT_TRUE(io->isIseReadyCheck());
    // Zeroing the area clears the ready flag as well, and the next check after the copy must
    // report it.
    std::memset(in, 0, kHostInSize);
    io->copyFromDpRamHwToImage();
    EXPECT_FALSE(io->isIseReadyCheck());
}

TEST(FiImageStoreIONames, NamesAndSensors) {
    EXPECT_STREQ(CFiImageStoreIO::suiteCommandName(14), "LoadImage");
    // The two tables differ in length: 16 is already unknown as a suite command, but is the last
    // known channel command here.
    EXPECT_STREQ(CFiImageStoreIO::suiteCommandName(16), "Unknown");
    EXPECT_STREQ(CFiImageStoreIO::channelCommandName(16), "TarnWickRestore");
    EXPECT_STREQ(CFiImageStoreIO::channelCommandName(17), "Unknown");
    EXPECT_EQ(CFiImageStoreIO::channelStatusName(0), "none");
    // Names are joined with colons. Bits 2 and 6 give Play and Reverse, and bit 14, which has no
    // name, is reported as undefined instead of being dropped.
    EXPECT_EQ(CFiImageStoreIO::channelStatusName((1u << 2) | (1u << 6) | (1u << 14)),
              "Play:Reverse:Undefined Bits");
    EXPECT_EQ(CFiImageStoreIO::channelOptionsName((1u << 6) | (1u << 4) | (1u << 12) | 2),
              "Still Mode(Odd Field):V Out Fill B:K Out:V In:K In:E-E Mode On");
    EXPECT_EQ(CFiImageStoreIO::channelStatusCodeName(IseHostStatusMsg::status(2, 15)),
              "I:Tarnwick Progress");
    EXPECT_EQ(CFiImageStoreIO::channelStatusCodeName(IseHostStatusMsg::status(9, 4)),
              "Invalid:undefined");
    CFiImageStoreIO* io = CFiImageStoreIO::instance();
    float v = 0;
    // Before the first update a sensor has no reading: the call returns false and sets the value
    // to -200.
    EXPECT_FALSE(io->getSensor(67, v));
    EXPECT_FLOAT_EQ(v, -200.0f);
    float readings[14];
    for (int i = 0; i < 14; ++i)
        readings[i] = 30.0f + i;
    // The 14 readings belong to sensors 67 to 80, so sensor 80 is index 13 and reads 30 + 13 = 43.
    // Sensor 66 lies just below the range and fails.
    io->updateSensors(readings);
    EXPECT_FALSE(io->getSensor(66, v));
    EXPECT_FLOAT_EQ(v, -200.0f);
    EXPECT_TRUE(io->getSensor(80, v));
    EXPECT_FLOAT_EQ(v, 43.0f);
    io->setVideoReference(6, 60, 0, 0);
    EXPECT_EQ(io->getLineResolution(), 3);
    // Destroys the shared instance so that these readings don't carry over into a later test.
    CFiImageStoreIO::destroyInstance();
}

}  // namespace fi_image_store_io_test

namespace fi_image_store_io_test {

TEST_F(ImageStoreLink, DumpsShowTheAreas) {
    openSimulated();
    const std::string config = io->printHostOutConfigWB();
    // Position 0 means that the heading opens the dump; the other texts may stand anywhere in it.
    EXPECT_EQ(config.find("Image Store Workbuffer Common Configuration:\n\n"), 0u);
    EXPECT_NE(config.find("\t--Device Name             = Studio A\n"), std::string::npos);
    EXPECT_NE(config.find("\t--Maximum Clip Length     = 379\n"), std::string::npos);
    const std::string status = io->printHostInStatusHw();
    EXPECT_NE(status.find("\t--ISE App Version         = VIseBoardSi\n"), std::string::npos)
        << status;
    EXPECT_NE(status.find("\t--Suite 2 Path            = suit2/default\n"), std::string::npos);
    ASSERT_EQ(manager->playClip(2, 77), 0);
    // playClip just queues the command; the field writes it to the work buffer, where the dump can
    // see it.
    field();
    // The manager counts channels from 1 and the dump functions from 0, so channel 2 is index 1
    // here and appears as "Channel 2" in the heading.
    const std::string cmd = io->printHostOutChannelCmdWB(1);
    EXPECT_EQ(cmd.find("Image Store Workbuffer Channel 2 Command:\n\n"), 0u);
    EXPECT_NE(cmd.find("\tCommand            = (2): PlayVariable\n"), std::string::npos);
    EXPECT_NE(cmd.find("\tImage Id           = 77\n"), std::string::npos);
    EXPECT_NE(
        io->printHostOutChannelStatusWB(1).find("\t--ISE Status Flags        = (0x00000000): none"),
        std::string::npos);
    EXPECT_NE(io->printHostOutSuiteHw(5).find("No dual-port area"), std::string::npos);
}

}  // namespace fi_image_store_io_test
