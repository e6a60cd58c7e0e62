#include "runtime/ReportLine.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/PelagorReportFacility.h"

namespace report_line_test {

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Starts with every level on and puts the modes back afterwards.
class ReportLine : public testing::Test {
protected:
    void SetUp() override {
        for (int l = 0; l <= kReportFatal; ++l) {
            mSaved[l] = CPelagorReportFacility::getReportingMode(static_cast<eReportingLevel>(l));
            setMode(static_cast<eReportingLevel>(l), kReportToAll);
        }
    }
    void TearDown() override {
        for (int l = 0; l <= kReportFatal; ++l)
            setMode(static_cast<eReportingLevel>(l), mSaved[l]);
    }
    static void setMode(eReportingLevel level, eReportingMode mode) {
        CPelagorReportFacility::setReportingMode(level, mode, kReportScopeFacility, nullptr);
    }

private:
    eReportingMode mSaved[kReportFatal + 1] = {};
};

std::string lineOf(eReportingLevel level, const char* text) {
    CaptureStdout();
    reportLine(level, "%s", text);
    return GetCapturedStdout();
}

// The console shows the text as it was printed: no level tag, no newline
// added, nothing cut.
TEST_F(ReportLine, WritesTheTextAsItStands) {
    EXPECT_EQ(lineOf(kReportError, "ERROR: x=5\n"), "ERROR: x=5\n");
    EXPECT_EQ(lineOf(kReportWarning, "Warning: no end"), "Warning: no end");
    EXPECT_EQ(lineOf(kReportError, "[L4] Error while processing\n"),
              "[L4] Error while processing\n");
    const std::string longText = "ERROR: " + std::string(3000, 'q') + "\n";
    EXPECT_EQ(lineOf(kReportError, longText.c_str()), longText);
    CaptureStdout();
    reportLine(kReportError, "ERROR: %s %d of %lu\n", "item", 3, 7ul);
    EXPECT_EQ(GetCapturedStdout(), "ERROR: item 3 of 7\n");
}

TEST_F(ReportLine, LevelSwitchedOffDropsOnlyThatLevel) {
    setMode(kReportError, kReportingOff);
    setMode(kReportWarning, kReportToFile);
    EXPECT_EQ(lineOf(kReportError, "ERROR: hidden\n"), "");
    EXPECT_EQ(lineOf(kReportWarning, "WARNING: shown\n"), "WARNING: shown\n");
    EXPECT_EQ(lineOf(static_cast<eReportingLevel>(6), "never\n"), "");
}

}  // namespace

}  // namespace report_line_test
