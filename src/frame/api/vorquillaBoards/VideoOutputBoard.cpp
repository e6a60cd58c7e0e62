/*
 * Supplies the output board's traits record, its creation from a slot and its FPGA file-name list
 * to the shared CVideoBoardKind body.
 */
#include "frame/api/vorquillaBoards/VideoOutputBoard.h"

#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/BoardFpgaFilenames.h"
#include "frame/api/vorquillaBoards/BoardFpgaTables.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

const VideoBoardTraits& CVideoOutputBoard::traits() {
    static const char* const kBranches[] = {"Output 1-16", "Output 17-32", "Output 33-48",
                                            "Output 49-64"};
    // Initialised by position in the order of VideoBoardTraits. The 4 must equal the number of
    // branch names, and board 3 gets sensor 55 + 3 = 58. The true asks for an FPGA setup on a new
    // line rate; the HAD does not follow the update switch.
    static const VideoBoardTraits kTraits = {0x18,
                                             &VideoOutputBoard_FPGAInfo,
                                             "Output",
                                             kBranches,
                                             4,
                                             55,
                                             "\t\tCFiOutputHAD::setVideoReference(0x%x)\n",
                                             true,
                                             false,
                                             false};
    return kTraits;
}

CVirtualBoard* CVideoOutputBoard::create(BoardHardwareAssignmentType& assignment, BoardType* type) {
    ePrimaryOutputBoard board;
    // The type of board selects the output overload; a slot it rejects yields null.
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, board))
        return nullptr;
    return createKind(assignment, type, CFiOutputHAD::getInstance(board), board);
}

CFpgaFilenames* CVideoOutputBoard::getFpgaFilenames() {
    return CVideoOutputFpgaFilenames::getFpgaFilenames();
}
