// The control I/O board: a board without FPGAs (and without a host access
// device of its own), configured as soon as it is post-initialized.
#pragma once

#include "frame/api/vorquillaBoards/VorquillaBoard.h"

class CControlIOBoard : public CVorquillaBoard {
public:
    static constexpr unsigned short kBoardId = 0x358;

    explicit CControlIOBoard(BoardHardwareAssignmentType& assignment);
    ~CControlIOBoard() override = default;

    static CVirtualBoard* create(BoardHardwareAssignmentType& assignment, BoardType* type);
    bool postInitialization() override;
};
