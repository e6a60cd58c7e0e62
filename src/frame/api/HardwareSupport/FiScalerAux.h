// The scaler aux FPGA of each modular I/O board: its register image.
#pragma once

#include "frame/api/HardwareSupport/FpgaIOBase.h"

class CFiScalerAux : public CFpgaIOBase {
public:
    // Modular I/O board 0 to 7: "ScalerAuxIO_<board>".
    static bool createImage(int board);
};
