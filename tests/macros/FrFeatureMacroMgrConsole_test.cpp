// The macro manager's console test menu, driven by a script of replies:
// the catalogue's status page, the copies between catalogue and embedded
// macros, and the open-close timing a catalogue read feeds.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <regex>
#include <string>

#include "api/cpi/SysCPLIF.h"
#include "macros/ChainRecord.h"
#include "macros/EmbeddedMacro.h"
#include "macros/FrFeatureMacroMgr.h"
#include "macros/MacroBase.h"
#include "macros/MacroDiskRig.h"
#include "macros/MacroList.h"
#include "panellink/CPISetData.h"
#include "runtime/ScriptedMenuReplies.h"

namespace fr_feature_macro_mgr_console_test {

namespace {

constexpr PIDType kPid = static_cast<PIDType>(4100);
const unsigned long kOtherDid = 0x01000101ul;

class Chain : public CSysCPLIF, public macro_test::ChainRecord<short> {
public:
    int setParamValue(CPISetData& data, bool, CtrlSurfaceIndex, CDebugLogCPL*) override {
        keep(data.getVal(short()));
        return 1;
    }
};

using ScriptedMenu = test_menu::ScriptedReplies;

class MacroMgrConsoleTest : public macro_test::MacroMgrRig<Chain> {
protected:
    MacroMgrConsoleTest() : MacroMgrRig("vframe-mgrconsole-") {}

    void writeMacro(int id, short value) {
        CMacro macro(id, mMgr->getMacroList().getPath(id));
        macro.packageMacroName("OPENER", "", "");
        CEmbeddedMacro commands(0, 0, kSuite1);
        CPISetData data(kPid, kOtherDid, kCpl2Absolute, true);
        data.setVal(value);
        ASSERT_TRUE(commands.appendMessage(kIOCOpTypeSetParamVal, data));
        macro.appendCommand(*commands.getMacroCmd(0));
        ASSERT_TRUE(macro.writeMacroFile());
        mMgr->getMacroList().updateMacroNames(id);
    }
    std::string run(std::deque<std::string> replies) {
        ScriptedMenu menu(std::move(replies));
        EXPECT_TRUE(mMgr->featureTests(&menu));
        return menu.mOut;
    }
};

TEST_F(MacroMgrConsoleTest, TheMenuShowsItsStateAndTheStatusOfCatalogueMacros) {
    ASSERT_NO_FATAL_FAILURE(writeMacro(1, 7));
    const std::string out = run({"3", "2", "5", "0", "x", "16", "x"});
    EXPECT_NE(out.find("\nMacroManager Feature Tests"), std::string::npos);
    EXPECT_NE(out.find(" mDebugMacro: Off\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" [17] Show Active Macros     \n [x] Exit\n"), std::string::npos);
    EXPECT_NE(out.find("Macro number: 2\nMacro name: OPENER"), std::string::npos) << out;
    EXPECT_NE(out.find(" The macro exists.\nMacro Size: 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Macro number: 5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("The macro does NOT exist.\nMacro Size: 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Invalid Macro number \n"), std::string::npos) << out;
    EXPECT_NE(out.find("EmbedMacroSublevels are not compiled in\n"), std::string::npos);
}

// A catalogue macro copied into register 5 keyframe 0 and from there into
// another catalogue macro plays the same command; the reads are timed.
TEST_F(MacroMgrConsoleTest, MacrosCopyBetweenTheCatalogueAndRegistersAndReadsAreTimed) {
    ASSERT_NO_FATAL_FAILURE(writeMacro(1, 7));
    // Register 5 learned without a macro: its keyframe holds a placeholder.
    ASSERT_TRUE(mMgr->embedMacro(CEMemRegisterID(5), 0, true));
    const std::string out = run({"15", "1", "5", "0", "14", "5", "0", "4", "2", "x"});
    EXPECT_NE(out.find("Copied\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Warning: Copy failed"), std::string::npos) << out;
    ASSERT_TRUE(mMgr->getMacroList().macroExists(4));
    CMacro copy(4, mMgr->getMacroList().getPath(4));
    ASSERT_TRUE(copy.readMacroFile());
    ASSERT_EQ(copy.numberOfCommands(), 1u);
    EXPECT_EQ(copy.getMacroCmd(0)->mBuffer, [&] {
        CMacro original(1, mMgr->getMacroList().getPath(1));
        EXPECT_TRUE(original.readMacroFile());
        return original.getMacroCmd(0)->mBuffer;
    }());
    EXPECT_NE(out.find("Macro Open-Close Total: "), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(", file count: +1, min: ")));
    // Nothing times a play here.
    EXPECT_NE(out.find("Macro Play Total: 0, count: 0, min: 0, max: 0, avg: 0\n"),
              std::string::npos)
        << out;

    // A copy into an invalid macro fails.
    const std::string refused = run({"14", "5", "0", "999", "x"});
    EXPECT_NE(refused.find("Warning: Copy failed\n"), std::string::npos) << refused;
}

}  // namespace

}  // namespace fr_feature_macro_mgr_console_test
