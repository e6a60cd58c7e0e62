/*
 * Exercises one hardware access object at a time: its device table, its register window, the
 * version registers and the flash file names. A new object starts with a window full of zeros, so
 * a test writes the registers it needs and reads them back or checks the printed line.
 * Construction itself prints to the console, which is why stdout is captured before the object is
 * made. Failed accesses are signalled by values, -1 for writes and blocks and 0 for single
 * register reads, and not by exceptions.
 */
#include "frame/api/vorquillaBoards/VorqHAD.h"

#include <gtest/gtest.h>

#include "platform/FrameRoot.h"

namespace vorq_had_test {

namespace {

TEST(VorqHADTest, FreshMEBoardHADReadsZeroAndPrintsItsVersionLine) {
    testing::internal::CaptureStdout();
    CVorqHAD had(CVorqHAD::kMEBoard, 3);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(had.isPresent());
    EXPECT_EQ(0x80000u, had.GetBarSize());
    // One register in every 4 KB, which is 0x80000 / 0x1000 = 128 reads spread over the whole
    // window.
    for (unsigned offset = 0; offset < 0x80000; offset += 0x1000)
        EXPECT_EQ(0u, had.ReadReg32(offset, 0xFFFFFFFF, 0));
    // Printed by the constructor from registers that are still zero. DMA stays "Unknown" until the
    // DMA test has been run.
    EXPECT_NE(
        std::string::npos,
        out.find(": M/E Board 3, Num.Ver.Rev 0.0.0, TimeStamp 00/00/0000 00:00, DMA:Unknown\n"))
        << out;
}

TEST(VorqHADTest, DeviceTableGivesNamesWindowsAndShowSize) {
    // Sizes are in bytes and are shown in KB, so 0x3000 = 12288 gives 12. The last row uses an id
    // outside the table: it gets the name "Unknown", no driver name and a window of 4 KB.
    struct Row {
        CVorqHAD::eDeviceIds id;
        const char* name;
        const char* driver;
        uint32_t size;
        const char* shown;
    } rows[] = {
        {CVorqHAD::kInputBoard, "Input Board", "tminp", 0x1000, "BARsize = 4 KB\n"},
        {CVorqHAD::kOutputBoard, "Output Board", "tmout", 12288, "BARsize = 12 KB\n"},
        {CVorqHAD::kCpuBoard, "CPU Board", "tmcpu", 0x3000, "BARsize = 12 KB\n"},
        {CVorqHAD::kMEBoard, "M/E Board", "tmme", 0x80000, "BARsize = 512 KB\n"},
        {CVorqHAD::kModularIO, "Modular I/O", "tmmod", 0x40000, "BARsize = 256 KB\n"},
        {CVorqHAD::kStillStore, "Still Store", "tmss", 0x1000, "BARsize = 4 KB\n"},
        {CVorqHAD::kMultiviewer, "Multiviewer", "tmmvm", 0x1000, "BARsize = 4 KB\n"},
        {static_cast<CVorqHAD::eDeviceIds>(40), "Unknown", nullptr, 0x1000, "BARsize = 4 KB\n"},
    };
    for (const Row& r : rows) {
        testing::internal::CaptureStdout();
        CVorqHAD had(r.id, 0);
        // Must run inside the capture, since the size line is searched for in the text gathered
        // here.
        had.Show();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_STREQ(r.name, had.GetName());
        if (r.driver)
            EXPECT_STREQ(r.driver, had.GetDriverName());
        else
            EXPECT_EQ(nullptr, had.GetDriverName());
        EXPECT_EQ(r.size, had.GetBarSize()) << r.name;
        EXPECT_NE(std::string::npos, out.find(r.shown)) << out;
    }
}

TEST(VorqHADTest, RegistersReadThroughMaskAndShiftAndStayInsideTheWindow) {
    testing::internal::CaptureStdout();
    CVorqHAD had(CVorqHAD::kOutputBoard, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, had.WriteReg32(0x6C, 0x00001530));
    // The mask is applied before the shift: 0x1530 & 0xff00 = 0x1500, and shifted right by 8 that
    // is 0x15.
    EXPECT_EQ(0x15u, had.ReadReg32(0x6C, 0xff00, 8));
    // The byte at the register's own offset is the low one, so the value is stored with the least
    // significant byte first.
    EXPECT_EQ(0x30u, had.ReadReg8(0x6C, 0xff, 0));
    // The window is 0x3000 bytes long, and 0x2FFE + 2 = 0x3000 just fits.
    EXPECT_EQ(0, had.WriteReg16(0x2FFE, 0xBEEF));
    EXPECT_EQ(0xBEEFu, had.ReadReg16(0x2FFE, 0xFFFF, 0));
    // The last word that fits, and the first that does not.
    EXPECT_EQ(0, had.WriteReg32(0x2FFC, 1));
    // Four bytes from 0x2FFE would end at 0x3002. The offset itself lies inside the window, so the
    // width of the access has to be part of the check.
    EXPECT_EQ(-1, had.WriteReg32(0x2FFE, 2));
    EXPECT_EQ(-1, had.WriteReg8(0x3000, 2));
    // In 32 bits 0xFFFFFFFE + 4 wraps round to 2, which looks like a valid end. The range check
    // must not be fooled by that sum.
    EXPECT_EQ(-1, had.WriteReg32(0xFFFFFFFE, 2));
    unsigned char block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The block starts inside the window but would end at 0x3004, so it is refused as a whole.
    EXPECT_EQ(-1, had.WriteBlock(0x2FFC, sizeof block, block));
    EXPECT_EQ(-1, had.ReadBlock(0x2FFC, sizeof block, block));
    // A read outside the window returns 0, which a caller cannot tell from a register that holds
    // 0.
    EXPECT_EQ(0u, had.ReadReg32(0x3000, 0xFFFFFFFF, 0));
    // Still the 1 written above, so the refused word and block writes left no partial data behind.
    EXPECT_EQ(1u, had.ReadReg32(0x2FFC, 0xFFFFFFFF, 0));
}

TEST(VorqHADTest, VersionAndDmaTestFollowTheirRegisters) {
    testing::internal::CaptureStdout();
    CVorqHAD had(CVorqHAD::kInputBoard, 2);
    // The registers hold the digits as they are to be read, and printing them in hexadecimal gives
    // the text: 0x1530 becomes 15:30 and 0xA becomes a.
    had.WriteReg32(CVorqHAD::kRegFpgaNumber, 0x12);
    had.WriteReg32(CVorqHAD::kRegFpgaVersion, 0x3);
    had.WriteReg32(CVorqHAD::kRegFpgaRevision, 0xA);
    had.WriteReg32(CVorqHAD::kRegTimeOfDay, 0x1530);
    had.WriteReg32(CVorqHAD::kRegDate, 0x1207);
    had.WriteReg32(CVorqHAD::kRegYear, 0x2026);
    // Has to come before the line is printed, because it turns the DMA state from unknown to yes.
    had.DmaSupportTest();
    EXPECT_TRUE(had.PrintBitFileInfo());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              out.find("Input Board 2, Num.Ver.Rev 12.3.a, TimeStamp 12/07/2026 15:30, DMA:Yes\n"))
        << out;
    EXPECT_EQ(static_cast<uint32_t>(CVorqHAD::kDmaYes), had.dmaSupport());
    // A static member, so this flag speaks for the HADs of the process together and not for this
    // object alone.
    EXPECT_TRUE(CVorqHAD::mAllHADsSupportDMA);
}

TEST(VorqHADTest, ResetLeavesNoWindowAndInitGivesAFreshOne) {
    testing::internal::CaptureStdout();
    CVorqHAD had(CVorqHAD::kInputBoard, 0);
    // A value other than zero, so that the reads below can tell a lost window and a fresh one from
    // the old one.
    had.WriteReg32(0x10, 7);
    had.ResetHAD();
    EXPECT_FALSE(had.isPresent());
    FPGAVersion v;
    EXPECT_FALSE(had.getFPGAVersionInfo(v));
    EXPECT_FALSE(had.PrintBitFileInfo());
    // Without a window, access fails just as it does outside one: -1 for the write and 0 for the
    // read, and no crash.
    EXPECT_EQ(-1, had.WriteReg32(0x10, 7));
    EXPECT_EQ(0u, had.ReadReg32(0x10, 0xFFFFFFFF, 0));
    EXPECT_TRUE(had.InitHAD());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(had.isPresent());
    // InitHAD() gives a new window filled with zeros; the 7 from before the reset does not come
    // back.
    EXPECT_EQ(0u, had.ReadReg32(0x10, 0xFFFFFFFF, 0));
}

TEST(VorqHADTest, FlashFileNames) {
    // The file names are built on this global root, so it must be set before they are asked for.
    gFileSystemRoot = "C:\\V_FRAME\\boot1\\";
    testing::internal::CaptureStdout();
    CVorqHAD me(CVorqHAD::kMEBoard, 0);
    CVorqHAD mio(CVorqHAD::kModularIO, 0);
    CVorqHAD unknown(static_cast<CVorqHAD::eDeviceIds>(40), 0);
    // The number is padded to three digits, so 1 becomes 001. The directory separator before the
    // name is a forward slash, unlike those in the root.
    EXPECT_EQ("C:\\V_FRAME\\boot1\\FPGA/vrq_mehad_golden_b.001",
              me.GetFlashFileName('b', 1, CVorqHAD::kGoldenImage));
    // Only three digits fit into the extension, so 1000 is cut to 100. The comparison takes the
    // last 19 characters, the length of the expected name.
    std::string mb = mio.GetFlashFileName('a', 1000, CVorqHAD::kMultiBootImage);
    EXPECT_EQ("vrq_miohad_mb_a.100", mb.substr(mb.size() - 19));
    // An image kind without a name leaves its place empty, which gives the two underscores in a
    // row.
    EXPECT_EQ("C:\\V_FRAME\\boot1\\FPGA/vrq_mehad__c.012",
              me.GetFlashFileName('c', 12, static_cast<CVorqHAD::eSpiFlashOffsets>(4)));
    // A device without a table entry has no file name. The result is empty and the message shows
    // the id in hexadecimal, 40 as 0x28.
    EXPECT_EQ("", unknown.GetFlashFileName('a', 0, CVorqHAD::kGoldenImage));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Unknown device id(0x28): fail on Flash HAD filename!"));
}

TEST(VorqHADTest, FlashReadBackReportsFailureAndTheIdIsZero) {
    testing::internal::CaptureStdout();
    CVorqHAD had(CVorqHAD::kMEBoard, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, had.ReadFlashID());
    // The failure comes back as false, so a caller must check the result before it uses the file.
    EXPECT_FALSE(had.ReadFlashToFile(0, 1484960, "x", 0));
}

}  // namespace

}  // namespace vorq_had_test
