#include "frame/api/vorquillaBoards/ImageStoreBoard.h"

#include <mutex>

#include "core/MonitorRegistry.h"
#include "frame/api/vorquillaBoards/BoardFpgaFilenames.h"
#include "frame/api/vorquillaBoards/BoardFpgaTables.h"

namespace {
constexpr char kBranch[] = "Image Store";
}

CFiImageStoreHAD* CFiImageStoreHAD::getInstance() {
    static std::once_flag sOnce;
    static CFiImageStoreHAD* sInstance = nullptr;
    std::call_once(sOnce, [] { sInstance = new CFiImageStoreHAD(); });
    return sInstance;
}

CImageStoreBoard::~CImageStoreBoard() {
    if (mMenusAdded)
        CMonitorRegistry::deleteBranches(CMenuTree::kBranchHead, kBranch);
}

CVirtualBoard* CImageStoreBoard::create(BoardHardwareAssignmentType& assignment, BoardType* type) {
    CFiImageStoreHAD* had = CFiImageStoreHAD::getInstance();
    if (!prepareBoardHAD(assignment, type, 0x50, had))
        return nullptr;
    CImageStoreFpgaFilenames::createFpgaFilenames();
    CImageStoreBoard* board = new CImageStoreBoard(assignment, had);
    board->setBoardAndFPGAInfo(type, &ImageStoreBoard_FPGAInfo);
    return board;
}

bool CImageStoreBoard::postInitialization() {
    const bool configured = CVorquillaBoard::postInitialization();
    mMenusAdded = addBoardMenus(kBranch, true, false, [] {});
    return configured;
}

CFpgaFilenames* CImageStoreBoard::getFpgaFilenames() {
    return CImageStoreFpgaFilenames::getFpgaFilenames();
}
