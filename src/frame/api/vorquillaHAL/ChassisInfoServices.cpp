#include "frame/api/vorquillaHAL/ChassisInfoServices.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "config/EngineeringPassword.h"
#include "frame/api/vorquillaBoards/VideoReference.h"

namespace {
std::atomic<float> gChassisTemp{0.0f};
std::atomic<int> gChassisTempState{CTempSensor::kCold};
// Board id per slot of a simulated configured board, 0 for none.
std::atomic<unsigned short> gSimBoards[CChassisInfoServices::kNumSlots];
// -1 until a line rate is stored.
std::atomic<int> gStoredLineRate{-1};
std::mutex gSystemNameLock;
std::string gSystemName = "SystemA";

constexpr unsigned short kMEBoardId = 0x30;
constexpr unsigned short kImageStoreBoardId = 0x50;
constexpr eSlotID kImageStoreSlot = 24;
// Logical slot of each physical M/E.
constexpr eSlotID kMESlots[9] = {1, 1, 2, 2, 5, 3, 3, 4, 4};

const char* const kTempStateNames[] = {"Cold", "Normal", "Warm", "Hot", "Too Hot"};

// "Slot 0" to "Slot 24", made once.
const char* slotName(int slot) {
    static char names[CChassisInfoServices::kNumSlots][12];
    static bool made = [] {
        for (int i = 0; i < CChassisInfoServices::kNumSlots; ++i)
            std::snprintf(names[i], sizeof names[i], "Slot %d", i);
        return true;
    }();
    (void)made;
    return names[slot];
}
}  // namespace

bool CChassisInfoServices::getBoardStatus(eSlotID slot, BoardStatusInformationType& info) {
    if (slot < 0 || slot >= kNumSlots)
        return false;
    // The simulated frame holds no boards yet: every slot reads empty.
    info = BoardStatusInformationType();
    info.boardDescription = "";
    info.slotID = slot;
    info.stateText = "Absent";
    info.slotLabel = slotName(slot);
    info.tempState = CTempSensor::kCold;
    if (unsigned short id = gSimBoards[slot].load()) {
        info.boardID = id;
        info.present = true;
        info.powerOK = true;
        info.boardState = 1;
        info.stateText = "Configured";
    }
    return true;
}

void CChassisInfoServices::simSetBoard(eSlotID slot, unsigned short boardId) {
    if (slot >= 0 && slot < kNumSlots)
        gSimBoards[slot].store(boardId);
}

const char* CChassisInfoServices::slotNameLong(eSlotID slot) {
    if (slot < 0 || slot >= kNumSlots)
        return "";
    return slotName(slot);
}

unsigned short CChassisInfoServices::getNFans() {
    return 0;
}

bool CChassisInfoServices::getFanStatus(unsigned short, FanStatusInformationType& info) {
    info = FanStatusInformationType();
    return false;
}

unsigned short CChassisInfoServices::getNPowerSupplies() {
    return 0;
}

bool CChassisInfoServices::getPowerSupplyStatus(unsigned short,
                                                PowerSupplyStatusInformationType& info) {
    info = PowerSupplyStatusInformationType();
    return true;
}

void CChassisInfoServices::setChassisTemp(float temperature, CTempSensor::tempState state) {
    gChassisTemp = temperature;
    gChassisTempState = state;
}

bool CChassisInfoServices::getChassisStatus(ChassisStatusInformationType& info) {
    info.temperature = gChassisTemp;
    int s = gChassisTempState;
    info.tempState = static_cast<CTempSensor::tempState>(s);
    info.tempStateName = (s >= 0 && s <= 4) ? kTempStateNames[s] : "";
    return true;
}

// ---- Engineering login password and processor reset

void CChassisInfoServices::setSystemName(const std::string& name) {
    std::lock_guard<std::mutex> guard(gSystemNameLock);
    gSystemName = name.substr(0, kSystemNameLength);
}

bool CChassisInfoServices::getSystemName(std::string& name) {
    std::lock_guard<std::mutex> guard(gSystemNameLock);
    name = gSystemName;
    return true;
}

bool CChassisInfoServices::getEICPassword(std::string& text) {
    return eic_password::get(text);
}

void CChassisInfoServices::setEICPassword(const std::string& text) {
    eic_password::set(text);
}

bool CChassisInfoServices::verifyEICPassword(const std::string& text) {
    return eic_password::verify(text);
}

void CChassisInfoServices::resetMainCPU() {
    std::printf(
        "CChassisInfoServices::resetMainCPU: main processor reset requested; "
        "simulated frame, nothing is reset\n");
    std::fflush(stdout);
}

bool CChassisInfoServices::getLineRateDetected(unsigned short& code) {
    int stored = gStoredLineRate.load();
    if (stored >= 0) {
        code = static_cast<unsigned short>(stored);
        return true;
    }
    eFrameVideoMode mode = static_cast<eFrameVideoMode>(CVideoReference::smlineRate);
    if (!CVideoReference::isVideoStandardValid(mode))
        return false;
    code = CVideoReference::lineRateFromVideoMode(mode);
    return true;
}

bool CChassisInfoServices::setLineRateDetected(unsigned short code) {
    gStoredLineRate.store(code);
    return true;
}

bool CChassisInfoServices::getReferenceInput(unsigned short& input) {
    input = kReferenceInputAnalog;
    return true;
}

namespace {
bool boardConfigured(CChassisInfoServices& info, eSlotID slot, unsigned short id) {
    BoardStatusInformationType status{};
    return info.getBoardStatus(slot, status) && status.present && status.boardState == 1 &&
           status.boardID == id;
}
}  // namespace

bool CChassisInfoServices::isMEConfigured(ePhysicalMEId me) {
    if (me < 0 || me >= 9)
        return false;
    return boardConfigured(*this, kMESlots[me], kMEBoardId);
}

bool CChassisInfoServices::isImageStoreConfigured() {
    return boardConfigured(*this, kImageStoreSlot, kImageStoreBoardId);
}
