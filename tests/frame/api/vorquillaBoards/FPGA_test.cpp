#include "frame/api/vorquillaBoards/FPGA.h"

#include <gtest/gtest.h>

#include "core/MonitorRegistry.h"

namespace fpga_test {

namespace {

class CPlainFPGA : public CFPGA {
public:
    void makeSafe() override {}
};

TEST(FPGA, ResultTextsAndOutOfRange) {
    EXPECT_STREQ(CFPGA::getConfigurationResultString(0), "no error");
    EXPECT_STREQ(CFPGA::getConfigurationResultString(5), "file not found");
    EXPECT_STREQ(CFPGA::getConfigurationResultString(11), "no such member");
    EXPECT_STREQ(CFPGA::getConfigurationResultString(12), "unknown");
    EXPECT_STREQ(CFPGA::getConfigurationResultString(-1), "unknown");
}

TEST(FPGA, BaseAddressAlignment) {
    alignas(4) unsigned short regs[8] = {};
    CPlainFPGA fpga;
    EXPECT_STREQ(fpga.getConfigurationFilename().c_str(), CFPGA::sConfigFilenameUnknown);
    EXPECT_TRUE(fpga.setBaseAddress(regs, 2));
    EXPECT_EQ(fpga.getRegisterBase(), regs);
    EXPECT_EQ(fpga.getAccessWidth(), 2u);
    // An address ending in 2 does not suit 32-bit access; width 3 is no width.
    EXPECT_FALSE(fpga.setBaseAddress(regs + 1, 4));
    EXPECT_FALSE(fpga.setBaseAddress(regs + 2, 3));
    EXPECT_EQ(fpga.getRegisterBase(), regs);
    EXPECT_EQ(fpga.getAccessWidth(), 2u);
    char* bytes = reinterpret_cast<char*>(regs);
    EXPECT_TRUE(fpga.setBaseAddress(bytes + 1, 1));
    EXPECT_FALSE(fpga.setBaseAddress(bytes + 1, 2));
}

TEST(FPGA, VidBusCopiesWordByWord) {
    unsigned short src[3] = {1, 2, 3};
    volatile unsigned short dst[3] = {};
    CFPGA::copyToVIDBus(dst, src, 3);
    EXPECT_EQ(dst[2], 3);
    unsigned short back[3] = {9, 9, 9};
    CFPGA::copyFromVIDBus(back, dst, -1);
    EXPECT_EQ(back[0], 9);
    CFPGA::copyFromVIDBus(back, dst, 2);
    EXPECT_EQ(back[1], 2);
    EXPECT_EQ(back[2], 9);
}

// A control that swaps its update entry as its updates go off and on.
class CSwitchingFPGA : public CPlainFPGA {
public:
    void disableUpdates(void*) override { changeToEnableMenu(); }
    void enableUpdates(void*) override { changeToDisableMenu(); }
};

TEST(FPGA, UpdateEntrySwapsOnlyOnceABranchIsKnown) {
    CSwitchingFPGA fpga;
    fpga.disableUpdates(nullptr);
    EXPECT_TRUE(fpga.updatesEnabled());
    unsigned long branch = CMonitorRegistry::addSubMenu(0, "", "FpgaTestBranch", nullptr);
    ASSERT_NE(branch, 0u);
    fpga.addMenus(branch);
    fpga.disableUpdates(nullptr);
    EXPECT_FALSE(fpga.updatesEnabled());
    fpga.disableUpdates(nullptr);
    EXPECT_FALSE(fpga.updatesEnabled());
    fpga.enableUpdates(nullptr);
    EXPECT_TRUE(fpga.updatesEnabled());
    EXPECT_FALSE(CMonitorRegistry::deleteMenuNode(branch, "EnableFPGAUpdates"));
    EXPECT_TRUE(CMonitorRegistry::deleteMenuNode(branch, "DisableFPGAUpdates"));
}

}  // namespace

}  // namespace fpga_test
