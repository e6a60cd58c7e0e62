// The video input board: 32 inputs a board, five boards.
#pragma once

#include "frame/api/vorquillaBoards/VideoBoardKind.h"

class CVideoInputBoard : public CVideoBoardKind<CVideoInputBoard> {
public:
    using CVideoBoardKind::CVideoBoardKind;
    static CVirtualBoard* create(BoardHardwareAssignmentType& assignment, BoardType* type);
    static const VideoBoardTraits& traits();
    CFpgaFilenames* getFpgaFilenames() override;
};
