// Whole-program tests of old E-MEM files and the master E-MEM's console: a
// panel loads a register file written by the older switchers, is warned and
// told on its status line that the file was converted; the master's test
// menu lists the panel's commands in its event history and shows its
// command mutex free without waiting for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "fileops/SuiteStatusIOCServices.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/PIDType.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace e_mem_conversions_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::toTop;
using namespace masteremem;

namespace {

constexpr unsigned kEIDClearRegister = 94;
const unsigned long kSuiteStateDid = CSuiteStatusIOCServices::suiteStateDID().getID();

// A register file as the older switchers wrote it at major version 2: the
// master's section with an M/E keyframe whose partition holds the layered
// flag.
std::string oldRegisterFile() {
    const std::string root = gFileTypes.getFileDescription(kFileTypeEmem);
    return "<?xml version=\"1.0\"?>\n<" + root + " xmlns=\"" + CFileNamespace::mpNamespacePrefix +
           "VANTREL:nv:V2.0.0\"><MasterEmemLevel ID=\"35000001\" nType=\"MEL\">"
           "<param name=\"Empty_Bits\" datatype=\"Bool\">false</param>"
           "</MasterEmemLevel></" +
           root + ">\n";
}

class FrameSimEMemConversions : public framesim::FrameSimPanelDiskTest {
protected:
    FrameSimEMemConversions() { mWaitMs = 60000; }
    fs::path frame() const { return fs::path(mDisk) / "V_FRAME"; }
};

TEST_F(FrameSimEMemConversions, AnOldSystemsRegisterFileLoadsWithAWarningAndAConversionNotice) {
    const fs::path file = frame() / "user" / "OldShow" / "EMEM005.tmr";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << oldRegisterFile();

    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "ConvertPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDStatusMessage, 0, kSuiteStateDid},
                       {kPIDDiskStatusMessage, 0, kSuiteStateDid},
                       {kEMemDiskLoad, 0, masterDid()}}));
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << sim.out();

    const size_t mark = mIssued.size();
    send(loadRequest("OldShow", 5));
    // The load's own texts soon take the status line from the warning, so
    // the warning is looked for where it is also written, on the console.
    ASSERT_NE(seenText(sim, "File(s) Converted from Previous Version", mark), std::string::npos)
        << sim.out();
    EXPECT_TRUE(
        sim.waitFor("Vantrel EMEMs are being loaded. There may be incompatibilities. "
                    "Check log for file list.\n",
                    0, 10000))
        << sim.out();
    EXPECT_TRUE(sim.waitFor(" * Version 2 E-MEM found\n", 0, 10000)) << sim.out();
    EXPECT_TRUE(
        sim.waitFor("The following potentially incompatible EMEMs have been loaded: 5", 0, 10000))
        << sim.out();
    // Converted in memory only: the file stays as the old system wrote it.
    EXPECT_EQ(framesim::readText(file), oldRegisterFile());
    EXPECT_TRUE(sim.alive());
}

// The master E-MEM's test menu, under the suite container's features: its
// event history lists the panel's register clears with the fields they
// took, and its semaphores page finds the command mutex free once the panel's
// commands and the registers' save are done.
TEST_F(FrameSimEMemConversions, TheMasterMenuListsThePanelsCommandsAndItsFreeMutex) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EMemConsolePanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kEMemDiskLoad, 0, masterDid()}, {kEmemEnableGroup, 0, levelDid(12)}}));
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << sim.out();
    // A level on and a learned register give the clears and the recall
    // something to do.
    const size_t enabled = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(12), true));
    ASSERT_NE(seen(sim, enableIssue(12, true), enabled), std::string::npos) << sim.out();
    send(learnMsg(5));
    // Two clears, registers 5 to 7 and then 9, and a recall of register 5.
    send(eventMsg(masterDid(), kEIDClearRegister, {5, 7}));
    send(eventMsg(masterDid(), kEIDClearRegister, {9, 9}));
    send(recallMsg(5));

    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    const auto step = [&](const std::string& typed, const std::string& shown) {
        return framesim::step(sim, typed, shown);
    };
    size_t mark = sim.out().size();
    ASSERT_TRUE(step("18", " [11] Master EMem ")) << sim.out();
    ASSERT_TRUE(step("11", "\nMaster EMem Tests ")) << sim.out();
    ASSERT_TRUE(sim.waitFor(" [4] Event History", 0, 10000)) << sim.out();

    // The commands are served on the panel's command thread: asked again
    // until all are listed. A command that ends within the field it began
    // in reads " Complete!", one that ends later its execute time; which
    // of the two a command gets depends on where the field ticks fall.
    const std::string done = "( Execute Time:[1-9][0-9]* fields| Complete!)\n";
    const std::regex cleared(" \\[[0-9]+\\]  Event:ClearReg" + done);
    const std::regex recalled(" \\[[0-9]+\\]  Event:Recall" + done);
    bool listed = false;
    for (int tries = 0; tries < 60 && !listed; ++tries) {
        mark = sim.out().size();
        ASSERT_TRUE(step("4", "Last File I/O Event")) << sim.out();
        ASSERT_TRUE(sim.waitFor("Select Test", mark, 10000)) << sim.out();
        const std::string page = sim.out().substr(mark);
        const auto lines = std::distance(std::sregex_iterator(page.begin(), page.end(), cleared),
                                         std::sregex_iterator());
        listed = lines >= 2 && std::regex_search(page, recalled);
        if (!listed)
            sim.waitFor("\x01", sim.out().size(), 500);
    }
    ASSERT_TRUE(listed) << sim.out().substr(mark);
    EXPECT_NE(sim.out().find(" Master Portal:\n", mark), std::string::npos);

    // The registers' save to disk also holds the command mutex for a while
    // after the learn and the clears: the page is asked again until the
    // save has let it go.
    bool free = false;
    for (int tries = 0; tries < 60 && !free; ++tries) {
        mark = sim.out().size();
        ASSERT_TRUE(step("5", " mpCmdMutex: ")) << sim.out();
        ASSERT_TRUE(sim.waitFor(" mpWaitForSync:", mark, 10000)) << sim.out();
        ASSERT_TRUE(sim.waitFor("Select Test", mark, 10000)) << sim.out();
        free = sim.out().find(" mpCmdMutex: unlocked is ready to process next command", mark) !=
               std::string::npos;
        if (!free)
            sim.waitFor("\x01", sim.out().size(), 500);
    }
    EXPECT_TRUE(free) << sim.out().substr(mark);
    sim.send("x");
    EXPECT_TRUE(toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace e_mem_conversions_road_test
