// The two aux output FPGAs of each output board: their register images.
#pragma once

#include "frame/api/HardwareSupport/FpgaIOBase.h"

class CFiAuxOutput : public CFpgaIOBase {
public:
    // Output board 0 to 3, aux output FPGA 1 or 2.
    static bool createImage(int board, int fpga);
    // "Out1-16Aux1" ...; "" for a board or FPGA out of range.
    static const char* imageName(int board, int fpga);
};
