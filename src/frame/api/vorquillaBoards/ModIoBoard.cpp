#include "frame/api/vorquillaBoards/ModIoBoard.h"

#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/BoardFpgaFilenames.h"
#include "frame/api/vorquillaBoards/BoardFpgaTables.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

const VideoBoardTraits& CModIoBoard::traits() {
    static const char* const kBranches[] = {"ModIO 1", "ModIO 2", "ModIO 3", "ModIO 4",
                                            "ModIO 5", "ModIO 6", "ModIO 7", "ModIO 8"};
    static const VideoBoardTraits kTraits = {0x40,
                                             &ModularIOBoard_FPGAInfo,
                                             "ModIO",
                                             kBranches,
                                             8,
                                             59,
                                             "\t\tCFiModIoHAD::setVideoReference(0x%x)\n",
                                             true,
                                             false,
                                             false};
    return kTraits;
}

CVirtualBoard* CModIoBoard::create(BoardHardwareAssignmentType& assignment, BoardType* type) {
    eModularIOBoard board;
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, board))
        return nullptr;
    CModIoFpgaFilenames::createFpgaFilenames();
    return createKind(assignment, type, CFiModIoHAD::getInstance(board), board);
}

CFpgaFilenames* CModIoBoard::getFpgaFilenames() {
    return CModIoFpgaFilenames::getFpgaFilenames();
}
