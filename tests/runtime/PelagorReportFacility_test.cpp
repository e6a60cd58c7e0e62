/*
 * Checks what report and reportNow write, and where, under each reporting mode, and drives the
 * console hook and the text menu that changes those modes. Most tests set a mode, capture the
 * standard output around one call and compare the text exactly; those on the log file also count
 * the writer's messages or read the file back. Modes, console stamping and the hook are shared by
 * the whole process, so the fixtures save them before a test and restore them after it. The menu
 * tests feed answers through a replaced standard input, then look at both the screen text and the
 * modes left behind.
 */
#include "runtime/PelagorReportFacility.h"

#include <gtest/gtest.h>

#include <stdio_ext.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "OwnLogWriter.h"
#include "ReportTestDisk.h"
#include "runtime/ReportLogTask.h"

namespace pelagor_report_facility_test {

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Levels run from 0 to 5, so one loop over the numbers reaches each of them without naming any.
void setAll(eReportingMode mode) {
    for (int l = 0; l <= 5; ++l)
        CPelagorReportFacility::setReportingMode(static_cast<eReportingLevel>(l), mode,
                                                 kReportScopeFacility, nullptr);
}

// The format must use exactly one string argument. An empty result means that the level wrote
// nothing to the console.
std::string reportOf(eReportingLevel level, const char* format, const char* arg) {
    CaptureStdout();
    pErrorLogReportFacility->report(level, format, arg);
    return GetCapturedStdout();
}

// The facility's levels and console stamps are the process's: each test
// leaves them as it found them.
class ReportModesKept : public ::testing::Test {
protected:
    void SetUp() override {
        for (int l = 0; l <= 5; ++l)
            mModes[l] = CPelagorReportFacility::getReportingMode(static_cast<eReportingLevel>(l));
        mStamped = CPelagorReportFacility::isConsoleTimestamping();
        // Saved along with the modes because a failed ASSERT or an early return would otherwise
        // leave a test's hook installed for the tests after it.
        mConsoleHook = scWriteConsoleOperationForVorquilla;
    }
    void TearDown() override {
        for (int l = 0; l <= 5; ++l)
            CPelagorReportFacility::setReportingMode(static_cast<eReportingLevel>(l), mModes[l],
                                                     kReportScopeFacility, nullptr);
        CPelagorReportFacility::setConsoleTimestamping(mStamped);
        scWriteConsoleOperationForVorquilla = mConsoleHook;
    }

private:
    eReportingMode mModes[6] = {};
    bool mStamped = false;
    decltype(scWriteConsoleOperationForVorquilla) mConsoleHook = nullptr;
};

class PelagorReportFacility : public ReportModesKept {};
class ConsoleHook : public ReportModesKept {};

TEST_F(PelagorReportFacility, LineFormAndCut) {
    CaptureStdout();
    pErrorLogReportFacility->report(kReportError, "x=%d", 5);
    EXPECT_EQ(GetCapturedStdout(), "[L4]x=5\n");

    // A text that already ends in a newline gets no second one, unlike "x=5" above.
    EXPECT_EQ(reportOf(kReportInformation, "%s", "ends\n"), "[L2]ends\n");
    const std::string longText(2000, 'q');
    const std::string cut = reportOf(kReportDebug, "%s", longText.c_str());
    // The cut keeps the line complete: 4 characters of "[L1]", 1018 of the 2000 q's and the
    // closing newline make 1023.
    EXPECT_EQ(cut.size(), 1023u);
    EXPECT_EQ(cut.substr(0, 5), "[L1]q");
    EXPECT_EQ(cut.back(), '\n');
    EXPECT_GE(CPelagorReportFacility::getPipeMaxMsgLen(), 1023u);

    CaptureStdout();
    // 6 is one past the last level, and such a report is dropped, not written under some other
    // tag.
    pErrorLogReportFacility->report(static_cast<eReportingLevel>(6), "never");
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST_F(PelagorReportFacility, ModeOffSilencesOnlyThatLevel) {
    CPelagorReportFacility::setReportingMode(kReportWarning, kReportingOff, kReportScopeAll,
                                             nullptr);
    EXPECT_EQ(reportOf(kReportWarning, "%s", "hidden"), "");
    // Any mode but off writes the console line.
    CPelagorReportFacility::setReportingMode(kReportWarning, kReportToFile, kReportScopeFacility,
                                             nullptr);
    EXPECT_EQ(reportOf(kReportWarning, "%s", "shown"), "[L3]shown\n");
    // An unknown scope changes nothing.
    CPelagorReportFacility::setReportingMode(kReportWarning, kReportingOff,
                                             static_cast<eReportingScope>(1), nullptr);
    EXPECT_EQ(CPelagorReportFacility::getReportingMode(kReportWarning), kReportToFile);
}

TEST_F(PelagorReportFacility, TimestampedLine) {
    CPelagorReportFacility::setConsoleTimestamping(true);
    // The stamp goes between the level tag and the text: time with milliseconds, then a number in
    // brackets. Its digits change from run to run, so only the shape is matched.
    const std::string line = reportOf(kReportInformation, "%s", "stamped");
    CPelagorReportFacility::setConsoleTimestamping(false);
    EXPECT_TRUE(std::regex_match(
        line, std::regex("\\[L2\\]\\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\(\\d+\\) stamped\n")))
        << line;
}

TEST_F(PelagorReportFacility, Groups) {
    EXPECT_STREQ(pErrorLogReportFacility->getGroup(kBoardLibraryGroup), "BoardLibaryGroup");
    EXPECT_STREQ(pErrorLogReportFacility->getGroup(kCPLReportGroup), "CPLReportGroup");
    // A group out of range gives an empty string and not null, so a caller can print the result
    // unchecked.
    EXPECT_STREQ(pErrorLogReportFacility->getGroup(static_cast<eReportGroup>(6)), "");
    // Both global pointers must lead to one object; they are compared as plain addresses because
    // their declared types may differ.
    EXPECT_EQ(static_cast<void*>(pErrorLogReportFacility),
              static_cast<void*>(pErrorLogPelagorReportFacility));
}

TEST_F(PelagorReportFacility, ReportNowRoutesByMode) {
    // The disk is declared before the writer, so it is destroyed after it: the writer stops while
    // its directory still exists.
    ReportTestDisk disk;
    OwnLogWriter task;
    char text[] = "routed\n";

    CPelagorReportFacility::setReportingMode(kReportError, kReportToFile, kReportScopeFacility,
                                             nullptr);
    CaptureStdout();
    pErrorLogReportFacility->reportNow(kReportError, text, 7);
    EXPECT_EQ(GetCapturedStdout(), "");
    // The count tells the routes apart: file mode raises it to 1 and leaves the console empty,
    // while screen mode below prints the text and leaves it at 1.
    EXPECT_EQ(task->getMessageCount(), 1);

    CPelagorReportFacility::setReportingMode(kReportError, kReportToScreen, kReportScopeFacility,
                                             nullptr);
    CaptureStdout();
    pErrorLogReportFacility->reportNow(kReportError, text, 7);
    EXPECT_EQ(GetCapturedStdout(), "routed\n");
    EXPECT_EQ(task->getMessageCount(), 1);

    CPelagorReportFacility::setReportingMode(kReportError, kReportingOff, kReportScopeFacility,
                                             nullptr);
    CaptureStdout();
    pErrorLogReportFacility->reportNow(kReportError, text, 7);
    EXPECT_EQ(GetCapturedStdout(), "");

    // A counted message need not be in the file yet, so the buffer is flushed before the file is
    // read.
    pErrorLogReportFacility->flushBuffer(true);
    const std::string log = ReportTestDisk::read(disk.logs() / "log1.txt");
    EXPECT_NE(log.find("E "), std::string::npos);
    EXPECT_NE(log.find(") routed\n"), std::string::npos);
}

TEST_F(PelagorReportFacility, ComponentFacilityLeavesTheLogWriterRunning) {
    ReportTestDisk disk;
    OwnLogWriter task;
    // The count is compared with its value at the start, as the process already has a facility of
    // its own.
    const int before = CPelagorReportFacility::getFacilityCount();
    auto* component = new CPelagorReportFacility("Component");
    EXPECT_EQ(CPelagorReportFacility::getFacilityCount(), before + 1);
    delete component;
    EXPECT_EQ(CPelagorReportFacility::getFacilityCount(), before);
    EXPECT_TRUE(task->isRunning());
}

// ---- the console hook ------------------------------------------------------

std::vector<unsigned> gOps;
int gQueryAnswer = 0;
// Stands in for the driver: it notes each operation in order and answers 0 to all but the query,
// whose answer the test picks through gQueryAnswer.
int recordingHook(unsigned op, char**, unsigned long*, unsigned long*) {
    gOps.push_back(op);
    return op == kConsoleOpQuery ? gQueryAnswer : 0;
}

TEST_F(ConsoleHook, OperationsReachTheDriver) {
    EXPECT_FALSE(getLogManagerIgnore());  // no driver
    setLogManagerIgnore(1);
    bool success = true;
    int result = 7;
    // Without a hook the call returns false and leaves result at the 7 it was given.
    EXPECT_FALSE(scWriteConsoleOperation(&success, &result, 3, nullptr, nullptr, nullptr));
    EXPECT_EQ(result, 7);

    scWriteConsoleOperationForVorquilla = &recordingHook;
    gOps.clear();
    setLogManagerIgnore(5);
    setLogManagerIgnore(0);
    gQueryAnswer = 1;
    EXPECT_FALSE(getLogManagerIgnore());
    gQueryAnswer = 0;
    EXPECT_TRUE(getLogManagerIgnore());
    // Setting 5 arrives as operation 2 and setting 0 as operation 1; the two reads arrive as 3
    // each. The read inverts the driver's answer: 1 gives false and 0 gives true.
    EXPECT_EQ(gOps, (std::vector<unsigned>{2, 1, 3, 3}));

    // The return value says only that a driver was there to ask. The hook's own answer, 0 for
    // operation 9, comes back as success = false.
    EXPECT_TRUE(scWriteConsoleOperation(&success, &result, 9, nullptr, nullptr, nullptr));
    EXPECT_FALSE(success);
    EXPECT_EQ(result, 7);  // kept for operations other than 3 and 11

    // With a driver the text is on the screen already: reportNow does not
    // write it again (which would also feed it back into the capture).
    setAll(kReportToScreen);
    char text[] = "once\n";
    CaptureStdout();
    pErrorLogReportFacility->reportNow(kReportInformation, text, 5);
    EXPECT_EQ(GetCapturedStdout(), "");
    scWriteConsoleOperationForVorquilla = nullptr;
    setAll(kReportToAll);
}

// ---- the configuration dialogue ----------------------------------------------

// The answers come from a file in place of the standard input, which is
// the process's own again afterwards, with nothing of the file left in its
// buffer for a later reader.
class DialogueTest : public ReportModesKept {
protected:
    std::string run(const std::string& answers) {
        const auto path = disk.root() / "answers.txt";
        ReportTestDisk::write(path, answers);
        // Only the first run saves the descriptor. A second run in the same test would otherwise
        // save the answers file as if it were the original input.
        if (mSavedIn < 0)
            mSavedIn = ::dup(0);
        EXPECT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
        CaptureStdout();
        EXPECT_TRUE(CPelagorReportFacility::featureTests());
        return GetCapturedStdout();
    }
    void TearDown() override {
        if (mSavedIn >= 0) {
            // Unread answers are thrown away first, then descriptor 0 gets its original input
            // back, and last the end-of-file mark is cleared, since a dialogue that read to the
            // end of its answers would leave later reads failing. The base class restores the
            // modes after that.
            __fpurge(stdin);
            ::dup2(mSavedIn, 0);
            ::close(mSavedIn);
            std::clearerr(stdin);
        }
        ReportModesKept::TearDown();
    }
    ReportTestDisk disk;
    int mSavedIn = -1;
};

TEST_F(DialogueTest, ToggleHidesAndShowsTheList) {
    // The first t hides the list and the second brings it back, so the text searched for spans the
    // short screen and the start of the full one after it.
    const std::string out = run("t t x\n");
    const std::string menu = " [T]   Tog Display Menu    [x]   Exit\n";
    const std::string header = "CPelagorReportFacility Feature Tests\n";
    // Second screen: only the header and the toggle line.
    EXPECT_NE(out.find(" Enter Select: \n" + header + menu + " Enter Select: \n" + header +
                       " Current Logging States \n"),
              std::string::npos)
        << out;
    EXPECT_NE(
        out.find(
            " [ 1] Debug Level          [ 2] Informational Level  [ 3] Warning Level       \n"),
        std::string::npos);
    EXPECT_NE(out.find(" [ 7] All On               [ 8] Timestamp to Console [10] Test Levels\n"),
              std::string::npos);
}

TEST_F(DialogueTest, SetLevelsAndAllOn) {
    // 1 then 2 sets Debug to kReportToFile. 4 opens another mode prompt, which the capital X
    // cancels; that it left only the prompt shows in 42 still being read and refused by the main
    // menu. Informational is never touched, so its kReportToAll is the mode it had at the start.
    std::string out = run("1 2 4 X 42 x\n");
    EXPECT_EQ(CPelagorReportFacility::getReportingMode(kReportDebug), kReportToFile);
    EXPECT_EQ(CPelagorReportFacility::getReportingMode(kReportInformation), kReportToAll);
    EXPECT_NE(
        out.find(" Select Reporting Mode for Debug\n [1]  kReportingOff   [2]  kReportToFile  \n"
                 " [3]  kReportToScreen [4]  kReportToAll    \n [x]  Cancel\n Enter Select: 2\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("   Debug: kReportToFile   Informational: kReportToAll    Warning:      "),
              std::string::npos);
    EXPECT_NE(out.find("42 is invalid selection\n"), std::string::npos);

    // At the mode prompt 9 is refused and the question stays open, so the 1 after it still sets
    // Unclassified to kReportingOff. 7 then puts all six levels, that one included, on
    // kReportToAll.
    out = run("6 9 1 7 x\n");
    EXPECT_NE(out.find("9 is invalid selection\n"), std::string::npos);
    EXPECT_NE(out.find("Unclassified: kReportingOff  \n"), std::string::npos);
    EXPECT_NE(out.find("   Debug: kReportToAll    Informational: kReportToAll    Warning:      "
                       "kReportToAll   \n   Error: kReportToAll    Fatal:         kReportToAll    "
                       "Unclassified: kReportToAll   \n"),
              std::string::npos)
        << out;
}

TEST_F(DialogueTest, TimestampItemAndEndOfInput) {
    const std::string out = run("8");  // the input ends without an exit answer
    EXPECT_TRUE(CPelagorReportFacility::isConsoleTimestamping());
    // The item's label follows the state: it offers "Timestamp to Console" while stamping is off
    // and this text once it is on. Seeing it means the menu was drawn again after the 8, before
    // the missing answer ended the dialogue.
    EXPECT_NE(out.find(" [ 8] Console Timestamp off"), std::string::npos);
    CPelagorReportFacility::setConsoleTimestamping(false);
}

TEST_F(DialogueTest, TestLevelsReportsEveryLevel) {
    const std::string out = run("10 x\n");
    EXPECT_NE(out.find("[L1]This is a test of kReportDebug logs!\n"), std::string::npos);
    EXPECT_NE(out.find("[L0]This is a test of kReportUnclassified logs!\n"), std::string::npos);
    // Text written through cout and through printf must come out in the order it was written, so
    // the two lines are matched as one string.
    EXPECT_NE(out.find("This is a test of cout logs!\nThis is a test of printf logs!\n"),
              std::string::npos);
}

TEST_F(PelagorReportFacility, ModeTexts) {
    // Each text is padded to 15 characters, the length of "kReportToScreen", which keeps the
    // columns of the state list aligned; an unknown mode gets question marks of the same width.
    EXPECT_STREQ(CPelagorReportFacility::getReportingModeStr(kReportingOff), "kReportingOff  ");
    EXPECT_STREQ(CPelagorReportFacility::getReportingModeStr(kReportToScreen), "kReportToScreen");
    EXPECT_STREQ(CPelagorReportFacility::getReportingModeStr(static_cast<eReportingMode>(9)),
                 "???            ");
}

}  // namespace

}  // namespace pelagor_report_facility_test
