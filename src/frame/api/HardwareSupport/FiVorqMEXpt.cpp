#include "frame/api/HardwareSupport/FiVorqMEXpt.h"

#include <string>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"

bool CFiVorqMEXpt::createImage(ePhysicalMEId me) {
    std::string name = "MEXptImage_" + std::to_string(static_cast<int>(me));
    return createBoundImage(name.c_str(), 288, true, kFPGAServiceMeXpt, static_cast<uint16_t>(me));
}
