#include "frame/api/vorquillaHAL/ChassisInfoServices.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/BoardSetFPGAConfig.h"
#include "frame/api/vorquillaBoards/FanController.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "frame/api/vorquillaBoards/VorquillaNVConfigurationStorage.h"
#include "frame/api/vorquillaHAL/EngineeringPassword.h"
#include "runtime/ReportLine.h"

const char* const CChassisInfoServices::BoardStatesStrings[3] = {"Not Present", "Configured",
                                                                 "Unconfigured"};
bool CChassisInfoServices::mControllerMemorySizeDetermined = false;
unsigned long CChassisInfoServices::mControllerProbedMemorySize = 0;
unsigned long CChassisInfoServices::mControllerNominalMemorySize = 0;

namespace {

std::atomic<bool> bootTimeBootSwitchValueSet{false};
std::atomic<uint8_t> bootTimeBootSwitchValue{0};
std::string slotNameString;
// The fan loop, carried from call to call; speed 0 means not yet read.
unsigned short sCurrentFanSpeed = 0;
float sAccumIntegral = 0.0f;
float sPrevTrackingError = 0.0f;
std::atomic<int> lastUnknownSelector{-1};
// -1 until a line rate is stored.
std::atomic<int> gStoredLineRate{-1};

constexpr unsigned kNetworkSet = 0;
constexpr unsigned kNameSize = 16;
constexpr unsigned kSerialNumberSize = 11;
constexpr unsigned short kMEBoardId = 0x30;
constexpr unsigned short kImageStoreBoardId = 0x50;
constexpr eSlotID kImageStoreSlot = 24;
constexpr unsigned short kMaxFanSpeed = 0xFFFE;
constexpr unsigned short kMinFanSpeed = 0x0100;

CVorquillaNVConfigurationStorage* storage() {
    return CVorquillaNVConfigurationStorage::instance();
}

bool failed(const char* line) {
    std::printf("%s\n", line);
    return false;
}

std::atomic<CChassisInfoServices::NameTagPublisher> gNameTagPublisher{nullptr};

// A name item of the non-volatile store (system name, asset tag,
// location), with its texts.
struct NameItem {
    unsigned (CVorquillaNVConfigurationStorage::*maxSize)();
    bool (CVorquillaNVConfigurationStorage::*put)(const unsigned char*, unsigned);
    bool (CVorquillaNVConfigurationStorage::*get)(unsigned char*, unsigned);
    CChassisInfoServices::NameTag tag;
    const char* defaultText;
    const char* warningLine;
    const char* setFailureLine;
    const char* erasedLine;  // null: nothing printed
    const char* getFailureLine;
};

const NameItem kSystemNameItem = {&CVorquillaNVConfigurationStorage::getSystemNameMaxSize,
                                  &CVorquillaNVConfigurationStorage::setSystemName,
                                  &CVorquillaNVConfigurationStorage::getSystemName,
                                  CChassisInfoServices::kSystemNameTag,
                                  "SystemA",
                                  "System name may not fit in space set aside for it in EEPROM",
                                  "CChassisInfoServices::setSystemName(): Sytem name not set",
                                  nullptr,
                                  "CChassisInfoServices::getSystemName: System name not retreived"};
const NameItem kAssetTagItem = {
    &CVorquillaNVConfigurationStorage::getAssetTagMaxSize,
    &CVorquillaNVConfigurationStorage::setAssetTag,
    &CVorquillaNVConfigurationStorage::getAssetTag,
    CChassisInfoServices::kAssetTagTag,
    "",
    "Asset tag may not fit in space set aside for it in EEPROM",
    "CChassisInfoServices::setAssetTag(): Asset tag not set",
    "CChassisInfoServices::getAssetTag: found 0x%02X%02X, returning \"\"\n",
    "CChassisInfoServices::getAssetTag: Asset tag not retreived"};
const NameItem kLocationItem = {
    &CVorquillaNVConfigurationStorage::getLocationMaxSize,
    &CVorquillaNVConfigurationStorage::setLocation,
    &CVorquillaNVConfigurationStorage::getLocation,
    CChassisInfoServices::kLocationTag,
    "",
    "Location may not fit in space set aside for it in EEPROM",
    "CChassisInfoServices::setLocation(): Location not set",
    "CChassisInfoServices::getLocation: found 0x%02X%02X, returning \"\"\n",
    "CChassisInfoServices::getLocation: Location not retreived"};

bool writeName(const NameItem& item, const std::string& text) {
    CVorquillaNVConfigurationStorage* nv = storage();
    if ((nv->*item.maxSize)() < kNameSize)
        reportLine(kReportWarning, "%s\n", item.warningLine);
    unsigned char buffer[kNameSize] = {};
    std::memcpy(buffer, text.data(), text.size() < kNameSize ? text.size() : kNameSize);
    if (!(nv->*item.put)(buffer, kNameSize))
        return failed(item.setFailureLine);
    if (CChassisInfoServices::NameTagPublisher publish = gNameTagPublisher)
        publish(item.tag, std::string(reinterpret_cast<const char*>(buffer),
                                      ::strnlen(reinterpret_cast<const char*>(buffer), kNameSize)));
    return true;
}

bool readName(const NameItem& item, std::string& text) {
    unsigned char buffer[kNameSize + 1] = {};
    if (!(storage()->*item.get)(buffer, kNameSize)) {
        text = item.defaultText;
        return failed(item.getFailureLine);
    }
    buffer[kNameSize] = 0;
    if (buffer[0] == 0xFF || buffer[1] == 0xFF) {
        if (item.erasedLine)
            std::printf(item.erasedLine, buffer[0], buffer[1]);
        text = item.defaultText;
        return true;
    }
    text = reinterpret_cast<const char*>(buffer);
    return true;
}

// An address of network set 0, read or written; the output keeps its
// value on failure.
bool readAddress(bool (CVorquillaNVConfigurationStorage::*get)(unsigned, ConfigIPAddress&),
                 unsigned long& out, const char* failureLine) {
    ConfigIPAddress value = 0;
    if (!(storage()->*get)(kNetworkSet, value))
        return failed(failureLine);
    out = value;
    return true;
}

bool writeAddress(bool (CVorquillaNVConfigurationStorage::*set)(unsigned, ConfigIPAddress),
                  unsigned long value, const char* failureLine) {
    if ((storage()->*set)(kNetworkSet, static_cast<ConfigIPAddress>(value)))
        return true;
    return failureLine ? failed(failureLine) : false;
}

// As the whole status answers it (present, configured, this board), without
// the rest of it: the field-rate task asks every slot every field.
bool boardConfigured(eSlotID slot, unsigned short id) {
    if (slot < 0 || slot >= kNumBoardSlots)
        return false;
    if (slot != 0 &&
        !ControllerBoardMiscStatus::boardIsPresentInSlot(CVorquillaChassis::slotIDtoPhysicalSlot(slot)))
        return false;
    bool configured = false;
    if (CVirtualChassis* chassis = CVirtualChassis::getFrameChassis())
        chassis->visitSlotAssignment(slot, [&configured, id](CVirtualBoard* board) {
            configured = board && board->isPresent() && board->isConfigured() && board->getID() == id;
        });
    return configured;
}

const char* tempStateName(unsigned short state) {
    return CTempSensor::getStateName(static_cast<CTempSensor::tempState>(state));
}

}  // namespace

// ---- Counts

unsigned short CChassisInfoServices::getNChassis() {
    return static_cast<unsigned short>(CVirtualChassis::getNChassis());
}

unsigned short CChassisInfoServices::getNFans() {
    CFanController* fans = CFanController::instanceGet();
    return fans ? fans->fanCountGet() : 0;
}

// ---- Frame identity and network address

bool CChassisInfoServices::getChassisSerialNumber(char* buffer) {
    return storage()->getChassisSerialNumber(buffer) ||
           failed("Unable to retreive chassis serial number");
}

bool CChassisInfoServices::setChassisSerialNumber(const char* text) {
    // The store takes 11 bytes whatever the text: a shorter one is padded
    // here so that nothing past its end is read.
    char buffer[kSerialNumberSize] = {};
    if (text)
        std::memcpy(buffer, text, ::strnlen(text, sizeof buffer));
    return storage()->setChassisSerialNumber(buffer) ||
           failed("Unable to set chassis serial number");
}

bool CChassisInfoServices::getFrameIpAddress(unsigned long& address) {
    return readAddress(&CVorquillaNVConfigurationStorage::getIPAddress, address,
                       "Unable to retreive frame ip address");
}

bool CChassisInfoServices::getFrameSubnetMask(unsigned long& mask) {
    return readAddress(&CVorquillaNVConfigurationStorage::getNetmask, mask,
                       "Unable to retreive frame subnet mask");
}

bool CChassisInfoServices::getFrameGatewayAddress(unsigned long& address) {
    return readAddress(&CVorquillaNVConfigurationStorage::getGateway, address,
                       "Unable to retreive frame gateway address");
}

bool CChassisInfoServices::setFrameIpAddress(const unsigned long& address) {
    return writeAddress(&CVorquillaNVConfigurationStorage::setIPAddress, address,
                        "Unable to set frame ip address");
}

bool CChassisInfoServices::setFrameSubnetMask(const unsigned long& mask) {
    return writeAddress(&CVorquillaNVConfigurationStorage::setNetmask, mask,
                        "Unable to set frame subnet mask");
}

bool CChassisInfoServices::setFrameGatewayAddress(const unsigned long& address) {
    return writeAddress(&CVorquillaNVConfigurationStorage::setGateway, address, nullptr);
}

bool CChassisInfoServices::getFrameGigabitMACAddress(unsigned char*) {
    return false;
}

bool CChassisInfoServices::isFrameSmall() const {
    return ControllerBoardMiscStatus::frameSizeIsSmall();
}

bool CChassisInfoServices::isFrameX1() const {
    return ControllerBoardMiscStatus::controllerBoardIsX1();
}

bool CChassisInfoServices::setSystemName(std::string& text) {
    return writeName(kSystemNameItem, text);
}

bool CChassisInfoServices::getSystemName(std::string& text) {
    return readName(kSystemNameItem, text);
}

bool CChassisInfoServices::setAssetTag(std::string& text) {
    return writeName(kAssetTagItem, text);
}

bool CChassisInfoServices::getAssetTag(std::string& text) {
    return readName(kAssetTagItem, text);
}

bool CChassisInfoServices::setLocation(std::string& text) {
    return writeName(kLocationItem, text);
}

bool CChassisInfoServices::getLocation(std::string& text) {
    return readName(kLocationItem, text);
}

// ---- Reference information

bool CChassisInfoServices::setDefinitionType(unsigned short type) {
    return storage()->setDefinitionType(type);
}

bool CChassisInfoServices::getDefinitionType(unsigned short& type) {
    return storage()->getDefinitionType(type);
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
    return storage()->getRefInputSelect(input);
}

bool CChassisInfoServices::setReferenceInput(unsigned short input) {
    return storage()->setRefInputSelect(input);
}

void CChassisInfoServices::refInfoEEPromCopyInitialize() {
    CVorquillaNVConfigurationStorage* nv = storage();
    unsigned short flag = 0;
    nv->getRefInfoPreviouslySet(flag);
    if (nv->isChecksumOk() && flag != 0 && flag != 0xFFFF)
        return;
    std::printf("Initiaizing EEProm copies of reference info\n");
    setDefinitionType(0);
    setLineRateDetected(CVideoReference::kDefaultLineRateCode);
    setReferenceInput(0);
    if (!nv->setRefInfoPreviouslySet(1))
        std::printf("Could not indicate that reference info has been initialized\n");
}

// ---- Temperature and fans

void CChassisInfoServices::setChassisTemp(float normalizedTemp, CTempSensor::tempState state) {
    if (CVirtualChassis* chassis = CVirtualChassis::getFrameChassis()) {
        chassis->setNormalizedTemp(normalizedTemp);
        chassis->setTempState(state);
    }
}

bool CChassisInfoServices::getChassisStatus(ChassisStatusInformationType& info) {
    info = ChassisStatusInformationType();
    CVirtualChassis* chassis = CVirtualChassis::getFrameChassis();
    if (getNChassis() == 0 || !chassis)
        return false;
    info.temperature = chassis->getNormalizedTemp();
    info.tempState = static_cast<unsigned short>(chassis->getTempState());
    info.tempStateName = tempStateName(info.tempState);
    return true;
}

// A discrete PID loop on the normalised chassis temperature, set point 1.0.
void CChassisInfoServices::adjustChassisFanSpeed() {
    CFanController* fans = CFanController::instanceGet();
    if (!fans)
        return;
    if (sCurrentFanSpeed == 0)
        sCurrentFanSpeed = fans->fanSpeedGet();
    ChassisStatusInformationType status{};
    if (!getChassisStatus(status))
        return;
    const bool show = fans->fanBoardActivityShowEnableGet();
    if (status.tempState >= CTempSensor::kWarm) {
        sCurrentFanSpeed = kMaxFanSpeed;
        if (show)
            std::printf(
                "Frame above warm state, setting fan(s) to max: speed 0x%04x, temperatureState "
                "%d (%s), normalized temp %f, accum integral %f\n",
                sCurrentFanSpeed, status.tempState, status.tempStateName,
                static_cast<double>(status.temperature), static_cast<double>(sAccumIntegral));
    } else {
        const float error = status.temperature - 1.0f;
        const float change = error - sPrevTrackingError;
        if (sAccumIntegral > 10.0f)
            sAccumIntegral = 10.0f;
        else if (sAccumIntegral < -10.0f)
            sAccumIntegral = -10.0f;
        sAccumIntegral = sAccumIntegral + (change / 2.0f + sPrevTrackingError);
        float increment = 200.0f * error + 2.0f * sAccumIntegral + 300.0f * change;
        if (increment > 136.0f)
            increment = 136.0f;
        else if (increment < -136.0f)
            increment = -136.0f;
        const float next = static_cast<float>(sCurrentFanSpeed) + increment;
        if (increment > 0.0f)
            sCurrentFanSpeed =
                next < 65535.0f
                    ? static_cast<unsigned short>(sCurrentFanSpeed + static_cast<int>(increment))
                    : kMaxFanSpeed;
        else
            sCurrentFanSpeed =
                next >= 0.0f
                    ? static_cast<unsigned short>(sCurrentFanSpeed + static_cast<int>(increment))
                    : kMinFanSpeed;
        if (sCurrentFanSpeed == 0xFFFF)
            sCurrentFanSpeed = kMaxFanSpeed;
        if (sCurrentFanSpeed < kMinFanSpeed)
            sCurrentFanSpeed = kMinFanSpeed;
        sPrevTrackingError = error;
        if (show)
            std::printf(
                "fan speed 0x%04x, temperatureState %d (%s), normalized temp %f, increment %f, "
                "accum integral %f\n",
                sCurrentFanSpeed, status.tempState, status.tempStateName,
                static_cast<double>(status.temperature), static_cast<double>(increment),
                static_cast<double>(sAccumIntegral));
    }
    fans->fanSpeedSet(sCurrentFanSpeed);
}

bool CChassisInfoServices::getFanStatus(unsigned short fan, FanStatusInformationType& info) {
    info = FanStatusInformationType();
    CFanController* fans = CFanController::instanceGet();
    if (!fans || fan >= getNFans())
        return false;
    if (!fans->fanBoardIsPresent())
        return true;
    const CFanController::fanStatus status = fans->fanStatusGet(fan);
    info.present = status != CFanController::kFanNotPresent;
    info.ok = status == CFanController::kFanRunningOk || status == CFanController::kFanFast ||
              status == CFanController::kFanUnknown;
    info.fast = status == CFanController::kFanFast;
    info.speedRPM = static_cast<unsigned short>(fans->fanRPMGet(fan) & 0xFFFF);
    return true;
}

bool CChassisInfoServices::getPowerSupplyStatus(unsigned short supply,
                                                PowerSupplyStatusInformationType& info) {
    info = PowerSupplyStatusInformationType();
    if (supply >= getNPowerSupplies())
        return false;
    // The controller shows one power-good bit per supply: a supply that
    // shows it is there and working.
    info.present = ControllerBoardMiscStatus::powerSupplyIsPresent(supply);
    info.ok = info.present;
    return true;
}

// ---- Boards and slots

bool CChassisInfoServices::getBoardStatus(eSlotID slot, BoardStatusInformationType& info) {
    info = BoardStatusInformationType();
    if (slot < 0 || slot >= kNumBoardSlots)
        return false;
    if (slot == 0) {
        info.present = true;
        info.powerOK = true;
        info.pcieLinkUp = true;
        info.slotLabel = ControllerBoardMiscStatus::frameSizeIsLarge() ? "A3" : "A2";
        info.boardDescription = "Controller";
    } else {
        const int physical = CVorquillaChassis::slotIDtoPhysicalSlot(slot);
        info.present = ControllerBoardMiscStatus::boardIsPresentInSlot(physical);
        info.powerOK = info.present && ControllerBoardMiscStatus::boardPowerIsOkInSlot(physical);
        info.pcieLinkUp = ControllerBoardMiscStatus::boardPCIeLinkUpInSlot(physical);
        if (const CVorquillaChassis::boardMonitoringInfo* table = CVorquillaChassis::mMonitorInfo) {
            info.slotLabel = table[physical].label;
            info.boardDescription = table[physical].description;
        }
    }
    info.slotID = slot;
    info.boardState = 0;
    // The field-rate task reads this too, while the monitor pass may be
    // deleting the slot's board.
    if (CVirtualChassis* chassis = CVirtualChassis::getFrameChassis())
        chassis->visitSlotAssignment(slot, [&info](CVirtualBoard* board) {
            if (!board || !board->isPresent())
                return;
            info.moduleList = &board->getModuleList();
            info.tempState = static_cast<unsigned short>(board->tempStatus());
            info.temperature = board->normalizedTempValue();
            info.boardID = board->getID();
            info.version = static_cast<short>(static_cast<signed char>(board->getVersion()));
            info.boardState = board->isConfigured() ? 1 : 2;
        });
    info.stateText = BoardStatesStrings[info.boardState];
    return true;
}

bool CChassisInfoServices::isBoardPresent(eSlotID slot) {
    BoardStatusInformationType info{};
    return getBoardStatus(slot, info) && info.present;
}

bool CChassisInfoServices::isMEConfigured(ePhysicalMEId me) {
    return boardConfigured(CVorquillaChassis::physicalMEIdToeSlotID(me), kMEBoardId);
}

bool CChassisInfoServices::isImageStoreConfigured() {
    return boardConfigured(kImageStoreSlot, kImageStoreBoardId);
}

bool CChassisInfoServices::isMVConfigured(ePhysicalMEId) {
    CFiMvHAD* had = CFiMvHAD::getInstance();
    return had && had->isPresent();
}

void CChassisInfoServices::resetSlot(eSlotID slot) {
    if (slot < 0 || slot >= kNumBoardSlots)
        return;
    if (CVirtualChassis* chassis = CVirtualChassis::getFrameChassis())
        chassis->visitSlotAssignment(slot, [](CVirtualBoard* board) {
            if (board)
                board->resetBoard();
        });
}

const std::string& CChassisInfoServices::slotNameLong(eSlotID slot) {
    slotNameString = CVorquillaChassis::slotName(slot);
    return slotNameString;
}

// ---- Controller

void CChassisInfoServices::resetMainCPU() const {
    std::printf(
        "CChassisInfoServices::resetMainCPU: main processor reset requested; "
        "simulated frame, nothing is reset\n");
    std::fflush(stdout);
    ControllerBoardMiscStatus::resetCPU();
}

bool CChassisInfoServices::controllerMemorySizeGet(unsigned long& probed, unsigned long& nominal) {
    if (!mControllerMemorySizeDetermined) {
        mControllerMemorySizeDetermined = true;
        mControllerProbedMemorySize =
            ControllerBoardMisc::controllerMemorySizeGet(mControllerNominalMemorySize);
    }
    probed = mControllerProbedMemorySize;
    nominal = mControllerNominalMemorySize;
    return mControllerMemorySizeDetermined;
}

void CChassisInfoServices::setNameTagPublisher(NameTagPublisher publisher) {
    gNameTagPublisher = publisher;
}

// ---- Engineering login password

bool CChassisInfoServices::getEICPassword(std::string& text) {
    return eic_password::get(text);
}

void CChassisInfoServices::setEICPassword(const std::string& text) {
    eic_password::set(text);
}

bool CChassisInfoServices::verifyEICPassword(const std::string& text) {
    return eic_password::verify(text);
}

// ---- Boot switch

void CChassisInfoServices::bootSwitchBootTimeValueSave() const {
    if (bootTimeBootSwitchValueSet.load())
        return;
    bootTimeBootSwitchValue = ControllerBoardMiscStatus::bootSwitchGet();
    bootTimeBootSwitchValueSet = true;
}

uint8_t CChassisInfoServices::bootSwitchBootTimeValueGet() const {
    bootSwitchBootTimeValueSave();
    return bootTimeBootSwitchValue.load();
}

uint8_t CChassisInfoServices::bootSwitchValueGet() const {
    const uint8_t value = ControllerBoardMiscStatus::bootSwitchGet();
    bootSwitchBootTimeValueSave();
    return value;
}

namespace {

// How each selector reads the switch: the boot-time or the current value,
// and the test on it.
enum SwitchTest { kNoneOf, kBitSet, kBitClear, kEquals, kOneOf };
struct BootSwitchRule {
    bool current;
    SwitchTest test;
    uint8_t value;
};
constexpr uint8_t kNormalBootMask = 0x89;  // S1, S4 and S8
const BootSwitchRule kBootSwitchRules[] = {
    {false, kNoneOf, kNormalBootMask},  // 0
    {false, kBitSet, 0x20},             // 1: S6
    {false, kBitSet, 0x01},             // 2: S1
    {false, kBitSet, 0x80},             // 3: S8
    {false, kBitSet, 0x08},             // 4: S4
    {false, kBitSet, 0x02},             // 5: S2
    {false, kEquals, 0x10},             // 6: S5 alone
    {true, kNoneOf, kNormalBootMask},   // 7
    {true, kBitSet, 0x20},              // 8
    {true, kBitSet, 0x01},              // 9
    {true, kBitSet, 0x80},              // 10
    {true, kBitSet, 0x08},              // 11
    {true, kBitSet, 0x02},              // 12
    {true, kOneOf, 0},                  // 13: 0x10, 0x30 or 0xB0
    {false, kBitSet, 0x04},             // 14: S3
    {true, kBitSet, 0x04},              // 15
    {true, kBitClear, 0x40},            // 16: S7 clear
};

bool ruleHolds(const BootSwitchRule& rule, uint8_t v) {
    switch (rule.test) {
        case kNoneOf:
            return (v & rule.value) == 0;
        case kBitSet:
            return (v & rule.value) != 0;
        case kBitClear:
            return (v & rule.value) == 0;
        case kEquals:
            return v == rule.value;
        case kOneOf:
            return v == 0x10 || v == 0x30 || v == 0xB0;
    }
    return false;
}

}  // namespace

bool CChassisInfoServices::bootSwitchFcnSelected(bootSwFcnSelection_t selector) const {
    const uint8_t bootTime = bootSwitchBootTimeValueGet();
    const uint8_t current = bootSwitchValueGet();
    const int count = static_cast<int>(sizeof kBootSwitchRules / sizeof kBootSwitchRules[0]);
    if (selector >= 0 && selector < count) {
        const BootSwitchRule& rule = kBootSwitchRules[selector];
        return ruleHolds(rule, rule.current ? current : bootTime);
    }
    if (lastUnknownSelector.exchange(selector) != selector)
        std::printf(
            "CChassisInfoServices::bootSwitchFcnSelected(): Unknown boot switch selector "
            "requested (%d)\n",
            selector);
    return false;
}

void CChassisInfoServices::resetForTest() {
    bootTimeBootSwitchValueSet = false;
    bootTimeBootSwitchValue = 0;
    sCurrentFanSpeed = 0;
    sAccumIntegral = 0.0f;
    sPrevTrackingError = 0.0f;
    lastUnknownSelector = -1;
    gStoredLineRate = -1;
    mControllerMemorySizeDetermined = false;
}
