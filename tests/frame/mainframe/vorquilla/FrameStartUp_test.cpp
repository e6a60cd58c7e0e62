/*
 * Checks the start-up helpers that read, choose and write the simulator's video mode and that fill
 * in absent FPGA files. A shared fixture points VFRAME_DISK at a new temporary directory and
 * presets CVideoReference::smlineRate, the static in which the reader and the menu leave their
 * result. The table-driven tests run many inputs through one fixture instance, so state a former
 * case left behind has to be overwritten before the next check. The menu test goes full circle:
 * typed choice, written file, then the same code read back.
 */
#include "frame/mainframe/vorquilla/FrameStartUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/api/vorquillaBoards/VideoReference.h"

namespace frame_start_up_test {

namespace fs = std::filesystem;

namespace {

class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the generated name over the X's in place.
        char tmpl[] = "/tmp/vframe-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        mRoot = tmpl;
        // The disk root and the stored line rate are the process's: given
        // back as found.
        if (const char* before = getenv("VFRAME_DISK"))
            mDiskBefore = before;
        mLineRateBefore = CVideoReference::smlineRate;
        setenv("VFRAME_DISK", mRoot.c_str(), 1);
        // A known start value: a test that still finds 5 after a read knows that the reader
        // assigned nothing.
        CVideoReference::smlineRate = 5;
    }
    void TearDown() override {
        CVideoReference::smlineRate = mLineRateBefore;
        if (mDiskBefore.empty())
            unsetenv("VFRAME_DISK");
        else
            setenv("VFRAME_DISK", mDiskBefore.c_str(), 1);
        // With an error code remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(mRoot, ec);
    }
    fs::path file() const { return fs::path(mRoot) / "ObSimVideoModeSettings.txt"; }
    void writeFile(const std::string& content) {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // a reader opens the file. Opening truncates, so nothing of a former case remains.
        std::ofstream(file(), std::ios::binary) << content;
    }
    std::vector<std::string> lines() {
        std::ifstream in(file(), std::ios::binary);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }
    // Runs the menu with the given console input.
    const SimVideoMode& menu(const std::string& input) {
        std::istringstream in(input);
        // The buffer belongs to a local stream, so std::cin must have its own back before this
        // method returns. Both rdbuf calls also clear std::cin's error state; the end of input met
        // in one case therefore does not spoil the next.
        std::streambuf* saved = std::cin.rdbuf(in.rdbuf());
        testing::internal::CaptureStdout();
        const SimVideoMode& m = runSimVideoModeMenu("vframe_sim");
        mMenuOut = testing::internal::GetCapturedStdout();
        std::cin.rdbuf(saved);
        return m;
    }
    std::string mRoot;
    std::string mMenuOut;
    std::string mDiskBefore;
    int16_t mLineRateBefore = 0;
};

}  // namespace

TEST_F(SettingsFile, MissingFileGivesCode8AndCreatesNothing) {
    readSimVideoModeSettings();
    EXPECT_EQ(CVideoReference::smlineRate, 8);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SettingsFile, FirstLineThatIsNoCommentDecides) {
    struct Case {
        const char* content;
        int16_t code;
    } cases[] = {
        {"// only comments\n\n//\tkVideoReference_625_50Hz\n", 5},
        {"kVideoReference_625_50Hz \n", 5},  // trailing blank: no match
        {"kvideoreference_625_50hz\n", 5},
        {"// c\r\n\r\nkVideoReference_625_50Hz\r\nkVideoReference_525_5994Hz\r\n", 2},
        {"kVideoReference_1080_2397to24Hz", 11},  // no final line end
        {"kVideoReference_1080_4795to48Hz\n", -1},
        {"", 5},
    };
    for (const Case& c : cases) {
        // Without this reset a case expecting 5 would see the code of the case before it.
        CVideoReference::smlineRate = 5;
        writeFile(c.content);
        readSimVideoModeSettings();
        EXPECT_EQ(CVideoReference::smlineRate, c.code) << c.content;
    }
}

TEST_F(SettingsFile, MenuChoicesAndTheWrittenFileReadBack) {
    struct Case {
        const char* input;
        const char* name;
        int16_t code;
    } cases[] = {
        // Each shown label selects the mode it names: [5] 1080i 59.94, [6]
        // 1080i 50; the 1080p modes follow unlisted.
        {"5\n", "kVideoReference_1080_2997to30Hz", 8},  {"6\n", "kVideoReference_1080_25Hz", 7},
        {"7\n", "kVideoReference_1080_5994to60Hz", 16}, {"8\n", "kVideoReference_1080_50Hz", 15},
        {"9\n", "kVideoReference_1080_4795to48Hz", -1}, {"1\n", "kVideoReference_525_5994Hz", 0},
        {"0\n", "kVideoReference_Undefined", -1},       {"11\n", "kVideoReference_Undefined", -1},
        {"-3\n", "kVideoReference_Undefined", -1},      {"word\n", "kVideoReference_Undefined", -1},
        {"", "kVideoReference_Undefined", -1},
    };
    for (const Case& c : cases) {
        const SimVideoMode& m = menu(c.input);
        EXPECT_STREQ(m.name, c.name) << c.input;
        EXPECT_EQ(CVideoReference::smlineRate, c.code) << c.input;
        EXPECT_NE(mMenuOut.find(std::string("Video Operating Mode Selected: ") + c.name + "\n" +
                                std::string(30, '=') + "\n"),
                  std::string::npos);
        ASSERT_TRUE(writeSimVideoModeSettings(m.name));
        std::vector<std::string> l = lines();
        ASSERT_EQ(l.size(), 13u);
        EXPECT_EQ(l[0], "// Possible Values for Video Standard");
        EXPECT_EQ(l[5], "//\tkVideoReference_1080_5994to60Hz\t\t// Line Rate of REF_1080");
        EXPECT_EQ(l[11], "//\tkVideoReference_Undefined\t\t// Line Rate of REF_Undefined");
        // The choice stands uncommented behind the listing, at index 12 of 13 lines, where the
        // reader finds it.
        EXPECT_EQ(l[12], c.name);
        // No case expects 99, so the check below passes only if the read itself set the code, not
        // if the menu's value merely stayed.
        CVideoReference::smlineRate = 99;
        readSimVideoModeSettings();
        EXPECT_EQ(CVideoReference::smlineRate, c.code) << c.input;
    }
    // Looks at the output of the last case, the one with empty input, as each run of the menu
    // replaces mMenuOut.
    EXPECT_NE(mMenuOut.find("\te.g. vframe_sim -config\n\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path(file().string() + ".tmp")));
}

TEST_F(SettingsFile, UnwritableFileIsReported) {
    // A directory at this path defeats writing even for root, which a permission bit would not.
    fs::create_directory(file());  // a directory where the file should be
    EXPECT_FALSE(writeSimVideoModeSettings("kVideoReference_625_50Hz"));
}

// The FPGA files an empty disk is given: one for every FPGA that loads a
// file, none for those that load none; a file already there is kept, and
// nothing is left beside them.
using FpgaFiles = SettingsFile;

TEST_F(FpgaFiles, MissingConfigurationFilesAreMadeAndPresentOnesKept) {
    const fs::path boot = fs::path(mRoot) / "V_FRAME" / "boot1";
    fs::create_directories(boot / "FPGA");
    std::ofstream(boot / "FPGA" / "vrq_vp_a.000", std::ios::binary) << "own";
    makeMissingFpgaFiles();
    std::ifstream own(boot / "FPGA" / "vrq_vp_a.000", std::ios::binary);
    std::string kept;
    std::getline(own, kept);
    EXPECT_EQ(kept, "own");
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(boot / "FPGA")) {
        made.push_back(entry.path().filename().string());
        EXPECT_GT(fs::file_size(entry.path()), 0u) << made.back();
    }
    // Directory iteration has no fixed order, while the expected names are listed sorted.
    std::sort(made.begin(), made.end());
    const std::vector<std::string> all = {"vrq_aux_a.000",   "vrq_deint_a.000", "vrq_dpram_a.000",
                                          "vrq_mix_a.000",   "vrq_recur_a.000", "vrq_scal_a.000",
                                          "vrq_sharc_a.ldr", "vrq_sync_a.000",  "vrq_sync_b.000",
                                          "vrq_vp_a.000",    "vrq_xform_a.000"};
    // Comparing the whole list catches a missing file as well as a surplus one, including a
    // temporary left in the FPGA directory; the loop below covers its parent.
    EXPECT_EQ(made, all);
    for (const auto& entry : fs::directory_iterator(boot))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

}  // namespace frame_start_up_test
