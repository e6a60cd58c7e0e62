// The modular I/O board, eight boards.
#pragma once

#include "frame/api/vorquillaBoards/VideoBoardKind.h"

class CModIoBoard : public CVideoBoardKind<CModIoBoard> {
public:
    using CVideoBoardKind::CVideoBoardKind;
    static CVirtualBoard* create(BoardHardwareAssignmentType& assignment, BoardType* type);
    static const VideoBoardTraits& traits();
    CFpgaFilenames* getFpgaFilenames() override;
};
