// Whole-program test of a macro embedded in a master E-MEM register: a
// panel records a macro, chooses it for the E-MEM with its embedded copy,
// learns a register with the macro's level on and recalls it; the
// register's own copy plays, even after the catalogue macro is deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MacroRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace embedded_macro_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using namespace masteremem;
using namespace macrorecords;

namespace {

constexpr unsigned kEmbeddMacro = 6631;
constexpr unsigned kEMemMacroNumber = 6640;
constexpr unsigned kEMemMacroEnable = 6641;
// The suite preferences put the macro sublevel on this level.
constexpr int kMacroLevel = 13;

Bytes levelsIssue(unsigned value) {
    return issue16(kAlarmActiveLevels, kSysStateDid, kUInt16Type, value);
}

class FrameSimEmbeddedMacro : public framesim::FrameSimPanelDiskTest {
protected:
    void setLevels(unsigned value) { send(setLevelsMsg(value)); }
    fs::path macroFile(int number) const { return framesim::macroFile(mDisk, number); }
};

TEST_F(FrameSimEmbeddedMacro, AMacroEmbeddedInARegisterPlaysWhenTheRegisterIsRecalled) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EmbedPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kAlarmActiveLevels, 0, kSysStateDid},
                       {kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmbeddMacro, 0, kMacroDid},
                       {kEMemMacroEnable, 0, kMacroDid},
                       {kEmemEnableGroup, 0, levelDid(kMacroLevel)}}));
    send(subscribeMsg(4, 0x0201, 0x0002, {{kListMacroNames, 1, kMacroDid}}));
    ASSERT_NE(seen(sim, enableIssue(kMacroLevel, false), 0), std::string::npos) << sim.out();
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << sim.out();

    // Macro 1: one set of the levels parameter.
    size_t mark = mIssued.size();
    send(macroEvent(kEIDMacroLearn, {0, 0, 0}));
    ASSERT_NE(seenText(sim, "M001", mark), std::string::npos) << sim.out();
    setLevels(40);
    ASSERT_NE(seen(sim, levelsIssue(40), mark), std::string::npos) << sim.out();
    send(macroEvent(kEIDMacroLearn, {0, 0, 0}));
    ASSERT_TRUE(waitForFile(sim, macroFile(1), true)) << sim.out();

    // The E-MEM runs macro 1 from its embedded copy; the macro's level
    // takes part in the learn of register 5.
    mark = mIssued.size();
    send(setMsg(kEMemMacroNumber, kUInt16Type, kMacroDid, 0));
    send(setBoolMsg(kEMemMacroEnable, kMacroDid, true));
    send(setBoolMsg(kEmbeddMacro, kMacroDid, true));
    send(setBoolMsg(kEmemEnableGroup, levelDid(kMacroLevel), true));
    ASSERT_NE(seen(sim, boolIssue(kEmbeddMacro, kMacroDid, true), mark), std::string::npos)
        << sim.out();
    ASSERT_NE(seen(sim, enableIssue(kMacroLevel, true), mark), std::string::npos) << sim.out();
    mark = mIssued.size();
    send(learnMsg(5));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos) << sim.out();

    // The catalogue macro goes; the register keeps its copy.
    send(macroEvent(kEIDMacroDelete, {0, 0}));
    ASSERT_TRUE(waitForFile(sim, macroFile(1), false)) << sim.out();
    mark = mIssued.size();
    setLevels(7);
    ASSERT_NE(seen(sim, levelsIssue(7), mark), std::string::npos) << sim.out();

    mark = mIssued.size();
    send(recallMsg(5));
    ASSERT_NE(seen(sim, levelsIssue(40), mark), std::string::npos) << sim.out();
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace embedded_macro_road_test
