// The video output board: 16 outputs a board, four boards.
#pragma once

#include "frame/api/vorquillaBoards/VideoBoardKind.h"

class CVideoOutputBoard : public CVideoBoardKind<CVideoOutputBoard> {
public:
    using CVideoBoardKind::CVideoBoardKind;
    static CVirtualBoard* create(BoardHardwareAssignmentType& assignment, BoardType* type);
    static const VideoBoardTraits& traits();
    CFpgaFilenames* getFpgaFilenames() override;
};
