#include "frame/api/HardwareSupport/FiScalerAux.h"

#include <string>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"

bool CFiScalerAux::createImage(int board) {
    if (board < 0 || board > 7)
        return false;
    std::string name = "ScalerAuxIO_" + std::to_string(board);
    return createBoundImage(name.c_str(), 752, true, kFPGAServiceScalerAux,
                            static_cast<uint16_t>(board));
}
