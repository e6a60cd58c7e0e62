/*
 * Finds the boards in the frame's slots, makes an object for a board that is present, powered and
 * linked, and replaces or removes it as those signals change. startControlProcessor sets up the
 * controller, copies the slot table of the frame variant and quick starts the other boards in sets
 * of one type. Later monitorBoards passes run manageSlotState on the slots. A board is reachable
 * through the locked board list, mSlotAssignment by logical slot and mBoardState by physical slot,
 * and the three must be kept in step. The chassis owns the boards in its list.
 */
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

#include "frame/api/vorquillaBoards/VorquillaChassisMenus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/HardwareSupport/VorquillaRegImages.h"
#include "frame/api/vorquillaBoards/BoardNotFunctional.h"
#include "frame/api/vorquillaBoards/BoardSetFPGAConfig.h"
#include "frame/api/vorquillaBoards/ControllerBoard.h"
#include "frame/api/vorquillaBoards/FanController.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "frame/api/vorquillaBoards/VorquillaNVConfigurationStorage.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "platform/FrameRoot.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

std::atomic<float> gDebugRamp{0.0f};
std::atomic<float> gDebugBaseRamp{0.0f};
std::atomic<bool> gEnableRampBypass{false};
// gSourceSelectTest lives with the panel message scheduler, which reads it.
bool gForceInterp = false;
bool gForceInterpBase = false;
std::atomic<bool> gOutputRampData{false};

// ---- Chassis base ----------------------------------------------------------------

std::list<CVirtualChassis*> CVirtualChassis::chassisContainer;

// The two callbacks behind the one menu item that toggles board updates. The menu tree is handed
// pointers to them, so this struct has to live until removeUpdateMenu has taken the item out.
struct CVirtualChassis::UpdateMenu {
    CMenuCallback_T<CVirtualChassis> disable;
    CMenuCallback_T<CVirtualChassis> enable;
    // The item's name while this chassis shows it; empty when another
    // chassis's item held the place.
    std::string shown;
};

CVirtualChassis::CVirtualChassis()
    : mpBoardListLock(std::make_unique<CSyncSemaphore>(1, 1, nullptr)),
      mpUpdateMenu(std::make_unique<UpdateMenu>()) {}

// A derived destructor may already have done both steps, as CVorquillaChassis does. Repeating them
// does no harm, since the list and the shown name are empty by then.
CVirtualChassis::~CVirtualChassis() {
    deleteBoards();
    removeUpdateMenu();
}

// Deletes the boards still in the list. One taken out by stopBoardMonitoring or unsubscribe is not
// reached here and belongs to whoever removed it.
void CVirtualChassis::deleteBoards() {
    CSyncLock guard(*mpBoardListLock);
    for (CVirtualBoard* board : mBoards)
        delete board;
    mBoards.clear();
}

void CVirtualChassis::removeUpdateMenu() {
    UpdateMenu& menu = *mpUpdateMenu;
    // The name tells which of the two labels the node has now, and it is empty when this chassis
    // has no item, so another chassis's node is left alone.
    if (!menu.shown.empty())
        CMonitorRegistry::deleteMenuNode(CMenuTree::kBranchHead, menu.shown.c_str());
    menu.shown.clear();
}

void CVirtualChassis::lockBoardList() {
    mpBoardListLock->lock(-1);
}

void CVirtualChassis::unlockBoardList() {
    mpBoardListLock->unlock();
}

// From here on the chassis owns the board. Add a board once only: duplicates are not looked for,
// and deleteBoards deletes once per list entry.
bool CVirtualChassis::subscribe(CVirtualBoard* board) {
    if (!board)
        return false;
    CSyncLock guard(*mpBoardListLock);
    mBoards.push_back(board);
    board->setOwner(this);
    return true;
}

// Takes the board off the list without deleting it. A board that is not listed is ignored.
void CVirtualChassis::stopBoardMonitoring(CVirtualBoard* board) {
    CSyncLock guard(*mpBoardListLock);
    auto at = std::find(mBoards.begin(), mBoards.end(), board);
    if (at != mBoards.end())
        mBoards.erase(at);
}

// The position counts from 0 in the order of subscription and shifts down when an earlier board
// leaves. The board is not deleted, and a position outside the list does nothing.
void CVirtualChassis::unsubscribe(int listPosition) {
    CSyncLock guard(*mpBoardListLock);
    if (listPosition < 0 || listPosition >= static_cast<int>(mBoards.size()))
        return;
    auto at = mBoards.begin();
    std::advance(at, listPosition);
    mBoards.erase(at);
}

int CVirtualChassis::getNumMonitoredBoards() {
    CSyncLock guard(*mpBoardListLock);
    return static_cast<int>(mBoards.size());
}

void CVirtualChassis::monitorBoards() {
    monitoringLog("--CVirtualChassis::monitorBoards()");
    // The walk over the boards ends before the presence check starts, because that check adds
    // boards to the list and deletes boards from it.
    forEachBoard([](CVirtualBoard* board) { board->monitorBoard(); });
    managePhysicalBoardPresence();
    monitoringLog("-- return CVirtualChassis::monitorBoards()");
}

CVirtualBoard* CVirtualChassis::makeNewBoard(unsigned short boardId, char version,
                                             BoardHardwareAssignmentType* assignment) {
    return CVirtualBoard::create(boardId, version, assignment);
}

CBoardSetFPGAConfig* CVirtualChassis::makeNewBoardSetConfigurator(CVirtualBoard* board,
                                                                  unsigned short boardId,
                                                                  char version) {
    return CBoardSetFPGAConfig::create(board, boardId, version);
}

void CVirtualChassis::disableUpdates(void*) {
    forEachBoard([](CVirtualBoard* board) { board->disableUpdates(nullptr); });
}

void CVirtualChassis::enableUpdates(void*) {
    forEachBoard([](CVirtualBoard* board) { board->enableUpdates(nullptr); });
}

bool CVirtualChassis::subscribe(CVirtualChassis* chassis) {
    if (!chassis)
        return false;
    chassisContainer.push_back(chassis);
    return true;
}

bool CVirtualChassis::unsubscribe(CVirtualChassis* chassis) {
    auto at = std::find(chassisContainer.begin(), chassisContainer.end(), chassis);
    if (at == chassisContainer.end())
        return false;
    chassisContainer.erase(at);
    return true;
}

int CVirtualChassis::getNChassis() {
    return static_cast<int>(chassisContainer.size());
}

// The index is the chassis's place in order of subscription. An unknown index gives false, the
// same answer as a chassis that is still starting.
bool CVirtualChassis::initialBoardConfigDone(int index) {
    if (index < 0 || index >= getNChassis())
        return false;
    auto at = chassisContainer.begin();
    std::advance(at, index);
    return (*at)->mInitialBoardConfigDone;
}

namespace {
MenuItemType updateItem(const char* name, CMenuCallback* callback) {
    MenuItemType item;
    item.keyLabel = "D";
    item.entryName = name;
    item.pCallback = callback;
    return item;
}
}  // namespace

// Switches the boards and then turns the menu item into its opposite: after "DisableAllUpdates"
// runs, the same node reads "EnableAllUpdates" and carries the enable callback.
void CVirtualChassis::switchAllUpdates(bool enable) {
    UpdateMenu& menu = *mpUpdateMenu;
    enable ? enableUpdates(nullptr) : disableUpdates(nullptr);
    // Another chassis's item is not this one's to rename.
    if (menu.shown.empty())
        return;
    const char* name = enable ? "DisableAllUpdates" : "EnableAllUpdates";
    MenuItemType item = updateItem(name, enable ? &menu.disable : &menu.enable);
    // The node is looked up by its old name, and the remembered name follows only if the change
    // worked. Otherwise removeUpdateMenu would later search for a name that is not in the menu.
    if (CMonitorRegistry::changeMenuNodeState(
            CMenuTree::kBranchHead, enable ? "EnableAllUpdates" : "DisableAllUpdates", item))
        menu.shown = name;
}

// Board updates are taken to be on at first, so the item starts as "DisableAllUpdates". Both
// callbacks are set now, because switchAllUpdates swaps between them later.
void CVirtualChassis::addChassisDisableEnableBoardMenu() {
    UpdateMenu& menu = *mpUpdateMenu;
    // A menu callback is a plain function with a user pointer. The plus sign turns the lambda,
    // which captures nothing, into such a function, and the chassis travels as the pointer.
    menu.disable.setCallback(
        +[](CMenuCallbacks&, void* self) {
            static_cast<CVirtualChassis*>(self)->switchAllUpdates(false);
            return true;
        },
        this);
    menu.enable.setCallback(
        +[](CMenuCallbacks&, void* self) {
            static_cast<CVirtualChassis*>(self)->switchAllUpdates(true);
            return true;
        },
        this);
    MenuItemType item = updateItem("DisableAllUpdates", &menu.disable);
    // addMenu fails when the place is already taken, and then the name stays empty, which marks
    // the item as not ours.
    if (CMonitorRegistry::addMenu(CMenuTree::kBranchHead, item))
        menu.shown = item.entryName;
}

// ---- Slot tables -------------------------------------------------------------------

namespace {

typedef CVorquillaChassis::boardMonitoringInfo SlotRow;

// The codes of field 5, carried but unused.
constexpr int kVideo = 8138;
constexpr int kCtlIO = 5032;

// A slot without a board has logical slot -1, so a search for a valid logical slot passes over it.
// BOARD writes the id into two fields, which therefore start out equal.
#define NO_BOARD(slot) \
    { slot, -1, "--", "---", -1, 0, 0, 0, 0 }
#define BOARD(slot, label, text, logical, code, id, inst) \
    { slot, logical, label, text, code, id, inst, id, 0 }

// Rows must stand in the order of their physical slots, since the tables are indexed by physical
// slot and the first field is not searched. Physical slot 9 is logical slot 6, for example. The
// controller's row carries logical -1 too; logicalOf supplies its 0.
const SlotRow kLargeFrame[CVorquillaChassis::kNumPhysicalSlots] = {
    NO_BOARD(0),
    {1, -1, "F3", "Controller", -1, 0x20, 0, 0x20, 0},
    BOARD(2, "F1", "Mix Effects A", 1, kVideo, 0x30, 0),
    BOARD(3, "F2", "Mix Effects B", 2, kVideo, 0x30, 1),
    BOARD(4, "F4", "Mix Effects C", 3, kVideo, 0x30, 2),
    BOARD(5, "F5", "Mix Effects D", 4, kVideo, 0x30, 3),
    BOARD(6, "F6", "Image Store", 24, kVideo, 0x50, 0),
    BOARD(7, "R1", "Video Output 1-16", 11, kVideo, 0x18, 0),
    BOARD(8, "R2", "Video Output 17-32", 12, kVideo, 0x18, 1),
    BOARD(9, "R3", "Video Input 1-32", 6, kVideo, 0x10, 0),
    BOARD(10, "R4", "Video Input 33-64", 7, kVideo, 0x10, 1),
    BOARD(11, "R5", "Video Input 65-96", 8, kVideo, 0x10, 2),
    BOARD(12, "R6", "Control I/O", 23, kCtlIO, 0x358, 0),
    BOARD(13, "R7", "Video Input 97-128", 9, kVideo, 0x10, 3),
    BOARD(14, "R8", "Video Input 129-160", 10, kVideo, 0x10, 4),
    BOARD(15, "R9", "Video Output 33-48", 13, kVideo, 0x18, 2),
    BOARD(16, "R10", "Video Output 49-64", 14, kVideo, 0x18, 3),
    BOARD(17, "R11", "Modular I/O 1", 15, kVideo, 0x40, 0),
    BOARD(18, "R12", "Modular I/O 2", 16, kVideo, 0x40, 1),
    BOARD(19, "R13", "Modular I/O 3", 17, kVideo, 0x40, 2),
    BOARD(20, "R14", "Modular I/O 4", 18, kVideo, 0x40, 3),
    BOARD(21, "R15", "Modular I/O 5", 19, kVideo, 0x40, 4),
    BOARD(22, "R16", "Modular I/O 6", 20, kVideo, 0x40, 5),
    BOARD(23, "R17", "Modular I/O 7", 21, kVideo, 0x40, 6),
    BOARD(24, "R18", "Modular I/O 8", 22, kVideo, 0x40, 7),
    BOARD(25, "F3", "Mix Effects Ctrl", 5, kVideo, 0x30, 6),
};

// A board keeps its logical slot in all variants while its physical slot moves: "Video Input 1-32"
// is logical 6 everywhere, but sits in physical slot 9 of the large frame and slot 6 here. Code
// that works with logical slots therefore need not know the frame.
const SlotRow kSmallFrameX1[CVorquillaChassis::kNumPhysicalSlots] = {
    NO_BOARD(0),
    {1, -1, "F2", "Controller", -1, 0x20, 0, 0x20, 0},
    BOARD(2, "F1", "Mix Effects A", 1, kVideo, 0x30, 0),
    BOARD(3, "F3", "Mix Effects B", 2, kVideo, 0x30, 1),
    BOARD(4, "F4", "Image Store", 24, kVideo, 0x50, 0),
    BOARD(5, "R1", "Video Output 1-16", 11, kVideo, 0x18, 0),
    BOARD(6, "R2", "Video Input 1-32", 6, kVideo, 0x10, 0),
    BOARD(7, "R3", "Control I/O", 23, kCtlIO, 0x358, 0),
    BOARD(8, "R4", "Video Input 33-64", 7, kVideo, 0x10, 1),
    BOARD(9, "R5", "Video Output 17-32", 12, kVideo, 0x18, 1),
    BOARD(10, "R6", "Modular I/O 1", 15, kVideo, 0x40, 0),
    BOARD(11, "R7", "Modular I/O 2", 16, kVideo, 0x40, 1),
    BOARD(12, "R8", "Modular I/O 3", 17, kVideo, 0x40, 2),
    BOARD(13, "R9", "Modular I/O 4", 18, kVideo, 0x40, 3),
    NO_BOARD(14),
    NO_BOARD(15),
    NO_BOARD(16),
    NO_BOARD(17),
    NO_BOARD(18),
    NO_BOARD(19),
    NO_BOARD(20),
    NO_BOARD(21),
    NO_BOARD(22),
    NO_BOARD(23),
    NO_BOARD(24),
    NO_BOARD(25),
};

// The boards of this variant have the same physical slots as in the large frame, such as 6 for the
// image store and 17 to 20 for the modular I/O. The position labels differ, and slots the small
// frame lacks are empty.
const SlotRow kSmallFrameX2[CVorquillaChassis::kNumPhysicalSlots] = {
    NO_BOARD(0),
    {1, -1, "F2", "Controller", -1, 0x20, 0, 0x20, 0},
    BOARD(2, "F1", "Mix Effects A", 1, kVideo, 0x30, 0),
    BOARD(3, "F3", "Mix Effects B", 2, kVideo, 0x30, 1),
    NO_BOARD(4),
    NO_BOARD(5),
    BOARD(6, "F4", "Image Store", 24, kVideo, 0x50, 0),
    BOARD(7, "R1", "Video Output 1-16", 11, kVideo, 0x18, 0),
    BOARD(8, "R5", "Video Output 17-32", 12, kVideo, 0x18, 1),
    BOARD(9, "R2", "Video Input 1-32", 6, kVideo, 0x10, 0),
    BOARD(10, "R4", "Video Input 33-64", 7, kVideo, 0x10, 1),
    NO_BOARD(11),
    BOARD(12, "R3", "Control I/O", 23, kCtlIO, 0x358, 0),
    NO_BOARD(13),
    NO_BOARD(14),
    NO_BOARD(15),
    NO_BOARD(16),
    BOARD(17, "R6", "Modular I/O 1", 15, kVideo, 0x40, 0),
    BOARD(18, "R7", "Modular I/O 2", 16, kVideo, 0x40, 1),
    BOARD(19, "R8", "Modular I/O 3", 17, kVideo, 0x40, 2),
    BOARD(20, "R9", "Modular I/O 4", 18, kVideo, 0x40, 3),
    NO_BOARD(21),
    NO_BOARD(22),
    NO_BOARD(23),
    NO_BOARD(24),
    BOARD(25, "R2", "Mix Effects Ctrl", 5, kVideo, 0x30, 6),
};

#undef NO_BOARD
#undef BOARD

// The multiviewer's entry when its host access device is present.
const SlotRow kMultiViewerSmall = {3, 2, "F3", "MultiViewer", kVideo, 0x60, 1, 0x60, 0};
// Both multiviewer rows keep the logical slot of the M/E board they displace: 4 for "Mix Effects
// D" here and 2 for "Mix Effects B" in the small frame. Slot mappings stay the same, and
// getVorquillaBoardId makes the same choice for the id.
const SlotRow kMultiViewerLarge = {5, 4, "F5", "MultiViewer", kVideo, 0x60, 3, 0x60, 0};

// The monitoring table in use; the chosen variant is copied in, since the
// start-up and the board sets change its entries.
SlotRow gMonitorTable[CVorquillaChassis::kNumPhysicalSlots];

// Physical to logical slot: the monitoring table's, except that the
// controller's slot is logical 0 and the X1 frame maps slot 25 to 5.
eSlotID logicalOf(const SlotRow* table, int physicalSlot) {
    // The tables hold -1 for the controller, which would otherwise read as an empty slot.
    if (physicalSlot == CVorquillaChassis::kControllerPhysicalSlot)
        return 0;
    // This compares addresses, so it works with the constant table from variantTable and not with
    // the copy in gMonitorTable.
    if (table == kSmallFrameX1 && physicalSlot == 25)
        return 5;
    return table[physicalSlot].logicalSlot;
}

// The frame size is asked first, because the kind of controller board matters only in the small
// frame.
const SlotRow* variantTable() {
    if (ControllerBoardMiscStatus::frameSizeIsLarge())
        return kLargeFrame;
    return ControllerBoardMiscStatus::controllerBoardIsX1() ? kSmallFrameX1 : kSmallFrameX2;
}

bool multiViewerPresent() {
    CFiMvHAD* had = CFiMvHAD::getInstance();
    return had && had->isPresent();
}

// The register space every simulated board slot shares.
unsigned char simulatedSlotSpace[1024];

}  // namespace

// The slot number is ignored: all simulated slots see the same bytes, so a write through one shows
// in the others. CVorquillaBoard::windowSizeAt counts on the size of 1024, and the two must change
// together.
unsigned short* getSimulatedSlotSpace(int) {
    return reinterpret_cast<unsigned short*>(simulatedSlotSpace);
}

// Null until selectMonitoringTable has run and again once the chassis is destroyed. Readers test
// it and either fall back on the constant table or report an unknown slot.
CVorquillaChassis::boardMonitoringInfo* CVorquillaChassis::mMonitorInfo = nullptr;
// Failed attempts in a row to make a board, counted by logical slot; makeNewBoard gives up on the
// type when the count reaches MAX_BOARD_TRIES.
int CVorquillaChassis::mBoardTries[kNumLogicalSlots] = {};
// Physical slots 2 to 25. Slot 0 holds no board, and the controller in slot 1 is made by
// startControlProcessor. The monitor pass walks the same list.
const int CVorquillaChassis::quickStartSlotOrder[24] = {
    2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

void CVorquillaChassis::selectMonitoringTable() {
    // Copies the whole table afresh, so a board version noted in an entry by an earlier quick
    // start is lost if this runs again.
    std::copy(variantTable(), variantTable() + kNumPhysicalSlots, gMonitorTable);
    if (multiViewerPresent()) {
        if (ControllerBoardMiscStatus::frameSizeIsLarge())
            gMonitorTable[5] = kMultiViewerLarge;
        else
            gMonitorTable[3] = kMultiViewerSmall;
    }
    // Set last, when the table is complete with its multiviewer row, since the pointer tells
    // readers that the table can be used.
    mMonitorInfo = gMonitorTable;
}

// Gives null before a table is selected or for a slot outside it, so callers can pass slot numbers
// without checking them first.
CVorquillaChassis::boardMonitoringInfo* CVorquillaChassis::monitorEntry(int physicalSlot) {
    if (!mMonitorInfo || physicalSlot < 0 || physicalSlot >= kNumPhysicalSlots)
        return nullptr;
    return &mMonitorInfo[physicalSlot];
}

// ---- The frame chassis ---------------------------------------------------------------

// One member of a board set.
struct CVorquillaChassis::bdInfo {
    int physicalSlot;
    // The slotId in here is the logical slot, filled in by getBoardObject, while physicalSlot
    // above is the position in the frame. The two numbers differ for most slots.
    BoardHardwareAssignmentType assignment;
    CVirtualBoard* board;
};

// The base class declares this factory and the frame's chassis supplies it, so callers can make a
// chassis without naming its class. The caller owns the result.
CVirtualChassis* CVirtualChassis::create() {
    return new CVorquillaChassis();
}

CVorquillaChassis::CVorquillaChassis() {
    // Every register image exists before any board is made.
    CVorquillaRegImages regImages;
    mpChassisInfo = std::make_unique<CChassisInfoServices>();
    std::fill(std::begin(mSlotAssignment), std::end(mSlotAssignment), nullptr);
    std::fill(std::begin(mBoardState), std::end(mBoardState), boardStateInfo{0, 0, nullptr});
    mpVideoStatus = new VidSyncStatus_tag();
    buildMenus();
    // Comes last, so that a chassis found through the shared container has its tables, record and
    // menus set up.
    CVirtualChassis::subscribe(static_cast<CVirtualChassis*>(this));
}

CVorquillaChassis::~CVorquillaChassis() {
    // Runs before the boards are deleted, because it still asks them for their descriptions.
    for (int slot = 0; slot < kNumLogicalSlots; ++slot)
        if (mSlotAssignment[slot])
            std::printf("%s still assigned to slot %d\n", mSlotAssignment[slot]->getDescription(),
                        slot);
    // The table pointer is shared by the class, so the name lookups by logical slot answer
    // "Unknown" from here on, also while the boards are being deleted below.
    mMonitorInfo = nullptr;
    delete mpVideoStatus;
    mpVideoStatus = nullptr;
    CVirtualChassis::unsubscribe(static_cast<CVirtualChassis*>(this));
    // The menus' actions go with this object: the boards' entries hang in
    // the chassis's branches, so the boards go first.
    deleteBoards();
    removeUpdateMenu();
    removeMenus();
}

// There is one fan controller for the whole program. An existing one is kept, so a second call
// does nothing.
void CVorquillaChassis::makeFanController() {
    if (CFanController::instanceGet())
        return;
    CFanController* fans = ControllerBoardMiscStatus::frameSizeIsLarge()
                               ? static_cast<CFanController*>(new CFanControllerLargeFrame())
                               : new CFanControllerSmallFrame();
    CFanController::instanceSet(fans);
    fans->debugMenusAdd();
}

bool CVorquillaChassis::getFPGAConfFilename(std::string& path, const char* name) {
    // Built on the first call and then kept, so the root has to be set before that; later changes
    // to gFileSystemRoot do not show here. A null or empty name gives the directory itself, which
    // is what configureBoardSet asks for.
    static const std::string prefix = gFileSystemRoot + "FPGA\\";
    path = prefix + (name ? name : "");
    return true;
}

CVirtualBoard* CVorquillaChassis::makeNewBoard(unsigned short boardId, char version,
                                               BoardHardwareAssignmentType* assignment) {
    // The slot is checked first because it indexes the table of tries.
    if (!assignment || assignment->slotId < 0 || assignment->slotId >= kNumLogicalSlots)
        return nullptr;
    int& tries = mBoardTries[assignment->slotId];
    // Counted before the attempt, so the failing call that brings the count to MAX_BOARD_TRIES
    // makes the placeholder. Earlier failures return null, and the caller can try again on a later
    // pass. Any success starts the count over.
    ++tries;
    CVirtualBoard* board = CVirtualBoard::create(boardId, version, assignment);
    if (board) {
        tries = 0;
        return board;
    }
    if (tries < MAX_BOARD_TRIES)
        return nullptr;
    tries = 0;
    std::printf("Unrecognized board type 0x%04x and version 0x%x in logical slot %d\n\n", boardId,
                static_cast<unsigned char>(version), assignment->slotId);
    CBoardUnknown* unknown = CBoardUnknown::create(*assignment);
    if (!unknown) {
        std::printf(
            "CVorquillaChassis::makeNewBoard() unable to create board placeholder object\n");
        return nullptr;
    }
    // The placeholder is given the id and version that could not be matched and is then returned
    // like an ordinary board, so the slot counts as filled and is not tried again on each pass.
    CBoardUnknown::doHwAssignment(unknown, boardId, version);
    return unknown;
}

void CVorquillaChassis::assignToSlot(eSlotID slot, CVirtualBoard* board) {
    if (slot < 0 || slot >= kNumLogicalSlots) {
        std::printf("CVorquillaChassis::assignToSlot() unknown slot number, %d, for %s board\n",
                    slot, board ? board->getDescription() : "unknown");
        return;
    }
    if (!board) {
        std::printf("CVorquillaChassis::assignToSlot() attempt to assign NULL pBoard to slot %d\n",
                    slot);
        return;
    }
    // Whatever stood in the slot is overwritten without being deleted, so a former board has to go
    // through disposeBoardObject first.
    mSlotAssignment[slot] = board;
    std::printf("%s board in logical slot %d (%s)\n", board->getDescription(), slot,
                slotName(slot));
}

CVirtualBoard* CVorquillaChassis::getSlotAssignment(eSlotID slot) {
    if (slot < 0 || slot >= kNumLogicalSlots) {
        std::printf("CVorquillaChassis::getSlotAssignment() unknown slot number, %d\n", slot);
        return nullptr;
    }
    return mSlotAssignment[slot];
}

void CVorquillaChassis::removeSlotAssignment(eSlotID slot) {
    if (slot < 0 || slot >= kNumLogicalSlots) {
        std::printf("CVorquillaChassis::removeSlotAssignment() unknown slot number, %d\n", slot);
        return;
    }
    // Clears the table entry only. The board object lives on and may still be in the board list.
    mSlotAssignment[slot] = nullptr;
}

const CVorquillaChassis::boardStateInfo& CVorquillaChassis::getBoardState(int physicalSlot) const {
    // Callers get a reference, so an unknown slot needs an object that outlives the call. It reads
    // as empty with no board.
    static const boardStateInfo kNone{0, 0, nullptr};
    if (physicalSlot < 0 || physicalSlot >= kNumPhysicalSlots)
        return kNone;
    return mBoardState[physicalSlot];
}

// ---- Control processor start-up -------------------------------------------------------

bool CVorquillaChassis::startControlProcessor() {
    // The PCI devices come first, since the steps below work with the controller's hardware. A
    // failure here or in making the controller ends the start-up with false and leaves
    // mQuickStartDone unset.
    if (!initPCIDevices()) {
        std::printf("CVorquillaChassis::startControlProcessor(): Could not initialize PCI");
        return false;
    }
    // The id is read from the hardware, and this chassis supports 0x20 alone.
    const unsigned short id = CControllerBoard::getHwBoardId();
    if (id != 0x20) {
        std::printf(
            "\nVorquilla control processor board id, 0x%04x, unsupported\nNo object "
            "created\n",
            id);
        return false;
    }
    // The non-volatile settings are read (or their file made) before any
    // board needs them.
    CVorquillaNVConfigurationStorage::instance();
    BoardHardwareAssignmentType assignment;
    CFiCtlrHAD* had = CFiCtlrHAD::getInstance();
    assignment.baseAddress = had ? reinterpret_cast<unsigned short*>(had->baseHwPtrGet()) : nullptr;
    assignment.slotId = 0;
    // Goes to CVirtualBoard::create directly instead of makeNewBoard, so there are no repeated
    // tries and no placeholder: without a controller the start-up fails.
    CVirtualBoard* controller = CVirtualBoard::create(
        id, static_cast<char>(CControllerBoard::getHwBoardVer()), &assignment);
    if (!controller) {
        std::printf("\nCould not create control processor object");
        return false;
    }
    unsigned long probed = 0;
    unsigned long nominal = 0;
    if (mpChassisInfo->controllerMemorySizeGet(probed, nominal))
        std::printf("Memory Size: 0x%08lx (nominal: 0x%08lx) bytes\n", probed, nominal);
    else
        std::printf("Unable to determine processor memory size\n");
    assignToSlot(0, controller);
    // The table has to be in place before the quick start below, because monitorEntry gives null
    // for all slots until then and no board would be found.
    selectMonitoringTable();
    if (!subscribe(controller))
        std::printf("Could not subscribe %s to chassis for monitoring\n",
                    controller->getDescription());

    // Starts from the default, which a stored rate may replace. If the result is not a valid code,
    // the default is used again and written back, so the next start reads a usable value.
    eHwLineRateCode code = CVideoReference::kDefaultLineRateCode;
    if (mpChassisInfo->getLineRateDetected(code))
        std::printf("\tCVorquillaChassis : eeprom linerate = 0x%x\n", code);
    if (!CVideoReference::isLineRateCodeValid(code)) {
        code = CVideoReference::kDefaultLineRateCode;
        mpChassisInfo->setLineRateDetected(code);
    }
    CVideoReference().videoStatusInit(*mpVideoStatus, code);
    // Cleared after the initialisation, so that the record begins with no reference present,
    // locked or matched, whatever the chosen rate is.
    mpVideoStatus->refPresent = false;
    mpVideoStatus->refLocked = false;
    mpVideoStatus->refMatched = false;
    // The sync generator starts in the stored rate before any board needs it.
    CSyncGenServicesVorquilla().setSyncGenDefaults();
    // The sync generator takes register writes only once it exists: made
    // here, a video mode set at start-up or by an early panel is not lost.
    CFiSyncGen::instance();
    // The reference goes in before postInitialization, the same order the other boards get from
    // getBoardObject and its callers.
    controller->setVideoReference(*mpVideoStatus);
    controller->postInitialization();

    // The flag is shared with managePhysicalBoardPresence, so the quick start runs either here or
    // in the first monitor pass, but not in both.
    if (!mQuickStartDone) {
        quickStart(quickStartSlotOrder, 24);
        mQuickStartDone = true;
    }
    return true;
}

void CVorquillaChassis::setVideoReference(const VidSyncStatus_tag& status) {
    // The lock covers the record as well as the walk, so two callers cannot leave the record with
    // one reference and some boards with the other. Boards made later take the stored record in
    // getBoardObject.
    CSyncLock guard(boardListLock());
    *mpVideoStatus = status;
    for (CVirtualBoard* board : boardList())
        board->setVideoReference(status);
}

// ---- Board objects of the slots ----------------------------------------------------------

bool CVorquillaChassis::getBoardObject(bdInfo& entry, unsigned short boardId, char version) {
    // Makes the board, hands it the current reference and enters it in the slot table and the
    // board list. postInitialization is left to the caller on purpose: the quick start has to
    // configure the FPGAs of the whole set in between.
    entry.assignment.slotId = physicalSlotToeSlotID(entry.physicalSlot);
    entry.board = makeNewBoard(boardId, version, &entry.assignment);
    if (!entry.board)
        return false;
    // Done before the board is entered in its slot and the list, so that others do not find it
    // without a reference.
    entry.board->setVideoReference(*mpVideoStatus);
    assignToSlot(entry.assignment.slotId, entry.board);
    startBoardMonitoring(entry.board);
    return true;
}

bool CVorquillaChassis::getOperationalBoardObject(boardMonitoringInfo& entry,
                                                  boardStateInfo& state) {
    std::printf("--Board in slot %d %s board id 0x%04x and ver 0x%x\n", entry.physicalSlot,
                entry.description, entry.createBoardId, static_cast<unsigned>(entry.version));
    // The id and version come from the table entry and are not read from the hardware here. The
    // version is the one identifyBoardSet noted, if the slot has been through a quick start.
    bdInfo info{entry.physicalSlot, {}, nullptr};
    if (getBoardObject(info, static_cast<unsigned short>(entry.createBoardId),
                       static_cast<char>(entry.version)))
        info.board->postInitialization();
    else
        std::printf("Unrecognized board type and version: 0x%04x, %x in slot %d %s\n",
                    entry.createBoardId, static_cast<unsigned>(entry.version), entry.physicalSlot,
                    entry.description);
    // Null after a failure, so the state never keeps a pointer to an older board.
    state.board = info.board;
    return info.board != nullptr;
}

CVirtualBoard* CVorquillaChassis::getNonFunctionalBoardObject(boardMonitoringInfo& entry) {
    // No board was ever made for this slot, so 0xFFFF and 0xFF stand for an unknown id and
    // version.
    return placePowerFailBoard(entry, 0xFFFF, static_cast<char>(0xFF), nullptr,
                               "placeholder object");
}

CVirtualBoard* CVorquillaChassis::getNonFunctionalBoardObject(boardMonitoringInfo& entry,
                                                              CVirtualBoard* board) {
    // These values hold when there is no board to replace. Otherwise the placeholder takes over
    // the id, version and description of the failed board, so the slot still shows what was in it.
    unsigned short id = 0xFFFF;
    char version = static_cast<char>(0xFF);
    char description[65] = "pwrFail";
    if (board) {
        id = board->getID();
        version = board->getVersion();
        if (*board->getDescription())
            std::snprintf(description, sizeof description, "%s", board->getDescription());
        // Comes after the id, version and description have been copied, because it deletes the
        // board. The caller's pointer is dead from here on.
        disposeBoardObject(entry, board);
    }
    return placePowerFailBoard(entry, id, version, description, "replacement placeholder object");
}

CVirtualBoard* CVorquillaChassis::placePowerFailBoard(boardMonitoringInfo& entry, unsigned short id,
                                                      char version, const char* description,
                                                      const char* what) {
    BoardHardwareAssignmentType assignment;
    assignment.slotId = entry.logicalSlot;
    CBoardPowerFail* placeholder = CBoardPowerFail::create(assignment);
    if (!placeholder) {
        std::printf(
            "\nCVorquillaChassis::getNonFunctionalBoardObject() unable to create board %s\n", what);
        return nullptr;
    }
    CBoardPowerFail::doHwAssignment(placeholder, id, version, description);
    assignToSlot(entry.logicalSlot, placeholder);
    startBoardMonitoring(placeholder);
    placeholder->postInitialization();
    return placeholder;
}

void CVorquillaChassis::disposeBoardObject(boardMonitoringInfo& entry, CVirtualBoard* board) {
    if (!board)
        return;
    // Out of the board list and its slot and deleted under the board-list
    // lock, so that no console walk or slot reader can reach it meanwhile.
    CSyncLock guard(boardListLock());
    boardList().remove(board);
    // The slot is cleared only while it still points at this board, so a board that has since
    // taken the slot keeps its place. The pointer in the slot's state is not touched, and callers
    // set it to null themselves.
    if (entry.logicalSlot >= 0 && entry.logicalSlot < kNumLogicalSlots &&
        mSlotAssignment[entry.logicalSlot] == board)
        removeSlotAssignment(entry.logicalSlot);
    delete board;
}

// ---- Quick start ------------------------------------------------------------------------

int CVorquillaChassis::identifyBoardSet(const int* slots, int count, bdInfo* entries,
                                        unsigned short& boardId, char& version) {
    // Collects the boards of one type for a joint configuration. The first usable board fixes the
    // id and version, and boards that differ wait for a later round: with types 0x30, 0x30 and
    // 0x10 the first round returns two members and the next returns one.
    int members = 0;
    bool fixed = false;
    for (int i = 0; i < count; ++i) {
        boardMonitoringInfo* entry = monitorEntry(slots[i]);
        // Boards taken in an earlier round are no longer empty and are passed over, which is what
        // lets the loop in quickStart come to an end.
        if (!entry || mBoardState[entry->physicalSlot].state != kSlotEmpty || !boardPresent(*entry))
            continue;
        const bool power = powerOk(*entry);
        const bool link = PCIeLinkUp(*entry);
        if (!power || !link) {
            std::printf("*** identifyBoardSet slot %02d present BUT *** power %s, PCIe link %s\n",
                        entry->physicalSlot, power ? "ok" : "bad", link ? "ok" : "bad");
            // The slot stays empty in the state table, so the monitor pass can pick the board up
            // later and wait for its power or reset its link.
            continue;
        }
        const unsigned short id = getVorquillaBoardId(entry->physicalSlot);
        const char ver = getVorquillaBoardVersion(entry->physicalSlot, id);
        if (!fixed) {
            // A board of unknown type must not fix the set, or the boards after it would be
            // compared with a type that cannot be made.
            if (!CVirtualBoard::isBoardKnown(id, ver))
                continue;
            fixed = true;
            boardId = id;
            version = ver;
        } else if (id != boardId || ver != version || (id == 0x30 && entry->logicalSlot == 5)) {
            // Besides a different id or version, the M/E board in logical slot 5 is kept out of a
            // set begun by another M/E board. It is taken when it is itself the first of a round.
            continue;
        }
        std::printf("---Board detected in slot %d\n", entry->physicalSlot);
        // Kept in the table, so that a board object made later for this slot uses the version that
        // was read.
        entry->version = version;
        bdInfo& member = entries[members];
        member = bdInfo{entry->physicalSlot, {}, nullptr};
        if (getBoardObject(member, boardId, version)) {
            // Marks the slot as taken for this quick start. The last loop of quickStart turns the
            // mark into operational or empty.
            mBoardState[entry->physicalSlot].state = kSlotQuickStarted;
            mBoardState[entry->physicalSlot].board = member.board;
            ++members;
        } else {
            std::printf("QuickStart: board object for slot %d not created, skipping it\n",
                        entry->physicalSlot);
        }
    }
    return members;
}

void CVorquillaChassis::configureBoardSet(bdInfo* entries, int count, unsigned short boardId,
                                          char version) {
    std::string directory;
    CBoardSetFPGAConfig* set = nullptr;
    // The first member stands for the whole set, which works because all members share one id and
    // version. Without a configurator the boards go straight to postInitialization and are not
    // marked as preconfigured.
    if (getFPGAConfFilename(directory, "") && count > 0)
        set = makeNewBoardSetConfigurator(entries[0].board, boardId, version);
    if (!set) {
        for (int i = 0; i < count; ++i)
            entries[i].board->postInitialization();
        return;
    }
    set->setFPGAConfigFilenameBase(directory);
    set->setVideoReference(*mpVideoStatus);
    for (int i = 0; i < count; ++i) {
        std::printf("Configuring %s in slot %d\n", entries[i].board->getDescription(),
                    entries[i].assignment.slotId);
        // The index given here is the one getBoardConfigurationFailure is asked about below, so
        // both loops must run over the entries in the same order.
        set->addBoard(i, *entries[i].board);
    }
    set->doConfiguration();
    for (int i = 0; i < count; ++i) {
        // The mark has to be set before postInitialization, which can then tell that the FPGAs are
        // loaded. A board that failed goes through the same step without the mark.
        if (!set->getBoardConfigurationFailure(i))
            entries[i].board->setFPGAsPreconfigured(true);
        entries[i].board->postInitialization();
    }
    delete set;
}

bool CVorquillaChassis::quickStart(const int* slots, int count) {
    bdInfo entries[kNumPhysicalSlots];
    // Each round starts and configures one type of board, and the loop ends with the first round
    // that makes no board.
    for (;;) {
        unsigned short boardId = 0;
        char version = 0;
        int members = identifyBoardSet(slots, std::min(count, 24), entries, boardId, version);
        if (members == 0)
            break;
        configureBoardSet(entries, members, boardId, version);
    }
    for (int i = 0; i < count; ++i) {
        boardMonitoringInfo* entry = monitorEntry(slots[i]);
        if (!entry)
            continue;
        boardStateInfo& state = mBoardState[entry->physicalSlot];
        if (state.state != kSlotQuickStarted)
            continue;
        // Success is judged by the board itself once its set is done. A board that is not
        // configured is deleted and its slot set to empty, so the monitor pass detects it afresh
        // and starts it on its own.
        if (state.board && state.board->isConfigured()) {
            state.state = kSlotOperational;
            std::printf("---%s in slot %d quickstarted successfully\n",
                        state.board->getDescription(), entry->physicalSlot);
        } else {
            reportLine(kReportError, "---%s in slot %d quickstart failed\n",
                       state.board ? state.board->getDescription() : "NULL", entry->physicalSlot);
            state.state = kSlotEmpty;
            disposeBoardObject(*entry, state.board);
            state.board = nullptr;
        }
    }
    return true;
}

// ---- The monitor pass and the slot state machine ---------------------------------------

void CVorquillaChassis::managePhysicalBoardPresence() {
    // A pass either quick starts or runs the slot states. If startControlProcessor has already
    // done the quick start, the first pass goes straight to the slot states.
    if (!mQuickStartDone) {
        monitoringLog("--- CVorquillaChassis::managePhysicalBoardPresence(), QuickStart");
        quickStart(quickStartSlotOrder, 24);
        mQuickStartDone = true;
    } else {
        monitoringLog("--- CVorquillaChassis::managePhysicalBoardPresence(),!QuickStart");
        monitoringLog("---- asserts");
        for (int slot : quickStartSlotOrder)
            if (boardMonitoringInfo* entry = monitorEntry(slot))
                manageSlotState(*entry, mBoardState[slot]);
        monitoringLog("---- manageSlotState()");
        if (CFanController* fans = CFanController::instanceGet())
            fans->periodicallyMonitorBoard();
        // Reached after the slot states have been through a full pass. A pass that only quick
        // starts does not count as the initial configuration.
        setInitialBoardConfigDone();
    }
    monitoringLog("--- return CVorquillaChassis::managePhysicalBoardPresence()");
}

namespace {
const char* descriptionOf(CVirtualBoard* board) {
    return board ? board->getDescription() : "NULL";
}
}  // namespace

// Moves one slot a step per monitor pass: empty, detected, then operational, or non-functional
// when power fails. Nothing waits in here; a link reset or missing power leaves the state as it
// is, and the next pass looks again. The state, state.board and the slot table have to change
// together, which the local helpers take care of.
void CVorquillaChassis::manageSlotState(boardMonitoringInfo& entry, boardStateInfo& state) {
    const int slot = entry.physicalSlot;
    auto slotBoard = [&]() -> CVirtualBoard* {
        return entry.logicalSlot >= 0 && entry.logicalSlot < kNumLogicalSlots
                   ? mSlotAssignment[entry.logicalSlot]
                   : nullptr;
    };
    // The number in the failure report tells which of the calls below failed. The format must take
    // a string and then an integer. After a failure the slot is empty, so the next pass detects
    // the board again and makes another try.
    auto makeOperational = [&](int failure, const char* format) {
        if (getOperationalBoardObject(entry, state)) {
            state.state = kSlotOperational;
            std::printf(format, descriptionOf(slotBoard()), slot);
        } else {
            state.state = kSlotEmpty;
            reportLine(
                kReportError,
                "--(%d)Could not allocate board object for slot %d, resetting monitoring state\n",
                failure, slot);
        }
    };
    auto removed = [&]() {
        char description[33];
        // The description belongs to the board, which is deleted before the message is printed, so
        // a copy of up to 32 characters is taken first.
        std::snprintf(description, sizeof description, "%s", descriptionOf(state.board));
        disposeBoardObject(entry, state.board);
        state.board = nullptr;
        state.state = kSlotEmpty;
        std::printf("--%s removed from slot %d\n", description, slot);
    };
    auto toPlaceholder = [&](CVirtualBoard* placeholder, int failure) {
        state.board = placeholder;
        // Without a placeholder the slot falls back to empty, so that the next pass starts over.
        state.state = placeholder ? kSlotNonFunctional : kSlotEmpty;
        if (!placeholder)
            reportLine(
                kReportError,
                "--(%d)Could not allocate board object for slot %d, resetting monitoring state\n",
                failure, slot);
    };

    const bool present = boardPresent(entry);
    switch (state.state) {
        case kSlotEmpty:
            if (!present)
                return;
            std::printf("--Board detected in slot %d\n", slot);
            // Set before the power and link checks, so a board that is not ready stays detected.
            // makeOperational replaces it with operational or empty.
            state.state = kSlotDetected;
            if (!powerOk(entry)) {
                state.powerCountdown = kPowerCheckPasses;
            } else if (!PCIeLinkUp(entry)) {
                std::printf("--New Board in slot %d *** reset PCIe link ***\n", slot);
                // The link is not checked again in this pass. The next one finds the slot detected
                // and makes the board if the link has come up.
                PCIeLinkReset(entry);
            } else {
                makeOperational(1, "--%s in slot %d already operational\n");
            }
            return;
        case kSlotDetected:
            if (!present) {
                state.state = kSlotEmpty;
                std::printf("--Board removed from slot %d\n", slot);
            } else if (powerOk(entry)) {
                if (!PCIeLinkUp(entry)) {
                    std::printf("--Power OK in slot %d *** reset PCIe link ***\n", slot);
                    PCIeLinkReset(entry);
                } else {
                    makeOperational(2, "--%s in slot %d now operational\n");
                }
            } else if (--state.powerCountdown <= 0) {
                // The count was set when the board was detected without power and drops by one per
                // pass. If kPowerCheckPasses were 3, it would go 2, 1, 0, and the third pass
                // without power would place the placeholder.
                CVirtualBoard* placeholder = getNonFunctionalBoardObject(entry);
                toPlaceholder(placeholder, 3);
                if (placeholder)
                    std::printf("--PowerOk timeout for slot %d, %s\n", slot,
                                placeholder->getDescription());
            }
            return;
        case kSlotOperational:
            // Presence is tested before power, because a board that was pulled out must be
            // reported as removed and not as a power failure.
            if (!present) {
                removed();
            } else if (!powerOk(entry)) {
                reportLine(kReportError, "--Power failure for slot %d, %s\n", slot,
                           descriptionOf(slotBoard()));
                // The sensor details must be printed now, since the board is deleted a few lines
                // below.
                if (state.board) {
                    std::string details;
                    if (state.board->displaySensorDetails(details) && !details.empty())
                        std::printf("%s", details.c_str());
                }
                // The state lets go of the board first, because getNonFunctionalBoardObject
                // deletes it. toPlaceholder then sets either the placeholder or null.
                CVirtualBoard* failed = state.board;
                state.board = nullptr;
                toPlaceholder(getNonFunctionalBoardObject(entry, failed), 4);
            }
            return;
        case kSlotNonFunctional:
            if (!present) {
                removed();
            } else if (powerOk(entry)) {
                if (!PCIeLinkUp(entry)) {
                    std::printf("--Power restored in slot %d *** reset PCIe link ***\n", slot);
                    PCIeLinkReset(entry);
                } else {
                    // The placeholder stays until power and link are both good, and goes before
                    // the real board is made, as the two share one logical slot and assignToSlot
                    // does not delete what it replaces.
                    disposeBoardObject(entry, state.board);
                    state.board = nullptr;
                    makeOperational(5, "--%s in slot %d now operational\n");
                }
            }
            return;
        default:
            // A value without a case of its own ends here and the slot starts over.
            // kSlotQuickStarted has none because quickStart settles its slots as operational or
            // empty before it returns.
            if (state.board) {
                std::printf("--Unknown state, %d for %s in slot %d, resetting monitoring state\n",
                            state.state, state.board->getDescription(), slot);
                disposeBoardObject(entry, state.board);
                state.board = nullptr;
            } else {
                std::printf("--Unknown state, %d for slot %d, resetting monitoring state\n",
                            state.state, slot);
            }
            state.state = kSlotEmpty;
            return;
    }
}

bool CVorquillaChassis::boardPresent(const boardMonitoringInfo& entry) {
    return ControllerBoardMiscStatus::boardIsPresentInSlot(entry.physicalSlot);
}

bool CVorquillaChassis::powerOk(const boardMonitoringInfo& entry) {
    return ControllerBoardMiscStatus::boardPowerIsOkInSlot(entry.physicalSlot);
}

bool CVorquillaChassis::PCIeLinkUp(const boardMonitoringInfo& entry) {
    return ControllerBoardMiscStatus::boardPCIeLinkUpInSlot(entry.physicalSlot);
}

void CVorquillaChassis::PCIeLinkReset(const boardMonitoringInfo& entry) {
    // Starts the reset and reports nothing back; manageSlotState sees the outcome through
    // PCIeLinkUp on a later pass.
    ControllerBoardMiscStatus::boardPCIeLinkReset(entry.physicalSlot);
}

// ---- Board identification ----------------------------------------------------------------

unsigned short CVorquillaChassis::getVorquillaBoardId(int physicalSlot) {
    // The id follows from the slot and the frame, not from the board in it: physical slot 9 of the
    // large frame is logical 6 and gives 0x10. A slot without a logical number gives 0xFFFF.
    const bool large = ControllerBoardMiscStatus::frameSizeIsLarge();
    switch (physicalSlotToeSlotID(physicalSlot)) {
        case -1:
            return 0xFFFF;
        case 0:
            return 0x20;
        case 1:
        case 3:
        case 5:
            return 0x30;
        case 2:
            // The multiviewer takes logical slot 2 in the small frame and slot 4 in the large one,
            // matching the rows that selectMonitoringTable puts in.
            return !large && multiViewerPresent() ? 0x60 : 0x30;
        case 4:
            return large && multiViewerPresent() ? 0x60 : 0x30;
        case 23:
            return 0x358;
        case 24:
            return 0x50;
        default:
            break;
    }
    const eSlotID slot = physicalSlotToeSlotID(physicalSlot);
    // These ranges are the logical slots of the input, output and modular I/O rows in the slot
    // tables, and must change with them.
    if (slot >= 6 && slot <= 10)
        return 0x10;
    if (slot >= 11 && slot <= 14)
        return 0x18;
    if (slot >= 15 && slot <= 22)
        return 0x40;
    return 0xFFFF;
}

int CVorquillaChassis::getBoardEEPROMSelector(eSlotID slot, unsigned short boardId, int type) {
    // Input and output boards have two selectors each, and any type other than 0 means the second.
    const int second = type != 0 ? 1 : 0;
    switch (boardId) {
        case 0x10:
            // Slot 7 with type 1 gives 8 + 2 * 1 + 1 = 11. The inputs thus use 8 to 17, the
            // outputs 18 to 25, the M/E boards 3 to 7 and the modular I/O boards 26 to 33, so no
            // two boards share a selector. A slot that does not suit the board id gives 0.
            return slot >= 6 && slot <= 10 ? 8 + 2 * (slot - 6) + second : 0;
        case 0x18:
            return slot >= 11 && slot <= 14 ? 18 + 2 * (slot - 11) + second : 0;
        case 0x30:
            return slot >= 1 && slot <= 5 ? 3 + (slot - 1) : 0;
        case 0x40:
            return slot >= 15 && slot <= 22 ? 26 + (slot - 15) : 0;
        case 0x60:
            return 34;
        case 0x358:
            return 1;
        case 0x20:
            return 0;
        default:
            return type == 2 ? 2 : 0;
    }
}

// ---- Slot mappings -------------------------------------------------------------------------

eSlotID CVorquillaChassis::physicalSlotToeSlotID(int physicalSlot) {
    // Unlike the reverse mapping, this one reads the constant table, so it works before a
    // monitoring table is selected and gives -1 for an unknown slot.
    if (physicalSlot < 0 || physicalSlot >= kNumPhysicalSlots)
        return -1;
    return logicalOf(variantTable(), physicalSlot);
}

int CVorquillaChassis::slotIDtoPhysicalSlot(eSlotID slot) {
    // An invalid logical slot gives 0, a physical slot without a board, whereas a valid one that
    // has no row gives the controller's slot. Logical 0 takes that second way, as no row carries
    // it.
    if (slot < 0 || slot >= kNumLogicalSlots)
        return 0;
    const SlotRow* table = mMonitorInfo ? mMonitorInfo : variantTable();
    for (int physical = kFirstBoardPhysicalSlot; physical < kNumPhysicalSlots; ++physical)
        if (table[physical].logicalSlot == slot)
            return physical;
    return kControllerPhysicalSlot;
}

namespace {

// Where each kind of board sits in the logical slots: its first slot and count.
struct BoardSlots {
    int firstSlot;
    int count;
};
constexpr BoardSlots kInputSlots{6, kNumPrimaryInputBoards};
constexpr BoardSlots kOutputSlots{11, kNumPrimaryOutputBoards};
constexpr BoardSlots kModularSlots{15, kNumModularIOBoards};

template <class T>
bool boardOfSlot(const BoardSlots& kind, int slot, T& board) {
    // The board number is the distance from the first slot of its kind: logical slot 8 is input
    // board 8 - 6 = 2. When the slot is of another kind, the output is left as it was.
    if (slot < kind.firstSlot || slot >= kind.firstSlot + kind.count)
        return false;
    board = static_cast<T>(slot - kind.firstSlot);
    return true;
}

// Physical M/E of the M/E slots 1 to 5, and the M/E slot of each physical M/E.
const int kMeOfSlot[] = {0, 2, 5, 7, 4};
// Most M/E boards carry two physical M/Es: 0 and 1 are in slot 1, 5 and 6 in slot 3. Number 4 has
// slot 5 to itself. kMeOfSlot gives the lower number of each pair, so all three tables must be
// changed together.
const int kSlotOfMe[] = {1, 1, 2, 2, 5, 3, 3, 4, 4};
// The instance is the slot number less one: physical M/E 7 is in slot 4 and has instance 3.
const int kInstanceOfMe[] = {0, 0, 1, 1, 4, 2, 2, 3, 3};

template <int N>
const char* nameOf(const char* const (&names)[N], int index, const char* other) {
    // The table size comes from the argument, so a shorter or longer name list needs no other
    // change, and an index outside it gives the fallback text.
    return index >= 0 && index < N ? names[index] : other;
}

}  // namespace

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
    if (slot < 1 || slot > 5)
        return false;
    // A slot with two M/Es yields the first of them, so slot 3 gives 5. Going back through
    // physicalMEIdToeSlotID returns 3 for both 5 and 6.
    me = static_cast<ePhysicalMEId>(kMeOfSlot[slot - 1]);
    return true;
}

eSlotID CVorquillaChassis::physicalMEIdToeSlotID(int physicalMe) {
    if (physicalMe < 0 || physicalMe >= kNumPhysicalMEIds)
        return -1;
    return kSlotOfMe[physicalMe];
}

int CVorquillaChassis::boardMeIdToInstance(int physicalMe) {
    if (physicalMe < 0 || physicalMe >= kNumPhysicalMEIds)
        return -1;
    // The fifth M/E is HAD instance 4; the HADs place it in device
    // instance 6 of a large frame themselves.
    return kInstanceOfMe[physicalMe];
}

// ---- Slot names ------------------------------------------------------------------------------

const char* CVorquillaChassis::slotName(ePrimaryInputBoard board) {
    static const char* const kNames[] = {"In1-32", "In33-64", "In65-96", "In97-128", "In129-160"};
    return nameOf(kNames, board, "In-XX");
}

const char* CVorquillaChassis::slotName(ePrimaryOutputBoard board) {
    static const char* const kNames[] = {"Out1-16", "Out17-32", "Out33-48", "Out49-64"};
    return nameOf(kNames, board, "Out-XX");
}

const char* CVorquillaChassis::slotName(eModularIOBoard board) {
    static const char* const kNames[] = {"ModIO1", "ModIO2", "ModIO3", "ModIO4",
                                         "ModIO5", "ModIO6", "ModIO7", "ModIO8"};
    return nameOf(kNames, board, "ModIOX");
}

const char* CVorquillaChassis::slotName(ePhysicalMEId me) {
    static const char* const kNames[] = {"ME-A1", "ME-A2", "ME-B1", "ME-B2", "ME-91",
                                         "ME-C1", "ME-C2", "ME-D1", "ME-D2"};
    return nameOf(kNames, me, "ME-XX");
}

const char* CVorquillaChassis::slotName(eImageStoreBoardResourceID board) {
    // The cast picks the overload for logical slots, where 24 is the image store in all slot
    // tables.
    return board == kImageStoreBoardResource ? slotName(static_cast<eSlotID>(24)) : "Unknown";
}

const char* CVorquillaChassis::slotName(eSlotID slot) {
    // Names come from the selected table, so that a multiviewer shows up in place of the M/E board
    // it displaces. Before a table is selected the answer is "Unknown", and the controller's slot
    // 0 gives the same because no row carries it.
    if (!mMonitorInfo)
        return "Unknown";
    for (int physical = kFirstBoardPhysicalSlot; physical < kNumPhysicalSlots; ++physical)
        if (mMonitorInfo[physical].logicalSlot == slot)
            return mMonitorInfo[physical].description;
    return "Unknown";
}

const char* CVorquillaChassis::slotName(ePhysicalSlot slot) {
    // The lookup by physical slot also works before a table is selected, using the constant one of
    // the frame. It then shows the M/E name even where a multiviewer is fitted.
    const SlotRow* table = mMonitorInfo ? mMonitorInfo : variantTable();
    if (slot < 0 || slot >= kNumPhysicalSlots)
        return "Unknown";
    return table[slot].description;
}
