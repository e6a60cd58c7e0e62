// Whole-program test of the system container's console menu, reached
// through the resource manager's feature tests: all its entries, the M/E
// acquisition map's menu, the serial ports, the DPM list; and the suite
// container's acquired-M/E list self-test.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"

namespace sys_container_console_test {

using framesim::FrameSim;

namespace {

using FrameSimSysContainerConsole = framesim::FrameSimDiskTest;

const char* const kMenu =
    "\nCSysContainer:\n"
    " [ 1] System Config        [ 2] Serial Port Mgr      [ 3] Tally Mgr           \n"
    " [ 4] Router Control       [ 5] Rem Aux Map Pool     [ 7] File Ops Mgr        \n"
    " [ 8] MEAcquisition        [ 9] Show Reg Pids        [10] Show Reg Lids       \n"
    " [11] Show Reg MailBoxes   [12] Show DPM List        [x] Exit (120)\n";

TEST_F(FrameSimSysContainerConsole, ItsEntriesReachTheMEAcquisitionMapThePortsAndTheDPMList) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(framesim::operational(sim));
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    const auto step = [&](const std::string& typed, const std::string& shown) {
        return framesim::step(sim, typed, shown);
    };
    ASSERT_TRUE(step("19", kMenu)) << sim.out();

    size_t mark = sim.out().size();
    ASSERT_TRUE(step("8", " [X] Exit\n")) << sim.out().substr(mark);
    EXPECT_NE(sim.out().find("\nSelect Test, Suite1:\n [1] ME-A1 Pres   ", mark), std::string::npos)
        << sim.out().substr(mark);
    EXPECT_NE(sim.out().find(" [5] ME-CT Pres   ", mark), std::string::npos);
    ASSERT_TRUE(step("X", kMenu)) << sim.out().substr(mark);

    mark = sim.out().size();
    ASSERT_TRUE(step("2", " Port 9: ")) << sim.out().substr(mark);
    EXPECT_NE(sim.out().find("\nSerial Port Mgr\n Port 0: ", mark), std::string::npos)
        << sim.out().substr(mark);

    // Every channel installed at start-up, none in use.
    char head[80];
    std::snprintf(head, sizeof head, "DPMList (DeviceID:0x%lx) LID:38 contains:\n",
                  CDeviceID(static_cast<eSystemConfig>(0), kSuite1).getID());
    mark = sim.out().size();
    ASSERT_TRUE(step("12", " mDPMId: 16 mInstalled: true mInUse: false dataSize:4\n"))
        << sim.out().substr(mark);
    EXPECT_NE(
        sim.out().find(std::string(head) + " mDPMId: 1 mInstalled: true mInUse: false dataSize:4\n",
                       mark),
        std::string::npos)
        << sim.out().substr(mark);
    ASSERT_TRUE(sim.waitFor(kMenu, mark, 10000)) << sim.out().substr(mark);

    ASSERT_TRUE(step("x", "Select Feature")) << sim.out();
    EXPECT_TRUE(framesim::toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// The list tests' first entry streams an acquired server record into a
// client record of another M/E: the client takes the incarnations, keeps
// its own M/E and says so.
TEST_F(FrameSimSysContainerConsole, TheAcquiredMEListTestStreamsAServerRecordIntoAClient) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(framesim::operational(sim));
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    const auto step = [&](const std::string& typed, const std::string& shown) {
        return framesim::step(sim, typed, shown);
    };
    ASSERT_TRUE(step("18", " [27] ParamList Tests ")) << sim.out();
    ASSERT_TRUE(step("27", " [1] Test Acquired ME ParamList [2] Show Registered Lids\n"))
        << sim.out();
    const size_t mark = sim.out().size();
    ASSERT_TRUE(step("1", " Logical ME ID should not Change!\n")) << sim.out().substr(mark);
    const std::string shown = sim.out().substr(mark);
    const size_t before = shown.find("BEFORE Server: mLogicalMeId: 3 isAcqired");
    const size_t client = shown.find("BEFORE Client: mLogicalMeId: 0 isNotAcquired");
    const size_t refused = shown.find(
        "CListItemSuiteAcquiredMEs::streamDataIn() mLogicalMeId does not match streamed Data\n");
    const size_t server = shown.find("AFTER Server: mLogicalMeId: 3 isAcqired");
    const size_t after = shown.find("AFTER Client: mLogicalMeId: 0 isAcqired");
    ASSERT_NE(before, std::string::npos) << shown;
    ASSERT_NE(client, std::string::npos) << shown;
    ASSERT_NE(refused, std::string::npos) << shown;
    ASSERT_NE(server, std::string::npos) << shown;
    ASSERT_NE(after, std::string::npos) << shown;
    EXPECT_TRUE(before < client && client < refused && refused < server && server < after) << shown;
    // Both records count six keyers afterwards; only the M/E line is printed.
    EXPECT_NE(shown.find(" mKeyerCount: 6", after), std::string::npos) << shown;
    EXPECT_EQ(shown.find("mKeyerCount does not match"), std::string::npos) << shown;
    EXPECT_TRUE(framesim::toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace sys_container_console_test
