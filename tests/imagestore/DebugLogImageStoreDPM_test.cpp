/*
 * Tests the event log of the image store protocol: which events it accepts, what it prints and how
 * an entry reads as text. An event passes an on/off switch first, then is stored, and is printed
 * according to a separate budget or the monitoring switch. The switches are changed through a menu
 * fed with scripted replies, and the printed text is taken from captured standard output.
 */
#include "imagestore/DebugLogImageStoreDPM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ScriptedMenuReplies.h"

namespace debug_log_image_store_dpm_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

class ProtocolLog : public testing::Test {
protected:
    std::vector<std::string> entries() {
        std::vector<std::string> texts;
        mLog.forEachEvent([&](CDebugLogEntryIF& e) {
            std::string text;
            // The cast relies on mLog holding entries of this one type. An entry that returns
            // false is left out of the list.
            if (static_cast<CDebugLogEntryImageStoreDPM&>(e).getUnstampedEventStr(text))
                texts.push_back(text);
        });
        return texts;
    }
    std::string mName = "IS DPM Log";
    // mName must stay declared above mLog: members are built in order of declaration, and mLog
    // takes mName when it is built.
    CDebugLogImageStoreDPM mLog{CDebugLogImageStoreDPM::kEntries, mName};
};

// Counts matches by searching again one character after the last hit, until find returns npos.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST_F(ProtocolLog, ByDefaultOnlyAnomaliesAreLoggedAndTheFirstThirtyReported) {
    CaptureStdout();
    // A disabled event is refused with false and leaves no entry, which the single entry counted
    // below confirms.
    EXPECT_FALSE(mLog.reportEvent("Set Nop", kISDPMSetChannelWorkbuffer, 3, ""));
    EXPECT_TRUE(
        mLog.reportEvent("Process IS Status", kISDPMAnomaly, 0, "Missed 2 ISE status updates"));
    std::string out = GetCapturedStdout();
    EXPECT_EQ(count(out,
                    "IS DPM Event: Process IS Status  IS DPM Anomaly: Missed 2 ISE status "
                    "updates"),
              1u)
        << out;
    EXPECT_EQ(entries().size(), 1u);

    CaptureStdout();
    // The first anomaly has used one of the 30 reports, so 29 of these are printed while all 30
    // are stored.
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(mLog.reportEvent("Process IS Status", kISDPMAnomaly, 0, "again"));
    out = GetCapturedStdout();
    // 31 logged, 30 reported.
    EXPECT_EQ(count(out, "IS DPM Event:"), 29u) << out;
    EXPECT_EQ(entries().size(), 31u);

    // Monitoring reports every entry; the event menu's item 11 (twice, to
    // leave the anomaly on) starts the anomaly count again.
    mLog.setMonitoringOn(true);
    CaptureStdout();
    mLog.reportEvent("Process IS Status", kISDPMAnomaly, 0, "monitored");
    EXPECT_EQ(count(GetCapturedStdout(), "IS DPM Event:"), 1u);
    // Monitoring goes off first, so that the print after the menu can come only from the renewed
    // count.
    mLog.setMonitoringOn(false);
    test_menu::ScriptedReplies menu({"11", "11", "x"});
    mLog.enableEvents(menu);
    CaptureStdout();
    mLog.reportEvent("Process IS Status", kISDPMAnomaly, 0, "counted afresh");
    EXPECT_EQ(count(GetCapturedStdout(), "IS DPM Event:"), 1u);
}

TEST_F(ProtocolLog, EntriesNameTheirChannelOrSuiteAndTheirData) {
    test_menu::ScriptedReplies menu({"5", "3", "x"});
    mLog.enableEvents(menu);
    // These stop the test if a reply switched the wrong event, since a refused event would leave
    // no entry to compare.
    ASSERT_TRUE(mLog.isEventEnabled(kISDPMSetSuiteWorkbuffer));
    ASSERT_TRUE(mLog.isEventEnabled(kISDPMRecvdChannelStatus));
    EXPECT_TRUE(mLog.reportEvent("Set Load", kISDPMSetSuiteWorkbuffer, 2, "Image 3 to 7"));
    EXPECT_TRUE(mLog.reportEvent("Process Channel Status", kISDPMRecvdChannelStatus, 0, ""));
    const auto texts = entries();
    ASSERT_EQ(texts.size(), 2u);
    // The suite number and the data text are optional parts: number 2 gives "Suite(2)" here, while
    // 0 with an empty text leaves both out of the second entry.
    EXPECT_EQ(texts[0], "Set Load  IS DPM Set Suite Workbuffer, Suite(2): Image 3 to 7");
    EXPECT_EQ(texts[1], "Process Channel Status  IS DPM Rec'vd Channel Status");
    // Menu numbers start at 1 and event IDs at 0, so 11 is a valid menu reply but an ID past the
    // end. Bad IDs get a fixed text.
    EXPECT_STREQ(CDebugLogEntryImageStoreDPM::getEventIDStr(11), "IS DPM Invalid Event ID");
    EXPECT_STREQ(CDebugLogEntryImageStoreDPM::getEventIDStr(-1), "IS DPM Invalid Event ID");
}

TEST_F(ProtocolLog, TheEventMenuListsTogglesAndSetsTheDefaults) {
    // "2" switches an event on, "d" sets the defaults and the capital "X" leaves the menu as "x"
    // does. "0", "12" and "?" match no listed item and must not end the menu early.
    test_menu::ScriptedReplies menu({"2", "0", "12", "?", "d", "X"});
    mLog.enableEvents(menu);
    EXPECT_NE(menu.mOut.find("\nDebug IS DPM Log Events \n"), std::string::npos) << menu.mOut;
    EXPECT_NE(menu.mOut.find(" [1] - IS DPM Send To DPM       - Off\n"), std::string::npos)
        << menu.mOut;
    EXPECT_NE(menu.mOut.find(" [11] - IS DPM Anomaly           - On\n"), std::string::npos)
        << menu.mOut;
    // mOut collects the whole session, so this line can come from the listing after "2" even
    // though "d" switches the event off again later.
    EXPECT_NE(menu.mOut.find(" [2] - IS DPM Set Channel Workbuffer           - On\n"),
              std::string::npos)
        << menu.mOut;
    EXPECT_NE(menu.mOut.find(" [d] Set Defaults      [x] Exit"), std::string::npos);
    // "d" leaves every event off, the anomaly included.
    for (int e = 0; e < kISDPMEventCount; ++e)
        EXPECT_FALSE(mLog.isEventEnabled(e)) << e;
    EXPECT_FALSE(mLog.reportEvent("Process IS Status", kISDPMAnomaly, 0, ""));
}

}  // namespace debug_log_image_store_dpm_test
