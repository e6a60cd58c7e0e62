// Whole-program test of the master E-MEM's register files: a register file
// on the frame disk holds the master's "MasterEmemLevel" section; the frame
// loads it at start (its non-volatile file) or when a panel asks (a user
// file), and a panel then sees the register's name and comment and, on
// recall, the level enable the register holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/cpi/AppObj.h"
#include "api/cpi/ParamXml.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MacroRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace master_e_mem_files_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;
using namespace masteremem;

namespace {

// The macro sublevel's value a register keeps; 16-bit, writable.
constexpr unsigned kEMemMacroNumber = 6640;

// A register file as the frame writes it: the master's section with one
// level enable on, a name and a comment (texts in quotes) and the master's
// own data; seqDelay, when given, is the text of its sequence delay.
std::string registerFile(int level, const std::string& name, const std::string& comment,
                         const std::string& seqDelay = "") {
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeEmem, doc, false);
    XMLNode& root = header.getRootNode();
    SectionHeaderXML section(root, "MasterEmemLevel", "35000001", "MEL");
    root << section;
    ParamXML enable("RegHdr", section.mNode, "EmemEnableGroup_" + std::to_string(level + 1),
                    cplTypeFileName(kCplBool), "true");
    section.mNode << enable;
    ParamXML regName("RegHdrStr", section.mNode, "CurRegName", cplTypeFileName(kCplString),
                     "\"" + name + "\"");
    section.mNode << regName;
    ParamXML regComment("RegHdrStr", section.mNode, "RegComment", cplTypeFileName(kCplString),
                        "\"" + comment + "\"");
    section.mNode << regComment;
    ParamXML held(section.mNode, "Empty_Bits", cplTypeFileName(kCplBool), "false");
    section.mNode << held;
    if (!seqDelay.empty()) {
        ParamXML delay("RegHdr", section.mNode, "Seq_Delay", cplTypeFileName(kCplFloat), seqDelay);
        section.mNode << delay;
    }
    return "<?xml version=\"1.0\"?>\n" + doc.toString();
}

void writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class FrameSimMasterEMemFiles : public framesim::FrameSimPanelDiskTest {
protected:
    FrameSimMasterEMemFiles() { mWaitMs = 60000; }

    // Recalls the register: the level's enable, off before, comes on from
    // the register.
    void recallBringsEnable(FrameSim& sim, unsigned reg, int level) {
        const size_t mark = mIssued.size();
        send(recallMsg(reg));
        ASSERT_NE(seen(sim, enableIssue(level, true), mark), std::string::npos) << sim.out();
    }

    fs::path frame() const { return fs::path(mDisk) / "V_FRAME"; }

    // Starts the frame and connects the panel, subscribed to the disk load
    // state, the enables of levels 12 and 13 and the macro sublevel's macro
    // number, once the registers are loaded.
    void startSubscribed(FrameSim& sim) {
        mIssued.clear();
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EMemFilesPanel"));
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{kEMemDiskLoad, 0, masterDid()},
                           {kEmemEnableGroup, 0, levelDid(12)},
                           {kEmemEnableGroup, 0, levelDid(13)},
                           {kEMemMacroNumber, 0, macrorecords::kMacroDid}}));
        ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
                  std::string::npos)
            << sim.out();
    }
};

TEST_F(FrameSimMasterEMemFiles, RegisterFilesOnTheDiskLoadAtStartAndOnRequest) {
    // Register 7's non-volatile file, there before the frame starts; a user
    // folder with register 5.
    const fs::path nvFile = frame() / "boot1" / "NV" / "suite1" / "emems" / "EMEM007.nva";
    writeFile(nvFile, registerFile(13, "OPENER", "FIRST CUE"));
    writeFile(frame() / "user" / "Show" / "EMEM005.tmr", registerFile(12, "CLOSER", "LAST CUE"));

    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startSubscribed(sim));

    // The names list shows what the non-volatile file gave register 7.
    size_t mark = mIssued.size();
    send(subscribeMsg(4, 0x0201, 0x0002, {{kListEMemNames, 1, masterDid()}}));
    ASSERT_NE(seenText(sim, "OPENER", mark), std::string::npos) << sim.out();
    ASSERT_NE(seenText(sim, "FIRST CUE", mark), std::string::npos) << sim.out();
    ASSERT_NO_FATAL_FAILURE(recallBringsEnable(sim, 7, 13));

    // The panel loads register 5 from its folder.
    mark = mIssued.size();
    send(loadRequest("Show", 5));
    ASSERT_NE(seenText(sim, "CLOSER", mark), std::string::npos) << sim.out();
    ASSERT_NE(seenText(sim, "LAST CUE", mark), std::string::npos) << sim.out();
    ASSERT_NO_FATAL_FAILURE(recallBringsEnable(sim, 5, 12));

    // The registers hold no timeline: nothing of them is saved, and the
    // file they came from stays as it was.
    EXPECT_TRUE(fs::exists(nvFile));
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// Level 13 holds the macro sublevel, so a register learned with it has
// data: the frame saves it to its non-volatile file, and after a restart
// on the same disk the register recalls the enable it was learned with and
// the macro sublevel's value.
TEST_F(FrameSimMasterEMemFiles, ALearnedRegisterIsSavedAndComesBackAfterARestart) {
    using macrorecords::kMacroDid;
    using macrorecords::kUInt16Type;
    const fs::path nvFile = frame() / "boot1" / "NV" / "suite1" / "emems" / "EMEM009.nva";
    const auto macroNumber = [](unsigned v) {
        return issue16(kEMemMacroNumber, kMacroDid, kUInt16Type, v);
    };
    {
        FrameSim sim(mDisk);
        ASSERT_NO_FATAL_FAILURE(startSubscribed(sim));
        size_t mark = mIssued.size();
        send(setMsg(kEMemMacroNumber, kUInt16Type, kMacroDid, 7));
        send(setBoolMsg(kEmemEnableGroup, levelDid(13), true));
        ASSERT_NE(seen(sim, macroNumber(7), mark), std::string::npos) << sim.out();
        ASSERT_NE(seen(sim, enableIssue(13, true), mark), std::string::npos) << sim.out();
        send(learnMsg(9));
        std::string text;
        served(
            sim,
            [&] {
                text = readText(nvFile);
                return text.find("EmemSublevel") != std::string::npos &&
                       text.find("</") != std::string::npos;
            },
            90000);
        ASSERT_NE(text.find("MasterEmemLevel"), std::string::npos) << sim.out();
        ASSERT_NE(text.find("EmemEnableGroup_14"), std::string::npos) << text;
        ASSERT_NE(text.find("EmemSublevel"), std::string::npos) << text;
        mark = mIssued.size();
        send(setBoolMsg(kEmemEnableGroup, levelDid(13), false));
        ASSERT_NE(seen(sim, enableIssue(13, false), mark), std::string::npos) << sim.out();
        EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    }
    FrameSim again(mDisk);
    ASSERT_NO_FATAL_FAILURE(startSubscribed(again));
    size_t mark = mIssued.size();
    send(setMsg(kEMemMacroNumber, kUInt16Type, kMacroDid, 3));
    ASSERT_NE(seen(again, macroNumber(3), mark), std::string::npos) << again.out();
    ASSERT_NE(seen(again, enableIssue(13, false), 0), std::string::npos) << again.out();
    mark = mIssued.size();
    ASSERT_NO_FATAL_FAILURE(recallBringsEnable(again, 9, 13));
    ASSERT_NE(seen(again, macroNumber(7), mark), std::string::npos) << again.out();
    EXPECT_EQ(again.out().find("is not available"), std::string::npos) << again.out();
    EXPECT_EQ(again.out().find("not supported in suite"), std::string::npos) << again.out();
    EXPECT_EQ(again.out().find("runtime error"), std::string::npos) << again.out();
}

// A register file that parses but holds a value that cannot be used is
// named, kept in the dump folder as it was, and the other registers load.
TEST_F(FrameSimMasterEMemFiles, ARegisterFileWithUnusableValuesIsKeptAsideAndTheOthersLoad) {
    const fs::path emems = frame() / "boot1" / "NV" / "suite1" / "emems";
    const std::string bad = registerFile(13, "BROKEN", "", "banana");
    writeFile(emems / "EMEM006.nva", bad);
    writeFile(emems / "EMEM007.nva", registerFile(13, "OPENER", "FIRST CUE"));

    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startSubscribed(sim));
    EXPECT_NE(sim.out().find("ERROR: E-MEM register 6 of suite 1"), std::string::npos) << sim.out();
    EXPECT_NE(sim.out().find("EMEM006.nva"), std::string::npos) << sim.out();
    EXPECT_EQ(readText(frame() / "boot1" / "DUMP" / "XFiles" / "EMEM006.nva"), bad) << sim.out();
    const size_t mark = mIssued.size();
    send(subscribeMsg(4, 0x0201, 0x0002, {{kListEMemNames, 1, masterDid()}}));
    ASSERT_NE(seenText(sim, "OPENER", mark), std::string::npos) << sim.out();
    ASSERT_NO_FATAL_FAILURE(recallBringsEnable(sim, 7, 13));
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace master_e_mem_files_road_test
