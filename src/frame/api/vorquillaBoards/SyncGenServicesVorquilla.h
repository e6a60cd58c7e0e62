// Access to the sync generator's registers: reference, system line rate,
// timing offsets and the timing analyzer. In the simulator the registers are
// two blocks of memory shared by every service object.
#pragma once

#include <cstdint>

#include "frame/api/vorquillaBoards/Enums_fwd.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

class CSyncGenServicesVorquilla {
public:
    typedef CVorquillaChassis::eHwLineRateCode eHwLineRateCode;

    static constexpr eHwLineRateCode kDefaultLineRate = 1024;

    // Byte offsets of the sync generator's register file.
    static constexpr unsigned kRegFileBytes = 74;
    static constexpr unsigned kRefSelectReg = 0x20;
    static constexpr unsigned kRefStatusReg = 0x22;
    static constexpr unsigned kRefLineRateReg = 0x26;
    static constexpr unsigned kSysLineRateReg = 0x40;
    static constexpr unsigned kHOffsetReg = 0x42;
    static constexpr unsigned kVOffsetReg = 0x44;
    static constexpr unsigned kFieldIDReg = 0x46;
    // Reference status bits.
    static constexpr uint16_t kRefPresentBit = 0x1;
    static constexpr uint16_t kRefLockedBit = 0x2;
    static constexpr uint16_t kRefAlignedBit = 0x4;
    // Timing analyzer registers (bytes) and status bits.
    static constexpr unsigned kAnalyzerBytes = 10;
    static constexpr unsigned kAnalyzerStatusReg = 0x00;
    static constexpr unsigned kAnalyzerHOffsetReg = 0x02;
    static constexpr unsigned kAnalyzerVOffsetReg = 0x04;

    CSyncGenServicesVorquilla();

    // From the stored detected line rate (1024 when missing or invalid).
    void setSyncGenDefaults();
    // Reference and system line rate to the code, select and offsets to 0.
    void setSyncGenDefaults(eHwLineRateCode code);

    bool refIsPresent() const;
    bool refIsLocked() const;
    bool refIsLockedAndAligned() const;
    bool refIsSD() const;
    bool fieldIDGet(uint16_t& out) const;

    bool sysLineRateRead(eHwLineRateCode& code) const;
    // Writes marked gated take effect only while the sync generator
    // accepts updates; otherwise they are dropped.
    bool sysLineRateWrite(eHwLineRateCode code);
    bool refLineRateRead(eHwLineRateCode& code) const;
    static eFrameVideoMode videoModeFromLineRate(eHwLineRateCode code);
    static eHwLineRateCode lineRateFromVideoMode(eFrameVideoMode mode);

    bool hOffsetGet(uint16_t& out) const;
    bool vOffsetGet(uint16_t& out) const;
    bool hOffsetSet(uint16_t value);
    bool vOffsetSet(uint16_t value);

    // 1 selects analog (bit 0 clear), anything else digital.
    bool referenceSelectSet(int select);
    static bool isReferenceSelectDigital(uint16_t value) { return (value & 0x1) != 0; }
    static bool isDigitalReferenceRate1080pB(uint16_t value) { return (value & 0x200) != 0; }

    bool analyzerSourceIsPresent() const;
    bool analyzerSourceIsLocked() const { return true; }
    bool analyzerSourceIsHD() const;
    eHwLineRateCode analyzerSourceLineRate() const;
    uint16_t getAnalyzerHoffset() const;
    int16_t getAnalyzerVoffset() const;

    // The simulated timing analyzer's registers (status, h, v).
    static void simSetAnalyzer(uint16_t status, uint16_t hOffset, int16_t vOffset);
    // A simulated register word at a byte offset of the register file;
    // offsets past the file are ignored (read 0).
    static void simSetReg(unsigned byteOffset, uint16_t value);
    static uint16_t simGetReg(unsigned byteOffset);

private:
    uint16_t reg(unsigned byteOffset) const { return mpRegs[byteOffset / 2]; }
    bool gatedWrite(unsigned byteOffset, uint16_t value);

    uint16_t* mpRegs;
    uint16_t* mpAnalyzer;
};
