#include "frame/api/vorquillaBoards/ControlIOBoard.h"

CControlIOBoard::CControlIOBoard(BoardHardwareAssignmentType& assignment)
    : CVorquillaBoard(assignment) {}

CVirtualBoard* CControlIOBoard::create(BoardHardwareAssignmentType& assignment, BoardType* type) {
    auto* board = new CControlIOBoard(assignment);
    board->setBoardType(type);
    return board;
}

bool CControlIOBoard::postInitialization() {
    markConfigured();
    return true;
}
