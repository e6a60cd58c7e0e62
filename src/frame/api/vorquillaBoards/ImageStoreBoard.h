// The image store board in the chassis, and its host access device.
#pragma once

#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/VorquillaBoard.h"

class CFiImageStoreHAD : public CFiBoardHAD {
public:
    // Made on first use; null when the frame has no image store device.
    static CFiImageStoreHAD* getInstance();

private:
    CFiImageStoreHAD() : CFiBoardHAD(kStillStore, 0) {}
};

class CImageStoreBoard : public CVorquillaBoard {
public:
    CImageStoreBoard(BoardHardwareAssignmentType& assignment, CVorqHAD* had)
        : CVorquillaBoard(assignment, had) {}
    ~CImageStoreBoard() override;

    static CVirtualBoard* create(BoardHardwareAssignmentType& assignment, BoardType* type);
    bool postInitialization() override;
    CFpgaFilenames* getFpgaFilenames() override;

private:
    bool mMenusAdded = false;
};
