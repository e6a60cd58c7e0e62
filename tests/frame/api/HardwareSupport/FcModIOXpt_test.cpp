#include "frame/api/HardwareSupport/FcModIOXpt.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/FiModIOXpt.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/ScriptedCallbacks.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"

namespace fc_mod_io_xpt_test {

namespace {

// Slot 17 holds modular I/O board 2.
constexpr int kSlot = 17, kBoard = 2;

std::unique_ptr<CFPGA> control() {
    BoardHardwareAssignmentType assignment;
    assignment.slotId = kSlot;
    return std::unique_ptr<CFPGA>(CFcModIOXpt::create(assignment));
}

TEST(FcModIOXpt, OnlyModularIOSlotsGetAControl) {
    for (int slot : {1, 14, 23}) {
        BoardHardwareAssignmentType assignment;
        assignment.slotId = slot;
        EXPECT_EQ(CFcModIOXpt::create(assignment), nullptr) << slot;
        EXPECT_EQ(assignment.baseAddress, nullptr);
    }
}

TEST(FcModIOXpt, OpensTheBoardsCrosspointOnItsWindow) {
    BoardHardwareAssignmentType assignment;
    assignment.slotId = kSlot;
    std::unique_ptr<CFPGA> fc(CFcModIOXpt::create(assignment));
    ASSERT_NE(fc, nullptr);
    unsigned char* bar = CFiModIoHAD::getInstance(kBoard)->GetBar();
    EXPECT_EQ(reinterpret_cast<unsigned char*>(assignment.baseAddress), bar + 0x500);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(CFiModIOXpt::instance(kBoard)->getRegisterBase()),
              bar + 0x500);
    EXPECT_STREQ(fc->getName(), "Modular_Xpt");
    EXPECT_FALSE(fc->configurationNeeded());
    EXPECT_TRUE(fc->postInitialization());
    fc.reset();
    EXPECT_EQ(CFiModIOXpt::instance(kBoard)->getRegisterBase(), nullptr);
}

TEST(FcModIOXpt, XptRoutingEntry) {
    std::unique_ptr<CFPGA> fc = control();
    ASSERT_NE(fc, nullptr);
    const unsigned long branch = CMonitorRegistry::addSubMenu(0, "", "ModXptBranch", nullptr);
    fc->addMenus(branch);
    EXPECT_TRUE(CMonitorRegistry::deleteMenuNode(branch, "Xpt Routing"));
    CFiModIOXpt& xpt = *CFiModIOXpt::instance(kBoard);
    xpt.setPredefinedXptMode(kScalerModeNone, CFiModIOXpt::kAllChannels);

    // A predefined routing for one group, then the map.
    ScriptedCallbacks setDef({"5", "2"});
    EXPECT_TRUE(CFcModIOXpt::xptRouting(setDef, fc.get()));
    EXPECT_EQ(xpt.getXpoint(2), 2);  // BNCOut2 from ScalerIn2
    EXPECT_EQ(xpt.getXpoint(3), 7);  // channel 1 keeps no scaling: BNCOut1 from AuxIn1
    EXPECT_EQ(setDef.mShown.rfind("Select Action\n\t0: Display Current Xpt Map\n\t", 0), 0u);
    EXPECT_NE(setDef.mShown.find("6: Set MatchDef Insert\n"), std::string::npos);
    EXPECT_NE(setDef.mShown.find(" [5] All\n"), std::string::npos);
    EXPECT_NE(setDef.mShown.find("Input       (00) -----------> Output      (00)\n" +
                                 std::string(56, '-') + "\n"),
              std::string::npos);
    EXPECT_NE(setDef.mShown.find("ScalerIn2   (02) -----------> BNCOut2      (02)\n"),
              std::string::npos)
        << setDef.mShown;

    // All groups; insert says it is not built and routes as MatchDef.
    ScriptedCallbacks insert({"6", "5"});
    EXPECT_TRUE(CFcModIOXpt::xptRouting(insert, fc.get()));
    EXPECT_NE(insert.mShown.find("MatchDef Insert NOT IMPLEMENTED YET in SOFTWARE!\n"),
              std::string::npos);
    for (uint8_t c = 0; c < 4; ++c)  // internal out c from scaler in c
        EXPECT_EQ(xpt.getXpoint(CFiModIOXpt::xptFromOutputNumber(CFiModIOXpt::kInternal + c)),
                  CFiModIOXpt::xptFromInputNumber(CFiModIOXpt::kScaler + c));

    // Manual: chip ports as given.
    ScriptedCallbacks manual({"1", "3", "12"});
    EXPECT_TRUE(CFcModIOXpt::xptRouting(manual, fc.get()));
    EXPECT_EQ(xpt.getXpoint(12), 3);
    EXPECT_NE(manual.mShown.find("Modular IO Xpt Input Source (0-15)"), std::string::npos);
    EXPECT_NE(manual.mShown.find(
                  "Set Modular IO Xpt Input ScalerIn1   (3) to Output AuxOut4      (12)\n"),
              std::string::npos)
        << manual.mShown;

    // Out of range: the text with 15 and nothing changes; an unknown action
    // shows the map and fails.
    for (auto answers : {std::deque<std::string>{"1", "3", "16"}, {"1", "x", "2"}}) {
        ScriptedCallbacks bad(answers);
        EXPECT_TRUE(CFcModIOXpt::xptRouting(bad, fc.get()));
        EXPECT_NE(bad.mShown.find("Invalid entry, must be between 0 and 15 for both source and "
                                  "destination\n"),
                  std::string::npos);
    }
    EXPECT_EQ(xpt.getXpoint(12), 3);
    EXPECT_EQ(xpt.getXpoint(2), 6);  // as the insert left it: BNCOut2 from AuxIn2
    ScriptedCallbacks unknown({"7"});
    EXPECT_FALSE(CFcModIOXpt::xptRouting(unknown, fc.get()));
    EXPECT_NE(unknown.mShown.find("-----------> BNCOut4"), std::string::npos);
    ScriptedCallbacks show({"0"});
    EXPECT_TRUE(CFcModIOXpt::xptRouting(show, fc.get()));
    EXPECT_EQ(show.mShown.find("Select Group"), std::string::npos);
}

}  // namespace

}  // namespace fc_mod_io_xpt_test
