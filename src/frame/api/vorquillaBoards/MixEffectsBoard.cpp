#include "frame/api/vorquillaBoards/MixEffectsBoard.h"

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/BoardFpgaFilenames.h"
#include "frame/api/vorquillaBoards/BoardFpgaTables.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

unsigned short* getSimulatedSlotSpace(int slot);

namespace {

constexpr unsigned short kMEBoardId = 0x30;
constexpr char kParentBranch[] = "ME";
constexpr char kME90Branch[] = "ME 90";
constexpr char kMEHadText[] = "\t\tCFiMeHAD::setVideoReference(0x%x)\n";

// Branch names and the first of the nine temperature sensors of the M/E
// slots 1 to 5 (no sensors on the M/E 90 slot).
struct MESlot {
    const char* branch;
    int firstSensor;
};
const MESlot kMESlots[] = {
    {"MEA 1&2", 14}, {"MEB 1&2", 23}, {"MEC 1&2", 32}, {"MED 1&2", 41}, {kME90Branch, 0},
};
constexpr int kSensorsPerBoard = 9;

const MESlot* meSlot(int slot) {
    return slot >= 1 && slot <= 5 ? &kMESlots[slot - 1] : nullptr;
}

// The M/E board's HAD, initialised, with its window as the board's base;
// null when there is none.
CVorqHAD* meBoardHAD(BoardHardwareAssignmentType& assignment, BoardType* type, ePhysicalMEId& me) {
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, me))
        return nullptr;
    CVorqHAD* had = CFiMeHAD::getInstance(CVorquillaChassis::boardMeIdToInstance(me));
    return CMixEffectsBoard::prepareHAD(assignment, type, had) ? had : nullptr;
}

}  // namespace

CVirtualBoard* VorquillaMeBoard::create(BoardHardwareAssignmentType& assignment, BoardType* type) {
    ePhysicalMEId me;
    if (!CVorquillaChassis::slotIdToBoardId(assignment.slotId, me))
        return nullptr;
    if (me == kPhysicalMEId_ME91)
        return CMixEffects90Board::create(assignment, type);
    return CMixEffectsBoard::create(assignment, type);
}

// ---- Dual M/E board ------------------------------------------------------------

CMixEffectsBoard::CMixEffectsBoard(BoardHardwareAssignmentType& assignment, BoardType*,
                                   CVorqHAD* had)
    : CVorquillaBoard(assignment, had) {
    CMEFpgaFilenames::createFpgaFilenames();
    CVorquillaChassis::slotIdToBoardId(assignment.slotId, mPhysicalME);
}

CMixEffectsBoard::~CMixEffectsBoard() {
    if (mMenusAdded)
        deleteBoardBranch(kParentBranch, mBranchName);
}

CVirtualBoard* CMixEffectsBoard::create(BoardHardwareAssignmentType& assignment, BoardType* type) {
    ePhysicalMEId me;
    CVorqHAD* had = meBoardHAD(assignment, type, me);
    if (!had || me == kPhysicalMEId_ME91)
        return nullptr;
    CMixEffectsBoard* board = new CMixEffectsBoard(assignment, type, had);
    // Every board carries its record and FPGAs, so that its configured
    // state says whether its FPGAs really came up.
    FPGAInfoSet(board, type);
    return board;
}

void CMixEffectsBoard::FPGAInfoSet(CVirtualBoard* board, BoardType* type) {
    if (!board)
        return;
    if (!type || type->boardId != kMEBoardId) {
        board->setBoardAndFPGAInfo(type, nullptr);
        return;
    }
    const int entry = type->version == 0 || type->version == 1 ? type->version : 0;
    board->setBoardAndFPGAInfo(type, &DualMEBoard_FPGAInfo[entry]);
}

CFpgaFilenames* CMixEffectsBoard::getFpgaFilenames() {
    return CMEFpgaFilenames::getFpgaFilenames();
}

void CMixEffectsBoard::noteLineRate() {
    updateFPGAVideoReference();
    mLineRateCode = getVideoReference().lineRateCode;
}

bool CMixEffectsBoard::postInitialization() {
    const bool configured = CVorquillaBoard::postInitialization();
    noteLineRate();
    const MESlot* slot = meSlot(getSlotNumber());
    const bool hasRecord = getBoardTypeRecord() != nullptr;
    if (hasRecord) {
        setBaseAddress(getSimulatedSlotSpace(getSlotNumber()));
        if (slot && slot->firstSensor)
            for (int id = slot->firstSensor; id < slot->firstSensor + kSensorsPerBoard; ++id)
                addTempSensor(id);
    }
    if (slot)
        mBranchName = slot->branch;
    mMenusAdded = addBoardMenus(mBranchName.c_str(), hasRecord, false, [&] {
        if (hasRecord)
            addMeI2Cdc2dc(mBranchName.c_str());
    });
    return configured;
}

void CMixEffectsBoard::addMeI2Cdc2dc(const char* branchName) {
    unsigned long branch = branchName ? CMonitorRegistry::findBranch(branchName) : 0;
    if (!branch)
        return;
    mDcDcDataCallback.setCallback(&CMixEffectsBoard::MeI2Cdc2dc, this);
    mDcDcAlarmCallback.setCallback(&CMixEffectsBoard::MeI2Cdc2dcAlarm, this);
    addDebugMenuEntry(branch, "", "DC/DC Data", &mDcDcDataCallback);
    addDebugMenuEntry(branch, "", "DC/DC Alarms", &mDcDcAlarmCallback);
}

void CMixEffectsBoard::setVideoReference(const VidSyncStatus_tag& record) {
    takeVideoReference(record, mLineRateCode);
}

void CMixEffectsBoard::updateFPGAVideoReference() {
    applyLineRate(kMEHadText, true);
}

void CMixEffectsBoard::postLoadFPGAs() {
    CVorquillaBoard::postLoadFPGAs();
    updateFPGAVideoReference();
}

// ---- M/E 90 board ----------------------------------------------------------------

CMixEffects90Board::CMixEffects90Board(BoardHardwareAssignmentType& assignment, BoardType* type,
                                       CVorqHAD* had)
    : CMixEffectsBoard(assignment, type, had) {
    CME90FpgaFilenames::createFpgaFilenames();
    CVorquillaChassis::slotIdToBoardId(assignment.slotId, mPhysicalME);
    FPGAInfoSet(this, type);
}

CMixEffects90Board::~CMixEffects90Board() {
    if (mMenusAdded)
        deleteBoardBranch(kParentBranch, mBranchName);
}

CVirtualBoard* CMixEffects90Board::create(BoardHardwareAssignmentType& assignment,
                                          BoardType* type) {
    ePhysicalMEId me;
    CVorqHAD* had = meBoardHAD(assignment, type, me);
    if (!had || me != kPhysicalMEId_ME91)
        return nullptr;
    return new CMixEffects90Board(assignment, type, had);
}

void CMixEffects90Board::FPGAInfoSet(CVirtualBoard* board, BoardType* type) {
    if (!board)
        return;
    const bool ours = type && type->boardId == kMEBoardId;
    board->setBoardAndFPGAInfo(type, ours ? &ME90Board_FPGAInfo : nullptr);
}

CFpgaFilenames* CMixEffects90Board::getFpgaFilenames() {
    return CME90FpgaFilenames::getFpgaFilenames();
}

bool CMixEffects90Board::postInitialization() {
    const bool configured = CVorquillaBoard::postInitialization();
    noteLineRate();
    mBranchName = kME90Branch;
    mMenusAdded = addBoardMenus(mBranchName.c_str(), true, false, [] {});
    return configured;
}
