// The aux mixer FPGA of the M/E 9 slot: its register images.
#pragma once

#include "frame/api/HardwareSupport/FpgaIOBase.h"

class CFiVorqAuxMixer : public CFpgaIOBase {
public:
    // The aux mixer, its wipe and the second viewer's text images.
    static bool createImage();
};
