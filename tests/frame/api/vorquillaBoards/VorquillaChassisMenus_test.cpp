/*
 * Runs the chassis console menus with scripted answers in place of a user. Each menu function is
 * static and gets a callback object through which it prompts and prints, so a test hands it a list
 * of answers and then searches the collected text. Effects outside that text are checked too: the
 * global ramp and message switches, and the file that the thread timing menu saves. The order of
 * the answers has to match the order of the prompts, since one answer is used up by each question.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>

#include "../../../runtime/ReportTestDisk.h"
#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/menutree.h"

namespace vorquilla_chassis_menus_test {

namespace {

// Answers the prompts from a script and collects what is written.
class CScriptIO : public CMenuCallbacks {
public:
    explicit CScriptIO(std::deque<std::string> answers) : mAnswers(std::move(answers)) {}
    // Reports success so that a menu keeps on writing; the pieces are joined, so a test can search
    // across several writes.
    bool writeString(const char* text) override {
        out += text;
        return true;
    }
    // The prompt is ignored and the next answer is taken whatever was asked. Once the script is
    // used up false is returned, so a menu waiting for more input gets a failure and not an
    // endless wait.
    bool getString(char*, char* buffer, unsigned short size) override {
        if (mAnswers.empty())
            return false;
        // Cuts an answer that is too long for the buffer and always ends it with a zero.
        std::snprintf(buffer, size, "%s", mAnswers.front().c_str());
        mAnswers.pop_front();
        return true;
    }
    // Delivers a complete script entry, so an arrow key made of two characters arrives in a single
    // call.
    bool getChar(char* p, char* b, unsigned short s) override { return getString(p, b, s); }
    std::string out;

private:
    std::deque<std::string> mAnswers;
};

// Arrow keys arrive as the byte 0xE0 followed by a letter. M, H and P are not hexadecimal digits,
// so the escape ends after E0.
const std::string kRight = "\xE0M";
const std::string kUp = "\xE0H";
const std::string kDown = "\xE0P";

// A digit sets tenths and the right arrow adds 0.01, so 4 and two steps give 0.4 + 0.02 = 0.42. Up
// from 0.9 reaches the upper limit of 1, and down from 0 stays at 0.
TEST(ChassisMenus, RampTestStepsAndLimits) {
    struct Row {
        std::deque<std::string> keys;
        float ramp;
    } rows[] = {
        {{"M", kRight, "R"}, 0.02f},
        {{"9", kUp}, 1.0f},
        {{"0", kDown}, 0.0f},
        {{"4", kRight, kRight}, 0.42f},
    };
    for (Row& r : rows) {
        // Ends the menu in each row, after the keys under test.
        r.keys.push_back("x");
        // Set beforehand, so that finding it false afterwards shows that leaving the menu cleared
        // it.
        gEnableRampBypass = true;
        CScriptIO io(r.keys);
        EXPECT_TRUE(CVorquillaChassis::transitionRampTest(io, nullptr));
        // The ramp is built up from steps in floating point, so it is compared with a tolerance.
        EXPECT_NEAR(gDebugRamp, r.ramp, 1e-5);
        // Leaving clears the switches.
        EXPECT_FALSE(gEnableRampBypass);
    }
}

TEST(ChassisMenus, ThreadTimingPrintsTheSampleInStoredOrder) {
    // Three questions are asked. The third is for the file name, and an empty answer sends the
    // table to the menu's own output.
    CScriptIO io({"", "", ""});
    EXPECT_TRUE(CVorquillaChassis::timeThreads(io, nullptr));
    EXPECT_NE(io.out.find("threads: 10    total time: "), std::string::npos) << io.out;
    // Five lines of two columns; the first two entries start the first line.
    const size_t first = io.out.find("  49 IRQ 9 First Pass T    28972");
    ASSERT_NE(first, std::string::npos) << io.out;
    // The position in the text shows the order: the second entry must come after the first.
    EXPECT_LT(first, io.out.find(" -15 ReportLogTask"));
    // Searches on from one character after each hit. The sample holds two entries with this same
    // text, and both have to be printed.
    size_t count = 0;
    for (size_t at = io.out.find("FieldRateTask       2177469  7.1"); at != std::string::npos;
         at = io.out.find("FieldRateTask       2177469  7.1", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

// Saving the table names a frame path; the process's working directory,
// on which relative paths elsewhere depend, stays where it was.
TEST(ChassisMenus, ThreadTimingSavesThroughTheFramePathsAndKeepsTheWorkingDirectory) {
    ReportTestDisk disk;
    const std::filesystem::path before = std::filesystem::current_path();
    // The third answer names a file by its frame path, which leads to the temporary disk.
    CScriptIO io({"", "", "C:\\V_FRAME\\boot1\\timing.txt"});
    EXPECT_TRUE(CVorquillaChassis::timeThreads(io, nullptr));
    EXPECT_EQ(std::filesystem::current_path(), before);
    const std::string saved = ReportTestDisk::read(disk.boot() / "timing.txt");
    EXPECT_NE(saved.find("ETS Null Thread"), std::string::npos) << io.out;
    // A file that cannot be made is reported and the table printed.
    CScriptIO bad({"", "", "C:\\V_FRAME\\missing\\dir\\t.txt"});
    EXPECT_TRUE(CVorquillaChassis::timeThreads(bad, nullptr));
    EXPECT_NE(
        bad.out.find("Error in opening target file C:\\V_FRAME\\missing\\dir\\t.txt, printing"),
        std::string::npos);
    EXPECT_NE(bad.out.find("FieldRateTask"), std::string::npos);
}

TEST(ChassisMenus, MessageControlTogglesTheChosenSwitch) {
    // The switch is global and may hold either value by now, so the test compares with this one
    // and does not expect a fixed state.
    const bool was = gCPLFrameListener;
    // 9 chooses the switch, q matches no entry and must be answered with a message, and x leaves
    // the menu.
    CScriptIO io({"", "9", "q", "x"});
    EXPECT_TRUE(CVorquillaChassis::messageControl(io, nullptr));
    EXPECT_NE(gCPLFrameListener, was);
    EXPECT_NE(io.out.find("Selection unknown: try again\n"), std::string::npos);
    EXPECT_NE(io.out.find(" 9 - ON  - Frame Listener\n"), std::string::npos);
}

TEST(ChassisMenus, BootSwitchHelpNamesEverySwitch) {
    // 0x81 has bits 7 and 0 set, so switches S8 and S1 are on and S2 is off.
    ControllerBoardMiscStatus::bootSwitchSet(0x81);
    // The help is expected to print without asking anything, so the script is empty.
    CScriptIO io({});
    EXPECT_TRUE(CVorquillaChassis::bootSwitchHelp(io, nullptr));
    EXPECT_NE(io.out.find("S8(on)  - Configure ethernet switch with monitor port"),
              std::string::npos);
    EXPECT_NE(io.out.find("S1(on)  - run SWUP (no boards)"), std::string::npos);
    EXPECT_NE(io.out.find("S2(off) - boot using normal IP address information"), std::string::npos);
}

}  // namespace

}  // namespace vorquilla_chassis_menus_test
