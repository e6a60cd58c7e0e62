#include "frame/api/vorquillaBoards/BoardNotFunctional.h"

#include <cstdio>

#include "core/MonitorRegistry.h"

namespace {
// The console branch of a placeholder by logical slot.
struct PlaceholderBranch {
    int slot;
    const char* parent;
    const char* branch;
};
const PlaceholderBranch kBranches[] = {
    {1, "ME", "ME A"},
    {2, "ME", "ME B"},
    {6, "INPUT", "INPUT 1_32"},
    {7, "INPUT", "INPUT 33_64"},
    {11, "OUTPUT", "OUTPUT 1_16"},
    {12, "OUTPUT", "OUTPUT 17_32"},
    {15, "MODIO", "MODIO 1"},
    {16, "MODIO", "MODIO 2"},
    {17, "MODIO", "MODIO 3"},
    {18, "MODIO", "MODIO 4"},
    {23, "UART", "UART 0_7"},
    {24, "IS", "IS"},
};
}  // namespace

CBoardNotFunctional::CBoardNotFunctional(BoardHardwareAssignmentType& assignment)
    : CVorquillaBoard(assignment) {}

CBoardNotFunctional::~CBoardNotFunctional() {
    if (!mHasBranch)
        return;
    if (mParentBranch.empty()) {
        CMonitorRegistry::deleteBranches(CMenuTree::kBranchHead, mBranch.c_str());
    } else if (unsigned long parent = CMonitorRegistry::findBranch(mParentBranch.c_str())) {
        if (CMonitorRegistry::findBranch(mBranch.c_str()))
            CMonitorRegistry::deleteBranches(parent, mBranch.c_str());
    }
}

void CBoardNotFunctional::setNonFunctionalBoardInfo(unsigned short id, char version,
                                                    const char* text) {
    // Cut to the type text's 16 characters.
    std::snprintf(mTypeText, sizeof mTypeText, "%.16s",
                  text && *text ? text : "NonFunctional board");
    mOwnType = BoardType{id, version, "", mTypeText, nullptr, nullptr};
    setBoardType(&mOwnType);
}

bool CBoardNotFunctional::postInitialization() {
    for (const PlaceholderBranch& row : kBranches) {
        if (row.slot != getSlotNumber())
            continue;
        mParentBranch = row.parent;
        mBranch = row.branch;
        mHasBranch = true;
        addBoardMemoryMenu(mBranch.c_str());
        return false;
    }
    std::printf("\nNon-Functional board is in unknown slot\n\n");
    return false;
}

CBoardUnknown* CBoardUnknown::create(BoardHardwareAssignmentType& assignment) {
    return new CBoardUnknown(assignment);
}

void CBoardUnknown::doHwAssignment(CBoardUnknown* board, unsigned short id, char version) {
    if (board)
        board->setNonFunctionalBoardInfo(id, version, "Unknown type");
}

CBoardPowerFail* CBoardPowerFail::create(BoardHardwareAssignmentType& assignment) {
    return new CBoardPowerFail(assignment);
}

void CBoardPowerFail::doHwAssignment(CBoardPowerFail* board, unsigned short id, char version,
                                     const char* text) {
    if (board)
        board->setNonFunctionalBoardInfo(id, version, text ? text : "Power fail");
}

void CBoardPowerFail::displayBoardStatus() {
    char line[128];
    formatBoardStatus(line, sizeof line, "FAIL");
    std::printf("%s", line);
}
