// Macros carried into and out of the macro section of tagged-text files,
// and deleted by register clears, on a temporary frame disk.
#include "macros/MacroList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/FileOpsManager.h"
#include "fileops/SysPaths.h"
#include "fileops/TaggedText.h"
#include "ids/SuiteID.h"
#include "macros/FrFeatureMacroMgr.h"
#include "macros/MacroDiskRig.h"
#include "panellink/CpiEventData.h"
#include "platform/FileSync.h"
#include "platform/FrameRoot.h"
#include "platform/Path.h"

namespace macro_list_test {

namespace {

namespace fs = std::filesystem;

// Tag line, name line with name, comment and panel parted by tabs, then two commands: type 8 with
// the three bytes 0, 7c, 1f and type 3 with the two bytes a, b.
const char* const kMacroFile = "#MACRO:V3\nM001\tcomment\tpanel\n8 3 0 7c 1f\n3 2 a b\n";

class MacroFiles : public ::testing::Test {
protected:
    void SetUp() override {
        mDisk = macro_test::openFrameDisk("vframe-macros-");
    }
    void TearDown() override {
        macro_test::removeFrameDisk(mDisk);
    }

    // Writes the text as given without going through CMacro, so a test can store a file with a
    // foreign first line or an odd name. The directory is the path up to its last backslash; it is
    // made here for tests that use a list without a manager.
    void store(CMacroList& list, int id, const std::string& text) {
        const std::string dir = list.getPath(id).substr(0, list.getPath(id).rfind('\\'));
        ASSERT_TRUE(CFileOpsManager::createDirectoryIfAbsent(dir));
        ASSERT_EQ(plat::writeFileDurably(list.getPath(id), text), 0u)
            << "write " << list.getPath(id) << " in " << dir;
    }
    std::string stored(CMacroList& list, int id) {
        std::string text;
        plat::readWholeFile(list.getPath(id), &text);
        return text;
    }

    // Param 1 is the macro id, which counts from 0. Param 2 starts as false and comes back true
    // when a save finds the register empty. The message is given the address of the stream, so the
    // stream must outlive its use.
    static CFrameMsg fileMsg(eIOCOpType op, long id, std::iostream& stream) {
        CFrameMsg msg;
        msg.setOperationType(op);
        msg.setParamVal1(id);
        msg.setParamVal2(false);
        msg.setFileStreamOperator(&stream);
        return msg;
    }

    fs::path mDisk;
    ObjMap mMapA;
    ObjMap mMapB;
    CDeviceID mDid{static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0)};
};

TEST_F(MacroFiles, AMacroSavedAndLoadedIntoAnotherRegisterIsTheSameFile) {
    CFrFeatureMacroMgr mgr(mDid, kSuite1, &mMapA, &mMapB, nullptr);
    CMacroList& list = mgr.getMacroList();
    store(list, 4, kMacroFile);
    // Ids count from 0 and file names from 1, so id 4 is macro005.nva, whose name is the 12
    // characters compared here.
    EXPECT_EQ(list.getPath(4).substr(list.getPath(4).size() - 12), "macro005.nva");

    std::stringstream file;
    // The save adds its section to what the stream already holds. The header is the test's own and
    // is read off again before the load, so that the load starts at SECTION.
    file << FileHeaderInfo(kFileTypeMacro, "Macro", 1);
    CFrameMsg save = fileMsg(kIOCOpTypeUserSave, 4, file);
    ASSERT_EQ(mMapA.deliverMail(mDid.getID(), save), kIOCSuccess);
    ASSERT_TRUE(save.isOperationSuccess());
    EXPECT_EQ(file.str(), std::string("HEADER\tVORQUILLA\tMacro\n1\n") +
                              "SECTION\tMACRO\t\"1\"\n1\n<BEGIN>\n" + kMacroFile + "#END\n<END>\n");

    FileHeaderInfo header;
    file >> header;
    // The target register comes from the message, not from the file, so a macro saved from 4 can
    // go into 9.
    CFrameMsg load = fileMsg(kIOCOpTypeUserLoad, 9, file);
    ASSERT_EQ(mMapA.deliverMail(mDid.getID(), load), kIOCSuccess);
    ASSERT_TRUE(load.isOperationSuccess());
    EXPECT_EQ(stored(list, 9), kMacroFile);
}

// The section end is sought only behind the name line, so a name or comment
// that holds it, and a long name, come back whole.
TEST_F(MacroFiles, NamesHoldingTheSectionEndOrLongSurviveSaveAndLoad) {
    CFrFeatureMacroMgr mgr(mDid, kSuite1, &mMapA, &mMapB, nullptr);
    CMacroList& list = mgr.getMacroList();
    // The rows put #END in the name, in the comment and at the end of a name, place the name line
    // third behind a junk line, and end with a macro whose whole name line is #END. A load that
    // stopped at the first #END would cut these short; the row without one is there for its long
    // name.
    const std::vector<std::string> macros = {
        "#MACRO:V3\n#END\tsay #END\tpanel\n8 3 0 7c 1f\n",
        "#MACRO:V3\nname#END\t#END\t\n3 2 a b\n",
        "#MACRO:V3\n" + std::string(150, 'n') + "\tc\tp\n8 3 0 7c 1f\n",
        "junk\n#MACRO:V3\n#END\t\t\n8 1 0\n",
        "#MACRO:V3\n#END\n",
    };
    for (const std::string& text : macros) {
        store(list, 1, text);
        std::stringstream file;
        CFrameMsg save = fileMsg(kIOCOpTypeUserSave, 1, file);
        ASSERT_EQ(mgr.processMsg(save), kIOCSuccess);
        ASSERT_TRUE(save.isOperationSuccess()) << text;
        CFrameMsg load = fileMsg(kIOCOpTypeUserLoad, 7, file);
        mgr.processMsg(load);
        EXPECT_TRUE(load.isOperationSuccess()) << text;
        EXPECT_EQ(stored(list, 7), text);
        // Nothing of the macro is left to be read as another section.
        EXPECT_EQ(file.peek(), std::char_traits<char>::eof()) << text;
    }
}

// The manager makes its macro directory under the frame paths' "NV", never
// a second spelling of it, and never removes a file standing in the way.
TEST_F(MacroFiles, MacroDirectoryIsMadeOnceAndNothingInTheWayIsRemoved) {
    {
        CFrFeatureMacroMgr mgr(mDid, kSuite1, &mMapA, &mMapB, nullptr);
    }
    const std::string dir1 = gSysPaths.getPath(CSysPaths::kSuite1Macros);
    EXPECT_TRUE(plat::directoryExists(dir1));
    std::vector<std::string> top;
    // Walks the host's directories below the disk, where the separator is a slash, and collects
    // each one named macros. A second spelling of the path would show up as a second entry.
    for (const auto& e : fs::recursive_directory_iterator(mDisk))
        if (e.is_directory() && e.path().filename() == "macros")
            top.push_back(fs::relative(e.path(), mDisk).string());
    ASSERT_EQ(top.size(), 1u);
    EXPECT_NE(top[0].find("NV/suite1/macros"), std::string::npos) << top[0];

    // A file where suite 2's macro directory belongs.
    const std::string dir2 = gSysPaths.getPath(CSysPaths::kSuite2Macros);
    ASSERT_TRUE(CFileOpsManager::createDirectoryIfAbsent(gSysPaths.getPath(CSysPaths::kNVSuite2)));
    // A plain file takes the name the directory needs; its parent had to be made first for the
    // write to succeed.
    ASSERT_EQ(plat::writeFileDurably(dir2, "keep me"), 0u);
    testing::internal::CaptureStdout();
    {
        CFrFeatureMacroMgr mgr(mDid, kSuite2, &mMapA, &mMapB, nullptr);
        EXPECT_FALSE(mgr.getMacroList().macroExists(0));
    }
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Cannot create NV macro directory!"),
              std::string::npos);
    std::string kept;
    ASSERT_TRUE(plat::readWholeFile(dir2, &kept));
    EXPECT_EQ(kept, "keep me");

    EXPECT_TRUE(CFrFeatureMacroMgr::createDirectory(dir1));
    EXPECT_FALSE(CFrFeatureMacroMgr::createDirectory(dir2 + "\\below"));
    // The refused paths have another drive, a drive without a backslash, no drive, no text, or a
    // colon in a later part.
    for (const char* bad : {"Q:\\macros\\here", "C:", "C:macros", "macros\\here", "", "\\x:\\y"})
        EXPECT_FALSE(CFrFeatureMacroMgr::createDirectory(bad)) << bad;
    EXPECT_FALSE(plat::directoryExists("Q:\\"));
    EXPECT_TRUE(CFrFeatureMacroMgr::createDirectory("C:\\fresh\\two"));
    EXPECT_TRUE(plat::directoryExists("C:\\fresh\\two"));
}

// The panel's copy, swap and delete events reach the macro files.
TEST_F(MacroFiles, PanelEventsCopySwapAndDeleteMacros) {
    CFrFeatureMacroMgr mgr(mDid, kSuite1, &mMapA, &mMapB, nullptr);
    CMacroList& list = mgr.getMacroList();
    const std::string other = "#MACRO:V3\nother\t\t\n3 1 5\n";
    store(list, 3, kMacroFile);
    store(list, 4, other);
    // The extra data of a copy or swap event is the operation, then the first and the second macro
    // as two bytes each. Operation 1 copies the first onto the second and 2 swaps them. The result
    // is 0 for operation 3 as well, which changes nothing.
    auto send = [&](unsigned short eid, std::vector<unsigned char> bytes) {
        CpiEventData event(eid, mDid.getID());
        event.setExtraData(bytes.data(), bytes.size());
        EXPECT_EQ(mMapA.sendEnjoyEvent(event), 0);
    };
    send(CFrFeatureMacroMgr::kEIDCopySwap, {2, 0, 3, 0, 4});
    EXPECT_EQ(stored(list, 3), other);
    EXPECT_EQ(stored(list, 4), kMacroFile);
    send(CFrFeatureMacroMgr::kEIDCopySwap, {1, 0, 4, 0, 10});
    EXPECT_EQ(stored(list, 10), kMacroFile);
    // Swapping with an empty macro moves the file across.
    send(CFrFeatureMacroMgr::kEIDCopySwap, {2, 0, 10, 0, 11});
    EXPECT_FALSE(list.macroExists(10));
    EXPECT_EQ(stored(list, 11), kMacroFile);
    send(CFrFeatureMacroMgr::kEIDCopySwap, {3, 0, 11, 0, 12});
    EXPECT_FALSE(list.macroExists(12));
    send(CFrFeatureMacroMgr::kEIDDelete, {0, 11});
    EXPECT_FALSE(list.macroExists(11));
    EXPECT_TRUE(list.macroExists(3));
    // 999 is one past the last id, 998, and -1 is below the first.
    EXPECT_FALSE(list.copyMacro(3, 999));
    EXPECT_FALSE(list.swapMacro(-1, 3));
}

// File operations on a busy macro are refused with the busy text and leave
// both macros and their statuses as they were.
TEST_F(MacroFiles, BusyMacrosRefuseCopySwapDeleteAndSave) {
    CFrFeatureMacroMgr mgr(mDid, kSuite1, &mMapA, &mMapB, nullptr);
    CMacroList& list = mgr.getMacroList();
    const std::string other = "#MACRO:V3\nother\t\t\n3 1 5\n";
    store(list, 4, kMacroFile);
    store(list, 6, other);
    // Macro 6 plays on surface 1 while the operations below come from surface 0, so use on one
    // surface makes a macro busy for the other too.
    ASSERT_TRUE(list.setMacroStatus(6, kMacroPlay, 1));
    const struct {
        std::function<bool()> op;
        const char* text;
    } cases[] = {
        {[&] { return list.copyMacro(4, 6, 0); }, " Macro 7 is busy, Copy not executed.\n"},
        {[&] { return list.swapMacro(6, 4, 0); }, " Macro 7 is busy, Swap not executed.\n"},
        {[&] { return list.deleteMacro(6, 0); }, "Macro 7 is busy, Delete not executed.\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(c.op()) << c.text;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
        // Macro 4 was free and must be free again after the refusal: an operation that marks it
        // before finding 6 busy has to undo that.
        EXPECT_EQ(list.getMacroStatus(4, 0), kMacroStop);
        EXPECT_EQ(list.getMacroStatus(6, 1), kMacroPlay);
        EXPECT_EQ(stored(list, 4), kMacroFile);
        EXPECT_EQ(stored(list, 6), other);
    }
    ASSERT_TRUE(list.setMacroStatus(4, kMacroRecord, 1));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(list.copyMacro(4, 6, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " Macros 5 and 7 are busy, Copy not executed.\n");
    std::stringstream file;
    CFrameMsg save = fileMsg(kIOCOpTypeUserSave, 4, file);
    testing::internal::CaptureStdout();
    mgr.processMsg(save);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Macro 5 is busy, Save not executed."),
              std::string::npos);
    EXPECT_FALSE(save.isOperationSuccess());
    std::stringstream in(std::string("SECTION\tMACRO\t\"1\"\n1\n<BEGIN>\n") + kMacroFile +
                         "#END\n<END>\n");
    CFrameMsg load = fileMsg(kIOCOpTypeUserLoad, 6, in);
    testing::internal::CaptureStdout();
    mgr.processMsg(load);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Macro 7 is busy, Load not executed."),
              std::string::npos);
    EXPECT_FALSE(load.isOperationSuccess());
    EXPECT_EQ(stored(list, 6), other);
    // Deleting a macro that has no file says nothing.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(list.deleteMacro(20, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Each refused file operation puts its busy text on the suite's status line
// for 10 s at priority 0, as well as on the console.
TEST_F(MacroFiles, RefusedAppendCopySwapAndDeleteReachTheStatusLine) {
    CAgent agent(nullptr);
    CMacroList list(kSuite2, &agent);
    store(list, 2, kMacroFile);
    store(list, 6, kMacroFile);
    ASSERT_TRUE(list.setMacroStatus(6, kMacroPlay, 1));
    ASSERT_TRUE(list.setMacroStatus(8, kMacroRecord, 1));
    // Macro 8 records on surface 1 with its file open, which the last row needs to append macro 2
    // to it.
    ASSERT_TRUE(list.fileOpenWrite(8));
    // The arguments of appendMacro are the recording macro, the source and the surface. A row with
    // a null text must be carried out.
    const struct {
        std::function<bool()> op;
        const char* text;
    } cases[] = {
        {[&] { return list.copyMacro(2, 6, 0); }, " Macro 7 is busy, Copy not executed."},
        {[&] { return list.swapMacro(8, 6, 0); }, " Macros 9 and 7 are busy, Swap not executed."},
        {[&] { return list.deleteMacro(6, 0); }, "Macro 7 is busy, Delete not executed."},
        // Surface 0 does not record 3, and 7 plays: both are named.
        {[&] { return list.appendMacro(2, 6, 0); },
         " Macros 3 and 7 are busy, Append not executed."},
        {[&] { return list.appendMacro(8, 2, 1); }, nullptr},
    };
    // Counts the refusals so far. The agent's own count must rise by one with each refusal and
    // stay put for the append that is carried out, which shows that no message is sent twice.
    unsigned count = 0;
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        const bool done = c.op();
        const std::string console = testing::internal::GetCapturedStdout();
        const CAgent::StatusMessage last = agent.getLastStatusMessage();
        if (c.text == nullptr) {
            // Carried out: nothing on the status line.
            EXPECT_TRUE(done);
            EXPECT_EQ(last.count, count);
            EXPECT_EQ(console, "");
            continue;
        }
        EXPECT_FALSE(done) << c.text;
        EXPECT_EQ(console, std::string(c.text) + "\n");
        EXPECT_EQ(last.count, ++count) << c.text;
        EXPECT_EQ(last.text, c.text);
        EXPECT_EQ(last.suite, kSuite2);
        EXPECT_EQ(last.seconds, 10);
        EXPECT_EQ(last.priority, kMessagePriority0);
    }
    list.macroFinishRun(8);
}

TEST_F(MacroFiles, SavingAnEmptyRegisterFailsAndAsksForTheFileToGo) {
    CFrFeatureMacroMgr mgr(mDid, kSuite1, &mMapA, &mMapB, nullptr);
    std::stringstream file;
    CFrameMsg save = fileMsg(kIOCOpTypeNVSave, 12, file);
    // processMsg reports that the message was handled; whether the save worked is in
    // isOperationSuccess. The caller learns from param 2 that the register is empty, and the
    // stream must stay without a half-written section.
    EXPECT_EQ(mgr.processMsg(save), kIOCSuccess);
    EXPECT_FALSE(save.isOperationSuccess());
    bool empty = false;
    save.getParamVal2(empty);
    EXPECT_TRUE(empty);
    EXPECT_TRUE(file.str().empty());
}

// A section the manager cannot take fails the load and leaves the macro
// that was stored in the register as it was.
TEST_F(MacroFiles, ABadSectionFailsTheLoadAndKeepsTheStoredMacro) {
    const std::string head = "SECTION\tMACRO\t\"1\"\n1\n<BEGIN>\n";
    struct Case {
        const char* what;
        std::string section;
        long id;
    };
    // Each row spoils the load in one way, down to a complete section with id 999, one past the
    // last. Register 2 is compared after each row, also when the load was meant for another id.
    const std::vector<Case> cases = {
        {"another section", "SECTION\tKEYER\t\"1\"\n1\n<BEGIN>\n#MACRO:V3\nX\n#END\n<END>\n", 2},
        {"no #END", head + "#MACRO:V3\nX\n8 1 0\n", 2},
        {"no section end", head + "#MACRO:V3\nX\n#END\n", 2},
        {"not a macro file", head + "hello\nworld\nthird\n#END\n<END>\n", 2},
        {"no section at all", "", 2},
        {"identifier past the catalogue", head + "#MACRO:V3\nX\n#END\n<END>\n", 999},
    };
    CFrFeatureMacroMgr mgr(mDid, kSuite1, &mMapA, &mMapB, nullptr);
    CMacroList& list = mgr.getMacroList();
    store(list, 2, kMacroFile);
    for (const Case& c : cases) {
        std::stringstream file(c.section);
        CFrameMsg load = fileMsg(kIOCOpTypeUserLoad, c.id, file);
        EXPECT_EQ(mgr.processMsg(load), kIOCSuccess) << c.what;
        EXPECT_FALSE(load.isOperationSuccess()) << c.what;
        EXPECT_EQ(stored(list, 2), kMacroFile) << c.what;
    }
}

TEST_F(MacroFiles, TheTagMayOpenTheSecondLineOfTheBody) {
    CFrFeatureMacroMgr mgr(mDid, kSuite2, &mMapA, &mMapB, nullptr);
    std::stringstream file("SECTION\tMACRO\t\"1\"\n1\n<BEGIN>\nfirst\n#MACRO:V2\nN\n#END\n<END>\n");
    CFrameMsg load = fileMsg(kIOCOpTypeUserLoad, 0, file);
    mgr.processMsg(load);
    ASSERT_TRUE(load.isOperationSuccess());
    // The body is stored as it stood: the line before the tag stays and V2 is not raised to V3,
    // unlike after a rename.
    EXPECT_EQ(stored(mgr.getMacroList(), 0), "first\n#MACRO:V2\nN\n");
    EXPECT_NE(mgr.getMacroList().getPath(0).find("suite2"), std::string::npos);
}

TEST_F(MacroFiles, ClearingRegistersDeletesTheirMacrosOnly) {
    CFrFeatureMacroMgr mgr(mDid, kSuite1, &mMapA, &mMapB, nullptr);
    CMacroList& list = mgr.getMacroList();
    // The ids are the two inside the range 3 to 4, its neighbour 5, and the first and last of the
    // catalogue.
    for (int id : {0, 3, 4, 5, 998})
        store(list, id, kMacroFile);

    // Asks with a new message each time and with the answer preset to false. An id outside the
    // catalogue, such as -1 or 999, is answered as empty.
    auto isEmpty = [&](long id) {
        CFrameMsg q;
        q.setOperationType(kIOCOpIsRegisterEmpty);
        q.setParamVal1(id);
        q.setParamVal2(false);
        EXPECT_EQ(mgr.processMsg(q), kIOCSuccess);
        bool empty = false;
        q.getParamVal2(empty);
        return empty;
    };
    EXPECT_FALSE(isEmpty(4));
    EXPECT_TRUE(isEmpty(6));
    EXPECT_TRUE(isEmpty(-1));
    EXPECT_TRUE(isEmpty(999));

    CFrameMsg clear;
    clear.setOperationType(kIOCOpClearRegister);
    // The range is inclusive: 3 and 4 go, 0 and 5 stay.
    clear.setParamVal1(3l);
    clear.setParamVal2(4l);
    EXPECT_EQ(mgr.processMsg(clear), kIOCSuccess);
    EXPECT_TRUE(clear.isOperationSuccess());
    EXPECT_TRUE(isEmpty(3));
    EXPECT_TRUE(isEmpty(4));
    EXPECT_FALSE(isEmpty(0));
    EXPECT_FALSE(isEmpty(5));

    // A range past the catalogue stops at its last macro.
    clear.setParamVal1(990l);
    clear.setParamVal2(5000l);
    mgr.processMsg(clear);
    EXPECT_TRUE(isEmpty(998));
    EXPECT_FALSE(isEmpty(5));
}

}  // namespace

}  // namespace macro_list_test
