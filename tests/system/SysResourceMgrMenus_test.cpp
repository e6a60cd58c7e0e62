// The resource manager's console menus, driven with scripted replies.
#include <gtest/gtest.h>
#include <regex>

#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamTypes.h"
#include "core/Agent.h"
#include "core/CoreTestFrame.h"
#include "core/ScriptedMenu.h"
#include "system/SuiteContainer.h"
#include "system/SysResourceMgr.h"
#include "panellink/CpiEventData.h"
#include "suites/PermissionPool.h"
#include "suites/TEAllocator.h"

namespace sys_resource_mgr_menus_test {

namespace {

// Device address of component 7 under suite 1. The tap is registered under this one address in
// both suites' object maps, and the event sent for suite 2 arrives there as well.
const unsigned long kMgrDid =
    CDeviceID(static_cast<eSystemComponents>(7), kSuite1, static_cast<eCopySwapObjID>(0)).getID();

// Takes the events meant for the resource manager before the walk reaches
// it, so that their wire form can be looked at.
class EventTap : public CAppObj {
public:
    // Copies the payload bytes into the record, because the pointer comes from the event while the
    // test reads the bytes only after the send has returned.
    void enjoyEvent(CpiEventData& e) override {
        Seen seen;
        seen.eid = e.getEid();
        seen.device = e.getDevice();
        seen.cpid = e.getControlPointID();
        const unsigned char* p = e.getVal(nullptr);
        seen.bytes.assign(p, p + e.getExtraDataSize());
        mSeen.push_back(seen);
    }
    // One received event. The defaults differ from what the test expects (event 0, control point
    // -1, no bytes), so a field that was not filled in shows up as a mismatch.
    struct Seen {
        unsigned eid = 0;
        unsigned long device = 0;
        short cpid = -1;
        std::vector<unsigned char> bytes;
    };
    std::vector<Seen> mSeen;
};

}  // namespace

// Fixture that runs the whole main menu in one call. What the entries print goes to two places,
// the menu object and standard output, and the fixture keeps the two apart so a test can check
// each.
class ResourceMgrMenus : public CoreFrameTest {
protected:
    // Runs the main menu with the replies; what it printed on the menu.
    std::string run(std::deque<std::string> replies, SuiteIDType suite = kSuite1) {
        // The menu lives only for this call, so its prompts are saved in mPrompts and its text is
        // returned before it goes. A second run therefore starts with fresh output, and the
        // members hold the results of the latest run only.
        ScriptedMenu menu;
        menu.mReplies = std::move(replies);
        testing::internal::CaptureStdout();
        // A non-fatal check on purpose: the fatal ASSERT macros need a function that returns void,
        // and this one returns the menu text.
        EXPECT_TRUE(mMgr->featureTests(&menu, suite));
        mStdout = testing::internal::GetCapturedStdout();
        mPrompts = menu.mPrompts;
        return menu.mOut;
    }
    std::string mStdout;
    std::string mPrompts;
};

// Compares the complete menu text, including the padding of the columns. The crash print flag is
// static and decides the label of entry 10, so it is set first and put back at the end for the
// tests that follow.
TEST_F(ResourceMgrMenus, TheMainMenuListsItsEntriesThreeToALine) {
    const bool crashPrint = CSysResourceMgr::getConsoleCrashPrintEnabled();
    CSysResourceMgr::setConsoleCrashPrintEnable(true);
    // With no replies scripted the menu is shown a single time, as the one recorded prompt
    // confirms.
    const std::string out = run({});
    EXPECT_EQ(out,
              "\nSysResourceMgr Feature Tests  Suite 1\n"
              " [ 1] SuiteComm            [ 2] Show Memory          [ 3] File Ops            \n"
              " [ 4] Debug Monitor        [ 5] Sublevel Registry    [ 6] Portal Registry     \n"
              " [ 7] Toggle Suite ID      [ 8] print Startup Events [10] Turn CrashPrint Off \n"
              " [11] Show ME Reentries    [12] Print Phys ME Rpt    [13] Run Test            \n"
              " [14] Print TE Payloads    [15] Debug TE Channels    [16] Debug DPM Pools     \n"
              " [17] CPLSuiteRtr          [18] SuiteContainer       [19] SysContainer        \n"
              " [20] System State         [21] CplChainTerminator   [22] TE Manager          \n"
              " [23] Show Registered PID  [24] Show Registered LID  [25] Show Registered "
              "Mailbox\n"
              " [26] Re-trigger EfxSend   [27] Dump CPID/Surface Map  [28] Config Logging "
              "Level\n"
              " [29] CPL Sched Task Trace [30] show CPL Dispatch Progress [31] Monitor Log        "
              " \n"
              " [T]   Tog Display Menu    [x]   Exit\n");
    EXPECT_EQ(mPrompts, "Select Feature|");
    CSysResourceMgr::setConsoleCrashPrintEnable(crashPrint);
}

// Six replies give six passes. T hides the entries, 7 turns the heading to suite 2, 10 switches
// the crash print off, T brings the entries back with the label now reading On, 10 switches the
// print on again, and x leaves.
TEST_F(ResourceMgrMenus, EntriesChangeOnlyTheirOwnState) {
    const bool crashPrint = CSysResourceMgr::getConsoleCrashPrintEnabled();
    CSysResourceMgr::setConsoleCrashPrintEnable(true);

    // T hides the entries, 7 switches the suite, 10 the crash print.
    std::string out = run({"T", "7", "10", "T", "10", "x"});
    const std::string heading2 = "\nSysResourceMgr Feature Tests  Suite 2\n";
    const std::string foot = " [T]   Tog Display Menu    [x]   Exit\n";
    EXPECT_EQ(out.find("\nSysResourceMgr Feature Tests  Suite 1\n [ 1]"), 0u);
    // On the second pass the heading is followed directly by the foot, which shows that the
    // entries are hidden while suite 1 is still selected.
    EXPECT_NE(out.find("\nSysResourceMgr Feature Tests  Suite 1\n" + foot), std::string::npos);
    EXPECT_NE(out.find(heading2 + foot + " Crash Data printout Disabled\n "), std::string::npos);
    EXPECT_NE(out.find("[10] Turn CrashPrint On  "), std::string::npos);
    EXPECT_NE(out.find("One shot printout of Crash Data Enabled\n "), std::string::npos);
    EXPECT_TRUE(CSysResourceMgr::getConsoleCrashPrintEnabled());

    // The entries whose parts are not built show only their headings; the
    // TE manager's entry has a menu of its own; the re-trigger asks for a
    // physical M/E and a keyer.
    out = run({"6", "13", "5", "11", "14", "22", "x", "26", "99", "0", "x"});
    EXPECT_NE(out.find("Switcher Portal Registry: \n\n\nSuite Portals:"), std::string::npos);
    // Both answers, 99 for the physical M/E and 0 for the keyer, are read before the range is
    // judged, so one message names the two together.
    EXPECT_NE(out.find("99 0 Out of Range \n"), std::string::npos) << out;
    // Only entry 13 writes to standard output in this run. The headings of the other entries are
    // found in the text on the menu.
    EXPECT_EQ(mStdout, "No Tests yet!");
    std::string prompts;
    // Six selections (6, 13, 5, 11, 14, 22) come before the TE manager's own prompt. Its x closes
    // just that inner menu, so the main prompt returns for 26 and, after the two questions, for
    // the last x.
    for (int i = 0; i < 6; ++i)
        prompts += "Select Feature|";
    prompts += "Select|Select Feature|Enter Physical ME (0-8)|Enter Keyer (0-5)|Select Feature|";
    EXPECT_EQ(mPrompts, prompts);
    CSysResourceMgr::setConsoleCrashPrintEnable(crashPrint);
}

// Letters answer with their lower-case character code, so T and t are both 116. Text that is not a
// number gives 0, and only the first four characters count: 12345 is read as 1234.
TEST_F(ResourceMgrMenus, SelectionsAreReadAsTheConsoleTypesThem) {
    struct Case {
        const char* typed;
        int selection;
    };
    const Case cases[] = {{"T", 116}, {"t", 116}, {"X", 120},     {"x", 120},
                          {"12", 12}, {"abc", 0}, {"12345", 1234}};
    for (const Case& c : cases) {
        ScriptedMenu menu;
        menu.mReplies = {c.typed};
        EXPECT_EQ(CSysResourceMgr::getFeatureTestSelection(&menu), c.selection) << c.typed;
        EXPECT_EQ(menu.mPrompts, "Select Feature|");
    }
}

TEST_F(ResourceMgrMenus, SubMenusOpenForTheSelectedSuite) {
    // 2: the memory check's change is shown from the second use on.
    std::string out = run({"2", "2", "x"});
    // Equal first and last positions mean the text does not occur twice. They would also be equal
    // if it were absent, which the assertion on the position below rules out.
    EXPECT_EQ(out.find("Last Detected Heap change: "), out.rfind("Last Detected Heap change: "));
    // The figure itself moves with whatever the frame's threads allocate
    // between the two uses: only its form is fixed.
    const size_t at = out.find("Last Detected Heap change: ");
    ASSERT_NE(at, std::string::npos);
    // 27 is the length of the searched label, so the rest begins at the figure. The pattern allows
    // a minus sign, since the heap may have shrunk.
    const std::string rest = out.substr(at + 27);
    EXPECT_TRUE(std::regex_search(rest, std::regex("^-?[0-9]+\n"))) << rest;

    // 21 opens the chain terminator's menu, 18 suite 2's container.
    out = run({"21", "x", "18", "x", "x"}, kSuite2);
    // The first x closes the chain terminator's menu, the second the container's, and the third
    // the main menu.
    EXPECT_NE(out.find("Sys CPL Chain Terminator Menu\n"), std::string::npos);
    EXPECT_NE(out.find("\n" + mMgr->getSuiteContainer(kSuite2)->getContainerName() + "\n"),
              std::string::npos);

    // 23 asks for the PID and lists both containers.
    out = run({"23", "4215", "x"});
    EXPECT_NE(mPrompts.find("Enter Pid|"), std::string::npos);
    EXPECT_EQ(mStdout.find("\n SuiteContainer"), 0u);
    EXPECT_NE(mStdout.find("\n SysContainer"), std::string::npos);
}

// The value 0x0102 must travel as the bytes 01 02 and 5 as 00 05. Control points 2 and 4 are the
// local connections of suite 1 and suite 2, so the sender tells which suite is meant.
TEST_F(ResourceMgrMenus, PoolSizeEventsCarryTheirSizeBigEndianFromTheSuitesControlPoint) {
    EventTap tap;
    mMgr->getSuiteContainer(kSuite1)->getObjMapPtr()->regEventObjRef(kMgrDid, &tap);
    mMgr->getSuiteContainer(kSuite2)->getObjMapPtr()->regEventObjRef(kMgrDid, &tap);

    EXPECT_TRUE(mMgr->debugSendDPMPoolSize(
        static_cast<EIDType>(CSysResourceMgr::kEIDSuiteSetTEPoolSize), kSuite1, 0x0102));
    EXPECT_TRUE(mMgr->debugSendDPMPoolSize(
        static_cast<EIDType>(CSysResourceMgr::kEIDSuiteSetEDPMPoolSize), kSuite2, 5));
    // Fatal, because the checks below index two records.
    ASSERT_EQ(tap.mSeen.size(), 2u);
    EXPECT_EQ(tap.mSeen[0].eid, 1205u);
    EXPECT_EQ(tap.mSeen[0].device, kMgrDid);
    EXPECT_EQ(tap.mSeen[0].cpid, 2);
    EXPECT_EQ(tap.mSeen[0].bytes, (std::vector<unsigned char>{0x01, 0x02}));
    EXPECT_EQ(tap.mSeen[1].eid, 1213u);
    EXPECT_EQ(tap.mSeen[1].cpid, 4);
    EXPECT_EQ(tap.mSeen[1].bytes, (std::vector<unsigned char>{0x00, 0x05}));
}

// Suite 2 starts with three internal permissions and no external one. The replies take the
// internal count from 3 to 5 and back to 4, and the external count from 0 to 1, while suite 1 must
// stay at 0.
TEST_F(ResourceMgrMenus, TheDPMPoolMenuChangesTheSuitesShareThroughTheEvent) {
    CPermissionDPMPools& pools = mMgr->getAcquisitions().getDPMPools();
    pools.setCapacity(16);
    pools.acquireNiDPM(kSuite2, 3);
    pools.acquireNeDPM(kSuite2, 0);
    ASSERT_EQ(pools.getIDPMsAcquired(kSuite2), 3);

    ScriptedMenu menu;
    // Inc, inc, dec internal; inc external.
    menu.mReplies = {"1", "1", "2", "3", "x"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(mMgr->debugDPMPools(&menu, kSuite2));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pools.getIDPMsAcquired(kSuite2), 4);
    EXPECT_EQ(pools.getEDPMsAcquired(kSuite2), 1);
    EXPECT_EQ(pools.getIDPMsAcquired(kSuite1), 0);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // output begins with the heading.
    EXPECT_EQ(menu.mOut.rfind("\nDebug DPM Permission Pool Menu  Suite2\n CFrFeatureSysState:", 0),
              0u);
    EXPECT_NE(menu.mOut.find("\n CPemissionDPMPool:"), std::string::npos);
    EXPECT_NE(menu.mOut.find(" [1] Inc iDPM Channels  [2] Dec iDPM Channels  [3] Inc eDPM "
                             "Channels  [4] Dec eDPM Channels  [T]   Tog Display Menu  [x]   "
                             "Exit\n"),
              std::string::npos);

    // With the entries hidden only the toggle and exit remain.
    ScriptedMenu hidden;
    // The first pass still prints the entries; the line checked below comes from the second pass,
    // after T.
    hidden.mReplies = {"T", "x"};
    mMgr->debugDPMPools(&hidden, kSuite2);
    EXPECT_NE(hidden.mOut.find("\n [T]   Tog Display Menu  [x]   Exit\n"), std::string::npos);
}

// The channel is held by suite 1 on bus 2 of an M/E, and the send parameter is registered for
// keyer index 1 of that M/E. The parameter changes only if the menu finds the holder of the
// channel and works out this keyer from the bus.
TEST_F(ResourceMgrMenus, TEChannelMenuSwitchesTheHoldersEffectsSend) {
    CFloatingTEAllocator* allocator = mMgr->getTEAllocator();
    ASSERT_NE(allocator, nullptr);
    const auto ch = static_cast<eTEHalChanID>(5);
    allocator->setTEChannelStatus(ch, kTeChanInstalled);
    const auto bus = static_cast<eMEBusIDType>(2);
    ASSERT_EQ(allocator->allocateTE(ch, kSuite1, kLogicalMEVPE2, bus), ch);
    CParamBool efxSend(kPIDInternalEfxSendOn, false, "");
    CDeviceID keyer(kLogicalMEVPE2, static_cast<KeyerIDType>(1), static_cast<eEMemLevel>(0));
    mMgr->getSuiteContainer(kSuite1)->getObjMapPtr()->registerParamRef(keyer, &efxSend, nullptr);

    // Other suites have no such menu.
    ScriptedMenu none;
    // A refusal returns false before anything is printed, so the scripted menu stays empty.
    EXPECT_FALSE(mMgr->debugTEChannels(&none, kSystemSuite));
    EXPECT_EQ(none.mOut, "");

    ScriptedMenu menu;
    // Channels are typed counting from one, so 6 selects channel index 5. Then 17 is refused by
    // the enable entry and 0 by the allocate entry.
    menu.mReplies = {"3", "6", "3", "17", "1", "0", "x"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(mMgr->debugTEChannels(&menu, kSuite1));
    const std::string table = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(static_cast<bool>(efxSend));
    // The state table appears although entry 2 is never selected.
    EXPECT_NE(table.find("Floating TE Allocator TE State Table"), std::string::npos);
    EXPECT_EQ(
        menu.mOut.rfind("\nTE Channel Tests \n [1] Allocate TE Channel      [2] Show TE State "
                        "Table      [3] Enable TE Effects Send   [4] Disable TE Effects "
                        "Send  [5] TE Allocator Tests       [x]   Exit\n",
                        0),
        0u);
    EXPECT_NE(menu.mOut.find("17 Out of Range \n"), std::string::npos);
    EXPECT_NE(menu.mOut.find("0 Out of Range \n"), std::string::npos);
    EXPECT_NE(menu.mPrompts.find("Enable TE ID|"), std::string::npos);
    EXPECT_NE(menu.mPrompts.find("Enter TE ID|"), std::string::npos);

    ScriptedMenu off;
    off.mReplies = {"4", "6", "x"};
    testing::internal::CaptureStdout();
    mMgr->debugTEChannels(&off, kSuite1);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(static_cast<bool>(efxSend));
}

// Nine lines match the nine slots, 0 to 8, that the re-trigger entry offers. Every newline is
// counted, so a heading line would break the test.
TEST_F(ResourceMgrMenus, PhysicalMEReportHasALinePerSlot) {
    testing::internal::CaptureStdout();
    mMgr->printPhysicalMeReport();
    const std::string out = testing::internal::GetCapturedStdout();
    int lines = 0;
    for (char c : out)
        lines += c == '\n';
    EXPECT_EQ(lines, 9);
    EXPECT_NE(out.find(" Hw Present "), std::string::npos);
    EXPECT_NE(out.find(" Suite"), std::string::npos);
}

// These free functions find the manager through the static pointer. Suite number 7 does not exist,
// so the second call keeps the suite chosen by the first, and the heading for suite 2 appears
// twice.
TEST_F(ResourceMgrMenus, ShellCommandsNeedTheManagerAndPickTheirSuite) {
    // The fixture's manager is the running one.
    ASSERT_EQ(CSysResourceMgr::mpSysRscMgr, mMgr.get());
    testing::internal::CaptureStdout();
    EXPECT_EQ(showPid(4215, 2), 0);
    EXPECT_EQ(showLid(30, 7), 0);  // keeps suite 2
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Suite2:\n\n SuiteContainer"), 0u);
    // Starting at offset 1 skips the heading at position 0, so a match here must be the second
    // one.
    EXPECT_NE(out.find("Suite2:\n\n SuiteContainer", 1), std::string::npos);

    // Once the manager is destroyed, the four commands still return 0 and each prints the same
    // single line.
    mMgr.reset();
    testing::internal::CaptureStdout();
    EXPECT_EQ(featureTests(1), 0);
    EXPECT_EQ(TEChans(2), 0);
    EXPECT_EQ(showPid(1, 1), 0);
    EXPECT_EQ(showLid(1, 1), 0);
    out = testing::internal::GetCapturedStdout();
    std::string expected;
    for (int i = 0; i < 4; ++i)
        expected += "SysResourceManager is not Ready\n";
    EXPECT_EQ(out, expected);
}

// The console tree reaches the menus through the agent.
TEST_F(ResourceMgrMenus, TheAgentOpensTheMenuAndTheProductionSetUp) {
    ScriptedMenu menu;
    EXPECT_TRUE(CAgent::getInstance()->featureTests(&menu, kSuite2));
    EXPECT_EQ(menu.mOut.rfind("\nSysResourceMgr Feature Tests  Suite 2\n", 0), 0u);
    ScriptedMenu setUp;
    EXPECT_TRUE(CAgent::getInstance()->productTestSetup(&setUp));
    EXPECT_EQ(setUp.mOut, "Production Test Setup Enabled");
}

}  // namespace sys_resource_mgr_menus_test
