// The macro names list the panels see: filled from the macro files at
// start-up, following recordings, copies, swaps and deletes, and edited by
// panels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "fileops/FileOpsManager.h"
#include "fileops/SysPaths.h"
#include "ids/SuiteID.h"
#include "macros/FrFeatureMacroMgr.h"
#include "macros/MacroDiskRig.h"
#include "macros/MacroList.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsB.h"
#include "platform/FileSync.h"
#include "platform/FrameRoot.h"

namespace macro_names_test {

namespace {

namespace fs = std::filesystem;

using macro_test::kMacroDid;

// Runs a CFrFeatureMacroMgr on a temporary frame disk and reads the names list back through the
// ObjMap the manager was given. A test stores macro files where it needs them, builds the manager
// with start(), changes macros through the macro list or a panel message, then compares entry()
// texts and file contents. File ids count from 0 and list numbers from 1, so the file with id 6 is
// entry 7. start() has to run before macros() or edit(), because both use mMgr.
class MacroNames : public ::testing::Test {
protected:
    void SetUp() override {
        mDisk = macro_test::openFrameDisk("vframe-macronames-");
    }
    void TearDown() override {
        // The manager ends before its disk folder is removed, so its shutdown still finds the
        // folder in place.
        mMgr.reset();
        macro_test::removeFrameDisk(mDisk);
    }
    void start() { mMgr = std::make_unique<CFrFeatureMacroMgr>(kMacroDid, kSuite1, &mA, &mB, nullptr); }
    CMacroList& macros() { return mMgr->getMacroList(); }
    CParamListBase* list() {
        return mA.getList(kLIDMacroNames, 1, kMacroDid, 2);
    }
    // Name, comment and panel name of a macro number's entry.
    std::string entry(int number) {
        CParamListBase* names = list();
        if (names == nullptr)
            return "no list";
        // Item positions count from 0, so number 7 is item 6. The item's own macro ID is compared
        // as well, so an entry in the wrong position reads as "no entry".
        auto* item = static_cast<CListItemMacroNames*>(names->getItem(
            static_cast<unsigned short>(number - 1)));
        if (item == nullptr || item->getMacroID() != number)
            return "no entry";
        return item->getName() + "|" + item->getComment() + "|" + item->getPanelName();
    }
    void store(int id, const std::string& text) {
        const std::string path = gSysPaths.getPath(CSysPaths::kSuite1Macros);
        // Files are stored before the manager exists, so the folder may still be absent. A failed
        // ASSERT leaves only store(); the calling test runs on, already marked as failed.
        ASSERT_TRUE(CFileOpsManager::createDirectoryIfAbsent(path));
        // This list serves only to work out the file path, which lets store() run before start().
        CMacroList probe(kSuite1);
        ASSERT_EQ(plat::writeFileDurably(probe.getPath(id), text), 0u);
    }
    std::string stored(int id) {
        std::string text;
        plat::readWholeFile(macros().getPath(id), &text);
        return text;
    }
    // A panel's edit of a names entry.
    bool edit(int number, const std::string& name, const std::string& comment,
              const std::string& panel) {
        CpiSetList msg(kLIDMacroNames, 1, kMacroDid.getID());
        auto* item = static_cast<CListItemMacroNames*>(msg.getItemHandle());
        if (item == nullptr)
            return false;
        item->setMacroId(static_cast<unsigned short>(number));
        item->setName(name);
        item->setComment(comment);
        item->setPanelName(panel);
        // The edit goes straight to the manager's handler instead of through ObjMap's setList, and
        // the handler's own result is returned.
        return mMgr->setListModify(list(), msg);
    }

    fs::path mDisk;
    ObjMap mA;
    ObjMap mB;
    // Declared after mA and mB, whose addresses the manager receives, so it is also destroyed
    // before them if TearDown did not reset it.
    std::unique_ptr<CFrFeatureMacroMgr> mMgr;
};

TEST_F(MacroNames, TheListShowsEveryStoredMacroFromStartUp) {
    store(6, "#MACRO:V3\nOpen\tshow start\tPNL\n3 2 a b\n");
    start();
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->getItemCount(), 999u);
    EXPECT_EQ(entry(7), "Open|show start|PNL");
    // A macro without a file still has an entry with its own number. Its three texts are empty,
    // which gives "||" and not "no entry".
    EXPECT_EQ(entry(1), "||");
    EXPECT_EQ(entry(999), "||");
}

TEST_F(MacroNames, CopySwapAndDeleteCarryTheNames) {
    store(2, "#MACRO:V3\nThree\t\t\n3 2 a b\n");
    start();
    ASSERT_TRUE(macros().copyMacro(2, 4));
    EXPECT_EQ(entry(5), "Three||");
    // Id 8 has no file, so the swap works as a move: entry 9 gains the name and entry 5 loses it.
    ASSERT_TRUE(macros().swapMacro(4, 8));
    EXPECT_EQ(entry(5), "||");
    EXPECT_EQ(entry(9), "Three||");
    ASSERT_TRUE(macros().deleteMacro(8));
    EXPECT_EQ(entry(9), "||");
    EXPECT_EQ(entry(3), "Three||");
}

TEST_F(MacroNames, APanelEditNamesAMacroAndMakesItsFileWhenMissing) {
    start();
    const unsigned long before = list()->getChangeCounter();
    ASSERT_TRUE(edit(12, "News", "late", "A1"));
    // Macro 12 had no file, so the edit writes one with id 11, holding the tag and the name line
    // but no commands.
    EXPECT_EQ(stored(11), "#MACRO:V3\nNews\tlate\tA1\n");
    EXPECT_EQ(entry(12), "News|late|A1");
    EXPECT_GT(list()->getChangeCounter(), before);

    // A stored macro keeps its commands under its new name.
    store(3, "#MACRO:V3\nOld\t\t\n3 2 a b\n");
    // This file was written after start-up, so its command line can only survive the edit if it is
    // taken from the disk.
    ASSERT_TRUE(edit(4, "New", "", ""));
    EXPECT_EQ(stored(3), "#MACRO:V3\nNew\t\t\n3 2 a b\n");

    // Numbers outside 1 to 999 change nothing.
    EXPECT_TRUE(edit(0, "Zero", "", ""));
    EXPECT_TRUE(edit(1000, "Big", "", ""));
    // Id 998 is macro 999. Together with entry 1 it shows that 1000 and 0 are not moved to the
    // nearest valid number.
    EXPECT_FALSE(macros().macroExists(998));
    EXPECT_EQ(entry(1), "||");
}

// The list holds one entry per macro for good: a panel's clear, remove or
// insert is refused, and a recording that follows names its macro in the
// entry it always had.
TEST_F(MacroNames, PanelsCannotClearRemoveOrInsertEntries) {
    store(2, "#MACRO:V3\nThree\t\t\n3 2 a b\n");
    start();
    for (int action : {4, 3, 1}) {
        CpiSetList msg(kLIDMacroNames, 1, kMacroDid.getID());
        msg.setAction(action);
        msg.setItemID(0);
        ASSERT_NE(msg.getItemHandle(), nullptr);
        testing::internal::CaptureStdout();
        // Sent through the object map, as opposed to edit(). A refusal returns 0 and prints an
        // error, and the count is checked after each action.
        EXPECT_EQ(mA.setList(msg), 0);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(
                      "ERROR: CFrFeatureMacroMgr: a panel may not"),
                  std::string::npos)
            << action;
        EXPECT_EQ(list()->getItemCount(), 999u) << action;
    }
    ASSERT_TRUE(macros().fileOpenWrite(0));
    EXPECT_TRUE(macros().macroFinishRun(0));
    // The recording had no name, so it gets a default one: M and the list number in three digits,
    // here 001 for id 0.
    EXPECT_EQ(entry(1), "M001||");
    EXPECT_EQ(entry(3), "Three||");
    EXPECT_EQ(entry(999), "||");
}

// A file that is no macro (no tag, or larger than any recording can make
// it) is named at start-up and kept in the dump folder; the macro is free.
// A file of the largest size a macro can have is read.
TEST_F(MacroNames, FilesThatAreNoMacroAreNamedAndKeptInTheDumpFolder) {
    const auto sized = [](const std::string& header, std::size_t size) {
        // Adds 8-byte command lines while they fit, then fills up with spaces and a newline to the
        // exact size. A 16-byte header and size 30 give one line (24 bytes), then five spaces and
        // a newline.
        std::string text = header;
        while (text.size() + 8 <= size)
            text += "3 2 a b\n";
        if (text.size() < size)
            text += std::string(size - text.size() - 1, ' ') + "\n";
        return text;
    };
    const std::string noTag = "junk\nmore junk\n3 2 a b\n";
    const std::string tooLarge = sized("#MACRO:V3\nBig\t\t\n", CMacro::kMaxFileSize + 1);
    const std::string largest = sized("#MACRO:V3\nLargest\t\t\n", CMacro::kMaxFileSize);
    ASSERT_EQ(largest.size(), CMacro::kMaxFileSize);
    store(2, noTag);
    store(3, "");
    store(4, tooLarge);
    store(5, largest);
    CMacroList probe(kSuite1);
    testing::internal::CaptureStdout();
    // Files are examined while the manager is built, so the output capture has to surround
    // start().
    start();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string dump = gSysPaths.getPath(CSysPaths::kDumpXFiles);
    const struct {
        int id;
        // A reference member: the temporary empty string in the second row lives as long as the
        // array, because it is bound in the array's braces.
        const std::string& text;
        const char* why;
    } bad[] = {{2, noTag, " is no macro file"},
               {3, std::string(), " is no macro file"},
               {4, tooLarge, " holds "}};
    for (const auto& b : bad) {
        const std::string path = probe.getPath(b.id);
        EXPECT_NE(out.find("ERROR: macro file " + path + b.why), std::string::npos) << out;
        EXPECT_NE(out.find("moved damaged macro file " + path), std::string::npos) << out;
        EXPECT_FALSE(macros().macroExists(b.id)) << path;
        std::string kept;
        // Paths use backslashes. The part from the last one on is the file name with its
        // separator, ready to append to the dump folder.
        EXPECT_TRUE(plat::readWholeFile(dump + path.substr(path.rfind('\\')), &kept)) << path;
        // Compared inside EXPECT_TRUE so that a mismatch does not print the whole oversized text.
        EXPECT_TRUE(kept == b.text) << path;
        EXPECT_EQ(entry(b.id + 1), "||");
    }
    EXPECT_TRUE(macros().macroExists(5));
    EXPECT_EQ(entry(6), "Largest||");
}

}  // namespace

}  // namespace macro_names_test
