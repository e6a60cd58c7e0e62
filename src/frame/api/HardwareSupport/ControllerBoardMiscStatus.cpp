#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"

#include "frame/api/HardwareSupport/VorqBoardHADs.h"

namespace {

constexpr unsigned kCpuResetCode = 185;
constexpr unsigned kPowerSupplyFirstBit = 28;
constexpr unsigned kPowerSupplyCount = 3;
constexpr unsigned kFanBoardPresentBit = 28;

CFiCtlrHAD* ctlr() {
    return CFiCtlrHAD::getInstance();
}

unsigned readBits(unsigned reg, unsigned mask, unsigned shift) {
    CFiCtlrHAD* had = ctlr();
    return had ? had->ReadReg32(reg, mask, shift) : 0;
}

void write32(unsigned reg, unsigned value) {
    if (CFiCtlrHAD* had = ctlr())
        had->WriteReg32(reg, value);
}

bool slotBit(int slot, unsigned* bit) {
    if (slot < kFirstBoardSlot || slot >= kBoardSlotCount)
        return false;
    *bit = static_cast<unsigned>(slot - kFirstBoardSlot);
    return true;
}

bool slotRegisterBit(unsigned reg, int slot) {
    unsigned bit;
    return slotBit(slot, &bit) && readBits(reg, 1u << bit, bit) != 0;
}

}  // namespace

uint8_t ControllerBoardMiscStatus::bootSwitchGet() {
    return static_cast<uint8_t>(readBits(CFiCtlrHAD::kRegBootSwitch, 0xFF, 0));
}

void ControllerBoardMiscStatus::bootSwitchSet(unsigned char value) {
    write32(CFiCtlrHAD::kRegBootSwitch, value);
}

bool ControllerBoardMiscStatus::controllerBoardIsX1() {
    return ctlr() && readBits(CFiCtlrHAD::kRegRevision, 0x7, 0) == 0;
}

bool ControllerBoardMiscStatus::fanBoardIsPresent() {
    return readBits(CFiCtlrHAD::kRegFan, 1u << kFanBoardPresentBit, kFanBoardPresentBit) != 0;
}

unsigned short ControllerBoardMiscStatus::getFanSpeed() {
    return static_cast<unsigned short>(readBits(CFiCtlrHAD::kRegFan, 0xFFFF, 0));
}

void ControllerBoardMiscStatus::setFanSpeed(unsigned short speed) {
    if (CFiCtlrHAD* had = ctlr())
        had->WriteReg16(CFiCtlrHAD::kRegFanSpeedSet, speed);
}

void ControllerBoardMiscStatus::overTempLEDSet(bool on) {
    write32(CFiCtlrHAD::kRegOverTempLED, on ? 1 : 0);
}

bool ControllerBoardMiscStatus::overTempLEDGet() {
    return readBits(CFiCtlrHAD::kRegOverTempLED, 1, 0) != 0;
}

bool ControllerBoardMiscStatus::powerSupplyIsPresent(unsigned int supply) {
    if (supply >= kPowerSupplyCount)
        return false;
    const unsigned bit = kPowerSupplyFirstBit + supply;
    return readBits(CFiCtlrHAD::kRegPowerGood, 1u << bit, bit) != 0;
}

bool ControllerBoardMiscStatus::boardIsPresentInSlot(int slot) {
    return slotRegisterBit(CFiCtlrHAD::kRegBoardPresent, slot);
}

bool ControllerBoardMiscStatus::boardPowerIsOkInSlot(int slot) {
    return slotRegisterBit(CFiCtlrHAD::kRegPowerGood, slot);
}

bool ControllerBoardMiscStatus::boardPCIeLinkUpInSlot(int slot) {
    return slotRegisterBit(CFiCtlrHAD::kRegPcieLinkUp, slot);
}

void ControllerBoardMiscStatus::boardPCIeLinkReset(int slot) {
    unsigned bit;
    if (!slotBit(slot, &bit))
        return;
    write32(CFiCtlrHAD::kRegPcieLinkReset, 1u << bit);
    readBits(CFiCtlrHAD::kRegPcieLinkUp, 0xFFFFFFFF, 0);
    write32(CFiCtlrHAD::kRegPcieLinkReset, 0);
}

void ControllerBoardMiscStatus::resetCPU() {
    write32(CFiCtlrHAD::kRegCpuReset, kCpuResetCode);
}

void ControllerBoardMiscStatus::simulateBoardInsertion(int slot, bool inserted) {
    unsigned bit;
    if (!slotBit(slot, &bit))
        return;
    for (unsigned reg :
         {CFiCtlrHAD::kRegPowerGood, CFiCtlrHAD::kRegBoardPresent, CFiCtlrHAD::kRegPcieLinkUp}) {
        unsigned value = readBits(reg, 0xFFFFFFFF, 0);
        value = inserted ? (value | 1u << bit) : (value & ~(1u << bit));
        write32(reg, value);
    }
}
