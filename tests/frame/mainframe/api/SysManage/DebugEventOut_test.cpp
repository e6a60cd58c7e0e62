/*
 * Checks the debug event reporter by setting its event, severity and display switches and
 * comparing what it prints to standard output character for character. The reporter is shared by
 * the whole process, so the fixture saves its switches, applies the defaults before each test and
 * restores the saved state afterwards. The menu pages are driven by a scripted menu that supplies
 * replies and records output and prompts. Page text is therefore read from the menu object, while
 * reports and samples are read from captured standard output.
 */
#include "frame/mainframe/api/SysManage/DebugEventOut.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ScriptedMenu.h"

namespace debug_event_out_test {

namespace {

// The tests call this afresh for every access, so they rely on create() handing back the same
// reporter each time.
CDebugEventOut& out() {
    return *CDebugEventOut::create();
}

// Bit t of the mask stands for display type t. Types whose bit is clear are switched off
// explicitly, so the result does not depend on what was on before.
void setDisplay(unsigned mask) {
    for (int t = 0; t < kDisplayNumTypes; ++t) {
        if (mask & (1u << t))
            out().enableDisplayType(t);
        else
            out().disableDisplayType(t);
    }
}

// The line number is fixed at 12, which is where the ":12" in the expected lines comes from. The
// text goes in as an argument to "%s", so a '%' inside it is not taken as a format. An empty
// result means the report was suppressed.
std::string reportOf(eDebugEventCodes event, eSeverityLevel severity, const char* file,
                     const char* text) {
    testing::internal::CaptureStdout();
    out().report(event, severity, file, 12, "%s", text);
    return testing::internal::GetCapturedStdout();
}

constexpr unsigned T = 1u << kDisplayText, L = 1u << kDisplayLevel, E = 1u << kDisplayEventCode,
                   F = 1u << kDisplayFileLine;

// The reporter is the process's: each test starts from the initial switches
// and gives back the ones it found.
class DebugEventOut : public testing::Test {
protected:
    void SetUp() override {
        // The switches must be read before the defaults are applied below, or TearDown would
        // restore the defaults instead of the state found. One bit per code in a 32-bit word holds
        // as long as there are at most 32 event codes.
        for (int code = 0; code < kDbgNumEvents; ++code)
            if (out().isFlag(code))
                mEvents |= 1u << code;
        for (int t = 0; t < kDisplayNumTypes; ++t)
            if (out().isDisplayType(t))
                mDisplay |= 1u << t;
        mLevel = out().getSeverityLevel();
        out().setDefaultEvents();
        out().setDefaultLevel();
        out().setDefaultDisplayTypes();
    }
    void TearDown() override {
        // Each code is set one way or the other, because a test may have turned switches off as
        // well as on.
        for (int code = 0; code < kDbgNumEvents; ++code) {
            if (mEvents & (1u << code))
                out().enableEvent(code);
            else
                out().disableEvent(code);
        }
        setDisplay(mDisplay);
        out().setSeverityLevel(mLevel);
    }

private:
    // Bit n is set if event code n was on before the test. SetUp only adds bits, so both masks
    // have to start at zero.
    uint32_t mEvents = 0;
    unsigned mDisplay = 0;
    eSeverityLevel mLevel = kSeverityNull;
};

}  // namespace

// An event passes only if its own switch is on and its severity reaches the threshold: even a
// fatal kDbgTest is held back because its switch is off.
TEST_F(DebugEventOut, InitialSwitchesPassOnlyTheDefaultEventsAtWarningAndAbove) {
    EXPECT_TRUE(out().isEnabled(kDbgAbnormal, kSeverityWarning));
    EXPECT_FALSE(out().isEnabled(kDbgAbnormal, kSeverityInfo));
    EXPECT_FALSE(out().isEnabled(kDbgTest, kSeverityFatal));
    for (int code : {1, 2, 3, 4, 5, 22})
        EXPECT_TRUE(out().isFlag(code)) << code;
    EXPECT_FALSE(out().isFlag(kDbgRclRx));
    EXPECT_TRUE(out().isDisplayType(kDisplayText));
    EXPECT_FALSE(out().isDisplayType(kDisplayLevel));
    // The event code is taken modulo 32.
    EXPECT_TRUE(out().isEnabled(static_cast<eDebugEventCodes>(32 + kDbgStartup), kSeverityError));

    // Unlike isEnabled(), the toggles do not wrap. Wrapped, 32 would flip event 0, but that flag
    // stays off; the out-of-range display type and -1 leave the checked switches alone too.
    out().toggleFlag(32);
    out().toggleDisplayType(4);
    out().toggleFlag(-1);
    EXPECT_FALSE(out().isFlag(0));
    EXPECT_TRUE(out().isDisplayType(kDisplayText));
    out().toggleFlag(kDbgRclRx);
    EXPECT_TRUE(out().isEnabled(kDbgRclRx, kSeverityWarning));
    out().setDefaultEvents();
    EXPECT_FALSE(out().isFlag(kDbgRclRx));
}

TEST_F(DebugEventOut, EachDisplaySetShapesTheLine) {
    struct Case {
        unsigned display;
        int event;
        int severity;
        const char* file;
        const char* line;
    };
    // The event name and level share one pair of brackets, then come file and line, then '#' and
    // the text; with all four pieces on, the text moves to a line of its own. The path is cut
    // after its last backslash. Code 40 would map to switch 8, which is off by default, yet its
    // line is printed: report() leaves the filtering by isEnabled() to its caller.
    const Case cases[] = {
        {T, 3, 4, "C:\\src\\Unit.cpp", "[L4]## #hello\n"},
        {L | T, 3, 4, "C:\\src\\Unit.cpp", "[L4]## [Error] #hello\n"},
        {E | L, 3, 4, "C:\\src\\Unit.cpp", "[L4]## [Startup,Error] #\n"},
        {E, 3, 4, "C:\\src\\Unit.cpp", "[L4]## [Startup] #\n"},
        {T | L | E | F, 3, 4, "C:\\src\\Unit.cpp",
         "[L4]## [Startup,Error] Unit.cpp:12 ##\n## hello\n"},
        // Out of range: the piece is left out.
        {E | L, 40, 4, "", "[L4]## [Error] #\n"},
        {E | L, 3, 7, "", ""},  // no facility level above fatal
        // Forward slashes are no cut.
        {F | T, 3, 4, "src/core/Unit.cpp", "[L4]## src/core/Unit.cpp:12 #hello\n"},
        // A '%' in the file name stays text.
        {F | T, 3, 4, "a%sb%n", "[L4]## a%sb%n:12 #hello\n"},
        {0, 3, 4, "", ""},
    };
    for (const Case& c : cases) {
        setDisplay(c.display);
        EXPECT_EQ(reportOf(static_cast<eDebugEventCodes>(c.event),
                           static_cast<eSeverityLevel>(c.severity), c.file, "hello"),
                  c.line)
            << c.display << " " << c.event;
    }
}

// Debug shares the prefix [L2] with Info, so the prefix alone does not tell the two apart.
TEST_F(DebugEventOut, DebugSeverityIsPrintedAtTheInformationalLevel) {
    out().setSeverityLevel(kSeverityDebug);
    ASSERT_TRUE(out().isEnabled(kDbgStartup, kSeverityDebug));
    EXPECT_EQ(reportOf(kDbgStartup, kSeverityDebug, "", "dbg"), "[L2]## #dbg\n");
    EXPECT_EQ(reportOf(kDbgStartup, kSeverityNull, "", "null"), "[L0]## #null\n");
}

TEST_F(DebugEventOut, AnUnusableTextSuppressesTheReportOnlyWhileTextIsOn) {
    // One character too many: a text of kTextBytes - 1 characters is the longest accepted, which
    // leaves room for the terminating zero.
    const std::string tooLong(CDebugEventOut::kTextBytes, 'a');
    EXPECT_EQ(reportOf(kDbgStartup, kSeverityError, "", ""), "");
    EXPECT_EQ(reportOf(kDbgStartup, kSeverityError, "", tooLong.c_str()), "");
    const std::string justFits(CDebugEventOut::kTextBytes - 1, 'a');
    EXPECT_NE(reportOf(kDbgStartup, kSeverityError, "", justFits.c_str()), "");
    // With the text piece off, the same empty text no longer matters and the event name is
    // printed.
    setDisplay(E);
    EXPECT_EQ(reportOf(kDbgStartup, kSeverityError, "", ""), "[L4]## [Startup] #\n");
}

// Both the switch of kDbgTest and the Warning threshold would stop this Info message. test()
// prints it all the same and leaves both as they were.
TEST_F(DebugEventOut, TestPrintsWhateverTheSwitchesAndRestoresThem) {
    ASSERT_FALSE(out().isEnabled(kDbgTest, kSeverityInfo));
    testing::internal::CaptureStdout();
    out().test(kDbgTest, kSeverityInfo, "shown");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[L2]## #shown\n");
    EXPECT_FALSE(out().isFlag(kDbgTest));
    EXPECT_EQ(out().getSeverityLevel(), kSeverityWarning);
}

TEST_F(DebugEventOut, EventPageListsTheUnmaskedCodesAndTogglesByNumber) {
    ScriptedMenu menu;
    // Five replies meet six prompts: the page asks again after each reply, and ends when the
    // script has run out.
    menu.mReplies = {"45", "8", "26", "d", "27"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(out().setDebugEventEnables(menu));
    testing::internal::GetCapturedStdout();
    // 16 listed codes: 1-7, 9-13, 21, 22, 26, 27 in eight lines of two.
    const std::string first = menu.mOut.substr(0, menu.mOut.find(" [d]"));
    // Only the first listing is compared, as the page is written again with new states later. Code
    // 8 does not appear in it, yet its number is still accepted as a toggle.
    EXPECT_EQ(first,
              "Debug Event Enables:\n"
              " [1]  -      Construct = on , [2]  -       Destruct = on \n"
              " [3]  -        Startup = on , [4]  -       ShutDown = on \n"
              " [5]  -        Initial = on , [6]  -           Test = off\n"
              " [7]  -      Video Ref = off, [9]  -    Src Mach Tx = off\n"
              " [10] -    Src Mach Rx = off, [11] - Src Mach State = off\n"
              " [12] -   Src Mach Cfg = off, [13] -           Cues = off\n"
              " [21] -  Configuration = off, [22] -       Abnormal = on \n"
              " [26] -         RCL Tx = off, [27] -         RCL Rx = off\n");
    EXPECT_NE(menu.mOut.find(" [d]  -   Set Defaults,       [x]  - Exit\n"), std::string::npos);
    std::string prompts;
    for (int i = 0; i < 6; ++i)
        prompts += "Select event number to toggle|";
    EXPECT_EQ(menu.mPrompts, prompts);
    // 45 changed nothing; 8 and 26 were toggled on, then the defaults came
    // back, then 27.
    EXPECT_FALSE(out().isFlag(8));
    EXPECT_FALSE(out().isFlag(26));
    EXPECT_TRUE(out().isFlag(27));
    EXPECT_TRUE(out().isFlag(kDbgStartup));
}

// The listing shows the state before the reply: Warning is current, the levels above it are on and
// those below it off. One valid letter sets the level and ends the page.
TEST_F(DebugEventOut, LevelPageSetsTheThresholdByLetter) {
    ScriptedMenu menu;
    menu.mReplies = {"T"};
    EXPECT_TRUE(out().setSeverityLevel(menu));
    EXPECT_EQ(out().getSeverityLevel(), kSeverityDebug);
    EXPECT_EQ(menu.mOut.substr(0, menu.mOut.find(" [d]")),
              "Debug Severity Levels:\n"
              " [T] -    Debug = off,     [I] -     Info = off\n"
              " [W] -  Warning = Current, [E] -    Error = on\n"
              " [F] -    Fatal = on\n");
    // The unknown letter changes nothing and the page asks again; a lower-case letter counts like
    // its capital.
    menu.mReplies = {"q", "f"};
    menu.mOut.clear();
    EXPECT_TRUE(out().setSeverityLevel(menu));
    EXPECT_EQ(out().getSeverityLevel(), kSeverityFatal);
    menu.mReplies = {"d"};
    EXPECT_TRUE(out().setSeverityLevel(menu));
    EXPECT_EQ(out().getSeverityLevel(), kSeverityWarning);
}

TEST_F(DebugEventOut, DisplayPageTogglesTypesAndShowsASample) {
    ScriptedMenu menu;
    menu.mReplies = {"l", "E"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(out().setDisplayTypes(menu));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out().isDisplayType(kDisplayLevel));
    EXPECT_TRUE(out().isDisplayType(kDisplayEventCode));
    // The last sample shows the format as it was before the last toggle.
    EXPECT_NE(printed.find("[L2]## [Info] #This shows current display format\n"),
              std::string::npos);
    EXPECT_NE(menu.mOut.find("Display Type Enables:\n"
                             " [T] -           Text = on , [L] -          Level = off\n"
                             " [E] -     Event Code = off, [F] -  File & Line # = off\n"),
              std::string::npos);
    menu.mReplies = {"D"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(out().setDisplayTypes(menu));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(out().isDisplayType(kDisplayLevel));
    EXPECT_TRUE(out().isDisplayType(kDisplayText));
}

TEST_F(DebugEventOut, MenuWithoutADebugBranchIsReportedAndReportingGoesOn) {
    testing::internal::CaptureStdout();
    // The second call is silent, so the failure is printed once however the two calls are split.
    out().initMenu();
    out().initMenu();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CDebugEventMenu::init: Could not create the Debug Event menu.\n");
    EXPECT_EQ(reportOf(kDbgStartup, kSeverityError, "", "still"), "[L4]## #still\n");
}

}  // namespace debug_event_out_test
