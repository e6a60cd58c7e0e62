/*
 * Checks the control object of an M/E crosspoint, from the choice of board slot down to the words
 * the chip and its image hold. The long test follows one object through creation, menus, start-up,
 * console routing and deletion, and the later steps rely on the state the earlier ones left.
 * Routes are read from the image's memory, while the start-up values are read from the chip's
 * registers.
 */
#include "frame/api/HardwareSupport/FcVorqMEXpt.h"

#include <gtest/gtest.h>

#include "EmptyImageRegistry.h"
#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FiVorqMEXpt.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/ScriptedCallbacks.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"

namespace fc_vorq_me_xpt_test {

namespace {

TEST(FcVorqMEXpt, OnlyMESlotsGetAControl) {
    for (int slot : {0, 6, 25}) {
        BoardHardwareAssignmentType assignment;
        assignment.slotId = slot;
        EXPECT_EQ(CFcVorqMEXpt::create(assignment), nullptr) << slot;
        // A refused slot leaves the base address null as well, so no address is handed out without
        // a control behind it.
        EXPECT_EQ(assignment.baseAddress, nullptr);
    }
}

TEST(FcVorqMEXpt, OpensTheCrosspointOfItsMEAndRoutesFromTheConsole) {
    // Slot 3 holds the board of physical M/E 5.
    EmptyImageRegistry registry;  // the image goes with the test
    ASSERT_TRUE(CFiVorqMEXpt::createImage(kPhysicalMEId_MEC1));
    BoardHardwareAssignmentType assignment;
    assignment.slotId = 3;
    CFcVorqMEXpt* fc = CFcVorqMEXpt::create(assignment);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->physicalME(), kPhysicalMEId_MEC1);
    unsigned char* bar = CFiMeHAD::getInstance(kPhysicalMEId_MEC1)->GetBar();
    // The offset is added while the pointer still counts bytes. After the cast, chip counts 16-bit
    // words.
    volatile uint16_t* chip = reinterpret_cast<volatile uint16_t*>(bar + 0x1000);
    EXPECT_EQ(fc->getRegisterBase(), chip);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(assignment.baseAddress), bar + 0x1000);
    EXPECT_STREQ(fc->getName(), "Me_Xpt");
    EXPECT_FALSE(fc->configurationNeeded());
    EXPECT_EQ(fc->writeAllConfigurationData(nullptr, 0), 0);

    const unsigned long branch = CMonitorRegistry::addSubMenu(0, "", "MEXptBranch", nullptr);
    fc->addMenus(branch);
    EXPECT_TRUE(fc->postInitialization());
    const CFPGA_IOServices::FPGAImageType* image = CFPGA_IOServices::imageGet("MEXptImage_5");
    EXPECT_TRUE(image->enabled);
    EXPECT_EQ(image->hardwareAddress, chip);
    // Registers are given as byte offsets, so they are halved to index words: 372 becomes word
    // 186, beyond the 144 routing words.
    EXPECT_EQ(chip[372 / 2], 35);
    EXPECT_EQ(chip[368 / 2], 2);

    // The answers are used in order, source first and destination second, so source 12 ends up in
    // word 143.
    ScriptedCallbacks io({"12", "143"});
    EXPECT_TRUE(CFcVorqMEXpt::setXptRouting(io, fc));
    EXPECT_EQ(image->memory[143], 12);
    EXPECT_NE(io.mShown.find("Set Xpt Dest 143 to Src 12\n"), std::string::npos);
    // Out of range or not a number: refused, nothing changes.
    const uint16_t word3 = image->memory[3];
    // 144 is one past the last destination. The other two pairs name destination 3, which is why
    // word 3 is watched along with word 143.
    for (auto answers : {std::deque<std::string>{"12", "144"}, {"x", "3"}, {"-1", "3"}}) {
        ScriptedCallbacks bad(answers);
        EXPECT_FALSE(CFcVorqMEXpt::setXptRouting(bad, fc));
        EXPECT_NE(bad.mShown.find("Invalid entry, must be between 0 and 143 for both source and "
                                  "destination\n"),
                  std::string::npos);
    }
    EXPECT_EQ(image->memory[143], 12);
    EXPECT_EQ(image->memory[3], word3);

    fc->disableUpdates(nullptr);
    EXPECT_FALSE(image->enabled);
    // A true result shows that addMenus had put an entry of this name under the branch.
    EXPECT_TRUE(CMonitorRegistry::deleteMenuNode(branch, "Set Xpt Routing"));
    EXPECT_TRUE(CMonitorRegistry::deleteMenuNode(branch, "EnableFPGAUpdates"));
    delete fc;
    // The crosspoint instance outlives the control, but refuses routes once the control is
    // deleted.
    EXPECT_FALSE(CFiVorqMEXpt::instance(kPhysicalMEId_MEC1)->setXpoint(1, 1));
}

}  // namespace

}  // namespace fc_vorq_me_xpt_test
