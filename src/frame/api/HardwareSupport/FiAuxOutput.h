// The two aux output FPGAs of each output board: their register images.
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/FpgaIOBase.h"

class CFiAuxOutput : public CFpgaIOBase {
public:
    // Output board 0 to 3, aux output FPGA 1 or 2.
    static bool createImage(int board, int fpga);
    // "Out1-16Aux1" ...; "" for a board or FPGA out of range.
    static const char* imageName(int board, int fpga);

    // Outputs per output board and per aux FPGA.
    static constexpr int auxChPerSlot = 16;
    static constexpr int auxChPerFpga = 8;
    static constexpr unsigned kImageSize = 432;
    // Output 1 to 64: board, FPGA selector (0, 1) and channel; true. 65 to
    // 96 (the scaler outputs) set all three to 0 and give false; any other
    // number gives false and leaves them.
    static bool getAuxSelectors(unsigned short output, int& board, int& selector, int& channel);
    // The output timing delay of a reference (line standard 0 525, 1 625,
    // 2 720, 3 1080; frame rate in frames; frame video mode, -1 none).
    static uint16_t calculateDelayFromResolution(int refType, int frameRate, int frameVideoMode);
};
