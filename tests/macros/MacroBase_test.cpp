// Macro files: the packed name line, the command lines, and writes that
// leave the old file whole when they cannot finish.
#include "macros/MacroBase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "fileops/FileOpsManager.h"
#include "fileops/SysPaths.h"
#include "macros/MacroDiskRig.h"
#include "macros/MacroList.h"
#include "platform/FileSync.h"
#include "platform/FrameRoot.h"
#include "platform/Path.h"
#include "runtime/SecFrames.h"

namespace macro_base_test {

namespace {

namespace fs = std::filesystem;

// Each text is packed, written out with one command and parsed back. Two things change on the way:
// a tab, which separates the three fields of the name line, becomes a space, and an empty name
// turns into M005 for macro id 4.
TEST(MacroText, NamesRoundTripWithTheirTextWhateverItHolds) {
    const struct {
        std::string name, comment, panel;
    } cases[] = {
        {"#END", "says #END", "#END"},
        {"a\tb", "c\td", "e"},
        {std::string(150, 'x'), "comment", "panel"},
        {"", "none given", ""},
    };
    for (const auto& c : cases) {
        CMacro macro(4, "C:\\m\\macro005.nva");
        macro.packageMacroName(c.name, c.comment, c.panel);
        // The length is given as 3 because the first byte is zero, which would end the data at
        // once if it were taken as a C string.
        macro.appendCommand(CMacroCommand(kIOCOpTypeEnjoyEvent, 3,
                                          reinterpret_cast<const unsigned char*>("\x00\x7c\x1f")));
        const std::string text = macro.formatMacroFile();
        CMacro back(4, "C:\\m\\macro005.nva");
        ASSERT_TRUE(back.parseMacroFile(text)) << text;
        std::string name = c.name;
        for (char& ch : name)
            if (ch == '\t')
                ch = ' ';
        EXPECT_EQ(back.getMacroName(), name.empty() ? "M005" : name);
        EXPECT_EQ(back.getComment(), c.comment == "c\td" ? "c d" : c.comment);
        EXPECT_EQ(back.getPanelName(), c.panel);
        ASSERT_EQ(back.numberOfCommands(), 1u);
        EXPECT_TRUE(*back.getMacroCmd(0) == *macro.getMacroCmd(0));
    }
}

TEST(MacroText, CommandLinesAreHexAndOnlyStoredTypesAreRead) {
    CMacro macro(0, "C:\\m\\macro001.nva");
    macro.packageMacroName("N", "", "");
    const unsigned char bytes[] = {0x00, 0x7c, 0x1f, 0x0a};
    macro.appendCommand(CMacroCommand(kIOCOpTypeEnjoyEvent, 3, bytes));
    macro.appendCommand(CMacroCommand(kIOCOpTypeSetParamVal, 4, bytes));
    // A command line is the operation type, the byte count and the bytes, in hex without leading
    // zeros. The count limits what is stored: the first command was given 3 of the 4 bytes, so the
    // a is missing from its line.
    EXPECT_EQ(macro.formatMacroFile(), "#MACRO:V3\nN\t\t\n8 3 0 7c 1f\n3 4 0 7c 1f a\n");

    CMacro read(0, "C:\\m\\macro001.nva");
    // Two of the six command lines survive, the first and the last. Text behind the counted bytes
    // is ignored, 10001 is hex for 65537, and the carriage return before the last line break does
    // no harm.
    ASSERT_TRUE(read.parseMacroFile("junk\n#MACRO:V2\nold\tc\tp\n"
                                    "8 3 0 7c 1f trailing\n"
                                    "5 2 1 2\n"          // another operation type
                                    "3 0\n"              // no bytes
                                    "4 10001 1\n"        // more than 65536 bytes
                                    "7 3 1 2\n"          // cut short
                                    "4 2 1ff 2\r\n"));   // low 8 bits
    EXPECT_EQ(read.getMacroVersion(), 2);
    EXPECT_EQ(read.getMacroName(), "old");
    ASSERT_EQ(read.numberOfCommands(), 2u);
    EXPECT_EQ(read.getMacroCmd(1)->mOpType, kIOCOpTypeSetListVal);
    EXPECT_EQ(read.getMacroCmd(1)->mBuffer, (std::vector<unsigned char>{0xff, 0x02}));
    EXPECT_FALSE(read.parseMacroFile("no\ntag\n8 1 0\n"));
}

// A name line longer than the limit, as a foreign file may hold, is skipped
// whole: its tail is never replayed as a command.
TEST(MacroText, OverlongNamesAreCutWhenPackedAndSkippedWholeWhenRead) {
    CMacro macro(0, "C:\\m\\macro001.nva");
    macro.packageMacroName(std::string(400, 'n'), "", "");
    EXPECT_EQ(macro.getPackedName().size(), CMacro::kMaxPackedName);

    CMacro read(0, "C:\\m\\macro001.nva");
    // The end of this line looks like a whole command, so a reader that cut the name at the limit
    // and took the rest as the next line would store one.
    ASSERT_TRUE(read.parseMacroFile("#MACRO:V3\n" + std::string(300, 'n') + " 8 3 0 7c 1f\n"));
    EXPECT_EQ(read.numberOfCommands(), 0u);
    EXPECT_EQ(read.getPackedName().size(), CMacro::kMaxPackedName);
}

// Which status changes a macro's state allows, one surface after another.
TEST(MacroStatus, ChangesFollowTheStatusTable) {
    // One status object runs through the rows, so their order matters: each row starts from the
    // state the rows above left. A save accepted during play shows as the status and is still
    // there when the play is done; the end of the save then brings the surface back to kMacroStop.
    const struct {
        int request;
        int surface;
        bool accepted;
        eMacroStatus after;  // of that surface
    } steps[] = {
        {kMacroPlay, 0, true, kMacroPlay},
        {kMacroSave, 0, true, kMacroSave},        // a save while it plays
        {kMacroRecord, 1, false, kMacroStop},     // not stopped on A
        {kMacroPlay, 1, true, kMacroPlay},
        {kMacroPlayDone, 0, true, kMacroSave},    // still saving on A
        {kMacroSaveDone, 0, true, kMacroStop},
        {kMacroLoad, 0, false, kMacroStop},       // B plays
        {kMacroStop, 1, true, kMacroStop},
        {kMacroRecord, 0, true, kMacroRecord},
        {kMacroPlay, 1, false, kMacroStop},
        {kMacroSave, 1, false, kMacroStop},
        {kMacroStop, 0, true, kMacroStop},
        {kMacroLoad, 1, true, kMacroLoad},
        {7, 1, false, kMacroLoad},
        {kMacroStop, 2, false, kMacroStop},
    };
    CMacroStatus status;
    for (const auto& s : steps) {
        bool busy = false;
        EXPECT_EQ(status.setMacroStatus(s.request, s.surface, busy), s.accepted)
            << s.request << " on " << s.surface;
        // Busy is reported for a refused request that is known and comes from surface 0 or 1.
        // Request 7 and surface 2 are refused as well, but with busy left false.
        EXPECT_EQ(busy, !s.accepted && s.request <= 6 && (s.surface == 0 || s.surface == 1));
        EXPECT_EQ(status.getMacroStatus(s.surface), s.after) << s.request << " on " << s.surface;
    }
    EXPECT_STREQ(CMacroStatus::getMacroStatusStr(kMacroLoad), "kMacroLoad");
    EXPECT_STREQ(CMacroStatus::getMacroStatusStr(6), "???");
}

class MacroFileWrites : public ::testing::Test {
protected:
    void SetUp() override {
        mDisk = macro_test::openFrameDisk("vframe-macrofile-");
        // The list comes after the disk because openFrameDisk points gSysPaths at the fresh
        // directory. No manager runs in these tests, so the macro directory is made here.
        mList = std::make_unique<CMacroList>(kSuite1);
        ASSERT_TRUE(CFileOpsManager::createDirectoryIfAbsent(
            gSysPaths.getPath(CSysPaths::kSuite1Macros)));
    }
    void TearDown() override {
        macro_test::removeFrameDisk(mDisk);
    }
    CMacro macro(int id, const std::string& name) {
        CMacro m(id, mList->getPath(id));
        m.packageMacroName(name, "", "");
        const unsigned char b[] = {1, 2, 3};
        m.appendCommand(CMacroCommand(kIOCOpTypeEnjoyEvent, 3, b));
        return m;
    }
    std::string text(const CMacro& m) {
        std::string t;
        plat::readWholeFile(m.getPath(), &t);
        return t;
    }
    // The name the writes use beside a macro's file, made a directory so
    // that the write fails as one killed half-way would.
    void blockTemp(const CMacro& m) {
        // The last letter of the path is replaced, so macro001.nva gives macro001.nvX. An
        // assertion that fails here leaves just this helper, and the test goes on.
        const std::string p = m.getPath();
        ASSERT_EQ(plat::createDirectory(p.substr(0, p.size() - 1) + "X"), 0u);
    }

    fs::path mDisk;
    std::unique_ptr<CMacroList> mList;
};

TEST_F(MacroFileWrites, ASaveThatCannotFinishLeavesTheOldFile) {
    CMacro old = macro(0, "old");
    ASSERT_TRUE(old.writeMacroFile());
    const std::string before = text(old);
    CMacro next = macro(0, "new");
    // The name is blocked after old has been written, since both macros share id 0 and thus the
    // same name beside the file.
    blockTemp(next);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(next.writeMacroFile());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR:"), std::string::npos);
    EXPECT_EQ(text(old), before);
    CMacro read(0, old.getPath());
    ASSERT_TRUE(read.readMacroFile());
    EXPECT_EQ(read.getMacroName(), "old");
}

TEST_F(MacroFileWrites, SwapExchangesFilesAndAFailedSwapChangesNeither) {
    CMacro a = macro(1, "A");
    CMacro b = macro(2, "B");
    ASSERT_TRUE(a.writeMacroFile());
    ASSERT_TRUE(b.writeMacroFile());
    const std::string ta = text(a);
    const std::string tb = text(b);
    ASSERT_TRUE(a.fileSwap(b));
    EXPECT_EQ(text(a), tb);
    EXPECT_EQ(text(b), ta);

    // One side empty: the file moves across.
    CMacro c(3, mList->getPath(3));
    ASSERT_TRUE(a.fileSwap(c));
    EXPECT_EQ(text(c), tb);
    EXPECT_FALSE(plat::fileExists(a.getPath()));

    // b takes part in the successful swap above, so its name is blocked after that.
    blockTemp(b);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c.fileSwap(b));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(text(c), tb);
    EXPECT_EQ(text(b), ta);
    EXPECT_FALSE(a.fileSwap(a));
}

TEST_F(MacroFileWrites, CopyAndRenameWriteBesideAndKeepTheOldFileOnFailure) {
    CMacro a = macro(1, "A");
    ASSERT_TRUE(a.writeMacroFile());
    CMacro b = macro(2, "B");
    ASSERT_TRUE(b.writeMacroFile());
    ASSERT_TRUE(b.fileCopy(a));
    EXPECT_EQ(text(b), text(a));

    // Renaming keeps the command lines, also behind a tag on the second line.
    ASSERT_EQ(plat::writeFileDurably(a.getPath(), "first\n#MACRO:V2\nold\t\t\n8 1 0\n3 1 2\n"), 0u);
    a.packageMacroName("renamed", "c", "p");
    ASSERT_TRUE(a.fileSetMacroName());
    EXPECT_EQ(text(a), "#MACRO:V3\nrenamed\tc\tp\n8 1 0\n3 1 2\n");

    const std::string before = text(b);
    blockTemp(b);
    testing::internal::CaptureStdout();
    b.packageMacroName("never", "", "");
    EXPECT_FALSE(b.fileSetMacroName());
    EXPECT_FALSE(b.fileCopy(a));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(text(b), before);

    // An empty source empties the target.
    CMacro none(5, mList->getPath(5));
    ASSERT_TRUE(a.fileCopy(none));
    EXPECT_FALSE(plat::fileExists(a.getPath()));
}

}  // namespace

namespace {

TEST(MacroDelay, UnitsConvertToFields) {
    // The line rate is shared by the whole process, so it is kept here and put back at the end.
    // The checks are EXPECT, which lets the test reach that last line even when one of them fails.
    const CSecFrames::LineRate rate = CSecFrames::getLineRate();
    CSecFrames::setLineRate(50);
    EXPECT_EQ(CMacroBase::getDelayInFields(7, kMacroDelayFields), 7);
    EXPECT_EQ(CMacroBase::getDelayInFields(3, kMacroDelayFrames), 6);
    // At line rate 50 a tenth of a second is 5 fields, so 5 tenths are 25. A frame is 2 fields,
    // the sign is kept, and the unknown unit 3 gives 0.
    EXPECT_EQ(CMacroBase::getDelayInFields(5, kMacroDelayTenths), 25);
    EXPECT_EQ(CMacroBase::getDelayInFields(-2, kMacroDelayFrames), -4);
    EXPECT_EQ(CMacroBase::getDelayInFields(9, 3), 0);
    CSecFrames::setLineRate(rate);
}

// The wait ends in the field in which the count runs out, or when stopped.
TEST(MacroDelay, PlayTaskWaitsForTheCountedFields) {
    CMacroDelaySync sync(kSuite1, kSurfaceB);
    EXPECT_FALSE(sync.blockWaitingForDelay(0));
    sync.lock(0);  // the signal it starts with
    std::atomic<bool> done{false};
    std::thread play([&] {
        EXPECT_TRUE(sync.blockWaitingForDelay(3));
        done = true;
    });
    // The play thread must have set its count before the first processDelay, which would otherwise
    // find nothing to count.
    while (sync.getFieldsLeft() != 3)
        std::this_thread::yield();
    sync.processDelay();
    sync.processDelay();
    EXPECT_FALSE(done.load());
    sync.processDelay();
    play.join();
    EXPECT_TRUE(done.load());
    sync.processDelay();  // nothing left to count
    EXPECT_EQ(sync.getFieldsLeft(), 0);

    std::thread stopped([&] { sync.blockWaitingForDelay(1000); });
    while (sync.getFieldsLeft() != 1000)
        std::this_thread::yield();
    sync.setEvent();
    stopped.join();
    // Both waits are added up with their full counts, 3 and 1000, although the second was stopped
    // early. Reading the sum clears it.
    EXPECT_EQ(sync.getClearLastAccumMacroDelays(), 1003);
    EXPECT_EQ(sync.getClearLastAccumMacroDelays(), 0);
}

}  // namespace

}  // namespace macro_base_test
