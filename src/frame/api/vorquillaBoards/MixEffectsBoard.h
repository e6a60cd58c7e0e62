// The dual M/E board, which carries two M/Es with their transform engines,
// and its variant for the fifth physical M/E.
#pragma once

#include <string>

#include "frame/api/vorquillaBoards/VorquillaBoard.h"
#include "ids/PhysicalMEId.h"

// The create function of the M/E rows: the M/E 90 board for physical M/E
// 4, the dual M/E board for the others.
class VorquillaMeBoard {
public:
    static CVirtualBoard* create(BoardHardwareAssignmentType& assignment, BoardType* type);
};

class CMixEffectsBoard : public CVorquillaBoard {
public:
    CMixEffectsBoard(BoardHardwareAssignmentType& assignment, BoardType* type, CVorqHAD* had);
    ~CMixEffectsBoard() override;

    static CVirtualBoard* create(BoardHardwareAssignmentType& assignment, BoardType* type);
    static void FPGAInfoSet(CVirtualBoard* board, BoardType* type);
    static int getBoardType() { return 0; }

    bool postInitialization() override;
    void setVideoReference(const VidSyncStatus_tag& record) override;
    CFpgaFilenames* getFpgaFilenames() override;
    void postLoadFPGAs() override;
    void updateFPGAVideoReference() override;

    void addMeI2Cdc2dc(const char* branch);
    static bool MeI2Cdc2dc(CMenuCallbacks&, void*) { return true; }
    static bool MeI2Cdc2dcAlarm(CMenuCallbacks&, void*) { return true; }

    ePhysicalMEId getPhysicalME() const { return mPhysicalME; }
    static bool prepareHAD(BoardHardwareAssignmentType& assignment, BoardType* type,
                           CVorqHAD* had) {
        return prepareBoardHAD(assignment, type, 0x30, had);
    }
    const std::string& getBranchName() const { return mBranchName; }

protected:
    // Takes the line rate the FPGAs were set up for from the board's record.
    void noteLineRate();

private:
    CMenuCallback_T<CMixEffectsBoard> mDcDcDataCallback;
    CMenuCallback_T<CMixEffectsBoard> mDcDcAlarmCallback;
    std::string mBranchName;
    bool mMenusAdded = false;
    unsigned short mLineRateCode = 0;
    ePhysicalMEId mPhysicalME = kMESlotNone;
};

class CMixEffects90Board : public CMixEffectsBoard {
public:
    CMixEffects90Board(BoardHardwareAssignmentType& assignment, BoardType* type, CVorqHAD* had);
    ~CMixEffects90Board() override;

    static CVirtualBoard* create(BoardHardwareAssignmentType& assignment, BoardType* type);
    static void FPGAInfoSet(CVirtualBoard* board, BoardType* type);

    bool postInitialization() override;
    CFpgaFilenames* getFpgaFilenames() override;

private:
    std::string mBranchName;
    bool mMenusAdded = false;
    ePhysicalMEId mPhysicalME = kMESlotNone;
};
