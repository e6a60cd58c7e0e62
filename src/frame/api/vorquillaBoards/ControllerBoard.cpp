#include "frame/api/vorquillaBoards/ControllerBoard.h"

#include <cstdio>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/HardwareSupport/FiXptIO.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/BoardFpgaFilenames.h"
#include "frame/api/vorquillaBoards/BoardFpgaTables.h"
#include "frame/api/vorquillaBoards/FPGA.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/IPConfig.h"
#include "frame/api/vorquillaBoards/TempSensor.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VorquillaNVConfigurationStorage.h"
#include "frame/api/vorquillaHAL/LEDServices.h"
#include "frame/api/vorquillaHAL/MainHal.h"

CControllerBoard::CControllerBoard(BoardHardwareAssignmentType& assignment, CVorqHAD* had)
    : CVorquillaBoard(assignment, had),
      mpCpuSensor(std::make_unique<CVorqTempSensorCPU>(2)),
      mpMenuImpl(std::make_unique<CControllerBoardMenuImpl>()) {}

CControllerBoard::~CControllerBoard() = default;

CVirtualBoard* CControllerBoard::create(BoardHardwareAssignmentType& assignment, BoardType* type) {
    CVorquillaNVConfigurationStorage::instance();
    CControllerBoard* board = new CControllerBoard(assignment, CFiCtlrHAD::getInstance());
    const bool x1 = ControllerBoardMiscStatus::frameSizeIsSmall() &&
                    ControllerBoardMiscStatus::controllerBoardIsX1();
    const eCntrBoardVr version = x1 ? kControllerX1 : kControllerX2;
    board->selectFpgaFilenames(version);
    board->setBoardAndFPGAInfo(type, type ? &CP_FPGAInfo[version] : nullptr);
    return board;
}

CFpgaFilenames* CControllerBoard::selectFpgaFilenames(eCntrBoardVr version) {
    mVersion = version;
    return CCtrFpgaFilenames::getFpgaFilenames(version);
}

CFpgaFilenames* CControllerBoard::getFpgaFilenames() {
    return CCtrFpgaFilenames::getFpgaFilenames(mVersion);
}

bool CControllerBoard::postInitialization() {
    std::printf("V-FRAME %s FRAME\n",
                ControllerBoardMiscStatus::frameSizeIsLarge() ? "LARGE" : "SMALL");
    unsigned present = 0;
    unsigned ready = 0;
    unsigned power = 0;
    if (CVorqHAD* had = getHAD()) {
        present = had->ReadReg32(CFiCtlrHAD::kRegBoardPresent, 0xFFFFFFFF, 0);
        ready = had->ReadReg32(CFiCtlrHAD::kRegPcieLinkUp, 0xFFFFFFFF, 0);
        power = had->ReadReg32(CFiCtlrHAD::kRegPowerGood, 0xFFFFFFFF, 0);
    }
    std::printf(
        "V-FRAME Chassis Board Slots :\n\t  Present  : 0x%08x\n\t  Ready    : 0x%08x\n\t  "
        "Power OK : 0x%08x\n",
        present, ready, power);
    std::printf("Boot Switch value: 0x%01X\n", ControllerBoardMiscStatus::bootSwitchGet());

    const bool configured = CVorquillaBoard::postInitialization();

    CInterruptServices().allEnablesClear();
    if (CFiXptIO* xpt = CFiXptIO::instance()) {
        CFiCtlrHAD* had = CFiCtlrHAD::getInstance();
        unsigned char* window =
            had ? had->baseHwPtrGet(CFiXptIO::kControllerWindowOffset) : nullptr;
        if (window)
            xpt->open(reinterpret_cast<volatile uint16_t*>(window));
        xpt->postInitialization();
    }
    if (CFiSyncGen* syncGen = CFiSyncGen::instance())
        syncGen->fixResets();
    if (pLEDServices) {
        pLEDServices->faultLEDOff();
        for (unsigned short led = 0; led < pLEDServices->getNActivityLEDs(); ++led)
            pLEDServices->activityLEDOff(led);
    }

    setupDebugMenus();
    if (unsigned long debug = CMonitorRegistry::findBranch("Debug")) {
        addDebugMenu<CControllerBoard>(debug, "", "InsertBoard", mInsertBoardCallback, this,
                                       &CControllerBoard::insertBoard, nullptr);
        addDebugMenu<CControllerBoard>(debug, "", "RemoveBoard", mRemoveBoardCallback, this,
                                       &CControllerBoard::removeBoard, nullptr);
    }
    // The M/E boards, and slot 6's image store board.
    for (int slot : {2, 3, 4, 5, 6, 25})
        ControllerBoardMiscStatus::simulateBoardInsertion(slot, true);
    return configured;
}

namespace {
// The crosspoint I/O and sync generator images follow the board's switch.
void switchImageUpdates(bool on) {
    if (CFiXptIO* xpt = CFiXptIO::instance())
        xpt->enableUpdates(on);
    if (CFiSyncGen* syncGen = CFiSyncGen::instance())
        syncGen->enableUpdates(on);
}
}  // namespace

void CControllerBoard::disableUpdates(void* data) {
    CVorquillaBoard::disableUpdates(data);
    switchImageUpdates(false);
}

void CControllerBoard::enableUpdates(void* data) {
    CVorquillaBoard::enableUpdates(data);
    switchImageUpdates(true);
}

void CControllerBoard::setVideoReference(const VidSyncStatus_tag& record) {
    storeVideoReference(record);
    std::printf("\t\tCFiCtlrHAD::setVideoReference(0x%x)\n", record.lineRateCode);
    if (CVorqHAD* had = getHAD())
        had->WriteReg32(kHadRegLineRateCode, record.lineRateCode);
    passVideoReferenceToFPGAs(record);
}
