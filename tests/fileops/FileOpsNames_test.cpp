/*
 * Checks how register numbers turn into file names, folders and entries of the virtual file table,
 * chiefly with tables of inputs and expected results. The name and index functions are static and
 * need no manager; the last test builds one, over a temporary disk folder, to read its table.
 * Index 0 means that there is no entry. getSuiteAndRegFromVFile is checked as the inverse of
 * getVFileIndex on the same rows, so both must change together.
 */
#include <gtest/gtest.h>

#include "api/cpi/ObjMap.h"
#include "fileops/FileOpsManager.h"
#include "fileops/FileOpsTestSupport.h"

namespace file_ops_names_test {

using namespace fops_test;

namespace {

TEST(FileOpsNames, RegisterFileNames) {
    // The digits are a minimum width and not a limit: EMEM pads to three, so 7 gives 007 while
    // 1234 stays whole, and RMEM pads to two. Macro 999 is the highest, so register 998 still gets
    // a name, while registers 999 and -1 leave the path as it came in.
    const struct {
        void (*make)(long, std::string&, const char*);
        long reg;
        const char* path;
        const char* ext;
        const char* expected;
    } table[] = {
        {CFileOpsManager::createEMemFileName, 7, "C:\\d", ".nv", "C:\\d\\EMEM007.nv"},
        {CFileOpsManager::createEMemFileName, 999, "C:\\d", ".nv", "C:\\d\\EMEM999.nv"},
        {CFileOpsManager::createEMemFileName, 1234, "C:\\d", ".x", "C:\\d\\EMEM1234.x"},
        {CFileOpsManager::createEdpmFileName, 7, "C:\\d", ".nv", "C:\\d\\EDPM007.nv"},
        {CFileOpsManager::createRMemFileName, 7, "C:\\d", ".nv", "C:\\d\\RMEM07.nv"},
        {CFileOpsManager::createRMemFileName, 99, "C:\\d", ".nv", "C:\\d\\RMEM99.nv"},
        {CFileOpsManager::createCMemFileName, 7, "C:\\d", ".nv", "C:\\d\\CMEM007.nv"},
        // Macros: register r is macro r + 1; a trailing separator is not doubled.
        {CFileOpsManager::createMacroFileName, 0, "C:\\m", ".nva", "C:\\m\\macro001.nva"},
        {CFileOpsManager::createMacroFileName, 0, "C:\\m\\", ".nva", "C:\\m\\macro001.nva"},
        {CFileOpsManager::createMacroFileName, 998, "C:\\m", ".tmg", "C:\\m\\macro999.tmg"},
        {CFileOpsManager::createMacroFileName, 999, "C:\\m", ".tmg", "C:\\m"},
        {CFileOpsManager::createMacroFileName, -1, "C:\\m", ".tmg", "C:\\m"},
        // The user default register: the path is a file name whose extension
        // becomes ".tmd"; a dot in a folder's name is no extension.
        {CFileOpsManager::createEMemFileName, 1001, "D:\\x\\show.abc", ".nv", "D:\\x\\show.tmd"},
        {CFileOpsManager::createEMemFileName, 1001, "D:\\x\\show", ".nv", "D:\\x\\show.tmd"},
        {CFileOpsManager::createEMemFileName, 1001, "D:\\v1.2\\show", ".nv", "D:\\v1.2\\show.tmd"},
        {CFileOpsManager::createEMemFileName, 1001, "D:\\v1.2\\show.e.x", ".nv",
         "D:\\v1.2\\show.e.tmd"},
    };
    for (const auto& row : table) {
        // The function reads the folder from this string and writes the full name back into it, so
        // each row needs its own copy.
        std::string path = row.path;
        row.make(row.reg, path, row.ext);
        EXPECT_EQ(path, row.expected) << row.path << " " << row.reg;
    }
}

TEST(FileOpsNames, DirectoryOfAName) {
    EXPECT_EQ(CFileOpsManager::getDirectoryOfFileName("D:\\x\\show.tmd"), "D:\\x");
    // A name without any separator has no folder of its own and yields the root.
    EXPECT_EQ(CFileOpsManager::getDirectoryOfFileName("show.tmd"), gFileSystemRoot);
    // For register 1001 the path is a complete file name, so its last part is cut off. For
    // register 5 it is already a folder and comes back unchanged.
    EXPECT_EQ(CFileOpsManager::getDirectoryOfEMemName(1001, "D:\\x\\show.tmd"), "D:\\x");
    EXPECT_EQ(CFileOpsManager::getDirectoryOfEMemName(5, "D:\\x"), "D:\\x");
}

TEST(FileOpsNames, VirtualFileIndexBoundaries) {
    // An index is the first entry of its group plus the register. The second cue suite starts at
    // 5290, so register 999 gives 6289. Register 1001 lies outside this scheme and has four
    // entries of its own, 4082 to 4085. A macro has no entry and gives 0.
    const struct {
        eFileTypes type;
        int suite;
        long reg;
        unsigned vfile;
    } table[] = {
        {kFileTypeEmem, 0, 0, 1},       {kFileTypeEmem, 0, 999, 1000},
        {kFileTypeEmem, 1, 0, 1001},    {kFileTypeEmem, 1, 999, 2000},
        {kFileTypeEmem, 0, 1001, 4082}, {kFileTypeEmem, 1, 1001, 4084},
        {kFileTypeEdpm, 0, 0, 2001},    {kFileTypeEdpm, 0, 999, 3000},
        {kFileTypeEdpm, 1, 0, 3001},    {kFileTypeEdpm, 1, 999, 4000},
        {kFileTypeEdpm, 0, 1001, 4083}, {kFileTypeEdpm, 1, 1001, 4085},
        {kFileTypeRmem, 0, 0, 4090},    {kFileTypeRmem, 0, 99, 4189},
        {kFileTypeRmem, 1, 0, 4190},    {kFileTypeRmem, 1, 99, 4289},
        {kFileTypeCueMem, 0, 0, 4290},  {kFileTypeCueMem, 0, 999, 5289},
        {kFileTypeCueMem, 1, 0, 5290},  {kFileTypeCueMem, 1, 999, 6289},
        {kFileTypeEmem, 3, 5, 1006},  // any suite but 0 is the second
        {kFileTypeMacro, 0, 5, 0},
    };
    for (const auto& row : table) {
        EXPECT_EQ(CFileOpsManager::getVFileIndex(row.type, row.suite, row.reg), row.vfile)
            << row.type << " " << row.suite << " " << row.reg;
        // These rows cannot make the round trip: 0 stands for no entry, and suite 3 is stored as
        // the second suite, so the way back would give 1.
        if (row.vfile == 0 || row.suite > 1)
            continue;
        // Starting from -1 shows that the function really writes both results, since 0 is a valid
        // suite and register.
        int suite = -1;
        long reg = -1;
        ASSERT_TRUE(CFileOpsManager::getSuiteAndRegFromVFile(row.vfile, suite, reg)) << row.vfile;
        EXPECT_EQ(suite, row.suite) << row.vfile;
        EXPECT_EQ(reg, row.reg) << row.vfile;
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(CFileOpsManager::getVFileIndex(kFileTypeSystemConfig, 0, 0), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unsupported file type\n");
    // None of these numbers belongs to a register. Several sit right at the edge of a register
    // group, such as 4001 after the last EDPM entry, 4086 after the special entries and 6290 after
    // the last cue. On failure both results are still set to 0.
    for (unsigned v : {0u, 4001u, 4086u, 4087u, 6290u, 6304u, 6305u}) {
        int suite = -1;
        long reg = -1;
        EXPECT_FALSE(CFileOpsManager::getSuiteAndRegFromVFile(v, suite, reg)) << v;
        EXPECT_EQ(suite, 0);
        EXPECT_EQ(reg, 0);
    }
}

TEST(FileOpsNames, VirtualFileTable) {
    const fs::path disk = makeDisk("vftable");
    ObjMap map;
    TestFileOps mgr(&map);
    // Suite 3 is stored for entries such as 4087 and 6304 that belong to neither of the two
    // suites. For register files the selector is the register number: 999 for entry 2000 and 1001
    // for entry 4084.
    const struct {
        unsigned vfile;
        const char* nameA;
        eFileTypes type;
        int suite;
        long selector;
    } table[] = {
        {1, "C:\\V_FRAME\\boot1\\NV\\suite1\\emems\\EMEM000.nva", kFileTypeEmem, 0, 0},
        {2000, "C:\\V_FRAME\\boot1\\NV\\suite2\\emems\\EMEM999.nva", kFileTypeEmem, 1, 999},
        {2001, "C:\\V_FRAME\\boot1\\NV\\suite1\\edpms\\EDPM000.nva", kFileTypeEdpm, 0, 0},
        {4001, "C:\\V_FRAME\\boot1\\NV\\suite1\\srcmem\\ESrcM4001.nva", kFileTypeKeyerSrcMem, 0, 0},
        {4060, "C:\\V_FRAME\\boot1\\NV\\suite2\\srcmem\\ESrcM4060.nva", kFileTypeKeyerSrcMem, 1, 0},
        {4084, "C:\\V_FRAME\\boot1\\NV\\suite2\\srcmem\\EMemCwb.nva", kFileTypeEmem, 1, 1001},
        {4087, "C:\\V_FRAME\\boot1\\NV\\SysConfg.nva", kFileTypeSystemConfig, 3, 0},
        {4189, "C:\\V_FRAME\\boot1\\NV\\suite1\\rmems\\RMEM99.nva", kFileTypeRmem, 0, 99},
        {5290, "C:\\V_FRAME\\boot1\\NV\\suite2\\cues\\CMEM000.nva", kFileTypeCueMem, 1, 0},
        {6292, "C:\\V_FRAME\\boot1\\NV\\SuitAsgn.nva", kFileTypeSuiteProfile, 3, 0},
        {6299, "C:\\V_FRAME\\boot1\\NV\\Panl4Prf.nva", kFileTypePanelProfile, 1, 0},
        {6304, "C:\\V_FRAME\\boot1\\NV\\Nodes.nva", kFileTypePersistentNodes, 3, 0},
    };
    for (const auto& row : table) {
        const CVFile& f = mgr.getVFile(static_cast<VFile>(row.vfile));
        EXPECT_EQ(f.getFileNameA(), row.nameA) << row.vfile;
        // The two names of an entry differ in their last letter alone, .nva against .nvb.
        std::string b = row.nameA;
        b.back() = 'b';
        EXPECT_EQ(f.getFileNameB(), b) << row.vfile;
        EXPECT_EQ(f.getFileType(), row.type) << row.vfile;
        EXPECT_EQ(f.getSuite(), row.suite) << row.vfile;
        EXPECT_EQ(f.getTargetSelector(), row.selector) << row.vfile;
    }
    EXPECT_EQ(mgr.getVFile(6304).getFlags(), 0x8000);
    EXPECT_EQ(mgr.getVFile(6297).getCntrlSurfaceIndex(), 1);
    // Keyers nest in their M/E: 4007 is M/E 1 keyer 0, the same device as 4037.
    EXPECT_NE(mgr.getVFile(4001).getTargetDeviceID(), mgr.getVFile(4007).getTargetDeviceID());
    // Entries 4001 and 4007 are one M/E apart and have different devices, while 4037, thirty
    // entries further on, has the device of 4007 again.
    EXPECT_EQ(mgr.getVFile(4007).getTargetDeviceID(), mgr.getVFile(4037).getTargetDeviceID());
    // The list covers entry 0, numbers from the gaps between the groups, and 6305 just past the
    // end, for which getVFile must still return an entry that is not in use.
    for (unsigned unused : {0u, 4061u, 4081u, 4086u, 6293u, 6295u, 6305u})
        EXPECT_FALSE(mgr.getVFile(static_cast<VFile>(unused)).isUsed()) << unused;
    std::error_code ec;
    fs::remove_all(disk, ec);
}

}  // namespace

}  // namespace file_ops_names_test
