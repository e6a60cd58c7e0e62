/*
 * Tests the ring-buffer log of CPL transactions: which events it keeps, how it times and numbers
 * transactions, and the exact text of its reports. A transaction opens with
 * reportStartTransaction(), later events take on its id and message data, and reportComplete()
 * closes it and stores the duration. Tests of timing use a fixture whose counter moves only when
 * told to, so durations come out exact. The last test lets several threads write into one log
 * while another reads it.
 */
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/FrameMsg.h"
#include "core/ScriptedMenu.h"
#include "panellink/CPIFileData.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/DeltaTime.h"
#include "runtime/ReportLogTask.h"

namespace debug_log_cpl_test {

namespace {

constexpr unsigned short kPid = 5000;
constexpr unsigned long kDid = 0x0B000001ul;
constexpr short kCpid = 12;
// Ticks of the simulated counter per millisecond.
constexpr long long kTicksPerMs = CDeltaTime::mFrequency / 1000;

// Builds the set request used throughout; only the PID varies, so tests can tell transactions
// apart by it.
CPISetData setOf(unsigned short pid = kPid) {
    CPISetData set(static_cast<PIDType>(pid), kDid, kCpl2Absolute, true);
    set.setControlPointID(kCpid);
    return set;
}

// The events a log holds, oldest first.
std::vector<int> eventsOf(const CDebugLogCPL& log) {
    std::vector<int> out;
    for (const auto& e : log.getEntries())
        out.push_back(e.event);
    return out;
}

// A log on a clock the test moves by hand, in field 0 whatever fields the
// process's interrupt counted before.
class CplLog : public testing::Test {
protected:
    void SetUp() override {
        // The log's clock now reads mNow through this address, so time stands still until
        // advanceMs() is called.
        CDeltaTime::setCounterAddr(&mNow);
        mFieldCountBefore = CReportLogTask::setFieldCountFn(&fieldZero);
    }
    void TearDown() override {
        CReportLogTask::setFieldCountFn(mFieldCountBefore);
        // The counter address has to be withdrawn here, since mNow dies with the fixture and later
        // tests would read freed memory.
        CDeltaTime::setCounterAddr(nullptr);
    }
    static unsigned long fieldZero() { return 0; }
    // Fractions of a millisecond work because the product is converted to ticks last; anything
    // below one tick is cut off.
    void advanceMs(double ms) { mNow = mNow + static_cast<long long>(ms * kTicksPerMs); }

    // One set transaction of the given length.
    void timedSet(CDebugLogCPL& log, double ms, unsigned short pid = kPid) {
        // The clock moves only between start and completion, so the logged duration is exactly ms.
        log.reportStartTransaction("CplRtr", kCplRxd, CDebugCplMsgData(setOf(pid)));
        advanceMs(ms);
        log.reportComplete("CplRtr", kCplProcessingComplete);
    }

    volatile long long mNow = 1000000;
    CReportLogTask::FieldCountFn mFieldCountBefore = nullptr;
};

}  // namespace

TEST(CplLogRing, TheNewestEventsStayOldestFirst) {
    // With size 3 and events 1 to 5, event 4 replaces 1 and event 5 replaces 2, leaving 3, 4, 5. A
    // size of 0 still keeps the latest event, just as a size of 1 does.
    struct Case {
        int size;
        int events;
        std::vector<int> held;
    } cases[] = {{3, 5, {3, 4, 5}}, {1, 4, {4}}, {4, 2, {1, 2}}, {0, 2, {2}}};
    for (const Case& c : cases) {
        CDebugLogCPL log(c.size, "ring");
        for (int i = 1; i <= c.events; ++i)
            EXPECT_TRUE(log.reportEvent("e", static_cast<eCplTransactionEvents>(i)));
        EXPECT_EQ(eventsOf(log), c.held) << c.size;
    }
}

// The log outlives the chain links that report to it: an entry keeps the
// reporter's name after the reporter is gone (read through a freed name, it
// is a use-after-free under the sanitizers).
TEST(CplLogRing, AnEntryKeepsItsReportersNameAfterTheReporterIsGone) {
    CDebugLogCPL log(4, "ring");
    auto reporter = std::make_unique<std::string>("Suite 1 Surface A container");
    EXPECT_TRUE(log.reportEvent(reporter->c_str(), kCplRxd));
    reporter.reset();
    const auto entries = log.getEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].reporter, "Suite 1 Surface A container");
}

TEST(CplLogRing, ClearingEmptiesTheRingAndTheNextEventTakesTheFirstEntry) {
    CDebugLogCPL log(3, "ring");
    // Five events in three entries make the ring wrap first, so clearing has to reset the position
    // as well as the contents.
    for (int i = 0; i < 5; ++i)
        log.reportEvent("e", kCplRxd);
    testing::internal::CaptureStdout();
    log.clearLog();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Running Totals: Total Trans: 0; Accum Proc: 0.000 ms; Avg Proc:0.000 ms\n");
    std::string text;
    log.getEventHistoryStr(text, false, false);
    EXPECT_EQ(text, "");
    log.reportEvent("again", kCplRxd);
    // The last argument adds the link indices. In a ring of three, entry 0 has entry 2 before it
    // and entry 1 after it, and with a single event both first and last are 0. An event outside a
    // transaction prints the empty data, DID 0 and CPID -1.
    log.getEventHistoryStr(text, false, true);
    EXPECT_EQ(text,
              "XID:0[0]  again Cpl Rxd DID:0x0 CPID:-1     mpPrevEvent = 2 this Event = 0 "
              "mpNextEvent = 1\n\n"
              "mpFirst = 0 mpLast = 0\n");
}

// Ids run from 0 to 10000 inclusive, so 10000 is still used before the count returns to 0. Passing
// -1 gives the first id.
TEST(CplLogRing, TransactionIdsRunToTenThousandAndWrap) {
    EXPECT_EQ(CDebugLogIF::getNextTransactionID(-1), 0);
    EXPECT_EQ(CDebugLogIF::getNextTransactionID(0), 1);
    EXPECT_EQ(CDebugLogIF::getNextTransactionID(9999), 10000);
    EXPECT_EQ(CDebugLogIF::getNextTransactionID(10000), 0);
}

TEST(CplLogRing, WithLoggingOffOnlyTheFailureCompletionsAreKept) {
    // Sixty-four entries hold all 61 events reported below, so an absent event was refused and not
    // merely overwritten.
    CDebugLogCPL log(64, "fails");
    log.setLoggingOn(false);
    for (int e = 0; e <= 60; ++e)
        log.reportEvent("e", static_cast<eCplTransactionEvents>(e));
    EXPECT_EQ(eventsOf(log), (std::vector<int>{26, 45, 57}));
    // With both switches off even a failure is refused, which reportEvent() tells by returning
    // false.
    log.setFailsLogged(false);
    EXPECT_FALSE(log.reportEvent("e", kCplProcessingFail));
}

TEST(CplLogRing, EventsDeriveFromTokenStatusAndSuite) {
    const SuiteIDType s0 = static_cast<SuiteIDType>(0), s1 = static_cast<SuiteIDType>(1),
                      sys = static_cast<SuiteIDType>(3), other = static_cast<SuiteIDType>(2);
    // A non-zero status, positive or negative, selects the failure event, which for tokens 5 and 6
    // lies 4 above the success event of the same suite: suite 0 goes from 2 to 6, suite 1 from 11
    // to 15. Tokens with no event of their own give -1.
    struct Case {
        int token;
        int status;
        SuiteIDType suite;
        int event;
    } cases[] = {{6, 0, other, 1}, {6, 0, s0, 2},  {6, -1, s0, 6},   {6, -1, sys, 8},
                 {5, 0, s1, 11},   {5, 1, s1, 15}, {32, 0, sys, 20}, {32, -1, other, 21},
                 {7, 0, s0, -1},   {2, 0, s0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CDebugLogCPL::deriveTransactionEventID(c.token, c.status, c.suite), c.event)
            << c.token << " " << c.status;
    // For mail the order is reversed: the failures checked here, 48 and 50, are numbered below the
    // successes, 53 and 55.
    EXPECT_EQ(CDebugLogCPL::deriveMailEventID(0, sys), 55);
    EXPECT_EQ(CDebugLogCPL::deriveMailEventID(-1, s0), 50);
    EXPECT_EQ(CDebugLogCPL::deriveMailEventID(0, s1), 53);
    EXPECT_EQ(CDebugLogCPL::deriveMailEventID(-1, other), 48);

    CDebugLogCPL log(8, "derive");
    // Token 7 derives to -1, so nothing is stored; the ring afterwards holds only event 2 from the
    // next call.
    EXPECT_FALSE(log.reportEvent("Save", 7, 0, s0));
    EXPECT_TRUE(log.reportEvent("Set", 6, 0, s0));
    EXPECT_EQ(eventsOf(log), std::vector<int>{2});
    EXPECT_STREQ(CDebugLogCPL::getEventStr(6), "PID MapLookup Fail   ");
    EXPECT_STREQ(CDebugLogCPL::getEventStr(59), "Invalid Cpl TransEvent ID");
}

TEST(CplLogRing, MessageDataKeepsOnlyWhatItsKindUses) {
    CDebugCplMsgData set{setOf()};
    std::string text;
    set.getStr(text, true);
    EXPECT_EQ(text, " DID:0xb000001 PID:5000 CPID:12");

    // The event id is printed as a signed 16-bit number: 0xFFFE is 65534, and 65534 - 65536 = -2.
    CpiEventData event(0xFFFE, kDid);
    text.clear();
    CDebugCplMsgData(event).getStr(text, false);
    EXPECT_EQ(text, " DID:0xb000001 EID:-2");

    text.clear();
    CDebugCplMsgData(kPid, kDid, 3).getStr(text, true);
    EXPECT_EQ(text, " DID:0xb000001Subs PID:5000 CPID:3");

    // A file request's record is not kept by a copy, nor is an empty one.
    CPIFileData save(kCpl2Save);
    save.setFileName(std::string("reg.xml"));
    CDebugCplMsgData file(save);
    EXPECT_TRUE(file.mValid);
    CDebugCplMsgData copy = file;
    EXPECT_FALSE(copy.mValid);
    // Assignment replaces the whole state, so a copy that was invalid becomes valid with the set's
    // data, and invalid again when an empty record is assigned.
    copy = set;
    EXPECT_TRUE(copy.mValid);
    EXPECT_EQ(copy.mId, kPid);
    copy = CDebugCplMsgData();
    EXPECT_FALSE(copy.mValid);
}

TEST_F(CplLog, ATransactionIsLoggedWithItsTimingAndTotals) {
    CDebugLogCPL log(16, "cpl");
    // The suite decides the number that starts each line of the maximum times: suite 0 prints as
    // "1:" below.
    log.setSuiteID(static_cast<SuiteIDType>(0));
    log.reportStartTransaction("CplRtr", kCplRxd, CDebugCplMsgData(setOf()));
    advanceMs(0.5);
    log.reportEvent("Sys", kCpl2Set, 0, static_cast<SuiteIDType>(3));
    advanceMs(1.0);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(log.reportComplete("CplRtr", kCplProcessingComplete));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const auto entries = log.getEntries();
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& e : entries)
        EXPECT_EQ(e.transId, 0);
    // Durations are in microseconds: 0.5 ms before the middle event plus 1.0 ms after it make
    // 1500. The middle event was given no message data, yet the history prints it with the PID and
    // CPID of the open transaction.
    EXPECT_FLOAT_EQ(entries[2].duration, 1500.0f);
    EXPECT_EQ(entries[1].reporter, "Sys");

    std::string text;
    log.getEventHistoryStr(text, false, false);
    EXPECT_EQ(text,
              "XID:0[0]  CplRtr Cpl Rxd DID:0xb000001 PID:5000 CPID:12\n"
              "XID:0[0]  Sys PID MapLookup Success DID:0xb000001 PID:5000 CPID:12\n"
              "XID:0[0]  CplRtr CPL Processing Complete DID:0xb000001 PID:5000 CPID:12  Trans "
              "Completed in 1500.0 uS\n\n");
    // The string still holds the history at this point and none of it is in the expected value, so
    // getXactionReport() replaces its argument's contents.
    log.getXactionReport(text);
    EXPECT_EQ(text, "[0]  DID:0xb000001 PID:5000 CPID:12 exec time: 1500.0 uS\n" +
                        std::string(72, '-') +
                        "\nNum XActs: 1 Total Exec Time: 1.500 mS Avg Time: 1.500 mS\n");
    text.clear();
    log.getMaxTimesStr(text);
    EXPECT_EQ(text,
              "1: Max Param (5000, 0xb000001) Time = 1.500 mS 1.500 mS\n"
              "1: Max Event time is 0\n"
              "1: Max Set List time is 0\n"
              "1: Max Subs time is 0\n");
    text.clear();
    log.getRunningTotalsStr(text);
    EXPECT_EQ(text, "Running Totals: Total Trans: 1; Accum Proc: 1.500 ms; Avg Proc:1.500 ms\n");
}

// A set of 199 ms stays silent and one of 250 ms is announced. The later 10 ms set must not
// displace the 250 ms maximum, which stays with PID 77 until clearLog() resets it.
TEST_F(CplLog, ALongSetIsToldOnTheConsoleAndTheLongestIsKept) {
    CDebugLogCPL log(16, "cpl");
    testing::internal::CaptureStdout();
    timedSet(log, 199);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    timedSet(log, 250, 77);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CPL Param time: 250.000 mS PID: 77 DID:0xb000001\n");
    timedSet(log, 10);
    std::string text;
    log.getMaxTimesStr(text);
    // The leading 4 is no count of transactions: three sets have run, and it is still 4 after
    // clearing. It is what a log prints if no suite was set.
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "4: Max Param (77, 0xb000001) Time = 250.000 mS 250.000 mS");
    log.clearLog();
    text.clear();
    log.getMaxTimesStr(text);
    EXPECT_EQ(text.substr(0, text.find('\n')), "4: Max Param time is 0");
}

// A completion closes the transaction opened last. The inner one takes 3 ms; the outer one spans 2
// + 3 + 1 = 6 ms, so the time of the inner is included in it. The ring holds both starts first,
// then the inner completion with id 1 and the outer one with id 0.
TEST_F(CplLog, ARequestRoutedInsideAnotherIsTimedOnItsOwn) {
    CDebugLogCPL log(16, "cpl");
    log.reportStartTransaction("outer", kCplRxd, CDebugCplMsgData(setOf(1)));
    advanceMs(2);
    timedSet(log, 3, 2);
    advanceMs(1);
    log.reportComplete("outer", kCplProcessingComplete);
    const auto entries = log.getEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2].transId, 1);
    EXPECT_FLOAT_EQ(entries[2].duration, 3000.0f);
    EXPECT_EQ(entries[3].transId, 0);
    EXPECT_FLOAT_EQ(entries[3].duration, 6000.0f);
    EXPECT_EQ(entries[3].data.mId, 1u);
    // A completion with nothing open is logged without timing.
    log.reportComplete("stray", kCplProcessingFail);
    EXPECT_FLOAT_EQ(log.getEntries().back().duration, -1.0f);
}

TEST(CplLogRing, TestPageShowsSwitchesAndFlipsThem) {
    CDebugLogCPL log(4, "CCPLSuiteRouter CPL Log");
    ScriptedMenu menu;
    // Turns logging off, then failure logging, then shows the events. The menu text goes to the
    // scripted menu, while the notice about logging goes to standard output, so each is searched
    // in its own place.
    menu.mReplies = {"4", "6", "1"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(log.featureTests(&menu));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(log.isLoggingOn());
    EXPECT_FALSE(log.areFailsLogged());
    EXPECT_NE(printed.find("Currently Logging is Off\n"), std::string::npos);
    EXPECT_NE(
        menu.mOut.find("\nDebug CCPLSuiteRouter CPL Log Tests \n"
                       " [1] Show Events       [2] Show Transactions    [3] Clear Log\n"
                       " [4] Turn Logging Off  [5] Turn Monitoring On   [6] Log Failures Off \n"
                       " [7] Reset Totals      [8] Enable Events\n\n [x] Exit\n"),
        std::string::npos);
    EXPECT_NE(
        menu.mOut.find(" [4] Turn Logging On   [5] Turn Monitoring On   [6] Log Failures On  \n"),
        std::string::npos);
}

// Several suites' tasks log into one ring while the console reads it; the
// sanitizer build must stay quiet and every entry read must be whole.
TEST(CplLogRing, WritersOnSeveralThreadsAndAConsoleReader) {
    // The writers report 4 * 1500 * 3 = 18000 events into 60 entries, so entries are overwritten
    // constantly while they are being read.
    CDebugLogCPL log(60, "shared");
    constexpr int kWriters = 4;
    constexpr int kTransactions = 1500;
    std::atomic<int> writersLeft{kWriters};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < kTransactions; ++i) {
                CPISetData set = setOf(static_cast<unsigned short>(100 + w));
                log.reportStartTransaction("CplRtr", kCplRxd, CDebugCplMsgData(set));
                log.reportEvent("Link", kCpl2Set, 0, static_cast<SuiteIDType>(0));
                log.reportComplete("CplRtr", kCplProcessingComplete);
            }
            // Counted down as the writer's last act, so the reader keeps reading for as long as a
            // writer may still be logging.
            --writersLeft;
        });
    }
    int reads = 0;
    bool whole = true;
    // The second condition guarantees one pass over the log even if the writers finish before the
    // loop starts.
    while (writersLeft.load() > 0 || reads == 0) {
        std::string history, report;
        log.getEventHistoryStr(history, false, true);
        log.getXactionReport(report);
        for (const auto& e : log.getEntries()) {
            // A completion always carries the message data its start had.
            if (e.event == kCplProcessingComplete &&
                (e.data.mId < 100 || e.data.mId >= 100 + kWriters || e.duration < 0))
                whole = false;
        }
        ++reads;
    }
    // The totals below are exact only once all writers have ended: 4 * 1500 = 6000 transactions
    // and a full ring.
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(whole);
    EXPECT_EQ(log.getEntries().size(), 60u);
    EXPECT_EQ(log.getTotalTransactions(), kWriters * kTransactions);
}

}  // namespace debug_log_cpl_test
