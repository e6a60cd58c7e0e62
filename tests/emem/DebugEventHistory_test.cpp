// The E-MEM debug event history: its lines, the order of a full ring, the
// summary of open commands and files, and recording from two threads while
// the console prints.
#include "emem/DebugEventHistory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "EMemSeqFakeOwner.h"

namespace debug_event_history_test {

namespace {

constexpr EIDType kClearReg{94};
constexpr EIDType kLearn{64};
constexpr EIDType kRecall{65};
const eEMemPortals kMaster = static_cast<eEMemPortals>(6);
const eEMemPortals kME1 = static_cast<eEMemPortals>(1);

std::string report(const CDebugEventHistory& h, bool incompleteOnly = false) {
    std::string out;
    h.getEventHistoryStr(out, kMaster, incompleteOnly);
    return out;
}

std::string field(uint32_t n) {
    return " [" + std::to_string(n) + "] ";
}

class DebugEventHistoryTest : public testing::Test {
protected:
    void SetUp() override { SeqFieldClock::setCount(1200); }
    SeqFieldClock mClock;
};

TEST_F(DebugEventHistoryTest, ACommandThatTookFieldsReadsItsExecuteTime) {
    CDebugEventHistory h;
    EXPECT_EQ(h.recordEvent(kClearReg, kMaster), 0);
    mClock.advance(3);
    h.recordEventComplete();
    EXPECT_EQ(report(h), " Master Portal:\n" + field(1200) +
                             " Event:ClearReg Execute Time:3 fields\n"
                             "Last Event ClearReg is  Complete\n"
                             "Last File I/O Event None is  Complete\n");
}

TEST_F(DebugEventHistoryTest, EachStateOfACommandOrFileEventReadsItsOwnText) {
    CDebugEventHistory h;
    h.recordEvent(kLearn, kMaster);
    h.recordEventComplete();  // in the field it started
    h.recordEMemSaveEvent(kMaster);
    h.recordEMemSaveEventComplete(kMaster);
    h.recordEvent(kRecall, kMaster);  // never completed
    const std::string at = field(1200);
    EXPECT_EQ(report(h), " Master Portal:\n" + at + " Event:Learn Complete!\n" + at +
                             " Event:Save EMem File Complete!\n" + at +
                             " Event:Save EMem File Done Complete!\n" + at +
                             " Event:Recall Did Not Complete!\n"
                             "Last Event Recall IS NOT  Complete\n"
                             "Last File I/O EventSave EMem File is  Complete\n");
    // Only the open command, with the summary that says so.
    EXPECT_EQ(report(h, true), " Master Portal:\n" + at +
                                   " Event:Recall Did Not Complete!\n"
                                   "Last Event Recall IS NOT  Complete\n"
                                   "Last File I/O EventSave EMem File is  Complete\n");
    // A command still running in a later field is processing.
    mClock.advance();
    CDebugEventHistory running;
    running.recordEvent(kRecall, kME1);
    mClock.advance();
    std::string out;
    running.getEventHistoryStr(out, kME1, false);
    EXPECT_NE(out.find("ME1 Portal:\n" + field(1201) + " Event:Recall Did Not Complete!\n"),
              std::string::npos)
        << out;
}

TEST_F(DebugEventHistoryTest, AnEmptyHistorySaysSoAndAnOpenLoadIsSummarised) {
    CDebugEventHistory h;
    EXPECT_EQ(report(h, true), " Master Portal:\nNo EMem Event History\n");
    EXPECT_EQ(report(h),
              " Master Portal:\nNo EMem Event History\n"
              "Last Event None is  Complete\n"
              "Last File I/O Event None is  Complete\n");
    h.recordEMemLoadEvent(kMaster);
    EXPECT_NE(report(h, true).find("Last File I/O EventLoad EMem File IS NOT  Complete\n"),
              std::string::npos)
        << report(h, true);
}

// Nine records in a ring of seven: the report lists the seven newest, the
// oldest first.
TEST_F(DebugEventHistoryTest, AFullHistoryListsAllSevenOfItsEventsOldestFirst) {
    CDebugEventHistory h;
    for (uint32_t i = 0; i < 9; ++i) {
        h.recordEvent(kLearn, kMaster);
        h.recordEventComplete();
        mClock.advance();
    }
    std::string expected = " Master Portal:\n";
    for (uint32_t i = 2; i < 9; ++i)
        expected += field(1200 + i) + " Event:Learn Complete!\n";
    expected += "Last Event Learn is  Complete\nLast File I/O Event None is  Complete\n";
    EXPECT_EQ(report(h), expected);

    // Recorded in one field, the ring is still listed once.
    CDebugEventHistory same;
    for (int i = 0; i < 9; ++i)
        same.recordEvent(kLearn, kMaster);
    const std::string out = report(same, true);
    size_t lines = 0;
    for (size_t at = out.find(" Event:"); at != std::string::npos; at = out.find(" Event:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 7u) << out;
}

// The command threads and the file operations task record while the
// console prints; every report stays whole.
TEST_F(DebugEventHistoryTest, TwoThreadsRecordWhileTheConsolePrints) {
    CDebugEventHistory h;
    std::atomic<bool> stop{false};
    std::atomic<int> reports{0};
    std::thread console([&] {
        while (!stop.load()) {
            const std::string out = report(h);
            EXPECT_EQ(out.rfind(" Master Portal:\n", 0), 0u);
            EXPECT_NE(out.find("Last File I/O Event"), std::string::npos);
            reports.fetch_add(1);
        }
    });
    const auto commands = [&] {
        for (int i = 0; i < 2000; ++i) {
            h.recordEvent(kLearn, kMaster);
            h.recordEventComplete();
        }
    };
    const auto files = [&] {
        for (int i = 0; i < 2000; ++i) {
            h.recordEMemLoadEvent(kMaster);
            h.recordEMemLoadEventComplete(kMaster);
        }
    };
    std::thread a(commands);
    std::thread b(files);
    a.join();
    b.join();
    // At least one report after the last record.
    const int before = reports.load();
    while (reports.load() == before)
        std::this_thread::yield();
    stop = true;
    console.join();
    const std::string out = report(h);
    size_t lines = 0;
    for (size_t at = out.find(" Event:"); at != std::string::npos; at = out.find(" Event:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 7u) << out;
    EXPECT_NE(out.find("Last Event Learn is  Complete"), std::string::npos) << out;
}

}  // namespace

}  // namespace debug_event_history_test
