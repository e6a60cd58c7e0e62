#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"

#include <cstdio>

#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"

namespace {
// Register files of the simulated sync generator, as 16-bit words.
uint16_t simRegStruct[CSyncGenServicesVorquilla::kRegFileBytes / 2];
uint16_t simAnalyzerReg[CSyncGenServicesVorquilla::kAnalyzerBytes / 2];
}  // namespace

CSyncGenServicesVorquilla::CSyncGenServicesVorquilla()
    : mpRegs(simRegStruct), mpAnalyzer(simAnalyzerReg) {}

void CSyncGenServicesVorquilla::setSyncGenDefaults() {
    eHwLineRateCode code = kDefaultLineRate;
    CChassisInfoServices info;
    eHwLineRateCode stored = 0;
    if (info.getLineRateDetected(stored)) {
        code = stored;
        if (!CVideoReference::isLineRateCodeValid(code)) {
            std::printf(
                "CSyncGenServicesVorquilla::setSyncGenDefaults() : eeprom linerate = 0x%x\n", code);
            code = kDefaultLineRate;
            info.setLineRateDetected(code);
        }
    }
    setSyncGenDefaults(code);
}

void CSyncGenServicesVorquilla::setSyncGenDefaults(eHwLineRateCode code) {
    mpRegs[kRefSelectReg / 2] = 0;
    mpRegs[kRefLineRateReg / 2] = code;
    mpRegs[kSysLineRateReg / 2] = code;
    mpRegs[kHOffsetReg / 2] = 0;
    mpRegs[kVOffsetReg / 2] = 0;
}

bool CSyncGenServicesVorquilla::gatedWrite(unsigned byteOffset, uint16_t value) {
    if (!CFiSyncGen::FPGAUpdatesEnabled())
        return false;
    mpRegs[byteOffset / 2] = value;
    return true;
}

bool CSyncGenServicesVorquilla::refIsPresent() const {
    return (reg(kRefStatusReg) & kRefPresentBit) != 0;
}

bool CSyncGenServicesVorquilla::refIsLocked() const {
    return (reg(kRefStatusReg) & kRefLockedBit) != 0;
}

bool CSyncGenServicesVorquilla::refIsLockedAndAligned() const {
    const uint16_t both = kRefLockedBit | kRefAlignedBit;
    return (reg(kRefStatusReg) & both) == both;
}

bool CSyncGenServicesVorquilla::refIsSD() const {
    return (reg(kRefLineRateReg) & 0x2) != 0;
}

bool CSyncGenServicesVorquilla::fieldIDGet(uint16_t& out) const {
    out = reg(kFieldIDReg);
    return true;
}

bool CSyncGenServicesVorquilla::sysLineRateRead(eHwLineRateCode& code) const {
    code = reg(kSysLineRateReg);
    return true;
}

bool CSyncGenServicesVorquilla::sysLineRateWrite(eHwLineRateCode code) {
    return gatedWrite(kSysLineRateReg, code);
}

bool CSyncGenServicesVorquilla::refLineRateRead(eHwLineRateCode& code) const {
    code = reg(kRefLineRateReg);
    return true;
}

eFrameVideoMode CSyncGenServicesVorquilla::videoModeFromLineRate(eHwLineRateCode code) {
    return CVideoReference::getFrameVideoMode(code);
}

CSyncGenServicesVorquilla::eHwLineRateCode CSyncGenServicesVorquilla::lineRateFromVideoMode(
    eFrameVideoMode mode) {
    return CVideoReference::lineRateFromVideoMode(mode);
}

bool CSyncGenServicesVorquilla::hOffsetGet(uint16_t& out) const {
    out = reg(kHOffsetReg);
    return true;
}

bool CSyncGenServicesVorquilla::vOffsetGet(uint16_t& out) const {
    out = reg(kVOffsetReg);
    return true;
}

bool CSyncGenServicesVorquilla::hOffsetSet(uint16_t value) {
    return gatedWrite(kHOffsetReg, value);
}

bool CSyncGenServicesVorquilla::vOffsetSet(uint16_t value) {
    return gatedWrite(kVOffsetReg, value);
}

bool CSyncGenServicesVorquilla::referenceSelectSet(int select) {
    uint16_t value = reg(kRefSelectReg);
    value =
        (select == 1) ? static_cast<uint16_t>(value & ~0x1u) : static_cast<uint16_t>(value | 0x1u);
    return gatedWrite(kRefSelectReg, value);
}

bool CSyncGenServicesVorquilla::analyzerSourceIsPresent() const {
    return (mpAnalyzer[kAnalyzerStatusReg / 2] & 0x8000) != 0;
}

bool CSyncGenServicesVorquilla::analyzerSourceIsHD() const {
    return (mpAnalyzer[kAnalyzerStatusReg / 2] & 0x3000) == 0x3000;
}

CSyncGenServicesVorquilla::eHwLineRateCode CSyncGenServicesVorquilla::analyzerSourceLineRate()
    const {
    return static_cast<eHwLineRateCode>(mpAnalyzer[kAnalyzerStatusReg / 2] & 0x0FFF);
}

uint16_t CSyncGenServicesVorquilla::getAnalyzerHoffset() const {
    return mpAnalyzer[kAnalyzerHOffsetReg / 2];
}

int16_t CSyncGenServicesVorquilla::getAnalyzerVoffset() const {
    return static_cast<int16_t>(mpAnalyzer[kAnalyzerVOffsetReg / 2]);
}

void CSyncGenServicesVorquilla::simSetAnalyzer(uint16_t status, uint16_t hOffset, int16_t vOffset) {
    simAnalyzerReg[kAnalyzerStatusReg / 2] = status;
    simAnalyzerReg[kAnalyzerHOffsetReg / 2] = hOffset;
    simAnalyzerReg[kAnalyzerVOffsetReg / 2] = static_cast<uint16_t>(vOffset);
}

void CSyncGenServicesVorquilla::simSetReg(unsigned byteOffset, uint16_t value) {
    if (byteOffset + 1 < kRegFileBytes)
        simRegStruct[byteOffset / 2] = value;
}

uint16_t CSyncGenServicesVorquilla::simGetReg(unsigned byteOffset) {
    return byteOffset + 1 < kRegFileBytes ? simRegStruct[byteOffset / 2] : 0;
}
