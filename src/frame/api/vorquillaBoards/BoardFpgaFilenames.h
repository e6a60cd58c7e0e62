// The FPGA configuration file-name list of each board kind: its files, its
// title and the base names the newest-revision scan may replace. Each list
// is made on first use and kept for the life of the process.
#pragma once

#include "frame/api/vorquillaBoards/FpgaFilenames.h"

// A list filled from a table of files; a base name that has a slot in
// replaceable takes the newest revision found.
class CTableFpgaFilenames : public CFpgaFilenames {
public:
    struct Replaceable {
        const char* baseName;
        int index;
    };
    CTableFpgaFilenames(const char* title, const char* const* files, int count,
                        const Replaceable* replaceable, int replaceableCount);
    const char* getFpgaFilesListTitle() override { return mTitle; }
    int getFileIndex(std::string& base) override;

private:
    const char* mTitle;
    const Replaceable* mReplaceable;
    int mReplaceableCount;
};

// The controller's list of one board version (0 X1, 1 X2).
class CCtrFpgaFilenames : public CTableFpgaFilenames {
public:
    // Null for a version other than 0 and 1.
    static CCtrFpgaFilenames* getFpgaFilenames(int version);

private:
    explicit CCtrFpgaFilenames(int version);
};

#define VFRAME_FPGA_FILENAMES(ClassName)                          \
    class ClassName : public CTableFpgaFilenames {                \
    public:                                                       \
        static ClassName* getFpgaFilenames();                     \
        static void createFpgaFilenames() { getFpgaFilenames(); } \
                                                                  \
    private:                                                      \
        ClassName();                                              \
    }

VFRAME_FPGA_FILENAMES(CMEFpgaFilenames);
VFRAME_FPGA_FILENAMES(CME90FpgaFilenames);
VFRAME_FPGA_FILENAMES(CInputBoardFpgaFilenames);
VFRAME_FPGA_FILENAMES(CModIoFpgaFilenames);
VFRAME_FPGA_FILENAMES(CMultiViewerFpgaFilenames);
VFRAME_FPGA_FILENAMES(CImageStoreFpgaFilenames);

#undef VFRAME_FPGA_FILENAMES

// Both aux FPGAs of an output board take the same newest aux file.
class CVideoOutputFpgaFilenames : public CTableFpgaFilenames {
public:
    static CVideoOutputFpgaFilenames* getFpgaFilenames();
    static bool isAuxFgpaFile(std::string& name);
    void offerLatestFile(std::string& name, std::string& base) override;

private:
    CVideoOutputFpgaFilenames();
};

// Target shell commands: every board kind's FPGA file list; sortFpgaDir
// first takes the newest revisions of the FPGA directory.
extern "C" void showFpgaFiles();
extern "C" void sortFpgaDir();
