/*
 * Holds what the boards of the frame share: the table of board types, the FPGA name list, the link
 * to the host access device (HAD) and the board's own video status record. prepareBoardHAD fills
 * in the assignment that the constructors take, and setupBoard then stores the HAD and makes the
 * record. A new reference goes through setVideoReference or takeVideoReference into the record and
 * on to the FPGAs. After construction the record is written under the board lock, and the FPGA
 * walks here hold the same lock. A board may have no HAD, so the methods that use it test the
 * pointer first.
 */
#include "frame/api/vorquillaBoards/VorquillaBoard.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/BoardSetFPGAConfig.h"
#include "frame/api/vorquillaBoards/ControlIOBoard.h"
#include "frame/api/vorquillaBoards/ControllerBoard.h"
#include "frame/api/vorquillaBoards/FPGA.h"
#include "frame/api/vorquillaBoards/ImageStoreBoard.h"
#include "frame/api/vorquillaBoards/MixEffectsBoard.h"
#include "frame/api/vorquillaBoards/ModIoBoard.h"
#include "frame/api/vorquillaBoards/MultiViewerBoard.h"
#include "frame/api/vorquillaBoards/VideoInputBoard.h"
#include "frame/api/vorquillaBoards/VideoOutputBoard.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

unsigned short* getSimulatedSlotSpace(int slot);

// The first field is the board id that prepareBoardHAD compares, and the last pointer makes a
// board set, or is null for a type without one. kNumBoardTypes in the header must grow with the
// rows: getNumberOfBoards reports that constant, so a row too few would leave a zeroed entry that
// is still counted.
BoardType CVorquillaBoard::boardList[kNumBoardTypes] = {
    {0x20, 0, "X1", "Controller", &CControllerBoard::create, nullptr},
    {0x20, 1, "X1", "Controller", &CControllerBoard::create, nullptr},
    {0x20, 2, "X1", "Controller", &CControllerBoard::create, nullptr},
    {0x10, 0, "X1", "Input", &CVideoInputBoard::create, nullptr},
    {0x10, 1, "X1", "Input", &CVideoInputBoard::create, nullptr},
    {0x18, 0, "X1", "Output", &CVideoOutputBoard::create, &COutputBoardSet::create},
    {0x40, 0, "X1", "ModIO", &CModIoBoard::create, &CModIoBoardSet::create},
    {0x30, 0, "X1", "Mix Effects", &VorquillaMeBoard::create, &CMEBoardSet::create},
    {0x30, 1, "X1", "Mix Effects", &VorquillaMeBoard::create, &CMEBoardSet::create},
    {0x50, 0, "X1", "Image Store", &CImageStoreBoard::create, nullptr},
    {0x60, 0, "X1", "MultiViewer", &CMultiViewerBoard::create, nullptr},
    {0x358, 0, "X1", "Control I/O", &CControlIOBoard::create, nullptr},
};

const BoardType* CVirtualBoard::getBoardTypes() {
    return CVorquillaBoard::boardList;
}

int CVirtualBoard::getNumberOfBoards() {
    return CVorquillaBoard::kNumBoardTypes;
}

namespace {
const char* const kFPGANames[] = {
    "RAMStore",
    "RAMInput",
    "SyncGen",
    "XPoint",
    "ScalerAux",
    "Modular_Xpt",
    "AuxOutput1_8",
    "AuxOutput9_16",
    "Me1_VP1",
    "Me1_VP2",
    "Me1_VP3",
    "Me1_Mixer",
    "Me2_VP1",
    "Me2_VP2",
    "Me2_VP3",
    "Me2_Mixer",
    "Me_Xpt",
    "BaseEfxSend_FPGA",
    "XilinxEfxSend_FPGA",
    "AlteraEfxSend_FPGA",
    "TEDPRam12",
    "TEDeInt12",
    "TEAdGen1",
    "TEAdGen2",
    "TERecur12",
    "TESharc12",
    "TEDPRam34",
    "TEDeInt34",
    "TEAdGen3",
    "TEAdGen4",
    "TERecur34",
    "TESharc34",
};
// Taken from the array itself, so the lookup and the listing below follow when a name is added.
constexpr unsigned short kNumFPGANames = sizeof kFPGANames / sizeof kFPGANames[0];
}  // namespace

const char* CFPGA::getFPGAName(unsigned short index) {
    // An index past the end gives null, which a caller must test before printing: 0 gives
    // "RAMStore", 31 gives "TESharc34" and 32 gives null.
    return index < kNumFPGANames ? kFPGANames[index] : nullptr;
}

void CFPGA::listFPGANames() {
    for (unsigned short i = 0; i < kNumFPGANames; ++i)
        std::printf("%d %s\n", i, kFPGANames[i]);
}

CVorquillaBoard::CVorquillaBoard(BoardHardwareAssignmentType& assignment, CVorqHAD* had)
    : CVirtualBoard(assignment) {
    setupBoard(assignment, had);
}

CVorquillaBoard::CVorquillaBoard(BoardHardwareAssignmentType& assignment)
    : CVirtualBoard(assignment) {
    setupBoard(assignment, nullptr);
}

CVorquillaBoard::~CVorquillaBoard() = default;

// Both constructors end here, so the record exists before getVideoReference can dereference it. It
// starts as a 720 reference at 60 until a real one is stored.
void CVorquillaBoard::setupBoard(BoardHardwareAssignmentType&, CVorqHAD* had) {
    mpVideoStatus = std::make_unique<VidSyncStatus_tag>();
    mpVideoStatus->refType = kRefType720;
    mpVideoStatus->frameRate = static_cast<eVideoFrameRate>(60);
    mpHAD = had;
}

bool CVorquillaBoard::isPresent() {
    return mpHAD && mpHAD->isPresent();
}

void CVorquillaBoard::resetBoard() {
    if (mpHAD)
        mpHAD->ResetHAD();
}

void CVorquillaBoard::storeVideoReference(const VidSyncStatus_tag& record) {
    CSyncLock guard(boardLock());
    *mpVideoStatus = record;
}

// Under the board lock. An FPGA that settles on a new reference (a
// transform, 30 ms) does so beside the others: one wait for the board
// instead of one after another, which took a start-up a second.
void CVorquillaBoard::referenceAllFPGAs(const VidSyncStatus_tag& record) {
    long settleMs = 0;
    for (CFPGA* fpga : getFPGAContainer()) {
        const long ms = fpga->videoReferenceSettleMs(record);
        // A positive time marks an FPGA that must settle, and it is left for the second walk; the
        // others take the reference at once. With times of 0, 30 and 30 the first is set here and
        // the board sleeps 30 ms once, not 60.
        if (ms > 0)
            settleMs = std::max(settleMs, ms);
        else
            fpga->setVideoReference(record);
    }
    if (settleMs == 0)
        return;
    // The caller's board lock stays held through this sleep, so other users of the lock wait as
    // long as the slowest FPGA.
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    // Those still unsettled are the ones the first walk left.
    for (CFPGA* fpga : getFPGAContainer())
        if (fpga->videoReferenceSettleMs(record) > 0)
            fpga->settledVideoReference(record);
}

void CVorquillaBoard::passVideoReferenceToFPGAs(const VidSyncStatus_tag& record) {
    CSyncLock guard(boardLock());
    referenceAllFPGAs(record);
}

// One lock spans the store and the FPGA walk. Calling storeVideoReference and then
// passVideoReferenceToFPGAs would let go of it in between, and another reference could slip in.
void CVorquillaBoard::setVideoReference(const VidSyncStatus_tag& record) {
    CSyncLock guard(boardLock());
    *mpVideoStatus = record;
    referenceAllFPGAs(record);
}

// Gives the bytes left from the address to the end of the window that contains it, or 0 when it is
// null or in neither window. An address 1000 bytes into the 1024 byte simulated space gives 24.
size_t CVorquillaBoard::windowSizeAt(const unsigned char* at) const {
    // The HAD's window, or the simulated slot space the boards share.
    struct Window {
        const unsigned char* base;
        size_t size;
    };
    const Window windows[] = {
        {mpHAD ? mpHAD->GetBar() : nullptr, mpHAD ? mpHAD->GetBarSize() : 0},
        {reinterpret_cast<const unsigned char*>(getSimulatedSlotSpace(getSlotNumber())), 1024},
    };
    for (const Window& w : windows)
        if (at && w.base && at >= w.base && at < w.base + w.size)
            return static_cast<size_t>(w.base + w.size - at);
    return 0;
}

namespace {
void writeColumn(CMenuCallbacks& io, const char* text) {
    // Room for a space, eleven padded characters, the newline and the terminator, with one to
    // spare. The longest text here, "unknown line", has twelve characters and fills the buffer
    // exactly; anything longer would lose its newline to snprintf.
    char line[15];
    std::snprintf(line, sizeof line, " %-11s\n", text);
    io.writeString(line);
}
}  // namespace

void CVorquillaBoard::displayBoardStatus(CMenuCallbacks& io) {
    writeColumn(io, CTempSensor::getStateName(tempStatus()));
}

void CVorquillaBoard::displayBoardStatusHeader(CMenuCallbacks& io, int line) {
    static const char* const kLines[] = {"Temperature", "State", "-----------"};
    writeColumn(io, line >= 0 && line < 3 ? kLines[line] : "unknown line");
}

void CVorquillaBoard::displayModuleStatus(CMenuCallbacks& io) {
    for (CModule* module : getModuleList())
        io.writeString(module->statusText());
}

CVorqHAD* CVorquillaBoard::getHadInst(char kind, unsigned int instance) {
    // toupper is defined for values of unsigned char and EOF, so a negative char has to be cast
    // first. Lower case kind letters work as well because of this step.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(kind)));
    const int n = static_cast<int>(instance);
    switch (letter) {
        case 'C':
            // The controller, the image store and the multiviewer have a single HAD, so the
            // instance is ignored for 'C', 'S' and 'V'.
            return CFiCtlrHAD::getInstance();
        case 'I':
            return CFiInputHAD::getInstance(n);
        case 'M':
            return CFiMeHAD::getInstance(n);
        case 'N':
            return CFiModIoHAD::getInstance(n);
        case 'O':
            return CFiOutputHAD::getInstance(n);
        case 'S':
            return CFiImageStoreHAD::getInstance();
        case 'V':
            return CFiMvHAD::getInstance();
        default:
            reportLine(kReportError, "Invalid HAD type '%c'!\n", letter);
            std::printf(
                "Use 'C'=Controller, 'I'=Input, 'O'=Output, 'M'=M/E, 'N'=ModIO, "
                "'S'=ImageStore, 'V'=MultiViewer\n");
            return nullptr;
    }
}

void CVorquillaBoard::takeVideoReference(const VidSyncStatus_tag& record,
                                         unsigned short& storedCode) {
    // The record is stored first so that updateFPGAVideoReference already finds the new one.
    // storedCode still holds the former rate during that call and changes last, since the
    // comparison needs the old value.
    storeVideoReference(record);
    if (isConfigured() && storedCode != record.lineRateCode)
        updateFPGAVideoReference();
    storedCode = record.lineRateCode;
}

void CVorquillaBoard::applyLineRate(const char* text, bool setupFPGAs) {
    const unsigned short code = mpVideoStatus->lineRateCode;
    // The text serves as the printf format, so it must hold one integer conversion for the code
    // and no other.
    std::printf(text, code);
    if (mpHAD)
        mpHAD->WriteReg32(kHadRegLineRateCode, code);
    if (!setupFPGAs)
        return;
    // This call takes and releases the board lock itself, and the lock is taken anew for the
    // resets. They come last, when the FPGAs have settled on the new reference.
    passVideoReferenceToFPGAs(*mpVideoStatus);
    CSyncLock guard(boardLock());
    for (CFPGA* fpga : getFPGAContainer())
        fpga->fixResets();
}

void CVorquillaBoard::addTempSensor(int id) {
    if (CVorqTempSensor* sensor = CVorqTempSensor::getSensor(id))
        getTempMonitor()->addSensor(sensor);
}

bool CVorquillaBoard::branchExists(const char* branch) {
    return branch && *branch && CMonitorRegistry::findBranch(branch) != 0;
}

void CVorquillaBoard::deleteBoardBranch(const char* parent, const std::string& branch) {
    // findBranch gives 0 for a branch that does not exist, and then there is nothing to delete.
    if (unsigned long parentId = CMonitorRegistry::findBranch(parent))
        CMonitorRegistry::deleteBranches(parentId, branch.c_str());
}

bool CVorquillaBoard::prepareBoardHAD(BoardHardwareAssignmentType& assignment,
                                      const BoardType* type, unsigned short boardId,
                                      CVorqHAD* had) {
    // The tests run left to right: a wrong board id leaves the HAD untouched, and the window is
    // asked for after InitHAD has succeeded. On false the assignment keeps its former base
    // address.
    if (!type || type->boardId != boardId || !had || !had->InitHAD() || !had->GetBar())
        return false;
    assignment.baseAddress = reinterpret_cast<unsigned short*>(had->GetBar());
    return true;
}
