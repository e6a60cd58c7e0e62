#include "frame/api/vorquillaBoards/FiSyncGen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaBoards/VideoReference.h"

namespace fi_sync_gen_test {

namespace fs = std::filesystem;

namespace {

class SyncGen : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/syncgen-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        mRoot = pattern;
        if (const char* before = ::getenv("VFRAME_DISK"))
            mDiskBefore = before;
        ::setenv("VFRAME_DISK", mRoot.c_str(), 1);
        fs::create_directories(mRoot / "FPGA");
        // The images are the process's: made by the first test to need them.
        if (!CFPGA_IOServices::imageGet("BackgroundGenImage")) {
            ASSERT_TRUE(CFiSyncGen::createImage());
        }
        mRegs.assign(CFiSyncGen::kRegisterBlockWords, 0);
        gen = CFiSyncGen::instance();
        gen->open(mRegs.data());
    }
    // No later pass writes to this test's registers.
    void TearDown() override {
        if (gen)
            gen->enableUpdates(false);
        if (mDiskBefore.empty())
            ::unsetenv("VFRAME_DISK");
        else
            ::setenv("VFRAME_DISK", mDiskBefore.c_str(), 1);
        fs::remove_all(mRoot);
    }

    void writePattern(const char* name, const std::string& text) {
        std::ofstream(mRoot / "FPGA" / name) << text;
    }
    static std::string numbers(unsigned count, unsigned value) {
        std::string text;
        for (unsigned i = 0; i < count; ++i)
            text += std::to_string(value) + (i % 16 == 15 ? "\n" : " ");
        return text;
    }
    static VidSyncStatus_tag status(eRefType type, eVideoFrameRate rate = eVideoFrameRate{}) {
        VidSyncStatus_tag s{};
        s.refType = type;
        s.frameRate = rate;
        return s;
    }
    std::string referenced(const VidSyncStatus_tag& s) {
        testing::internal::CaptureStdout();
        gen->setVideoReference(s);
        return testing::internal::GetCapturedStdout();
    }

    // Each test's generator is made for it and goes with it.
    CFiSyncGen::ScopedFreshInstance mFresh;
    fs::path mRoot;
    std::string mDiskBefore;
    std::vector<uint16_t> mRegs;
    CFiSyncGen* gen = nullptr;
};

TEST_F(SyncGen, DefaultsFillTheImages) {
    gen->setDefaults(2);
    CFPGA_IOServices handle;
    void* window = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(handle.openImagePtr(kFPGAServiceBackgroundGen, 0, &window, &size));
    const uint8_t* bg = static_cast<uint8_t*>(window);
    EXPECT_EQ(bg[26] | bg[27] << 8, 0xC400);
    EXPECT_EQ(bg[88] | bg[89] << 8, 0x4400);
    EXPECT_EQ(bg[10], 0);
    CFPGA_IOServices tsg;
    ASSERT_TRUE(tsg.openImagePtr(kFPGAServiceTestGen2, 0, &window, &size));
    const uint8_t* t = static_cast<uint8_t*>(window);
    EXPECT_EQ(t[20] | t[21] << 8, 0x107);
    EXPECT_EQ(t[4], 0xB7);

    gen->enableUpdates(true);
    const CFPGA_IOServices::FPGAImageType* image = CFPGA_IOServices::imageGet("TestGen1Image");
    EXPECT_TRUE(image->enabled);
    EXPECT_EQ(image->hardwareAddress, mRegs.data() + 0x500 / 2);
}

TEST_F(SyncGen, PatternsLoadOnlyAfterInitialisationAndOnAStandardChange) {
    writePattern("1080y.dat", numbers(32768, 7));
    writePattern("1080c.dat", numbers(32768, 9));
    // Before post-initialisation only the type is recorded.
    EXPECT_EQ(referenced(status(kRefType1080)), "");
    EXPECT_EQ(gen->lumaFile(), "FPGA\\1080y.dat");
    EXPECT_EQ(mRegs[CFiSyncGen::kPatternDataWindow], 0);

    ASSERT_TRUE(gen->postInitialization());
    EXPECT_EQ(referenced(status(kRefType1080)), "");
    // The last page written is the last chroma page.
    EXPECT_EQ(mRegs[CFiSyncGen::kTestGen1PageSelect], 63);
    EXPECT_EQ(mRegs[CFiSyncGen::kTestGen2PageSelect], 63);
    EXPECT_EQ(mRegs[CFiSyncGen::kPatternDataWindow + 1023], 9);
    EXPECT_EQ(CFiSyncGen::mTSGenYPatData[32767], 7);

    // The same standard at another rate reloads nothing.
    mRegs[CFiSyncGen::kTestGen1PageSelect] = 0;
    referenced(status(kRefType1080, static_cast<eVideoFrameRate>(1)));
    EXPECT_EQ(mRegs[CFiSyncGen::kTestGen1PageSelect], 0);
}

TEST_F(SyncGen, ShortOrMissingPatternFilesArePaddedWithMidGrey) {
    ASSERT_TRUE(gen->postInitialization());
    writePattern("720y.dat", numbers(4096, 5));
    writePattern("720c.dat", numbers(32768, 6));
    std::string out = referenced(status(kRefType720));
    EXPECT_NE(out.find("CFiSyncGen -- WARNING: Corrupt Test Pattern Data!"), std::string::npos);
    EXPECT_EQ(CFiSyncGen::mTSGenYPatData[4095], 5);
    EXPECT_EQ(CFiSyncGen::mTSGenYPatData[4096], 512);
    EXPECT_EQ(CFiSyncGen::mTSGenCPatData[4096], 512);

    out = referenced(status(kRefType525));  // no SD files at all
    EXPECT_NE(out.find("CFiSyncGen -- ERROR:opening test pattern data file FPGA\\SD_y.dat"),
              std::string::npos);
    EXPECT_NE(out.find("WARNING: Corrupt Test Pattern Data!"), std::string::npos);
    EXPECT_EQ(CFiSyncGen::mTSGenYPatData[0], 512);
    EXPECT_EQ(CFiSyncGen::mTSGenCPatData[0], 512);
}

TEST_F(SyncGen, ReadingStopsAtTheFirstNonNumber) {
    writePattern("cut.dat", numbers(100, 3) + " x 4 4 4");
    uint16_t buffer[200];
    unsigned count = 200;
    ASSERT_TRUE(CFiSyncGen::loadDataFile("FPGA\\cut.dat", buffer, count));
    EXPECT_EQ(count, 100u);
    count = 10;
    ASSERT_TRUE(CFiSyncGen::loadDataFile("FPGA\\cut.dat", buffer, count));
    EXPECT_EQ(count, 10u);
}

TEST(SyncGenModeTable, LookupsTakeTheFirstRow) {
    EXPECT_EQ(CFiSyncGen::getAFD(0x123), 32u);
    EXPECT_EQ(CFiSyncGen::getAFD(0x4A5), 6u);
    EXPECT_EQ(CFiSyncGen::getLineRate(21), 0x7FF);
    EXPECT_EQ(CFiSyncGen::getLineRate(8), 0x400);
    EXPECT_EQ(CFiSyncGen::getLineRateOfAFD(22), 0x484);
    EXPECT_EQ(CFiSyncGen::getLineRateOfAFD(99), -1);
    EXPECT_EQ(CFiSyncGen::getVideoMode(0x7A0), 20);
    EXPECT_EQ(CFiSyncGen::getVideoMode(0x123), -1);
    EXPECT_EQ(CFiModIOSyncGen::boardIDToDeviceSelector(7), 8);
    EXPECT_EQ(CFiModIOSyncGen::boardIDToDeviceSelector(0), 1);
}

}  // namespace

}  // namespace fi_sync_gen_test
