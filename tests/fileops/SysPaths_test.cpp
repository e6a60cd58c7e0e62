/*
 * Checks the on-disk folder tree and two lookup tables of the file operations. The root test works
 * on a real temporary directory, named through the environment variable VFRAME_DISK, so that
 * folder creation and its failure are seen on disk. The path tests only compare text: a root goes
 * in through reinitPaths and getPath gives back the folders derived from it. The remaining tests
 * compare the file type names and the source number mapping with fixed tables.
 */
#include "fileops/SysPaths.h"

#include "fileops/xml/FileTypes.h"
#include "fileops/LogicalSourceMapper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace sys_paths_test {

namespace {

TEST(SysPaths, FrameRootIsCreatedOnAFreshDisk) {
    namespace fs = std::filesystem;
    // The process id and the clock count make the name differ between runs, so test processes
    // running side by side do not delete each other's directory.
    const fs::path disk =
        fs::temp_directory_path() /
        ("vframe-root-" + std::to_string(::getpid()) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(disk);
    ::setenv("VFRAME_DISK", disk.c_str(), 1);

    // The root stays a "C:\" path in the program. With VFRAME_DISK set, the folders appear below
    // that directory instead, as the check for V_FRAME/boot1 shows.
    EXPECT_EQ(gFileSystemRoot, "C:\\V_FRAME\\boot1\\");
    EXPECT_EQ(createFileSystemRoot(), 0u);
    EXPECT_TRUE(fs::is_directory(disk / "V_FRAME" / "boot1"));
    EXPECT_EQ(createFileSystemRoot(), 0u);  // again: already there

    // A plain file named V_FRAME stops the directory of that name from being made, which must come
    // back as a nonzero result and not as "already there".
    fs::remove_all(disk / "V_FRAME");
    std::ofstream(disk / "V_FRAME") << "a file in the way";
    EXPECT_NE(createFileSystemRoot(), 0u);
    fs::remove_all(disk);
}

}  // namespace

namespace {

TEST(SysPaths, TreeBelowTheFrameRoot) {
    CSysPaths paths;
    // The user folder sits beside boot1, not in it, so its rows lack the boot1 part. The root
    // itself comes back with its trailing backslash, the other folders without one.
    paths.reinitPaths("C:\\V_FRAME\\boot1\\");
    const struct {
        CSysPaths::ePaths entry;
        const char* path;
    } table[] = {
        {CSysPaths::kNV, "C:\\V_FRAME\\boot1\\NV"},
        {CSysPaths::kUser, "C:\\V_FRAME\\user"},
        {CSysPaths::kNVSuite2, "C:\\V_FRAME\\boot1\\NV\\suite2"},
        {CSysPaths::kSuite1Emems, "C:\\V_FRAME\\boot1\\NV\\suite1\\emems"},
        {CSysPaths::kSuite2Edpms, "C:\\V_FRAME\\boot1\\NV\\suite2\\edpms"},
        {CSysPaths::kSuite1Cues, "C:\\V_FRAME\\boot1\\NV\\suite1\\cues"},
        {CSysPaths::kSuite2Rmems, "C:\\V_FRAME\\boot1\\NV\\suite2\\rmems"},
        {CSysPaths::kSuite1Macros, "C:\\V_FRAME\\boot1\\NV\\suite1\\macros"},
        {CSysPaths::kSuite2SrcMem, "C:\\V_FRAME\\boot1\\NV\\suite2\\srcmem"},
        {CSysPaths::kNVSrcMem, "C:\\V_FRAME\\boot1\\NV\\srcmem"},
        {CSysPaths::kDumpXFiles, "C:\\V_FRAME\\boot1\\DUMP\\XFiles"},
        {CSysPaths::kWorkMacros, "C:\\V_FRAME\\boot1\\WRKMCRO"},
        {CSysPaths::kUserMMSTemp, "C:\\V_FRAME\\user\\MMSTemp"},
        {CSysPaths::kFrameRoot, "C:\\V_FRAME\\boot1\\"},
    };
    for (const auto& row : table)
        EXPECT_EQ(std::string(paths.getPath(row.entry)), row.path) << row.entry;
    // A number that matches no row above gives an empty text.
    EXPECT_EQ(std::string(paths.getPath(static_cast<CSysPaths::ePaths>(21))), "");
}

TEST(SysPaths, TheBootFolderIsAPathComponent) {
    // A last folder of "boot", "boot1" or "boot12" is dropped to find the parent of "user".
    // Without such a folder the user path is the bare relative "user".
    const struct {
        const char* root;
        const char* user;
    } table[] = {
        {"C:\\", "user"},  // the default root: no boot folder
        {"C:\\V_FRAME\\boot\\", "C:\\V_FRAME\\user"},
        {"C:\\V_FRAME\\boot12\\", "C:\\V_FRAME\\user"},
        // "boot" inside a parent folder's name marks nothing.
        {"C:\\reboot\\boot1\\", "C:\\reboot\\user"},
        {"C:\\bootleg\\x\\", "user"},
        {"D:\\shows\\rebooted\\", "user"},
    };
    for (const auto& row : table) {
        CSysPaths paths;
        paths.reinitPaths(row.root);
        EXPECT_EQ(std::string(paths.getPath(CSysPaths::kUser)), row.user) << row.root;
        EXPECT_EQ(std::string(paths.getPath(CSysPaths::kUserMMSTemp)),
                  std::string(row.user) + "\\MMSTemp")
            << row.root;
    }
    // A default-built tree has the root "C:\".
    CSysPaths fresh;
    EXPECT_EQ(std::string(fresh.getPath(CSysPaths::kNV)), "C:\\NV");
}

TEST(FileTypes, DescriptionsAndTypes) {
    EXPECT_EQ(gFileTypes.getFileType("Macro"), kFileTypeMacro);
    EXPECT_EQ(gFileTypes.getFileType("SourceTable"), kFileTypeSourceTable);
    EXPECT_EQ(gFileTypes.getFileType("SS_InSrcMem"), kFileTypeSSInSrcMem);
    // An unknown name gives the system configuration type, not kFileTypeNone, so a caller cannot
    // tell the two apart from the result.
    EXPECT_EQ(gFileTypes.getFileType("NoSuchType"), kFileTypeSystemConfig);
    EXPECT_EQ(gFileTypes.getFileDescription(kFileTypeEmem), "Emem");
    EXPECT_EQ(gFileTypes.getFileDescription(kFileTypeNone), "");
    EXPECT_EQ(gFileTypes.getFileDescription(static_cast<eFileTypes>(-1)), "");
    // Needs the types to be numbered from 0 without gaps up to kFileTypeNone, and each description
    // to be unique. Two types sharing a text would make one of them read back as the other.
    for (int t = 0; t < kFileTypeNone; ++t)
        EXPECT_EQ(gFileTypes.getFileType(gFileTypes.getFileDescription(static_cast<eFileTypes>(t))),
                  t);
}

// With 1 as first argument, 200 stays as it is while 201 becomes 701 and 207 becomes 708, so the
// offset is not constant. Several inputs, such as 233, 240 and 700, share the result 740, so the
// mapping cannot be reversed. Numbers from 701 on in the table pass unchanged.
TEST(LogicalSourceMapper, RemapsOnlyFilesOfTheOtherSystem) {
    const struct {
        unsigned short in, out;
    } table[] = {{0, 0},     {5, 5},     {200, 200}, {201, 701}, {206, 706}, {207, 708},
                 {230, 734}, {231, 736}, {233, 740}, {234, 740}, {236, 739}, {237, 740},
                 {239, 743}, {240, 740}, {244, 742}, {245, 747}, {250, 752}, {251, 740},
                 {700, 740}, {701, 701}, {809, 809}, {810, 810}, {900, 900}};
    for (const auto& row : table)
        EXPECT_EQ(CLogicalSourceMapper::getRemappedSource(1, row.in), row.out) << row.in;
    // The same 207 that becomes 708 above stays 207 when the first argument is 2 or 0.
    EXPECT_EQ(CLogicalSourceMapper::getRemappedSource(2, 207), 207);
    EXPECT_EQ(CLogicalSourceMapper::getRemappedSource(0, 207), 207);
}

}  // namespace

}  // namespace sys_paths_test
