// The Ethernet tally's test facilities: the console menu, the built-in
// test requests parsed as if received, the simulated connection writing
// connection 0's packets to a file, the console copy and the menu test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "api/cpi/ObjMap.h"
#include "fileops/xml/FileOpsFlags.h"
#include "ids/DeviceID.h"
#include "runtime/ScriptedMenuReplies.h"
#include "tally/EthernetTallyMgr.h"
#include "tally/EthernetTallyTestRequests.h"
#include "tally/FakeTallyFrame.h"
#include "tally/FrameTallyMgr.h"
#include "tally/TallyTestClient.h"

namespace ethernet_tally_test_facilities {

namespace {

using talltest::count;
using talltest::FakeETallyFrame;
using talltest::FakeTallyFrame;

// A file that cannot be opened reads as an empty string, so a missing simulation file shows up in
// the caller's comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a real tally manager over fake frames, one field at a time, with no sockets. The switches
// the tests flip belong to the classes and free functions, not to the manager, so they outlive a
// test and TearDown has to put them back.
class ETallyTestFacilities : public ::testing::Test {
protected:
    void SetUp() override {
        // Simulation files go to the working directory: a fresh one.
        char dir[] = "/tmp/etallysimXXXXXX";
        // mkdtemp writes the chosen name over the X's, so dir has to be a writable array and is
        // copied to mDir only afterwards.
        ASSERT_NE(mkdtemp(dir), nullptr);
        mDir = dir;
        // Saved before the change of directory, as TearDown needs it to get back.
        ASSERT_NE(getcwd(mOldDir, sizeof mOldDir), nullptr);
        ASSERT_EQ(chdir(mDir.c_str()), 0);
        mTally = std::make_unique<CFrameTallyMgr>(
            CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(0)), &mMap, mFlags, &mFrame,
            &mETally, 0);
        // Borrowed from mTally: the pointer is dead once TearDown resets the manager.
        mEthernet = mTally->getEthernetTallyMgr();
    }
    void TearDown() override {
        // The manager goes first, while its working directory and the switches it ran with still
        // stand.
        mTally.reset();
        // The console and streaming switches can only be toggled here, so each is read first and
        // flipped only when it is off its starting value: console copy off, streaming on.
        if (CEthernetTallyConnection::getSendPacketsToConsole())
            CEthernetTallyConnection::toggleSendPacketsToConsole();
        if (!CEthernetTallyConnection::getStreamPacketsToFile())
            CEthernetTallyConnection::toggleStreamPacketsToFile();
        CEthernetTallyMgr::setMenuTest(false);
        tm_ETDT(false);
        // The timing test leaves a period of 2 fields, which would otherwise carry over into later
        // tests.
        tm_ETTimerFreq(600);
        // The process leaves the directory before it is deleted. EXPECT rather than ASSERT lets
        // the removal run even if the change fails.
        EXPECT_EQ(chdir(mOldDir), 0);
        std::system(("rm -rf " + mDir).c_str());
    }
    CEthernetTallyConnection& connection(int i) { return *mEthernet->getConnection(i); }
    // Plays the replies into the Ethernet menu and returns the text the menu showed. The list has
    // to end with x, the exit choice. What the menu switches on mostly takes effect in a later
    // field, so callers follow with fields().
    std::string menu(std::deque<std::string> replies) {
        test_menu::ScriptedReplies script(std::move(replies));
        mEthernet->featureTests(&script);
        return script.mOut;
    }
    // Runs n field calculations and returns what they printed to stdout. Google Test allows one
    // stdout capture at a time, so a caller must end its own before calling this.
    std::string fields(int n) {
        testing::internal::CaptureStdout();
        for (int f = 0; f < n; ++f)
            mTally->tallyCalcEF();
        return testing::internal::GetCapturedStdout();
    }
    // The counter holds the number the next file will take, so the latest file has one less: with
    // the counter at 3 this gives ETallySim2.xml. The name is relative and resolves in the test's
    // own directory.
    std::string simFile() const {
        return "ETallySim" +
               std::to_string(CEthernetTallyConnection::getSimulationFileCounter() - 1) + ".xml";
    }

    // The map, flags and fakes are declared before mTally, which is built on them, so they are
    // also destroyed after it.
    std::string mDir;
    char mOldDir[4096] = {};
    ObjMap mMap;
    CFileOpsFlags mFlags;
    FakeTallyFrame mFrame;
    FakeETallyFrame mETally;
    std::unique_ptr<CFrameTallyMgr> mTally;
    CEthernetTallyMgr* mEthernet = nullptr;
};

TEST(ETallyTestRequests, EachIsOneDocumentAsTheTableGivesIt) {
    using ETallyTestRequests::request;
    EXPECT_EQ(request(0),
              "<ETP><Authentication-Request><Protocol>TM Ethernet Tally</Protocol>"
              "<ProtocolVersion>1.0</ProtocolVersion><AppName>Test Tally Receiver</AppName>"
              "<AppVersion>0.11</AppVersion><Suite>All</Suite></Authentication-Request></ETP>");
    EXPECT_EQ(request(1).find("<Suite>"), std::string::npos);
    EXPECT_EQ(
        request(2),
        "<ETP><TallySubscription-Request><Suite>All</Suite></TallySubscription-Request></ETP>");
    EXPECT_EQ(request(3),
              "<ETP><TallySubscription-Request><Suite Method=\"Replace\">None</Suite>"
              "</TallySubscription-Request></ETP>");
    EXPECT_NE(request(5).find("<Suite Method=\"Add\">Suite2</Suite>"), std::string::npos);
    EXPECT_EQ(request(8), "<ETP><Configuration-Request/></ETP>");
    EXPECT_EQ(request(14), "<ETP><Heartbeat-Request/></ETP>");
    // rfind with position 0 can match only at the start, so this is a "begins with" check.
    EXPECT_EQ(request(15).rfind("<ECP><EngSrcMap-Set>", 0), 0u);
    EXPECT_EQ(request(16).rfind("<ECP><LogicalSrcMap-Set Suite=\"1\">", 0), 0u);
    // Numbers outside the table, above or below, fall back to request 0. The simulation test
    // relies on this with 40.
    EXPECT_EQ(request(40), request(0));
    EXPECT_EQ(request(-1), request(0));
}

TEST_F(ETallyTestFacilities, TheMenuShowsItsChoicesAndTheSwitches) {
    const std::string out = menu({"7", "x"});
    const std::string first =
        "\nFeature Tests  CEthernetTallyMgr \n [2] Toggle Tally Menu Tests \n"
        " [3] parse packet Test \n [4] Test Auth packet \n [5] Toggle Connection simulation \n"
        " [6] Simulate Authentication pkt received \n"
        " [7] Toggle send packets to console(False)\n"
        " [8] Toggle stream packets to file(True)\n\n [x]   Exit\n";
    // The first showing is compared whole, with the switches at their starting values. The next
    // search begins behind it, so it can match only the menu shown again after reply 7.
    EXPECT_EQ(out.substr(0, first.size()), first);
    EXPECT_NE(out.find("console(True)\n", first.size()), std::string::npos);
    EXPECT_TRUE(CEthernetTallyConnection::getSendPacketsToConsole());
}

// A simulated client authenticates and subscribes only through the test
// requests; its packets go to the file, ending with SetComplete.
TEST_F(ETallyTestFacilities, ASimulatedClientWritesItsPacketsToTheFile) {
    // The counter is shared by the whole process and earlier tests may have moved it, so the test
    // checks the step, not a fixed number.
    const unsigned before = CEthernetTallyConnection::getSimulationFileCounter();
    // Choice 5 only asks for the simulation; the connection and its file open in the next field.
    menu({"5", "x"});
    fields(1);
    ASSERT_EQ(CEthernetTallyConnection::getSimulationFileCounter(), before + 1);
    EXPECT_EQ(connection(0).getConnectionState(), 1);
    EXPECT_FALSE(connection(0).isAuthenticated());

    // An out-of-range number parses request 0.
    tm_ETP(40);
    EXPECT_NE(fields(1).find("Parsing Test Pkt num 0\n"), std::string::npos);
    fields(3);
    EXPECT_TRUE(connection(0).isAuthenticated());
    // The state is a bit per suite, 1 for suite 1 and 2 for suite 2; request 0 asks for All, so 1
    // + 2 = 3.
    EXPECT_EQ(connection(0).getSuiteSubscriptionState(), 3);
    EXPECT_EQ(connection(0).getAppName(), "Test Tally Receiver");

    // The renames of test requests 15 and 16.
    tm_ETParseTest(15);
    fields(1);
    EXPECT_EQ(mETally.engNames[2], "ECPSrc2");
    EXPECT_EQ(mETally.engNames[10], "ECPSrc10");
    EXPECT_EQ(mETally.engNames[5], "ECP Src5");
    // A source the request does not name keeps its empty name.
    EXPECT_TRUE(mETally.engNames[7].empty());
    tm_ETP(16);
    fields(1);
    // Index 0 is suite 1.
    EXPECT_EQ(mETally.logicalPanel[0][1], "PECP");

    // The same choice now asks for the close, and again the next field carries it out. The file is
    // read after that, when its closing line has been written.
    menu({"5", "x"});
    fields(1);
    EXPECT_EQ(connection(0).getConnectionState(), 0);
    EXPECT_FALSE(connection(0).simulateConnection());
    const std::string file = readFile(simFile());
    EXPECT_EQ(file.rfind("<ETPSimulator>\n", 0), 0u);
    EXPECT_GE(count(file, "<ETP><SetComplete/></ETP>\n"), 1u);
    EXPECT_NE(file.find("<Authentication>"), std::string::npos) << file.substr(0, 400);
    const std::string end = "</ETPSimulator>\n";
    EXPECT_EQ(file.substr(file.size() - end.size()), end);
}

TEST_F(ETallyTestFacilities, TheSimulationAskedTwiceBeforeAFieldNeverOpens) {
    const unsigned before = CEthernetTallyConnection::getSimulationFileCounter();
    // Both toggles come before a field looks at the switch, so the second undoes the first and the
    // fields find nothing to open.
    menu({"5", "5", "x"});
    fields(2);
    EXPECT_EQ(CEthernetTallyConnection::getSimulationFileCounter(), before);
    EXPECT_EQ(connection(0).getConnectionState(), 0);
    EXPECT_FALSE(connection(0).simulateConnection());
}

TEST_F(ETallyTestFacilities, WithoutStreamingTheFileHoldsOnlyItsOpeningAndClosingLines) {
    // Reply 8 turns streaming off, 5 asks for the connection and 6 feeds it the authentication
    // request. Authentication still succeeds, since streaming affects just what is written to the
    // file.
    menu({"8", "5", "6", "x"});
    fields(4);
    EXPECT_TRUE(connection(0).isAuthenticated());
    menu({"5", "x"});
    fields(1);
    EXPECT_EQ(readFile(simFile()), "<ETPSimulator>\n</ETPSimulator>\n");
}

TEST_F(ETallyTestFacilities, TheConsoleCopyPrintsEveryPacketAndSetCompleteAfterEachBatch) {
    // This capture is for the toggle's own message and ends before fields() starts another.
    testing::internal::CaptureStdout();
    tm_ETOutToggle();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tm_ETOutToggle - Console Output(1)\n");
    menu({"5", "6", "x"});
    const std::string out = fields(4);
    EXPECT_NE(out.find("<Authentication>"), std::string::npos) << out.substr(0, 400);
    EXPECT_GE(count(out, "<ETP><SetComplete/></ETP>\n\n"), 1u);
    // The console copy adds a blank line after SetComplete and the file does not, hence the
    // different patterns. The simulation is still open here, so the packets must already be
    // readable in the file.
    EXPECT_EQ(count(out, "<ETP><SetComplete/></ETP>\n\n"),
              count(readFile(simFile()), "<ETP><SetComplete/></ETP>\n"));
}

TEST_F(ETallyTestFacilities, TheMenuTestCyclesTheStatesEverySixtyFields) {
    menu({"2", "x"});
    EXPECT_TRUE(CEthernetTallyMgr::getMenuTest());
    // The first field after switching on reports at once. The next 59 are silent and the one after
    // reports again, so the reports fall on fields 1 and 61, sixty apart.
    std::string out = fields(1);
    EXPECT_NE(out.find("EthernetTallyMenuTest: ConnStatus = 1, Subscrip State = 1\n"),
              std::string::npos);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(connection(i).getConnectionState(), 1);
        EXPECT_EQ(connection(i).getSuiteSubscriptionState(), 1);
    }
    EXPECT_EQ(connection(3).getConnectionState(), 1);
    out = fields(59);
    EXPECT_EQ(count(out, "EthernetTallyMenuTest"), 0u);
    out = fields(1);
    EXPECT_NE(out.find("EthernetTallyMenuTest: ConnStatus = 0, Subscrip State = 2\n"),
              std::string::npos);
    EXPECT_EQ(connection(2).getConnectionState(), 0);
    tm_TestETally();
    EXPECT_FALSE(CEthernetTallyMgr::getMenuTest());
}

TEST_F(ETallyTestFacilities, TheTimingIsPrintedEveryDisplayPeriodWhileSwitchedOn) {
    fields(3);
    // The system timer counts one loop per field.
    EXPECT_EQ(mEthernet->systemTimer(0).loop.count(), 3u);
    tm_ETResetTimers();
    fields(1);
    EXPECT_EQ(mEthernet->systemTimer(0).loop.count(), 1u);
    EXPECT_EQ(mEthernet->systemTimer(0).name, "EthernetTallySystem");
    // A manager timer's name is its task followed by the suite's name; index 1 is suite 2, Studio
    // B.
    EXPECT_EQ(mEthernet->managerTimerOf(1, 8).name, "HeartbeatStudio B");

    // Zero and negative periods are refused and leave the last good one, 2, in force.
    tm_ETTimerFreq(2);
    tm_ETTimerFreq(0);
    tm_ETTimerFreq(-5);
    EXPECT_EQ(CEthernetTallyMgr::getDisplayPeriod(), 2);
    EXPECT_TRUE(fields(1).empty());
    tm_ETDT(true);
    // With a period of 2, the first field after switching on prints nothing and the second prints
    // the report.
    EXPECT_EQ(count(fields(1), "Ethernet Tally Timing"), 0u);
    const std::string out = fields(1);
    EXPECT_EQ(out.rfind("\n------------    Ethernet Tally Timing    ----------\n"
                        "-------   tm_ETDT 1 or 0 to turn on or off --------\n"
                        "EthernetTallySystem\t\t: ",
                        0),
              0u)
        << out;
    for (const char* name :
         {"Update Packets\t\t: ", "Process Packets\t\t: ", "SweepSrcAliasNames\t\t: ",
          "AuthenticationStudio A\t\t: ", "OutputTallyStudio A\t\t: ", "HeartbeatStudio B\t\t: "})
        EXPECT_EQ(count(out, name), 1u) << name;
    // Each timer started again once printed.
    EXPECT_EQ(mEthernet->systemTimer(0).loop.count(), 0u);
    EXPECT_EQ(count(fields(2), "Ethernet Tally Timing"), 1u);
    tm_ETDisplayTiming(false);
    // Four fields span two periods, so a report would have appeared if the switch were still on.
    EXPECT_EQ(count(fields(4), "Ethernet Tally Timing"), 0u);
}

// The frame tally manager's menu shows the suite's on-air sources and leads
// to the Ethernet tally's menu.
TEST_F(ETallyTestFacilities, TheTallyManagerMenuShowsOnAirSourcesAndLeadsToTheEthernetMenu) {
    mFrame.hold(4, 3);
    mFrame.onAir(4, kTallyBkgdA, 30);
    fields(2);
    // Stops here if the calculation did not mark the source, as the menu text below would then
    // mean nothing.
    ASSERT_TRUE(mTally->isSourceOnAir(30));
    // 5, 1, 2 and the first 7 go to the manager's menu, and that 7 opens the Ethernet menu. The
    // second 7 turns on the console copy there, and each x leaves one menu. The manager's menu is
    // therefore shown once at the start and once after each of its four choices: 5 times.
    test_menu::ScriptedReplies script({"5", "1", "2", "7", "7", "x", "x"});
    mTally->featureTests(&script, static_cast<SuiteIDType>(0));
    const std::string& out = script.mOut;
    EXPECT_EQ(out.rfind("Tally Manager Menu for SuiteStudio A\n [1] On Air Tally Contrib \n", 0),
              0u)
        << out;
    EXPECT_NE(out.find("Src On Air: Src30, "), std::string::npos) << out;
    EXPECT_NE(out.find("On Air Tally Calc contributors:Contributor List: "), std::string::npos);
    EXPECT_NE(out.find("   Tally Calc 4:\n  "), std::string::npos);
    EXPECT_NE(out.find("\nFeature Tests  CEthernetTallyMgr \n"), std::string::npos);
    EXPECT_TRUE(CEthernetTallyConnection::getSendPacketsToConsole());
    // The Ethernet menu's exit leads back to the manager's menu.
    EXPECT_EQ(count(out, "Tally Manager Menu for Suite"), 5u);
}

// The menu's M/E pages: a slot's debug text, every slot's, the suite's PGM
// M/E and the buses the calculation marked on air, for the slot's suite only.
TEST_F(ETallyTestFacilities, TheTallyManagerMenuShowsTheMESlots) {
    mFrame.hold(4, 3);
    mFrame.onAir(4, kTallyBkgdA, 30);
    mFrame.onAir(4, 2, 31);  // key 2's video
    // Slot A1 is held for suite 2, the third argument being the suite's index, so the buses page
    // can be checked from both suites.
    mFrame.hold(0, 0, 1);
    mFrame.me[0].hardwarePresent = false;
    fields(2);
    ASSERT_TRUE(mTally->isSourceOnAir(30));
    // 3 opens the M/E sub-menu, which takes 5, 1, the invalid 7, a for every slot, and x to leave.
    // Back in the manager's menu, 4 shows the graph and 6 the buses. Slot 90 is printed for 5 and
    // again for a, which makes the count of 2 below.
    test_menu::ScriptedReplies script({"3", "5", "1", "7", "a", "x", "4", "6", "x"});
    mTally->featureTests(&script, static_cast<SuiteIDType>(0));
    const std::string& out = script.mOut;
    const std::string& src30 = CTallyPointMap::getMap().getTallyPointString(30);
    EXPECT_NE(out.find(" [3] ME Info              \n [4] Show On Air Graph    \n"
                       " [5] Show On Air Srcs     \n [6] Show On Air Buses    \n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" [1-5] Tally ME slot 1-5, A for All \n [6] Show All ME slots\n"),
              std::string::npos);
    EXPECT_NE(out.find("ME Slot 90: MEPGM, hardware present\n Inputs\n  Key1Video = "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\n  BkgdA = " + src30 + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Outputs\n  PrimaryProgram = " +
                       CTallyPointMap::getMap().getTallyPointString(tallypt::meOutput(4, 0))),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("ME Slot A1: ME1, hardware not present\n"), std::string::npos) << out;
    // A key outside 1 to 5 and A shows the sub-menu again; A shows all nine.
    EXPECT_EQ(count(out, "ME Slot 90: "), 2u);
    EXPECT_EQ(count(out, "ME Slot A2: No ME Present.\n"), 1u);
    EXPECT_EQ(count(out, "ME Slot D2: No ME Present.\n"), 1u);
    // Slot 90 holds suite 1's PGM M/E, so the graph starts from it.
    EXPECT_NE(out.find("On Air Tally, SuiteStudio A Pgm:90:\n"), std::string::npos) << out;
    // Suite 2's M/E in slot A1 lists nothing for suite 1.
    EXPECT_NE(out.find("90 SuiteStudio A On Air Buses:\nHardware is present\n Key2 VK\n BkgdA \n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("A1 Suite"), std::string::npos) << out;

    test_menu::ScriptedReplies second({"6", "4", "x"});
    mTally->featureTests(&second, static_cast<SuiteIDType>(1));
    // The next menu follows directly on the hardware line, which shows that no bus was listed for
    // a slot with nothing on air.
    EXPECT_NE(second.mOut.find("A1 SuiteStudio B On Air Buses:\nHardware is not present\n"
                               "Tally Manager Menu"),
              std::string::npos)
        << second.mOut;
    // Suite 2 has no PGM M/E.
    EXPECT_EQ(second.mOut.find("On Air Tally, Suite"), std::string::npos);
}

}  // namespace

}  // namespace ethernet_tally_test_facilities
