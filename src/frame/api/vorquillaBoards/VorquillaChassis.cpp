#include "frame/api/vorquillaBoards/VorquillaChassis.h"

#include <cstdio>

#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/HardwareSupport/VorquillaRegImages.h"
#include "frame/api/vorquillaBoards/FanController.h"
#include "frame/api/vorquillaBoards/IPConfig.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "frame/api/vorquillaBoards/VorquillaNVConfigurationStorage.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "frame/mainframe/vorquilla/vframe.h"
#include "runtime/menutree.h"

CVirtualChassis* CVirtualChassis::create() {
    return new CVorquillaChassis();
}

CVorquillaChassis::CVorquillaChassis() : mpVideoStatus(new VidSyncStatus_tag()) {
    // Every register image exists before any board is made.
    CVorquillaRegImages regImages;
    CVideoReference().videoStatusInit(*mpVideoStatus, CSyncGenServicesVorquilla::kDefaultLineRate);
    mpVideoStatus->referenceInput = kReferenceInputAnalog;
    // The frame hangs its own debug entries into this branch later.
    CVirtualFrame::addSubMenu(CMenuTree::kBranchHead, "", "Debug", nullptr);
    standInMakeFanController();
}

CVorquillaChassis::~CVorquillaChassis() {
    delete mpVideoStatus;
}

bool CVorquillaChassis::startControlProcessor() {
    // No boards in the simulated frame yet: the stored line rate, and the
    // sync generator, which starts in it.
    // The non-volatile settings are read (or their file made) before any
    // board needs them.
    CVorquillaNVConfigurationStorage::instance();
    CChassisInfoServices info;
    eHwLineRateCode code = CVideoReference::kDefaultLineRateCode;
    if (info.getLineRateDetected(code))
        std::printf("\tCVorquillaChassis : eeprom linerate = 0x%x\n", code);
    if (!CVideoReference::isLineRateCodeValid(code)) {
        code = CVideoReference::kDefaultLineRateCode;
        info.setLineRateDetected(code);
    }
    CVideoReference().videoStatusInit(*mpVideoStatus, code);
    CSyncGenServicesVorquilla().setSyncGenDefaults();
    // The sync generator takes register writes only once it exists: made
    // here, a video mode set at start-up or by an early panel is not lost.
    CFiSyncGen::instance();
    standInStartBoards();
    return true;
}

void CVorquillaChassis::monitorBoards() {}

void CVorquillaChassis::setVideoReference(const VidSyncStatus_tag& status) {
    *mpVideoStatus = status;
}

bool CVorquillaChassis::checkHADs() {
    return true;
}

namespace {

// Where each kind of board sits in the chassis: its first slot and count.
struct BoardSlots {
    int firstSlot;
    int count;
};
constexpr BoardSlots kInputSlots{6, kNumPrimaryInputBoards};
constexpr BoardSlots kOutputSlots{11, kNumPrimaryOutputBoards};
constexpr BoardSlots kModularSlots{15, kNumModularIOBoards};
constexpr BoardSlots kImageStoreSlots{23, 1};
constexpr int kNumSlots = 25;

const char* slotLabel(const BoardSlots& kind, int board) {
    static char labels[kNumSlots][12];
    static const bool made = [] {
        for (int i = 0; i < kNumSlots; ++i)
            std::snprintf(labels[i], sizeof labels[i], "Slot %d", i);
        return true;
    }();
    (void)made;
    if (board < 0 || board >= kind.count)
        return "";
    return labels[kind.firstSlot + board];
}

template <class T>
bool boardOfSlot(const BoardSlots& kind, int slot, T& board) {
    if (slot < kind.firstSlot || slot >= kind.firstSlot + kind.count)
        return false;
    board = static_cast<T>(slot - kind.firstSlot);
    return true;
}

}  // namespace

const char* CVorquillaChassis::slotName(ePrimaryInputBoard board) {
    return slotLabel(kInputSlots, board);
}

const char* CVorquillaChassis::slotName(ePrimaryOutputBoard board) {
    return slotLabel(kOutputSlots, board);
}

const char* CVorquillaChassis::slotName(eModularIOBoard board) {
    return slotLabel(kModularSlots, board);
}

const char* CVorquillaChassis::slotName(eImageStoreBoardResourceID board) {
    return slotLabel(kImageStoreSlots, board);
}

bool CVorquillaChassis::slotIdToBoardId(int slot, ePrimaryInputBoard& board) {
    return boardOfSlot(kInputSlots, slot, board);
}

bool CVorquillaChassis::slotIdToBoardId(int slot, ePrimaryOutputBoard& board) {
    return boardOfSlot(kOutputSlots, slot, board);
}

bool CVorquillaChassis::slotIdToBoardId(int slot, eModularIOBoard& board) {
    return boardOfSlot(kModularSlots, slot, board);
}

bool CVorquillaChassis::slotIdToBoardId(int slot, ePhysicalMEId& me) {
    static const int kMEOfSlot[] = {0, 2, 5, 7, 4};
    if (slot < 1 || slot > static_cast<int>(sizeof kMEOfSlot / sizeof kMEOfSlot[0]))
        return false;
    me = static_cast<ePhysicalMEId>(kMEOfSlot[slot - 1]);
    return true;
}

int CVorquillaChassis::boardMeIdToInstance(int physicalMe) {
    static const int kInstances[] = {0, 0, 1, 1, 4, 2, 2, 3, 3};
    if (physicalMe < 0 || physicalMe >= static_cast<int>(sizeof kInstances / sizeof kInstances[0]))
        return -1;
    return kInstances[physicalMe];
}

// ---- Stand-ins until the chassis slots, board identification and board
// creation land. Presence comes from the controller's status registers.

std::atomic<unsigned> CVirtualChassis::sStandInCount{0};
CVorquillaChassis::boardMonitoringInfo* CVorquillaChassis::mMonitorInfo = nullptr;

namespace {

constexpr int kVideoBoardCode = 8138;
constexpr int kControlIOCode = 5032;

#define ENTRY(phys, logical, label, text, code, id, instance) \
    { phys, logical, label, text, code, id, instance, id, 0 }
CVorquillaChassis::boardMonitoringInfo
    sLargeFrameMonitorInfo[CVorquillaChassis::kNumPhysicalSlots] = {
        ENTRY(0, -1, "--", "---", -1, 0, 0),
        ENTRY(1, -1, "F3", "Controller", -1, 0x20, 0),
        ENTRY(2, 1, "F1", "Mix Effects A", kVideoBoardCode, 0x30, 0),
        ENTRY(3, 2, "F2", "Mix Effects B", kVideoBoardCode, 0x30, 1),
        ENTRY(4, 3, "F4", "Mix Effects C", kVideoBoardCode, 0x30, 2),
        ENTRY(5, 4, "F5", "Mix Effects D", kVideoBoardCode, 0x30, 3),
        ENTRY(6, 24, "F6", "Image Store", kVideoBoardCode, 0x50, 0),
        ENTRY(7, 11, "R1", "Video Output 1-16", kVideoBoardCode, 0x18, 0),
        ENTRY(8, 12, "R2", "Video Output 17-32", kVideoBoardCode, 0x18, 1),
        ENTRY(9, 6, "R3", "Video Input 1-32", kVideoBoardCode, 0x10, 0),
        ENTRY(10, 7, "R4", "Video Input 33-64", kVideoBoardCode, 0x10, 1),
        ENTRY(11, 8, "R5", "Video Input 65-96", kVideoBoardCode, 0x10, 2),
        ENTRY(12, 23, "R6", "Control I/O", kControlIOCode, 0x358, 0),
        ENTRY(13, 9, "R7", "Video Input 97-128", kVideoBoardCode, 0x10, 3),
        ENTRY(14, 10, "R8", "Video Input 129-160", kVideoBoardCode, 0x10, 4),
        ENTRY(15, 13, "R9", "Video Output 33-48", kVideoBoardCode, 0x18, 2),
        ENTRY(16, 14, "R10", "Video Output 49-64", kVideoBoardCode, 0x18, 3),
        ENTRY(17, 15, "R11", "Modular I/O 1", kVideoBoardCode, 0x40, 0),
        ENTRY(18, 16, "R12", "Modular I/O 2", kVideoBoardCode, 0x40, 1),
        ENTRY(19, 17, "R13", "Modular I/O 3", kVideoBoardCode, 0x40, 2),
        ENTRY(20, 18, "R14", "Modular I/O 4", kVideoBoardCode, 0x40, 3),
        ENTRY(21, 19, "R15", "Modular I/O 5", kVideoBoardCode, 0x40, 4),
        ENTRY(22, 20, "R16", "Modular I/O 6", kVideoBoardCode, 0x40, 5),
        ENTRY(23, 21, "R17", "Modular I/O 7", kVideoBoardCode, 0x40, 6),
        ENTRY(24, 22, "R18", "Modular I/O 8", kVideoBoardCode, 0x40, 7),
        ENTRY(25, 5, "F3", "Mix Effects Ctrl", kVideoBoardCode, 0x30, 6),
};
#undef ENTRY

constexpr int kControllerBoardId = 0x20;
// The boards the controller board inserts into the simulated frame.
constexpr int kSimulatedBoardSlots[] = {2, 3, 4, 5, 25};

}  // namespace

CVorquillaChassis::ePhysicalSlot CVorquillaChassis::slotIDtoPhysicalSlot(eSlotID slot) {
    if (slot < 0 || slot > 24)
        return static_cast<ePhysicalSlot>(0);
    if (mMonitorInfo)
        for (int p = 2; p < kNumPhysicalSlots; ++p)
            if (mMonitorInfo[p].logicalSlot == slot)
                return static_cast<ePhysicalSlot>(p);
    return static_cast<ePhysicalSlot>(1);
}

eSlotID CVorquillaChassis::physicalMEIdToeSlotID(ePhysicalMEId me) {
    static const eSlotID kSlots[] = {1, 1, 2, 2, 5, 3, 3, 4, 4};
    const int m = static_cast<int>(me);
    if (m < 0 || m >= static_cast<int>(sizeof kSlots / sizeof kSlots[0]))
        return -1;
    return kSlots[m];
}

const char* CVorquillaChassis::slotName(eSlotID slot) {
    if (mMonitorInfo)
        for (int p = 2; p < kNumPhysicalSlots; ++p)
            if (mMonitorInfo[p].logicalSlot == slot)
                return mMonitorInfo[p].description;
    return "Unknown";
}

CVirtualBoard* CVorquillaChassis::getSlotAssignment(eSlotID slot) {
    if (slot < 0 || slot > 24) {
        std::printf("CVorquillaChassis::getSlotAssignment() unknown slot number, %d\n", slot);
        return nullptr;
    }
    CVirtualBoard* board = mStandInBoards[slot].get();
    if (slot == 0 || !board)
        return board;
    return ControllerBoardMiscStatus::boardIsPresentInSlot(slotIDtoPhysicalSlot(slot)) ? board
                                                                                       : nullptr;
}

// The boards exist from start-up on and are never deleted, so a reader on
// another thread never holds a freed one; a slot without presence answers
// no board.
void CVorquillaChassis::standInStartBoards() {
    mMonitorInfo = sLargeFrameMonitorInfo;
    auto make = [this](int slot, int id) {
        if (slot < 0 || slot > 24 || mStandInBoards[slot])
            return;
        mStandInBoards[slot] =
            std::make_unique<CVirtualBoard>(BoardHardwareAssignmentType{nullptr, slot});
        mStandInBoards[slot]->standInIdentitySet(static_cast<unsigned short>(id), 0, true);
    };
    make(0, kControllerBoardId);
    for (const boardMonitoringInfo& entry : sLargeFrameMonitorInfo)
        make(entry.logicalSlot, entry.boardId);
    for (int slot : kSimulatedBoardSlots)
        ControllerBoardMiscStatus::simulateBoardInsertion(slot, true);
    // The controller board's console items.
    if (!mpStandInControllerMenus) {
        mpStandInControllerMenus = std::make_unique<CControllerBoardMenuImpl>();
        unsigned long controller = CVirtualFrame::findBranch("Controller");
        if (controller == CMenuTree::kBranchNone)
            controller =
                CVirtualFrame::addSubMenu(CMenuTree::kBranchHead, "", "Controller", nullptr);
        if (controller != CMenuTree::kBranchNone)
            mpStandInControllerMenus->addControllerItems(controller);
        unsigned long debug = CVirtualFrame::findBranch("Debug");
        if (debug != CMenuTree::kBranchNone)
            mpStandInControllerMenus->addBoardInsertionItems(debug);
    }
}
// The fan tray of the frame's size, made once for the process.
void CVorquillaChassis::standInMakeFanController() {
    if (CFanController::instanceGet())
        return;
    CFanController* fans = ControllerBoardMiscStatus::frameSizeIsLarge()
                               ? static_cast<CFanController*>(new CFanControllerLargeFrame())
                               : new CFanControllerSmallFrame();
    CFanController::instanceSet(fans);
    fans->debugMenusAdd();
}
// ---- end of stand-ins
