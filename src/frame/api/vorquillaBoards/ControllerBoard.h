// The controller board, which carries the control processor: it comes up
// first, reports the frame size, slot status and boot switch, configures its
// FPGAs and, in the simulated frame, inserts the simulated boards.
#pragma once

#include <memory>

#include "frame/api/vorquillaBoards/VorquillaBoard.h"

class CControllerBoardMenuImpl;
class CFpgaFilenames;
class CVorqTempSensorCPU;

class CControllerBoard : public CVorquillaBoard {
public:
    // 0 X1, 1 X2, 2 not chosen yet.
    enum eCntrBoardVr : int { kControllerX1 = 0, kControllerX2 = 1, kControllerUnknown = 2 };

    ~CControllerBoard() override;

    static CVirtualBoard* create(BoardHardwareAssignmentType& assignment, BoardType* type);
    static unsigned short getHwBoardId() { return 0x20; }
    static unsigned short getHwBoardVer() { return 0; }
    static int getBoardType() { return 0; }

    bool postInitialization() override;
    void disableUpdates(void*) override;
    void enableUpdates(void*) override;
    void setVideoReference(const VidSyncStatus_tag& record) override;
    CFpgaFilenames* getFpgaFilenames() override;

    CFpgaFilenames* selectFpgaFilenames(eCntrBoardVr version);
    eCntrBoardVr getControllerVersion() const { return mVersion; }

    // The controller's console items and the simulated board insertion
    // and removal of the "Debug" branch.
    void setupDebugMenus();
    void insertBoard(void*);
    void removeBoard(void*);

private:
    CControllerBoard(BoardHardwareAssignmentType& assignment, class CVorqHAD* had);

    std::unique_ptr<CVorqTempSensorCPU> mpCpuSensor;
    // Serves the board's console items for as long as the board lives.
    std::unique_ptr<CControllerBoardMenuImpl> mpMenuImpl;
    CMenuCallback_T<CControllerBoard> mInsertBoardCallback;
    CMenuCallback_T<CControllerBoard> mRemoveBoardCallback;
    eCntrBoardVr mVersion = kControllerUnknown;
};
