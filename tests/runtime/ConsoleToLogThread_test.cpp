#include "runtime/ConsoleToLogThread.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "OwnLogWriter.h"
#include "ReportTestDisk.h"
#include "platform/Console.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportLogTask.h"

namespace console_to_log_thread_test {

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Records what reaches the facility from the console side.
class RecordingFacility : public CReportFacility {
public:
    struct Entry {
        int level;
        std::string text;
        bool operator==(const Entry& o) const { return level == o.level && text == o.text; }
    };
    void reportNow(eReportingLevel level, char* text, unsigned int length) override {
        std::lock_guard<std::mutex> lk(lock);
        lines.push_back({level, std::string(text, length)});
    }
    void report(eReportingLevel level, char const* format, ...) const override {
        char buf[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buf, sizeof buf, format, args);
        va_end(args);
        std::lock_guard<std::mutex> lk(lock);
        reports.push_back({level, buf});
    }
    bool flushBuffer(bool) override { return true; }
    std::vector<Entry> linesNow() {
        std::lock_guard<std::mutex> lk(lock);
        return lines;
    }
    std::vector<Entry> reportsNow() {
        std::lock_guard<std::mutex> lk(lock);
        return reports;
    }
    mutable std::mutex lock;
    std::vector<Entry> lines;
    mutable std::vector<Entry> reports;
};

class ConsoleToLogTest : public ::testing::Test {
protected:
    void SetUp() override { gpReportFacility = &facility; }
    void TearDown() override {
        scWriteConsoleOperationForVorquilla = nullptr;
        gpReportFacility = nullptr;
    }
    RecordingFacility facility;
};

TEST_F(ConsoleToLogTest, LineSplitting) {
    CConsoleToLogThread t;
    const std::string full(1022, 'a');
    struct Case {
        std::string input;
        std::vector<RecordingFacility::Entry> expected;
    } cases[] = {
        {"[L4]x=5\n", {{4, "x=5\n"}}},
        {"[X4]x\n", {{0, "[X4]x\n"}}},
        {"[L9]odd\n", {{0, "[L9]odd\n"}}},
        {"\tt\n", {{0, "       t\n"}}},
        {"\b\bab\bc\n", {{0, "ac\n"}}},
        {"\n", {{0, "\n"}}},
        {"cr\r\nff\f", {{0, "cr\n"}, {0, "ff\n"}}},
        {full + "b\n", {{0, full + "\n"}, {0, "b\n"}}},
    };
    for (const Case& c : cases) {
        facility.lines.clear();
        t.sendToLog(c.input.data(), c.input.size());
        EXPECT_EQ(facility.linesNow(), c.expected) << c.input.substr(0, 20);
    }
}

TEST_F(ConsoleToLogTest, WithoutDriverTheThreadEndsAfterItsThreeReports) {
    CConsoleToLogThread t;
    EXPECT_FALSE(CConsoleToLogThread::screenDriverInterfacePresent());
    ASSERT_NE(t.start(), 0);
    EXPECT_TRUE(ReportTestDisk::waitFor(
        [&] { return !t.isRunning() && facility.reportsNow().size() == 3; }));
    const std::vector<RecordingFacility::Entry> expected = {
        {4, "Initial buffers not set, interface does not exist"},
        {2, "Custom screen driver interface not present"},
        {2, "Stdio logging terminated"}};
    EXPECT_EQ(facility.reportsNow(), expected);
}

plat::ConsoleCapture* gCapture = nullptr;
int captureHook(unsigned op, char** buffer, unsigned long* length, unsigned long* lost) {
    return gCapture->operation(op, buffer, length, lost);
}

TEST_F(ConsoleToLogTest, CapturedLinesReachTheFacilityWithTheirLevels) {
    plat::ConsoleCapture capture;
    gCapture = &capture;
    scWriteConsoleOperationForVorquilla = &captureHook;
    {
        CConsoleToLogThread t;
        ASSERT_NE(t.start(), 0);
        ASSERT_TRUE(ReportTestDisk::waitFor([&] { return capture.hasBuffer(); }));
        capture.feed("[L4]x=5\nplain ", 14);
        capture.feed("text\n", 5);
        EXPECT_TRUE(ReportTestDisk::waitFor([&] { return facility.linesNow().size() >= 2; }));
        t.stop();
        EXPECT_TRUE(ReportTestDisk::waitFor([&] { return !t.isRunning(); }));
    }
    const std::vector<RecordingFacility::Entry> expected = {{4, "x=5\n"}, {0, "plain text\n"}};
    EXPECT_EQ(facility.linesNow(), expected);
    EXPECT_EQ(facility.reportsNow().back(),
              (RecordingFacility::Entry{2, "Stdio logging terminated"}));
    EXPECT_GE(CConsoleToLogThread::maxBufferedChars, 5u);
}

TEST_F(ConsoleToLogTest, LostCharactersAreReported) {
    plat::ConsoleCapture capture;
    gCapture = &capture;
    scWriteConsoleOperationForVorquilla = &captureHook;
    CConsoleToLogThread t;
    ASSERT_NE(t.start(), 0);
    const std::string big(CConsoleToLogThread::kBufferSize + 10, 'y');
    // Until a buffer is lent everything counts as lost; feed once lent.
    ASSERT_TRUE(ReportTestDisk::waitFor([&] { return capture.hasBuffer(); }));
    capture.feed(big.data(), big.size());
    EXPECT_TRUE(ReportTestDisk::waitFor([&] {
        for (auto& r : facility.reportsNow())
            if (r.text.find("characters lost from standard I/O") != std::string::npos)
                return true;
        return false;
    }));
    t.stop();
    EXPECT_TRUE(ReportTestDisk::waitFor([&] { return !t.isRunning(); }));
}

// The whole road: the platform driver captures the standard output, the
// thread decodes the tags and the log file receives the reports.
TEST(ConsoleToLogEndToEnd, ReportsReachTheLogFile) {
    ReportTestDisk disk;
    OwnLogWriter writer;
    CPelagorReportFacility facility("EndToEnd");
    gpReportFacility = &facility;
    ASSERT_TRUE(installConsoleDriver());
    {
        CConsoleToLogThread t;
        ASSERT_NE(t.start(), 0);
        ASSERT_TRUE(ReportTestDisk::waitFor([&] { return plat::consoleCapture().hasBuffer(); }));
        facility.report(kReportError, "x=%d", 5);
        std::printf("untagged line\n");
        std::fflush(stdout);
        EXPECT_TRUE(ReportTestDisk::waitFor([&] {
            const std::string log = ReportTestDisk::read(disk.logs() / "log1.txt");
            return log.find(") x=5\n") != std::string::npos &&
                   log.find(") untagged line\n") != std::string::npos;
        }));
        t.stop();
        EXPECT_TRUE(ReportTestDisk::waitFor([&] { return !t.isRunning(); }));
    }
    removeConsoleDriver();
    gpReportFacility = nullptr;
    const std::string log = ReportTestDisk::read(disk.logs() / "log1.txt");
    EXPECT_NE(log.find("E "), std::string::npos) << log;
    EXPECT_NE(log.find("- "), std::string::npos) << log;
    EXPECT_EQ(ReportTestDisk::read(disk.logs() / "current.log"),
              "C:\\V_FRAME\\boot1\\logs/log1.txt");
}

}  // namespace

}  // namespace console_to_log_thread_test
