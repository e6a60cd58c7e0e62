// Whole-program tests of the master E-MEM's console pages an engineer reads
// on a running frame: the timings of the last learn, recall, run, rewind,
// keyframe insert, modify, delete, clipboard event and register clear, and
// each level's recall, which show their phases once a panel's commands ran;
// the master timeline's test menu and its field steps; the external
// portal's pages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "emem/EMemLevelTypes.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace master_e_mem_console_test {

using namespace paneltest;
using framesim::FrameSim;
using namespace masteremem;

namespace {

constexpr unsigned kEIDRun = 2;
constexpr unsigned kEIDRewind = 4;
constexpr unsigned kEIDClearRegister = 94;
constexpr unsigned kEIDInsertKf = 108;
constexpr unsigned kEIDModify = 109;
constexpr unsigned kEIDDeleteKf = 110;
constexpr unsigned kEIDClipboard = 114;
constexpr unsigned char kModify = 0;
constexpr unsigned char kClipboardCopy = 1;
constexpr unsigned char kInsertAfter = 1;

class FrameSimMasterEMemConsole : public framesim::FrameSimPanelDiskTest {
protected:
    FrameSimMasterEMemConsole() { mWaitMs = 60000; }

    // The suite 1 master's test menu.
    ::testing::AssertionResult openMasterMenu(FrameSim& sim) {
        if (!framesim::openFeatureTests(sim, 1))
            return ::testing::AssertionFailure() << "no feature tests";
        if (!framesim::step(sim, "18", " [11] Master EMem "))
            return ::testing::AssertionFailure() << "no suite features";
        if (!framesim::step(sim, "11", "\nMaster EMem Tests ") ||
            !sim.waitFor("Select Test", 0, 10000))
            return ::testing::AssertionFailure() << "no master menu";
        return ::testing::AssertionSuccess();
    }

    // The page of one entry, asked again until it shows what the commands
    // left there (they are served on the panel's command thread) and none
    // of its timers is still running.
    std::string pageShowing(FrameSim& sim, const std::string& key, const std::string& wanted) {
        std::string page;
        for (int tries = 0; tries < 60; ++tries) {
            const size_t mark = sim.out().size();
            if (!framesim::step(sim, key, "Select Test"))
                return "";
            page = sim.out().substr(mark);
            if (page.find(wanted) != std::string::npos &&
                page.find("Still Running") == std::string::npos)
                return page;
            sim.waitFor("\x01", sim.out().size(), 250);
        }
        return "";
    }

    void learnRunRewindRecallClear(FrameSim& sim) {
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{kEMemDiskLoad, 0, masterDid()}, {kEmemEnableGroup, 0, levelDid(12)}}));
        ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
                  std::string::npos)
            << sim.out();
        const size_t enabled = mIssued.size();
        send(setBoolMsg(kEmemEnableGroup, levelDid(12), true));
        ASSERT_NE(seen(sim, enableIssue(12, true), enabled), std::string::npos) << sim.out();
        send(learnMsg(5));
        send(eventMsg(masterDid(), kEIDRun, {}));
        send(eventMsg(masterDid(), kEIDRewind, {}));
        send(recallMsg(5));
        send(eventMsg(masterDid(), kEIDInsertKf, {kInsertAfter}));
        send(eventMsg(masterDid(), kEIDClearRegister, {9, 9}));
    }
};

TEST_F(FrameSimMasterEMemConsole, TheTimingPagesShowThePhasesOfThePanelsLastCommands) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EMemTimingPanel"));
    ASSERT_TRUE(openMasterMenu(sim)) << sim.out();
    // Before any command: no data.
    for (const auto& [key, empty] : {std::pair<const char*, const char*>{"A", " Lrn: No Timer Data"},
                                     {"B", " Recall: No Timer Data"},
                                     {"C", " Run: No Timer Data"},
                                     {"D", " Rwd: No Timer Data"},
                                     {"G", " ModHdr: No Timer Data"}})
        EXPECT_TRUE(framesim::step(sim, key, empty)) << key << sim.out();

    ASSERT_NO_FATAL_FAILURE(learnRunRewindRecallClear(sim));
    struct Page {
        const char* key;
        const char* total;
        std::vector<const char*> steps;
    };
    const Page pages[] = {
        {"A", " Lrn: [", {" Lrn1: [", "  Prep", "  Levels Post", "  Update Status", "GOL Subtotal"}},
        {"C", " Run: [", {" wait ForSync", " GetRunStatus", " RunEff", "Levels - Post", " Run Total"}},
        {"D", " Rwd: [", {" wait ForSync", "Levels Post", "Cleanup", " Rewind Total"}},
        {"B",
         " Recall: [",
         {"RecallRegPrep2", "AutoRecallEnables", " Sublevel Defs", " Apply Defs", "  GroupOfLevels",
          "  DefineEMem List", "MasterEMem UpdateStatus", "    Defs Recalls   :",
          "    Defs Applys    :", "    Recalling Level: None"}},
        {"F", "ClearReg Total", {"Levels Post", "Cleanup"}},
        {"E", "  [", {"\n  Keyframes:", "       [", "Insert UpdateStatus", "     [", "Insert Total"}},
    };
    for (const Page& p : pages) {
        const std::string page = pageShowing(sim, p.key, p.total);
        ASSERT_FALSE(page.empty()) << p.key << sim.out();
        for (const char* step : p.steps)
            EXPECT_NE(page.find(step), std::string::npos) << p.key << " " << step << "\n" << page;
        EXPECT_EQ(page.find("No Timer Data"), std::string::npos) << p.key << page;
        EXPECT_EQ(page.find("Still Running"), std::string::npos) << p.key << page;
    }
    // The keyframe timelines' timers, first and second set, and the
    // keyframe stores'.
    EXPECT_TRUE(framesim::step(sim, "I1", "CKeyframeTimeline:\n")) << sim.out();
    EXPECT_TRUE(framesim::step(sim, "I2", "CKeyframeTimeline:\n")) << sim.out();
    EXPECT_TRUE(framesim::step(sim, "I3", "CKfsListBase::1 ")) << sim.out();
    sim.send("x");
    EXPECT_TRUE(framesim::toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// Entry 9 opens the master timeline's menu: its step switch toggles, and
// its field steps move the master's time cursor (shown in the menu's
// head). The external portal's entries answer from the eDPM's portal.
TEST_F(FrameSimMasterEMemConsole, TheTimelineMenuStepsTheCursorAndTheExternalPortalPagesAnswer) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EMemTimelinePanel"));
    ASSERT_NO_FATAL_FAILURE(learnRunRewindRecallClear(sim));
    ASSERT_TRUE(openMasterMenu(sim)) << sim.out();
    // The commands are served: the head names register 5 and its two
    // keyframes, the cursor on the inserted one.
    const std::string head = "\nMaster EMem Tests  Reg:5 Kfs:2 Time Cursor: ";
    const auto cursorIn = [&](const std::string& page) {
        const size_t at = page.find(head);
        return at == std::string::npos ? std::string() : page.substr(at + head.size(), 5);
    };
    const std::string before = cursorIn(pageShowing(sim, "T", head));
    ASSERT_FALSE(before.empty()) << sim.out();

    ASSERT_TRUE(framesim::step(sim, "9", "\nEMem Timeline Tests \n")) << sim.out();
    ASSERT_TRUE(sim.waitFor(" [2] Step From Panel: Off\n [3] Toggle Panel StepSize:  1 to 10\n",
                            0, 10000))
        << sim.out();
    ASSERT_TRUE(framesim::step(sim, "2", " [2] Step From Panel: On")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "3", " [3] Toggle Panel StepSize:  10 to 1\n")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "1", "\n Keyframes:2\n")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "F", "Select Test")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "f", "Select Test")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "b", "Select Test")) << sim.out();
    size_t mark = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "x", head)) << sim.out();
    ASSERT_TRUE(sim.waitFor("Select Test", mark, 10000)) << sim.out();
    // Ten fields on from where it stood.
    const std::string after = cursorIn(sim.out().substr(mark));
    ASSERT_FALSE(after.empty()) << sim.out().substr(mark);
    EXPECT_GT(std::stof(after), std::stof(before)) << before << " " << after;

    mark = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "O", "External EMem Proxy PhysME:")) << sim.out();
    ASSERT_TRUE(sim.waitFor("Select Test", mark, 10000)) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "V?", "           c       = clear Progress Data \n"))
        << sim.out();
    mark = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "7", "\n\nExternal Levels with Local States:\n")) << sim.out();
    ASSERT_TRUE(sim.waitFor("Select Test", mark, 10000)) << sim.out();
    EXPECT_EQ(sim.out().find("No external E-MEM portal", mark), std::string::npos)
        << sim.out().substr(mark);
    sim.send("x");
    EXPECT_TRUE(framesim::toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// The keyframe edits' and each level's recall timings: the modify's and the
// delete's on the projected timeline's timers (entry J), the clipboard
// event's (K), the level's mapped sublevels' recall (U), the recall's
// per-level sublevel enables (B) and the keyframe timelines' in the dump.
TEST_F(FrameSimMasterEMemConsole, TheEditAndLevelRecallPagesShowTheirTimers) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EMemEditTimingPanel"));
    ASSERT_TRUE(openMasterMenu(sim)) << sim.out();
    EXPECT_TRUE(framesim::step(sim, "K", "ClipboardTimers No Timer Data\n")) << sim.out();
    const std::string level = CEMemLevelInfo::getCStr(static_cast<eEMemLevels>(12));

    ASSERT_NO_FATAL_FAILURE(learnRunRewindRecallClear(sim));
    const std::string recall = pageShowing(sim, "B", level + " Sublevel Enables: ");
    ASSERT_FALSE(recall.empty()) << sim.out();
    EXPECT_NE(recall.find("RecallSublevelEanblesBlocked"), std::string::npos) << recall;
    const std::string levels = pageShowing(sim, "U", "   Recall " + level + " Sublevel: ");
    ASSERT_FALSE(levels.empty()) << sim.out();
    EXPECT_NE(levels.find("      AUX Recall: "), std::string::npos) << levels;

    send(eventMsg(masterDid(), kEIDModify, {kModify}));
    const std::string modify = pageShowing(sim, "J", " Mod Not Before 1st Update Status");
    ASSERT_FALSE(modify.empty()) << sim.out();
    EXPECT_NE(modify.find("Projected TimeLine Timers:\n"), std::string::npos) << modify;
    EXPECT_NE(modify.find(" Mod Update Status"), std::string::npos) << modify;

    send(eventMsg(masterDid(), kEIDDeleteKf, {}));
    const std::string deleted = pageShowing(sim, "J", "kEIDDelete Total");
    ASSERT_FALSE(deleted.empty()) << sim.out();
    EXPECT_EQ(deleted.find(" Mod Update Status"), std::string::npos) << deleted;

    send(eventMsg(masterDid(), kEIDClipboard, {kClipboardCopy}));
    const std::string clipboard = pageShowing(sim, "K", "ClipBoard Total");
    ASSERT_FALSE(clipboard.empty()) << sim.out();
    for (const char* step : {"ClipboardTimers \n", "ClipBoard Copy", "ClipBoard Create Pending",
                             "ClipBoard Portal Op"})
        EXPECT_NE(clipboard.find(step), std::string::npos) << step << "\n" << clipboard;
    EXPECT_EQ(clipboard.find("No Timer Data"), std::string::npos) << clipboard;

    const size_t mark = sim.out().size();
    sim.send("Y");
    EXPECT_TRUE(sim.waitFor(" Timeline Edit Timing:\n:CKeyframeTimeline:\n", mark, 20000))
        << sim.out().substr(mark);
    EXPECT_TRUE(sim.waitFor("Select Test", mark, 20000)) << sim.out().substr(mark);
    sim.send("x");
    EXPECT_TRUE(framesim::toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace master_e_mem_console_test
