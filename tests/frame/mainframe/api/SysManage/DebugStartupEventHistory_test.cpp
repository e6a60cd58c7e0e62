/*
 * Drives the start-up event history on a counter the test owns, so the listed times can be checked
 * as exact text. The fixture points CDeltaTime at its own tick count before a history is built,
 * and advances it between calls. Recording, the listing text and the record list are then compared
 * across open and finished events, thinned repeats and a full ring. The last test leaves that
 * fixture out and lets three writers and a reader share one history.
 */
#include "frame/mainframe/api/SysManage/DebugStartupEventHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "runtime/DeltaTime.h"

namespace debug_startup_event_history_test {

namespace {

// Integer division: the expected times come out exact only if the counter frequency is a multiple
// of 1000.
constexpr long long kTicksPerMs = CDeltaTime::mFrequency / 1000;

// A history on a clock the test moves by hand.
class StartupHistory : public testing::Test {
protected:
    void SetUp() override { CDeltaTime::setCounterAddr(&mNow); }
    // The counter address points into the fixture, so it has to be withdrawn before the fixture is
    // destroyed.
    void TearDown() override { CDeltaTime::setCounterAddr(nullptr); }
    void advanceMs(long long ms) { mNow = mNow + ms * kTicksPerMs; }

    std::vector<int> eventsOf(const CDebugStartupEventHistory& h) {
        std::vector<int> out;
        for (const auto& r : h.getRecords())
            out.push_back(static_cast<int>(r.event));
        return out;
    }

    volatile long long mNow = 5000000;
};

}  // namespace

TEST_F(StartupHistory, EveryMilestoneIsListedWithItsTimeInMilliseconds) {
    CDebugStartupEventHistory h;
    std::string text;
    h.getEventHistoryStr(text);
    EXPECT_EQ(text, "");  // nothing recorded yet

    advanceMs(1500);
    h.recordEvent(kStartupSysConfigFileLoadReq, -1);
    advanceMs(250);
    // An event that is started stays open and lists as "Processing!" until recordEventComplete;
    // its time is the start, 1500 + 250 = 1750 ms.
    h.startRecordingEvent(kStartupNodeFileBlockWait);
    h.getEventHistoryStr(text);
    EXPECT_EQ(text,
              " @1.500 Secs  Event:SysConfigFile Load Req  \n"
              " @1.750 Secs  Event:NodeFile Block Wait      Processing!\n");
    advanceMs(40);
    h.recordEventComplete();
    // Instance 2 is printed, while the -1 passed earlier left no instance text. The time is 1750 +
    // 40 = 1790 ms.
    h.recordEvent(kStartupIOCReady, 2);
    text.clear();
    h.getEventHistoryStr(text);
    EXPECT_EQ(text,
              " @1.500 Secs  Event:SysConfigFile Load Req  \n"
              " @1.750 Secs  Event:NodeFile Block Wait      Execute Time:40.000 ms\n"
              " @1.790 Secs  Event:IOC Ready                instance:2\n");

    // A reset history reports a sentence, unlike the newly built one above, which gives an empty
    // string.
    h.initEvents();
    text.clear();
    h.getEventHistoryStr(text);
    EXPECT_EQ(text, "No EMem Event History\n");
}

TEST_F(StartupHistory, RepeatedLoadsAndConnectionsAreRecordedOnlyAtTheirMarks) {
    CDebugStartupEventHistory h;
    std::vector<int> recordedLoads;
    for (int load = 1; load <= 1000; ++load) {
        // A negative result means the repeat was not stored. Load 1000 is skipped too, so the
        // marks end at 100.
        if (h.recordEvent(kStartupEMemFileLoad, load) >= 0)
            recordedLoads.push_back(load);
    }
    EXPECT_EQ(recordedLoads, (std::vector<int>{1, 10, 100}));
    EXPECT_GE(h.recordEvent(kStartupEdpmFileLoad, 1), 0);
    EXPECT_LT(h.recordEvent(kStartupEdpmFileLoad, 2), 0);

    for (int i = 0; i < 3; ++i)
        h.recordEvent(kStartup1stCplConAttempt, -1);
    h.recordEvent(kStartup1stCplConEstablished, -1);
    h.recordEvent(kStartup1stCplConEstablished, -1);
    // Three attempts leave a single 16 and two connections a single 17; the attempts survive as
    // the count in the text of the 17.
    EXPECT_EQ(eventsOf(h), (std::vector<int>{13, 13, 13, 14, 16, 17}));
    std::string text;
    h.getEventHistoryStr(text);
    EXPECT_NE(text.find("Event:1st CPL Con Established  attempts:3\n"), std::string::npos);
}

TEST_F(StartupHistory, AWrappedRingStillListsEveryRecordOldestFirst) {
    CDebugStartupEventHistory h;
    for (int i = 0; i < CDebugStartupEventHistory::kNumRecords + 5; ++i) {
        advanceMs(1);
        // The modulo keeps the ids at 0 to 12, below the thinned ones from 13 up, so each call
        // adds a record. The five extra calls push out instances 0 to 4.
        h.recordEvent(static_cast<eStartupEventIds>(i % 13), i);
    }
    const auto records = h.getRecords();
    ASSERT_EQ(records.size(), static_cast<size_t>(CDebugStartupEventHistory::kNumRecords));
    EXPECT_EQ(records.front().instance, 5);
    EXPECT_EQ(records.back().instance, CDebugStartupEventHistory::kNumRecords + 4);
    EXPECT_STREQ(CDebugStartupEvent::getEventIdStr(19), "Switcher Fully Operational");
    EXPECT_STREQ(CDebugStartupEvent::getEventIdStr(21), "");
}

// Start-up threads record while the console reads.
TEST(StartupHistoryThreads, RecordsFromSeveralThreadsWhileTheHistoryIsRead) {
    CDebugStartupEventHistory h;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        // t is captured by value because the loop variable changes and ends while the threads
        // still run.
        threads.emplace_back([&h, t] {
            for (int i = 0; i < 300; ++i) {
                h.recordEvent(static_cast<eStartupEventIds>(t), i);
                h.startRecordingEvent(kStartupNodeFileBlockWait);
                h.recordEventComplete();
            }
        });
    }
    // Nothing is asserted here; the reads only have to overlap the writers.
    for (int i = 0; i < 200; ++i) {
        std::string text;
        h.getEventHistoryStr(text);
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(h.getRecords().size(), static_cast<size_t>(CDebugStartupEventHistory::kNumRecords));
}

}  // namespace debug_startup_event_history_test
