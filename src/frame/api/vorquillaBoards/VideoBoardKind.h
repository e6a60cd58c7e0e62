// The shared body of the input, output, modular I/O and multiviewer boards:
// a platform board whose kind is described by a traits class (board id,
// FPGA information, file-name list, console branch, sensor and the way a new
// line rate reaches its FPGAs).
#pragma once

#include <string>

#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VorqHAD.h"
#include "frame/api/vorquillaBoards/VorquillaBoard.h"

unsigned short* getSimulatedSlotSpace(int slot);

struct VideoBoardTraits {
    unsigned short boardId;
    const FPGAInfoType* info;
    const char* parentBranch;
    // Branch names by board number; names[0] for another number.
    const char* const* branchNames;
    int branchCount;
    // Sensor id of board 0 (the board number is added); 0 for none.
    int firstSensor;
    const char* hadText;
    // A new line rate sets the FPGAs up again.
    bool setupFPGAs;
    // The board's HAD follows the board's update switch.
    bool hadFollowsUpdates;
    // The console items are added without looking for the branch first.
    bool forceMenus;
};

template <class Kind>
class CVideoBoardKind : public CVorquillaBoard {
public:
    CVideoBoardKind(BoardHardwareAssignmentType& assignment, BoardType*, CVorqHAD* had,
                    int boardNumber)
        : CVorquillaBoard(assignment, had), mBoardNumber(boardNumber) {}
    ~CVideoBoardKind() override {
        if (mMenusAdded)
            deleteBoardBranch(Kind::traits().parentBranch, mBranchName);
    }

    static void FPGAInfoSet(CVirtualBoard* board, BoardType* type) {
        if (!board)
            return;
        const bool ours = type && type->boardId == Kind::traits().boardId;
        board->setBoardAndFPGAInfo(type, ours ? Kind::traits().info : nullptr);
    }
    static int getBoardType() { return 0; }

    bool postInitialization() override {
        const VideoBoardTraits& t = Kind::traits();
        const bool configured = CVorquillaBoard::postInitialization();
        updateFPGAVideoReference();
        mLineRateCode = getVideoReference().lineRateCode;
        if (t.firstSensor)
            addTempSensor(t.firstSensor +
                          (mBoardNumber >= 0 && mBoardNumber < t.branchCount ? mBoardNumber : 0));
        setBaseAddress(getSimulatedSlotSpace(getSlotNumber()));
        if (t.hadFollowsUpdates && getHAD())
            getHAD()->enableUpdates();
        mBranchName =
            t.branchNames[mBoardNumber >= 0 && mBoardNumber < t.branchCount ? mBoardNumber : 0];
        mMenusAdded = addBoardMenus(mBranchName.c_str(), getBoardTypeRecord() != nullptr,
                                    t.forceMenus, [] {});
        return configured;
    }
    void setVideoReference(const VidSyncStatus_tag& record) override {
        takeVideoReference(record, mLineRateCode);
    }
    void updateFPGAVideoReference() override {
        applyLineRate(Kind::traits().hadText, Kind::traits().setupFPGAs);
    }
    void postLoadFPGAs() override {
        CVorquillaBoard::postLoadFPGAs();
        updateFPGAVideoReference();
    }
    void disableUpdates(void* data) override {
        CVorquillaBoard::disableUpdates(data);
        if (Kind::traits().hadFollowsUpdates && getHAD())
            getHAD()->disableUpdates();
    }
    void enableUpdates(void* data) override {
        CVorquillaBoard::enableUpdates(data);
        if (Kind::traits().hadFollowsUpdates && getHAD())
            getHAD()->enableUpdates();
    }

    int getBoardNumber() const { return mBoardNumber; }
    const std::string& getBranchName() const { return mBranchName; }
    unsigned short storedLineRateCode() const { return mLineRateCode; }

protected:
    // The kind's create function: the board of that number with its HAD.
    template <class HAD>
    static CVirtualBoard* createKind(BoardHardwareAssignmentType& assignment, BoardType* type,
                                     HAD* had, int boardNumber) {
        if (!prepareBoardHAD(assignment, type, Kind::traits().boardId, had))
            return nullptr;
        Kind* board = new Kind(assignment, type, had, boardNumber);
        // Every board carries its record and FPGAs, so that its configured
        // state says whether its FPGAs really came up.
        FPGAInfoSet(board, type);
        return board;
    }

private:
    std::string mBranchName;
    bool mMenusAdded = false;
    unsigned short mLineRateCode = 0;
    int mBoardNumber;
};
