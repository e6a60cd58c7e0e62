/*
 * Supplies what sets the input board apart from the shared CVideoBoardKind body: its traits
 * record, its creation from a slot and its FPGA file-name list.
 */
#include "frame/api/vorquillaBoards/VideoInputBoard.h"

#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/BoardFpgaFilenames.h"
#include "frame/api/vorquillaBoards/BoardFpgaTables.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

const VideoBoardTraits& CVideoInputBoard::traits() {
    // Indexed by board number; the 5 in the record below must equal the number of names, as it
    // bounds this index and the sensor offset.
    static const char* const kBranches[] = {"Input 1-32", "Input 33-64", "Input 65-96",
                                            "Input 97-128", "Input 129-160"};
    // Initialised by position, so the order must follow VideoBoardTraits. Board 3 gets sensor 50 +
    // 3 = 53.
    static const VideoBoardTraits kTraits = {0x10,
                                             &VideoInputBoard_FPGAInfo,
                                             "Input",
                                             kBranches,
                                             5,
                                             50,
                                             "\t\tCFiInputHAD::setVideoReference(0x%x)\n",
                                             false,
                                             true,
                                             false};
    return kTraits;
}

CVirtualBoard* CVideoInputBoard::create(BoardHardwareAssignmentType& assignment, BoardType* type) {
    ePrimaryInputBoard board;
    // The type of board selects the input overload; a slot it rejects yields null before any file
    // names are created.
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, board))
        return nullptr;
    CInputBoardFpgaFilenames::createFpgaFilenames();
    return createKind(assignment, type, CFiInputHAD::getInstance(board), board);
}

CFpgaFilenames* CVideoInputBoard::getFpgaFilenames() {
    return CInputBoardFpgaFilenames::getFpgaFilenames();
}
