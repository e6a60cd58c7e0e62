// The crosspoint of an M/E board: its register image, one word per chip
// output holding the chip input routed to it.
#pragma once

#include "frame/api/HardwareSupport/FpgaIOBase.h"

class CFiVorqMEXpt : public CFpgaIOBase {
public:
    // "MEXptImage_<me>", 288 bytes.
    static bool createImage(ePhysicalMEId me);
};
