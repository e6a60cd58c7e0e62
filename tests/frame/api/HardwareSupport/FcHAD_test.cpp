#include "frame/api/HardwareSupport/FcHAD.h"

#include <gtest/gtest.h>

#include "frame/api/ScriptedCallbacks.h"

#include <deque>
#include <string>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "ids/PhysicalMEId.h"
#include "platform/FrameRoot.h"
#include "runtime/menutree.h"

namespace fc_had_test {

namespace {

class FcHADTest : public testing::Test {
protected:
    void SetUp() override {
        gFileSystemRoot = "C:\\V_FRAME\\boot1\\";
        testing::internal::CaptureStdout();
        mHad = new CVorqHAD(CVorqHAD::kMEBoard, 0);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override { delete mHad; }
    std::string run(std::deque<std::string> answers) {
        ScriptedCallbacks io(std::move(answers));
        CFcHAD fc(mAssignment, mHad);
        EXPECT_TRUE(CFcHAD::programFlash(io, &fc));
        EXPECT_TRUE(io.mAnswers.empty()) << io.mShown;
        return io.mShown;
    }
    CVorqHAD* mHad = nullptr;
    BoardHardwareAssignmentType mAssignment;
};

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(FcHADTest, FlashTypeTakesOneLetterOnly) {
    std::string shown = run({"gg", "q", "x"});
    EXPECT_EQ(2u, count(shown, "ERROR: Invalid Selection!  'G/g' or 'M/m' only!\n"));
}

TEST_F(FcHADTest, WithoutAFlashDeviceRevisionAIsRefusedAndBAccepted) {
    std::string shown = run({"M", "a/0", "b/0", "w", "y"});
    EXPECT_NE(std::string::npos,
              shown.find("ERROR: Incompatible file! HW Rev after X1 must use at least rev b "
                         "flash file!\n"));
    EXPECT_NE(std::string::npos, shown.find("Flash Type:\tMultiBoot\n"));
    EXPECT_NE(std::string::npos,
              shown.find("RBF File:\tC:\\V_FRAME\\boot1\\FPGA/vrq_mehad_mb_b.000\n"));
    EXPECT_NE(std::string::npos, shown.find("R/W:\t\tw\n"));
    EXPECT_EQ(std::string::npos, shown.find("Failed to write"));
}

TEST_F(FcHADTest, ReadBackNamesTheDiffFileAndReportsThatNothingWasRead) {
    // "-name" keeps the last letter (a), so the letter is given first.
    std::string shown = run({"g", "b/3", "n", "r", "N", "g", "-name my.rbf", "R", "Y"});
    EXPECT_NE(std::string::npos, shown.find("RBF File:\tC:\\V_FRAME\\boot1\\FPGA/my.rbf_DIFF\n"))
        << shown;
    EXPECT_NE(std::string::npos,
              shown.find("ERROR: Failed to read [C:\\V_FRAME\\boot1\\FPGA/my.rbf_DIFF] from "
                         "FLASH!\n"));
}

TEST_F(FcHADTest, FileNamesAreBoundedAndStayUnderTheFrameDisk) {
    const std::string longName(70, 'f');
    std::string shown = run({"g", "b/0", "w", "n", "g", "-name ../../../../etc/passwd",
                             "-name " + longName, "-name " + std::string(55, 'f'), "r", "x"});
    EXPECT_NE(std::string::npos, shown.find("ERROR: File name leaves the frame disk!\n"));
    // Too long at once, and too long once "_DIFF" is added.
    EXPECT_EQ(2u, count(shown, "ERROR: File name too long!\n")) << shown;
    EXPECT_EQ(1u, count(shown, "Summary:"));
}

TEST_F(FcHADTest, AbsentHADGivesNoNameAndFailsItsFlashOperations) {
    mHad->ResetHAD();
    CFcHAD fc(mAssignment, mHad);
    EXPECT_EQ("", fc.getFileName('b', 0, CVorqHAD::kGoldenImage));
    EXPECT_FALSE(fc.flashHAD(CVorqHAD::kGoldenImage, "f"));
    EXPECT_FALSE(fc.readHAD(CVorqHAD::kGoldenImage, 10, "f"));
    EXPECT_EQ(0u, fc.readFlashID());
    std::string shown = run({"g", "b/0", "X"});
    EXPECT_EQ(std::string::npos, shown.find("Read or Write?"));
}

TEST(FcHADCreate, EachSlotTakesTheHADOfItsBoardKind) {
    struct Case {
        int slot;
        CFiBoardHAD* had;
    } cases[] = {
        {3, CFiMeHAD::getInstance(kPhysicalMEId_MEC1)},
        {5, CFiMeHAD::getInstance(kPhysicalMEId_ME91)},
        {6, CFiInputHAD::getInstance(0)},
        {10, CFiInputHAD::getInstance(4)},
        {11, CFiOutputHAD::getInstance(0)},
        {16, CFiModIoHAD::getInstance(1)},
        {0, CFiCtlrHAD::getInstance()},
        {24, CFiCtlrHAD::getInstance()},
    };
    for (const Case& c : cases) {
        BoardHardwareAssignmentType assignment;
        assignment.slotId = c.slot;
        CFcHAD* fc = CFcHAD::create(assignment);
        ASSERT_NE(fc, nullptr) << c.slot;
        EXPECT_EQ(fc->getHADInstance(), c.had) << c.slot;
        EXPECT_EQ(reinterpret_cast<unsigned char*>(assignment.baseAddress), c.had->GetBar());
        EXPECT_EQ(reinterpret_cast<volatile unsigned short*>(c.had->GetBar()),
                  fc->getRegisterBase());
        EXPECT_STREQ(fc->getName(), "HAD");
        EXPECT_FALSE(fc->configurationNeeded());
        EXPECT_EQ(fc->getConfigurationAddress(), nullptr);
        delete fc;
    }
}

TEST(FcHADCreate, AHADWithoutAWindowGetsNoObject) {
    CFiOutputHAD* had = CFiOutputHAD::getInstance(2);
    had->ResetHAD();
    BoardHardwareAssignmentType assignment;
    assignment.slotId = 13;
    assignment.baseAddress = reinterpret_cast<unsigned short*>(&assignment);
    EXPECT_EQ(CFcHAD::create(assignment), nullptr);
    EXPECT_EQ(assignment.baseAddress, nullptr);
}

TEST(FcHADCreate, MenusReplaceTheLoadEntryWithTheFlashEntries) {
    BoardHardwareAssignmentType assignment;
    assignment.slotId = 0;
    CFcHAD* fc = CFcHAD::create(assignment);
    ASSERT_NE(fc, nullptr);
    const unsigned long branch = CMonitorRegistry::addSubMenu(0, "", "HADBranch", nullptr);
    MenuItemType load;
    load.entryName = "LoadFPGA";
    CMenuCallback_T<CFcHAD> unused;
    load.pCallback = &unused;
    ASSERT_TRUE(CMonitorRegistry::addMenu(branch, load));
    fc->addMenus(branch);
    EXPECT_FALSE(CMonitorRegistry::deleteMenuNode(branch, "LoadFPGA"));
    EXPECT_TRUE(CMonitorRegistry::deleteMenuNode(branch, "Program_FLASH"));
    EXPECT_TRUE(CMonitorRegistry::deleteMenuNode(branch, "Show Version Info"));
    delete fc;
}

}  // namespace

}  // namespace fc_had_test
