// Access to the sync generator's registers: reference, system line rate
// and the timing analyzer. In the simulator the registers are two blocks of
// memory shared by every service object.
#pragma once

#include <cstdint>

#include "frame/api/vorquillaBoards/VorquillaChassis.h"

class CSyncGenServicesVorquilla {
public:
    typedef CVorquillaChassis::eHwLineRateCode eHwLineRateCode;

    static constexpr eHwLineRateCode kDefaultLineRate = 1024;

    CSyncGenServicesVorquilla();

    // Reference and system line rate to the given code, offsets to 0.
    void setSyncGenDefaults(eHwLineRateCode code = kDefaultLineRate);

    bool sysLineRateRead(eHwLineRateCode& code) const;
    bool sysLineRateWrite(eHwLineRateCode code);
    bool refLineRateRead(eHwLineRateCode& code) const;

    bool analyzerSourceIsPresent() const;
    bool analyzerSourceIsLocked() const { return true; }
    eHwLineRateCode analyzerSourceLineRate() const;
    uint16_t getAnalyzerHoffset() const;
    int16_t getAnalyzerVoffset() const;

    // The simulated timing analyzer's registers (status, h, v).
    static void simSetAnalyzer(uint16_t status, uint16_t hOffset, int16_t vOffset);

private:
    uint16_t* mpRegs;
    uint16_t* mpAnalyzer;
};
