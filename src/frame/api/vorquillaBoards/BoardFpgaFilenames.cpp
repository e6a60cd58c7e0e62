/*
 * Keeps one list of FPGA file names per board kind, each built from a constant file table on first
 * request and then kept. A second small table ties a file's base name to the list slot it may
 * replace, which is how a newer file finds its place. The output board works differently, since
 * one of its files serves two slots. The two shell commands at the end walk the lists, one of them
 * updating each list before showing it.
 */
#include "frame/api/vorquillaBoards/BoardFpgaFilenames.h"

#include <cstdio>
#include <cstring>

#include "frame/api/vorquillaBoards/BoardFpgaTables.h"

// Only the pointer to the replacement table is kept, so that table must outlive the list; the ones
// used here are constants at namespace scope.
CTableFpgaFilenames::CTableFpgaFilenames(const char* title, const char* const* files, int count,
                                         const Replaceable* replaceable, int replaceableCount)
    : CFpgaFilenames(count),
      mTitle(title),
      mReplaceable(replaceable),
      mReplaceableCount(replaceableCount) {
    for (int i = 0; i < count; ++i)
        setFilename(files[i], i);
    updateFilenamesArray();
    showFileNames();
}

// The match is exact and gives a zero-based slot: "vrq_mix_a" yields 3 in the dual M/E list but 2
// in the ME 90 list. A list with a null table has count 0, so the loop never touches the pointer
// and the result is -1.
int CTableFpgaFilenames::getFileIndex(std::string& base) {
    for (int i = 0; i < mReplaceableCount; ++i)
        if (base == mReplaceable[i].baseName)
            return mReplaceable[i].index;
    return -1;
}

namespace {
// Accepts only a real array, so the count passed on cannot drift from the table; kDualME gives 6.
template <int N>
constexpr int countOf(const CTableFpgaFilenames::Replaceable (&)[N]) {
    return N;
}

const CTableFpgaFilenames::Replaceable kSyncA[] = {{"vrq_sync_a", 1}};
const CTableFpgaFilenames::Replaceable kSyncB[] = {{"vrq_sync_b", 1}};
const CTableFpgaFilenames::Replaceable kDualME[] = {
    {"vrq_vp_a", 2},    {"vrq_mix_a", 3},   {"vrq_dpram_a", 4},
    {"vrq_deint_a", 5}, {"vrq_xform_a", 6}, {"vrq_recur_a", 7},
};
const CTableFpgaFilenames::Replaceable kME90[] = {{"vrq_vp_a", 1}, {"vrq_mix_a", 2}};
const CTableFpgaFilenames::Replaceable kModIo[] = {{"vrq_scal_a", 2}};
}  // namespace

// The file table and the sync table must be picked by the same version. The counts 2 and 1 are
// written by hand and have to follow the tables' sizes.
CCtrFpgaFilenames::CCtrFpgaFilenames(int version)
    : CTableFpgaFilenames("Controller FPGA Files",
                          version == 0 ? kControllerFilesX1 : kControllerFilesX2, 2,
                          version == 0 ? kSyncA : kSyncB, 1) {}

// Versions other than 0 and 1 give null, so callers passing a variable must check.
CCtrFpgaFilenames* CCtrFpgaFilenames::getFpgaFilenames(int version) {
    if (version != 0 && version != 1)
        return nullptr;
    static CCtrFpgaFilenames* sLists[2] = {};
    if (!sLists[version])
        sLists[version] = new CCtrFpgaFilenames(version);
    return sLists[version];
}

// Files must name an array, not a pointer, or the sizeof division gives a wrong count. The list is
// never deleted, so the returned pointer stays valid.
#define VFRAME_FPGA_FILENAMES_BODY(ClassName, Title, Files, Replace, ReplaceCount)   \
    ClassName::ClassName()                                                           \
        : CTableFpgaFilenames(Title, Files, sizeof Files / sizeof Files[0], Replace, \
                              ReplaceCount) {}                                       \
    ClassName* ClassName::getFpgaFilenames() {                                       \
        static ClassName* sList = new ClassName();                                   \
        return sList;                                                                \
    }

VFRAME_FPGA_FILENAMES_BODY(CMEFpgaFilenames, "Mix Effects FPGA Files", kDualMEFiles, kDualME,
                           countOf(kDualME))
VFRAME_FPGA_FILENAMES_BODY(CME90FpgaFilenames, "ME 90 FPGA Files", kME90Files, kME90,
                           countOf(kME90))
VFRAME_FPGA_FILENAMES_BODY(CInputBoardFpgaFilenames, "Input Board FPGA Files", kHADOnlyFiles,
                           nullptr, 0)
VFRAME_FPGA_FILENAMES_BODY(CModIoFpgaFilenames, "Modular IO FPGA Files", kModularIOFiles, kModIo,
                           countOf(kModIo))
VFRAME_FPGA_FILENAMES_BODY(CMultiViewerFpgaFilenames, "MultiViewer FPGA Files", kHADOnlyFiles,
                           nullptr, 0)
VFRAME_FPGA_FILENAMES_BODY(CImageStoreFpgaFilenames, "Image Store FPGA Files", kHADOnlyFiles,
                           nullptr, 0)
VFRAME_FPGA_FILENAMES_BODY(CVideoOutputFpgaFilenames, "Output FPGA Files", kVideoOutputFiles,
                           nullptr, 0)

#undef VFRAME_FPGA_FILENAMES_BODY

bool CVideoOutputFpgaFilenames::isAuxFgpaFile(std::string& name) {
    // The name must have an extension, but which one is not checked here.
    std::string base;
    std::string ext;
    return getFileBaseName(name, base) && getFileExt(name, ext) && base == "vrq_aux_a";
}

// A replacement table search stops at the first match and so yields one slot per name; this file
// belongs in slots 1 and 2, so it is offered to each.
void CVideoOutputFpgaFilenames::offerLatestFile(std::string& name, std::string&) {
    if (!isAuxFgpaFile(name))
        return;
    replaceIfGreater(name, 1);
    replaceIfGreater(name, 2);
}

namespace {
// Every board kind's list, in the order the shell commands show them.
void showEveryList(bool newest) {
    // The controller is represented by its version 1 list. Filling this array creates any list not
    // yet requested.
    CFpgaFilenames* lists[] = {
        CCtrFpgaFilenames::getFpgaFilenames(1),
        CMEFpgaFilenames::getFpgaFilenames(),
        CImageStoreFpgaFilenames::getFpgaFilenames(),
        CInputBoardFpgaFilenames::getFpgaFilenames(),
        CME90FpgaFilenames::getFpgaFilenames(),
        CModIoFpgaFilenames::getFpgaFilenames(),
        CMultiViewerFpgaFilenames::getFpgaFilenames(),
        CVideoOutputFpgaFilenames::getFpgaFilenames(),
    };
    for (CFpgaFilenames* list : lists) {
        if (!list)
            continue;
        // Updating comes first so that the names shown are those after the update.
        if (newest)
            list->updateFpgaFilesToLatestVersions();
        std::printf("\n");
        list->showFileNames();
    }
}
}  // namespace

extern "C" void showFpgaFiles() {
    showEveryList(false);
}

extern "C" void sortFpgaDir() {
    showEveryList(true);
}
