#include "frame/api/vorquillaBoards/MultiViewerBoard.h"

#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/BoardFpgaFilenames.h"
#include "frame/api/vorquillaBoards/BoardFpgaTables.h"

const VideoBoardTraits& CMultiViewerBoard::traits() {
    static const char* const kBranches[] = {"Multi Viewer"};
    static const VideoBoardTraits kTraits = {0x60,
                                             &MultiViewerBoard_FPGAInfo,
                                             "Multi Viewer",
                                             kBranches,
                                             1,
                                             0,
                                             "\t\tCFiMvHAD::setVideoReference(0x%x)\n",
                                             false,
                                             true,
                                             true};
    return kTraits;
}

CVirtualBoard* CMultiViewerBoard::create(BoardHardwareAssignmentType& assignment, BoardType* type) {
    CMultiViewerFpgaFilenames::createFpgaFilenames();
    return createKind(assignment, type, CFiMvHAD::getInstance(), 0);
}

CFpgaFilenames* CMultiViewerBoard::getFpgaFilenames() {
    return CMultiViewerFpgaFilenames::getFpgaFilenames();
}
