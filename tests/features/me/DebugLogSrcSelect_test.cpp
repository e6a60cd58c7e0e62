// The source-select log: nothing while it is off, an entry per selection
// with its text, anomalies printed at once, and a ring of 60.
#include <gtest/gtest.h>

#include <string>

#include "features/me/DebugLogSrcSelect.h"

namespace debug_log_src_select_test {

TEST(DebugLogSrcSelect, SelectionsAreLoggedOnlyWhileOn) {
    std::string name = "SrcSel";
    CDebugLogSrcSelect log(60, name);
    EXPECT_EQ(log.getMutexName(), "SrcSelMutex");
    // Even an anomaly is refused while the log is off.
    EXPECT_FALSE(log.reportEvent("setPID BusSourceFront", kSrcSelectAnomaly, 0x1234, 4, 5, 7));

    log.setLoggingOn(true);
    // Starts negative so that the check for zero or more proves logEvent wrote a time into it.
    float stamp = -1.0f;
    CDebugLogEntrySrcSelect* entry =
        log.logEvent("setPID BusSourceFront", kSrcSelect, stamp, 0x1234, 4, 5, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_GE(stamp, 0.0f);
    std::string text;
    ASSERT_TRUE(entry->getEventStr(text, false));
    // Matched from the closing bracket on, since the time before it varies. Result 0 prints as
    // kCPLSetSuccess.
    const std::string tail =
        "]  setPID BusSourceFront Src Select  DID:0x 1234 Src from: 4 to 5 result: kCPLSetSuccess";
    EXPECT_NE(text.find(tail), std::string::npos) << text;
    EXPECT_EQ(text[0], '[');

    EXPECT_TRUE(log.reportEvent("setPID BusSourceBack", kSrcSelectAnomaly, 0x1234, 4, 701, 7));
    entry->releaseEvent();
    // text still holds the earlier line here, so finding it empty shows that a released entry
    // clears the caller's string as well as returning false.
    EXPECT_FALSE(entry->getEventStr(text, false));
    EXPECT_TRUE(text.empty());
}

TEST(DebugLogSrcSelect, TheNamesAndTheRing) {
    EXPECT_STREQ(CDebugLogEntrySrcSelect::getCPLSetResultStr(7), "kCPLSetMEReEntryNotAllowed");
    EXPECT_STREQ(CDebugLogEntrySrcSelect::getCPLSetResultStr(8), "");
    EXPECT_STREQ(CDebugLogEntrySrcSelect::getEventIDStr(1), "Src Select Anomaly");
    EXPECT_STREQ(CDebugLogEntrySrcSelect::getEventIDStr(-1), "SrcSelect Invalid Event ID");
    EXPECT_TRUE(CDebugLogSrcSelect::isAnomaly(kSrcSelectAnomaly));
    EXPECT_FALSE(CDebugLogSrcSelect::isAnomaly(kSrcSelect));

    std::string name = "SrcSel";
    CDebugLogSrcSelect log(60, name);
    log.setLoggingOn(true);
    float stamp = 0.0f;
    CDebugLogEntrySrcSelect* first = log.logEvent("first", kSrcSelect, stamp, 1, 1, 2, 0);
    // The first entry plus these 59 fill all 60 places, so the next event has to reuse one.
    for (int i = 0; i < 59; ++i)
        ASSERT_NE(log.logEvent("fill", kSrcSelect, stamp, 1, 1, 2, 0), nullptr);
    // The 61st takes the oldest entry.
    EXPECT_EQ(log.logEvent("61st", kSrcSelect, stamp, 1, 1, 2, 0), first);
    // The pointer is unchanged but describes the new event, so a kept entry lasts until the ring
    // comes round.
    EXPECT_STREQ(first->getEventDesc(), "61st");
}

}  // namespace debug_log_src_select_test
