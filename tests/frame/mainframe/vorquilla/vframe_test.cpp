/*
 * Checks the monitoring side of vframe.h inside the test process: how periodic callbacks count
 * down, how a CVirtualFrame walks them, and how the event log keeps its entries. A pass takes one
 * global step, held statically by CMonitorCallback, off the time each callback has left; one that
 * runs out is called and reloaded. Registering and unregistering work the step out anew as the GCD
 * of the periods, so a test that wants steps of 1000 ms sets it after its registrations.
 */
#include "frame/mainframe/vorquilla/vframe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vframe_test {

namespace {

struct Counter {
    void hit() { ++calls; }
    int calls = 0;
};

}  // namespace

TEST(MonitorCallback, GreatestCommonDivisor) {
    // 2000 is 40 * 50 and 2050 is 41 * 50. A zero on either side yields the other number, and two
    // zeros yield 0 without a division by zero.
    EXPECT_EQ(getGCD(2000, 2050), 50);
    EXPECT_EQ(getGCD(0, 500), 500);
    EXPECT_EQ(getGCD(500, 0), 500);
    EXPECT_EQ(getGCD(0, 0), 0);
    EXPECT_EQ(getGCD(65535, 3), 3);
}

// A period that is no multiple of the step is rounded up to whole passes. With 2050 the time left
// goes 1050, 50, then runs out on pass 3; the next call comes on pass 6, not 5, because the reload
// is the full 2050 and the overshoot is not carried over.
TEST(MonitorCallback, PeriodsRunEveryNthPassOfTheOneSecondStep) {
    struct Case {
        unsigned short period;
        int every;
    } cases[] = {{500, 1}, {1000, 1}, {1001, 2}, {2000, 2}, {2050, 3}, {0, 1}};
    CMonitorCallback::setGlobalMonitorGCD(1000);
    for (const Case& c : cases) {
        Counter counter;
        CMonitorCallback_T<Counter> cb;
        cb.setCallback(&counter, &Counter::hit, c.period);
        if (c.period == 0) {
            // A period of 0 is replaced by a threshold of 10, which is below one step, so it is
            // due on every pass.
            EXPECT_EQ(cb.getTimeoutThreshold(), 10);
        }
        std::vector<int> due;
        for (int pass = 1; pass <= 6; ++pass)
            if (cb.checkTimeout(true))
                due.push_back(pass);
        std::vector<int> expected;
        for (int pass = c.every; pass <= 6; pass += c.every)
            expected.push_back(pass);
        EXPECT_EQ(due, expected) << c.period;
        // checkTimeout() makes the call itself when it reports a callback as due, so the two
        // counts must agree.
        EXPECT_EQ(counter.calls, static_cast<int>(expected.size()));
    }
}

TEST(MonitorCallback, UnboundCallbackStillReloads) {
    CMonitorCallback::setGlobalMonitorGCD(1000);
    CMonitorCallback_T<Counter> cb;
    // Without an object there is nothing to call, yet the callback is still reported as due and
    // starts a new period.
    cb.setCallback(nullptr, &Counter::hit, 1000);
    EXPECT_TRUE(cb.checkTimeout(true));
    EXPECT_EQ(cb.getTimeRemaining(), 1000);
}

namespace {

// Disables monitoring from inside the walk.
struct Disabler {
    void hit() {
        ++calls;
        // With no frame set the callback only counts, so the same object can take part in passes
        // that must run to the end.
        if (frame)
            frame->disableMonitoring(nullptr);
    }
    CVirtualFrame* frame = nullptr;
    int calls = 0;
};

}  // namespace

TEST(VirtualFrame, RegistrationPassesAndTheMonitoringSwitch) {
    CVirtualFrame frame;  // registers the board monitor, 2000 ms
    ASSERT_EQ(frame.getMonitorCallbacks().size(), 1u);
    EXPECT_EQ(CMonitorCallback::getGlobalMonitorGCD(), 2000);

    Disabler disabler;
    CMonitorCallback_T<Disabler> first;
    first.setCallback(&disabler, &Disabler::hit, 1000);
    Counter counter;
    CMonitorCallback_T<Counter> second;
    second.setCallback(&counter, &Counter::hit, 2050);
    frame.registerMonitorCallback(&first);
    frame.registerMonitorCallback(&second);
    // Step by step: gcd(2000, 1000) is 1000, and gcd(1000, 2050) is 50.
    EXPECT_EQ(CMonitorCallback::getGlobalMonitorGCD(), 50);
    frame.registerMonitorCallback(nullptr);
    EXPECT_EQ(frame.getMonitorCallbacks().size(), 3u);

    frame.addFrameConsoleMenus();
    // Registration left the step at 50, with which the 2050 ms callback would need 41 passes; at
    // 1000 it needs 3.
    CMonitorCallback::setGlobalMonitorGCD(1000);
    // Pass 1: nothing is due but the countdowns move.
    EXPECT_TRUE(frame.monitorPass());
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(second.getTimeRemaining(), 1050);
    // Pass 2: the first callback switches monitoring off; the walk stops
    // before the second, whose countdown is kept.
    disabler.frame = &frame;
    EXPECT_TRUE(frame.monitorPass());
    // One call comes from pass 1, when no frame was set yet, and one from pass 2.
    EXPECT_EQ(disabler.calls, 2);
    EXPECT_TRUE(frame.isMonitoringDisabled());
    // Had the walk gone on to the second callback, this would be 50.
    EXPECT_EQ(second.getTimeRemaining(), 1050);
    EXPECT_FALSE(frame.monitorPass());  // off: nothing runs
    EXPECT_EQ(disabler.calls, 2);

    testing::internal::CaptureStdout();
    disabler.frame = nullptr;
    frame.enableMonitoring(nullptr);  // finds the node the disable made
    EXPECT_FALSE(frame.isMonitoringDisabled());
    EXPECT_TRUE(frame.monitorPass());
    EXPECT_EQ(counter.calls, 0);
    // The countdown resumes from the kept 1050, so the callback is due on the next pass.
    EXPECT_EQ(second.getTimeRemaining(), 50);
    EXPECT_TRUE(frame.monitorPass());
    EXPECT_EQ(counter.calls, 1);
    frame.disableMonitoring(nullptr);
    frame.enableMonitoring(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("not found"), std::string::npos);

    frame.unregisterMonitorCallback(&first);
    EXPECT_EQ(frame.getMonitorCallbacks().size(), 2u);
    // The step was set to 1000 by hand above; 50 shows that unregistering recalculates it, here as
    // gcd(2000, 2050).
    EXPECT_EQ(CMonitorCallback::getGlobalMonitorGCD(), 50);
}

TEST(VirtualFrame, ZeroPeriodIsWarnedAndRegistered) {
    CVirtualFrame frame;
    struct Zero : CMonitorCallback {
        void monitor() override {}
    } zero;
    testing::internal::CaptureStdout();
    frame.registerMonitorCallback(&zero);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("This monitoring callback may not have a timeout of zero"),
              std::string::npos);
    EXPECT_EQ(frame.getMonitorCallbacks().size(), 2u);
    EXPECT_EQ(CMonitorCallback::getGlobalMonitorGCD(), 2000);  // gcd(2000, 0)
}

TEST(MonitoringLog, EntriesAndRing) {
    // The log holds three entries, so after five reports only the last three remain, oldest first.
    CDebugLogMonitoring log(3, "Test Log");
    // A parameter of -1 stands for none and is not printed, unlike the 7 below.
    EXPECT_TRUE(log.reportEvent("one", kMonitoringEvent, -1));
    EXPECT_TRUE(log.reportEvent("two", kMonitoringEvent, 7));
    std::string text;
    log.getEventHistoryStr(text, false, false);
    // time stamp (field count), a blank, the text, a blank[, parameter, blank]
    EXPECT_NE(text.find(") one \n"), std::string::npos) << text;
    EXPECT_NE(text.find(") two 7 \n"), std::string::npos) << text;
    for (const char* e : {"three", "four", "five"})
        log.reportEvent(e, kMonitoringEvent, -1);
    log.getEventHistoryStr(text, false, false);
    // The string still held "one" from the call before, so this also shows that its old content is
    // replaced, not added to.
    EXPECT_EQ(text.find("one"), std::string::npos);
    EXPECT_EQ(text.find("two"), std::string::npos);
    EXPECT_LT(text.find("three"), text.find("four"));
    EXPECT_LT(text.find("four"), text.find("five"));

    log.setLoggingOn(false);
    EXPECT_FALSE(log.reportEvent("off", kMonitoringEvent, -1));
    log.setLoggingOn(true);
    log.clearLog();
    log.getEventHistoryStr(text, false, false);
    EXPECT_TRUE(text.empty());
}

}  // namespace vframe_test
