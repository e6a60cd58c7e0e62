#include "frame/api/vorquillaBoards/FpgaFilenames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "../../../runtime/ReportTestDisk.h"
#include "platform/FrameRoot.h"

namespace fpga_filenames_test {

namespace {

// A kind that keeps the video processor file in slot 0 and the mixer file in
// slot 1.
class CTestFilenames : public CFpgaFilenames {
public:
    CTestFilenames() : CFpgaFilenames(3) {
        setFilename("vrq_vp_a.000", 0);
        setFilename("vrq_mix_a.000", 1);
        setFilename("vrq_sudo_HAD", 2);
    }
    int getFileIndex(std::string& base) override {
        static const std::map<std::string, int> kIndex = {{"vrq_vp_a", 0}, {"vrq_mix_a", 1}};
        auto it = kIndex.find(base);
        return it == kIndex.end() ? -1 : it->second;
    }
};

TEST(FpgaFilenames, NewerRevisionTakesOnlyThreeDigitNumbers) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    } const kCases[] = {
        {"vrq_vp_a.012", "vrq_vp_a.009", true},   {"vrq_vp_a.009", "vrq_vp_a.012", false},
        {"vrq_vp_a.100", "vrq_vp_a.099", true},   {"vrq_vp_a.012", "vrq_vp_a.012", false},
        {"vrq_vp_a.bak", "vrq_vp_a.012", false},  {"vrq_vp_a.12", "vrq_vp_a.009", false},
        {"vrq_vp_a.0120", "vrq_vp_a.009", false}, {"vrq_vp_a", "vrq_vp_a.000", false},
        {"vrq_vp_a.01x", "vrq_vp_a.000", false},  {"vrq_vp_a.001", "vrq_vp_a.bak", true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CFpgaFilenames::isNewerRevision(c.candidate, c.current), c.newer)
            << c.candidate << " over " << c.current;
}

TEST(FpgaFilenames, ScanPicksTheNewestNumericRevisionOfListedBases) {
    ReportTestDisk disk;
    gFileSystemRoot = "C:\\V_FRAME\\boot1\\";
    std::filesystem::create_directories(disk.boot() / "FPGA");
    for (const char* name : {"vrq_vp_a.009", "vrq_vp_a.012", "vrq_vp_a.bak", "vrq_vp_a",
                             "vrq_mix_a.2", "vrq_sudo_HAD.001", "vrq_other_a.999"})
        ReportTestDisk::write(disk.boot() / "FPGA" / name, "x");

    CTestFilenames names;
    names.updateFpgaFilesToLatestVersions();
    EXPECT_STREQ(names.getFilename(0), "vrq_vp_a.012");
    EXPECT_STREQ(names.getFilename(1), "vrq_mix_a.000");
    EXPECT_STREQ(names.getFilename(2), "vrq_sudo_HAD");
    ASSERT_NE(names.getConfigFilenameList()[0], nullptr);
    EXPECT_STREQ(names.getConfigFilenameList()[0], "vrq_vp_a.012");
    EXPECT_EQ(names.getConfigFilenameList()[3], nullptr);
}

TEST(FpgaFilenames, MissingDirectoryKeepsTheNames) {
    ReportTestDisk disk;
    gFileSystemRoot = "C:\\V_FRAME\\boot1\\";
    CTestFilenames names;
    names.updateFpgaFilesToLatestVersions();
    EXPECT_STREQ(names.getConfigFilenameList()[0], "vrq_vp_a.000");
    EXPECT_EQ(names.getFilename(3), nullptr);
    EXPECT_FALSE(names.setFilename("x", 3));
}

}  // namespace

}  // namespace fpga_filenames_test
