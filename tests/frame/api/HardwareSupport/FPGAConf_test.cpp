/*
 * Loads configuration files into an FPGA object and records the words that reach its data port.
 * Files are written to a test disk and named by the Windows path the loader expects; a static
 * observer on the port collects the output in a global vector. A load goes through the file step,
 * the ready hook, the data and the done check, and its outcome can be asked for again afterwards.
 * Subclasses override the hooks to make a chosen step fail.
 */
#include "frame/api/HardwareSupport/FPGAConf.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../../runtime/ReportTestDisk.h"

namespace fpga_conf_test {

namespace {

std::vector<uint32_t> gPortWords;
void recordPort(uint32_t value, unsigned) {
    gPortWords.push_back(value);
}

class FPGAConfTest : public ::testing::Test {
protected:
    void SetUp() override {
        gPortWords.clear();
        CFPGAConf32bit::setDataPortObserver(recordPort);
    }
    // The observer is set on the class and not on an object, so one left in place would go on
    // collecting words from later loads.
    void TearDown() override { CFPGAConf32bit::setDataPortObserver(nullptr); }
    // Writes the bytes into the disk's boot directory and returns the path by which the loader
    // finds that same file.
    std::string fileWith(const char* name, const std::string& bytes) {
        ReportTestDisk::write(mDisk.boot() / name, bytes);
        return std::string("C:\\V_FRAME\\boot1\\") + name;
    }
    ReportTestDisk mDisk;
    // Declared in 16-bit units but read by block() as 32-bit words, hence the alignment. Twelve
    // units make six words, so block() takes indexes 0 to 5.
    alignas(4) unsigned short mBlock[12] = {};
    uint32_t block(unsigned word) const { return reinterpret_cast<const uint32_t*>(mBlock)[word]; }
};

TEST_F(FPGAConfTest, FiveBytesGoAsTwoWordsThenTwoZeros) {
    CFPGAConf32bit fpga(mBlock);
    EXPECT_EQ(fpga.getLoadConfigurationResult(0), CFPGA::kConfNoAttempt);
    EXPECT_EQ(fpga.loadConfiguration(fileWith("five", std::string("\x01\x02\x03\x04\x05", 5))),
              CFPGA::kConfOk);
    // Bytes are packed with the first one lowest: 01 02 03 04 gives 0x04030201. The fifth byte is
    // filled up with zeros to a whole word, and two zero words follow the data.
    EXPECT_EQ(gPortWords, (std::vector<uint32_t>{0x04030201u, 0x05u, 0, 0}));
    EXPECT_EQ(block(fpgaconf::kWidthFlagWord), 1u);
    EXPECT_EQ(fpga.getLoadConfigurationResult(0), CFPGA::kConfOk);
    EXPECT_FALSE(fpga.hasDataBuffer());
}

TEST_F(FPGAConfTest, EightBytesGoAsExactlyTwoWords) {
    CFPGAConf32bit fpga(mBlock);
    EXPECT_EQ(fpga.loadConfiguration(fileWith("eight", "ABCDEFGH")), CFPGA::kConfOk);
    EXPECT_EQ(gPortWords, (std::vector<uint32_t>{0x44434241u, 0x48474645u, 0, 0}));
}

TEST_F(FPGAConfTest, WithoutABlockTheDataGoesByteByByte) {
    CFPGAConf32bit fpga(static_cast<unsigned short*>(nullptr));
    EXPECT_EQ(fpga.loadConfiguration(fileWith("three", "abc")), CFPGA::kConfOk);
    // Three bytes make three writes and the two closing zeros. With a block the same file would go
    // as one filled-up word and two zeros.
    EXPECT_EQ(gPortWords, (std::vector<uint32_t>{'a', 'b', 'c', 0, 0}));
}

TEST_F(FPGAConfTest, FileStepFailures) {
    CFPGAConf32bit fpga(mBlock);
    EXPECT_EQ(fpga.loadConfiguration(fileWith("empty", "")), CFPGA::kConfNoData);
    EXPECT_EQ(fpga.getLoadConfigurationResult(0), CFPGA::kConfNoData);
    EXPECT_EQ(fpga.loadConfiguration("C:\\V_FRAME\\boot1\\FPGA\\missing.000"),
              CFPGA::kConfFileNotFound);
    EXPECT_FALSE(fpga.hasDataBuffer());
    // A path that climbs out of the disk gets the same answer as a missing file. None of these
    // failures may let a word reach the port.
    EXPECT_EQ(fpga.loadConfiguration("C:\\..\\..\\etc\\passwd"), CFPGA::kConfFileNotFound);
    EXPECT_TRUE(gPortWords.empty());
    // makeSafe also forgets the last outcome: the result goes back to that of an object that never
    // tried.
    fpga.makeSafe();
    EXPECT_EQ(fpga.getLoadConfigurationResult(0), CFPGA::kConfNoAttempt);
}

class CHooked : public CFPGAConf32bit {
public:
    explicit CHooked(unsigned short* block) : CFPGAConf32bit(block) {}
    bool ready = true;
    bool done = true;
    int enables = 0, disables = 0;
    bool amIReadyForConfiguration() override { return ready; }
    bool isMyConfigurationDone() override { return done; }
    void enableMyConfiguration() override { ++enables; }
    void disableMyConfiguration() override { ++disables; }
};

TEST_F(FPGAConfTest, HookFailuresStillDisable) {
    CHooked fpga(mBlock);
    fpga.ready = false;
    EXPECT_EQ(fpga.loadConfiguration(fileWith("f", "data")), CFPGA::kConfDoneNotLowAfterReset);
    EXPECT_TRUE(gPortWords.empty());
    fpga.ready = true;
    fpga.done = false;
    // Without a path the load relies on the file given to the call before, which had stopped at
    // the ready hook.
    EXPECT_EQ(fpga.loadConfiguration(), CFPGA::kConfDoneStillLow);
    // Both loads enabled and disabled once, the one stopped before its data and the one that
    // failed after it.
    EXPECT_EQ(fpga.enables, 2);
    EXPECT_EQ(fpga.disables, 2);
}

// The load looks at DONE until it is high or the settle time is over: a
// line high at once is looked at once, and the result is the FPGA's own
// final answer whatever the looks saw.
class CLateDone : public CFPGAConf32bit {
public:
    explicit CLateDone(unsigned short* block) : CFPGAConf32bit(block) {}
    bool lineHigh = true;
    bool done = true;
    int looks = 0;
    bool isDoneLineHigh() override {
        ++looks;
        return lineHigh;
    }
    bool isMyConfigurationDone() override { return done; }
};

TEST_F(FPGAConfTest, DoneIsLookedAtUntilItIsHigh) {
    CLateDone fpga(mBlock);
    const std::string file = fileWith("d", "data");
    EXPECT_EQ(fpga.loadConfiguration(file), CFPGA::kConfOk);
    EXPECT_EQ(fpga.looks, 1);
    fpga.looks = 0;
    fpga.lineHigh = false;
    EXPECT_EQ(fpga.loadConfiguration(file), CFPGA::kConfOk);
    // The line never goes high here, so the number of looks depends on time and just a lower bound
    // holds. The load still succeeds because isMyConfigurationDone has the last word.
    EXPECT_GE(fpga.looks, 1);
    fpga.done = false;
    EXPECT_EQ(fpga.loadConfiguration(file), CFPGA::kConfDoneStillLow);
}

TEST_F(FPGAConfTest, BroadcastSkipsOnlyWithAMaster) {
    CFPGAConf32bit member(mBlock), master(mBlock);
    EXPECT_EQ(member.getConfigObject(), &member);
    member.beginConfigurationBroadcast();
    EXPECT_TRUE(member.configurationNeeded());
    member.acceptConfigurationBroadcastMaster(nullptr);
    EXPECT_TRUE(member.configurationNeeded());
    member.acceptConfigurationBroadcastMaster(&master);
    // Skipping needs both a begun broadcast and a master that is not null. Ending the broadcast
    // makes the configuration needed again while the master is still set; the release then clears
    // the pointer.
    EXPECT_FALSE(member.configurationNeeded());
    member.endConfigurationBroadcast();
    EXPECT_TRUE(member.configurationNeeded());
    member.releaseConfigurationBroadcastMaster();
    EXPECT_EQ(member.getBroadcastMaster(), nullptr);
}

}  // namespace

}  // namespace fpga_conf_test
