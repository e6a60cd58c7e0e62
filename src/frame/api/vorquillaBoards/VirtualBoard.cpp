#include "frame/api/vorquillaBoards/VirtualBoard.h"

#include "frame/api/vorquillaBoards/FPGA.h"

void CVirtualBoard::beginConfigurationBroadcast() {
    for (CFPGA* fpga : mFPGAs)
        fpga->beginConfigurationBroadcast();
}

void CVirtualBoard::endConfigurationBroadcast() {
    for (CFPGA* fpga : mFPGAs)
        fpga->endConfigurationBroadcast();
}
