#include "runtime/ReportLogTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "OwnLogWriter.h"
#include "ReportTestDisk.h"

namespace report_log_task_test {

namespace {

unsigned long fieldCount42() {
    return 42;
}

// A started log writer on a disk of its own, with buffers large enough that
// only the test decides when a flush happens.
class ReportLogTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        mFieldCountBefore = CReportLogTask::setFieldCountFn(&fieldCount42);
        mWriter = std::make_unique<OwnLogWriter>();
        task = mWriter->get();
        ASSERT_TRUE(task->setBufferLength(60000));
    }
    void TearDown() override {
        mWriter.reset();
        CReportLogTask::setFieldCountFn(mFieldCountBefore);
    }

    std::string logText(int n) const {
        return ReportTestDisk::read(disk.logs() / ("log" + std::to_string(n) + ".txt"));
    }
    std::string index() const { return ReportTestDisk::read(disk.logs() / "current.log"); }
    static std::string frameLogName(int n) {
        return "C:\\V_FRAME\\boot1\\logs/log" + std::to_string(n) + ".txt";
    }
    void store(const std::string& text, eReportingLevel level = kReportInformation) {
        ASSERT_TRUE(task->writeText(level, text.c_str(), static_cast<unsigned>(text.size())));
    }
    static int countLines(const std::string& text) {
        int n = 0;
        for (char c : text)
            n += c == '\n';
        return n;
    }

    ReportTestDisk disk;
    std::unique_ptr<OwnLogWriter> mWriter;
    CReportLogTask* task = nullptr;
    CReportLogTask::FieldCountFn mFieldCountBefore = nullptr;
};

TEST_F(ReportLogTaskTest, FirstStartUsesLog1AndIndexNamesIt) {
    EXPECT_EQ(index(), frameLogName(1));
    EXPECT_STREQ(task->getCurrentLogName(), frameLogName(1).c_str());
    EXPECT_EQ(logText(1), "");  // no continuation line in the first file of a run
    EXPECT_FALSE(std::filesystem::exists(disk.logs() / "current.log.tmp"));
}

TEST_F(ReportLogTaskTest, RecordLineForm) {
    store("x=5\n", kReportError);
    store("no newline", kReportWarning);
    store("seven\n", static_cast<eReportingLevel>(7));
    task->flushBuffer(true);
    const std::string text = logText(1);
    std::regex line(
        "E \\d\\d [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d \\(42\\) x=5\n"
        "W \\d\\d [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d \\(42\\) no newline\n"
        "\\? .* \\(42\\) seven\n");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST_F(ReportLogTaskTest, RepeatsFoldIntoOneLine) {
    store("same\n");
    store("same\n");
    store("same\n");
    store("other");
    store("other");  // stored with an added newline, so it never matches
    task->flushBuffer(true);
    const std::string text = logText(1);
    EXPECT_EQ(countLines(text), 3) << text;
    EXPECT_NE(text.find("(42) Repeats:2 same\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Repeats:1"), std::string::npos) << text;
}

TEST_F(ReportLogTaskTest, ThousandRecordsBeginTheNextFileBeforeTheBatch) {
    for (int i = 0; i < 999; ++i)
        store("m" + std::to_string(i) + "\n");
    task->flushBuffer(true);
    EXPECT_EQ(index(), frameLogName(1));
    EXPECT_EQ(countLines(logText(1)), 999);

    store("last\n");
    task->flushBuffer(true);
    EXPECT_EQ(index(), frameLogName(2));
    const std::string first = logText(1);
    EXPECT_EQ(countLines(first), 1000);
    EXPECT_EQ(first.substr(first.size() - 35), "Closing this log and opening next.\n");
    const std::string second = logText(2);
    EXPECT_EQ(second.rfind("... continuation log ...\n", 0), 0u) << second;
    EXPECT_NE(second.find("(42) last\n"), std::string::npos);
    EXPECT_EQ(countLines(second), 2);
    EXPECT_EQ(task->getMessageCount(), 0);
}

TEST_F(ReportLogTaskTest, FileGrownPast39999BytesBeginsTheNextFile) {
    // A record line is 28 characters before its text ("I dd Mmm yyyy hh:mm:ss (42) ").
    store(std::string(39970, 'a') + "\n");
    task->flushBuffer(true);
    EXPECT_EQ(std::filesystem::file_size(disk.logs() / "log1.txt"), 39999u);
    EXPECT_EQ(index(), frameLogName(1));

    store("b\n");
    task->flushBuffer(true);
    EXPECT_EQ(index(), frameLogName(2));
    EXPECT_EQ(logText(2), "... continuation log ...\n");
    const std::string first = logText(1);
    EXPECT_EQ(first.substr(first.size() - 42), "(42) b\nClosing this log and opening next.\n");
}

TEST_F(ReportLogTaskTest, RestartRuleChoosesTheFileFromTheIndex) {
    struct Case {
        const char* indexText;
        int logNumber;  // file the index names (0: none)
        bool logHasText;
        int expected;
    } cases[] = {
        {"C:\\V_FRAME\\boot1\\logs/log7.txt", 7, false, 7},
        {"C:\\V_FRAME\\boot1\\logs/log7.txt", 0, false, 7},
        {"C:\\V_FRAME\\boot1\\logs/log7.txt", 7, true, 8},
        {"C:\\V_FRAME\\boot1\\logs/log40.txt", 40, true, 1},
        {"C:\\V_FRAME\\boot1\\logs/log12.txt\r\n", 12, true, 13},  // a text file edited on the host
        {"garbage", 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indexText);
        std::filesystem::remove_all(disk.logs());
        std::filesystem::create_directories(disk.logs());
        ReportTestDisk::write(disk.logs() / "current.log", c.indexText);
        if (c.logNumber != 0)
            ReportTestDisk::write(disk.logs() / ("log" + std::to_string(c.logNumber) + ".txt"),
                                  c.logHasText ? "text\n" : "");
        ASSERT_TRUE(task->openFile());
        EXPECT_EQ(std::string(task->getCurrentLogName()), frameLogName(c.expected));
        EXPECT_EQ(index(), frameLogName(c.expected));
    }
    std::filesystem::remove(disk.logs() / "current.log");
    ASSERT_TRUE(task->openFile());
    EXPECT_EQ(std::string(task->getCurrentLogName()), frameLogName(1));
}

TEST_F(ReportLogTaskTest, FullBufferRefusesAndNotesTheDiscard) {
    ASSERT_TRUE(task->setBufferLength(20000));
    EXPECT_EQ(task->getFlushThreshold(), 1000);
    // No room for header, text and newline.
    const std::string big(19900, 'z');
    EXPECT_FALSE(task->writeText(kReportInformation, (big + "\n").c_str(), 19969));
    EXPECT_TRUE(task->writeText(kReportInformation, "fits\n", 5));
    task->flushBuffer(true);
    const std::string text = logText(1);
    EXPECT_NE(text.find("fits\n\n--> One or more messages were discarded <--\n"), std::string::npos)
        << text;
}

TEST_F(ReportLogTaskTest, ReachingTheThresholdWakesTheWriter) {
    ASSERT_TRUE(task->setBufferLength(20000));
    // 32 header bytes and 968 of text make the 1000 bytes that wake the task.
    store(std::string(967, 'w') + "\n");
    EXPECT_TRUE(ReportTestDisk::waitFor([&] { return countLines(logText(1)) == 1; }));
}

TEST_F(ReportLogTaskTest, FileIndexAndNeighbours) {
    EXPECT_EQ(task->getFileIndex("C:\\V_FRAME\\boot1\\logs/log17.txt"), 17);
    EXPECT_EQ(task->getFileIndex("log3"), 3);
    EXPECT_EQ(task->getFileIndex("other.txt"), 1);
    EXPECT_EQ(task->getFileIndex("dir.log5/x"), 1);

    for (int n : {1, 5, 9})
        ReportTestDisk::write(disk.logs() / ("log" + std::to_string(n) + ".txt"), "x");
    char name[64];
    std::snprintf(name, sizeof name, "%s", frameLogName(5).c_str());
    task->getNextLogName(name, sizeof name);
    EXPECT_EQ(std::string(name), frameLogName(9));
    task->getNextLogName(name, sizeof name);
    EXPECT_EQ(std::string(name), frameLogName(1));  // the cycle wraps
    task->getPreviousLogName(name, sizeof name);
    EXPECT_EQ(std::string(name), frameLogName(9));
}

TEST_F(ReportLogTaskTest, StopLoggingEndsTheTask) {
    store("before stop\n");
    EXPECT_TRUE(task->stopLogging(false));
    EXPECT_FALSE(task->isRunning());
    EXPECT_NE(logText(1).find("before stop\n"), std::string::npos);
}

}  // namespace

}  // namespace report_log_task_test
