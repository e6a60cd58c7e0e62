// The image object of one of an M/E's three video-processor FPGAs: so far the
// time-zone delay, which the HAL's miscellaneous M/E services give it every
// field.
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "ids/IdTypes.h"

class CFiVorqMeVP : public CFpgaIOBase {
public:
    // The processor, wipe, resizer and key store images of video processor
    // 0 to 2 of one physical M/E.
    static bool createImage(ePhysicalMEId me, int vp);

    // Video processor 0 to 2 of physical M/E 0 to 8; null for any other.
    static CFiVorqMeVP* instance(ePhysicalMEId me, int vp);

    void setATdelay(uint16_t delay) { mATdelay = delay; }
    uint16_t getATdelay() const { return mATdelay; }

private:
    uint16_t mATdelay = 0;
};
