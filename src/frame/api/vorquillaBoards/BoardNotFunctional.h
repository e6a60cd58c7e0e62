// Placeholders for boards the chassis cannot use: an unknown board type or
// a board whose power failed. They stand in the slot, never configured and
// never present, and offer the slot's board memory items.
#pragma once

#include <string>

#include "frame/api/vorquillaBoards/VorquillaBoard.h"

class CBoardNotFunctional : public CVorquillaBoard {
public:
    static constexpr int kMaxTypeText = 16;

    explicit CBoardNotFunctional(BoardHardwareAssignmentType& assignment);
    ~CBoardNotFunctional() override = 0;

    bool postInitialization() override;
    void setNonFunctionalBoardInfo(unsigned short id, char version, const char* text);

    const std::string& getParentBranchName() const { return mParentBranch; }
    const std::string& getBranchName() const { return mBranch; }

private:
    char mTypeText[kMaxTypeText + 1] = {};
    std::string mParentBranch;
    std::string mBranch;
    bool mHasBranch = false;
    BoardType mOwnType{};
};

class CBoardUnknown : public CBoardNotFunctional {
public:
    using CBoardNotFunctional::CBoardNotFunctional;
    ~CBoardUnknown() override = default;
    static CBoardUnknown* create(BoardHardwareAssignmentType& assignment);
    static void doHwAssignment(CBoardUnknown* board, unsigned short id, char version);
};

class CBoardPowerFail : public CBoardNotFunctional {
public:
    using CBoardNotFunctional::CBoardNotFunctional;
    ~CBoardPowerFail() override = default;
    static CBoardPowerFail* create(BoardHardwareAssignmentType& assignment);
    static void doHwAssignment(CBoardPowerFail* board, unsigned short id, char version,
                               const char* text);
    // The status line with "FAIL" in the power column, on the console.
    void displayBoardStatus();
    using CVorquillaBoard::displayBoardStatus;
};
