// The multiviewer board.
#pragma once

#include "frame/api/vorquillaBoards/VideoBoardKind.h"

class CMultiViewerBoard : public CVideoBoardKind<CMultiViewerBoard> {
public:
    using CVideoBoardKind::CVideoBoardKind;
    static CVirtualBoard* create(BoardHardwareAssignmentType& assignment, BoardType* type);
    static const VideoBoardTraits& traits();
    CFpgaFilenames* getFpgaFilenames() override;
};
