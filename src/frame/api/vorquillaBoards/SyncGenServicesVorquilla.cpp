#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"

namespace {
// Register files of the simulated sync generator, as 16-bit words.
uint16_t simRegStruct[37];
uint16_t simAnalyzerReg[5];

constexpr int kRefLineRate = 0x26 / 2;
constexpr int kSysLineRate = 0x40 / 2;
constexpr int kHOffset = 0x42 / 2;
constexpr int kVOffset = 0x44 / 2;
constexpr int kRefSelect = 0x20 / 2;
}  // namespace

CSyncGenServicesVorquilla::CSyncGenServicesVorquilla()
    : mpRegs(simRegStruct), mpAnalyzer(simAnalyzerReg) {}

void CSyncGenServicesVorquilla::setSyncGenDefaults(eHwLineRateCode code) {
    mpRegs[kRefSelect] = 0;
    mpRegs[kRefLineRate] = code;
    mpRegs[kSysLineRate] = code;
    mpRegs[kHOffset] = 0;
    mpRegs[kVOffset] = 0;
}

bool CSyncGenServicesVorquilla::sysLineRateRead(eHwLineRateCode& code) const {
    code = mpRegs[kSysLineRate];
    return true;
}

bool CSyncGenServicesVorquilla::sysLineRateWrite(eHwLineRateCode code) {
    mpRegs[kSysLineRate] = code;
    return true;
}

bool CSyncGenServicesVorquilla::refLineRateRead(eHwLineRateCode& code) const {
    code = mpRegs[kRefLineRate];
    return true;
}

bool CSyncGenServicesVorquilla::analyzerSourceIsPresent() const {
    return (mpAnalyzer[0] & 0x8000) != 0;
}

CSyncGenServicesVorquilla::eHwLineRateCode CSyncGenServicesVorquilla::analyzerSourceLineRate()
    const {
    return static_cast<eHwLineRateCode>(mpAnalyzer[0] & 0x0FFF);
}

uint16_t CSyncGenServicesVorquilla::getAnalyzerHoffset() const {
    return mpAnalyzer[1];
}

int16_t CSyncGenServicesVorquilla::getAnalyzerVoffset() const {
    return static_cast<int16_t>(mpAnalyzer[2]);
}

void CSyncGenServicesVorquilla::simSetAnalyzer(uint16_t status, uint16_t hOffset, int16_t vOffset) {
    simAnalyzerReg[0] = status;
    simAnalyzerReg[1] = hOffset;
    simAnalyzerReg[2] = static_cast<uint16_t>(vOffset);
}
