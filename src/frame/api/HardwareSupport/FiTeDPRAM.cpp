#include "frame/api/HardwareSupport/FiTeDPRAM.h"

#include <string>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"

bool CFiTeDPRAM::createImage(ePhysicalMEId me) {
    int m = static_cast<int>(me);
    if (m < 0 || m >= kNumPhysicalMEIds || m == kPhysicalMEId_ME91)
        return false;
    // The first M/E of a dual board uses the A services, the second the B.
    bool second = m == kPhysicalMEId_MEA2 || m == kPhysicalMEId_MEB2 || m == kPhysicalMEId_MEC2 ||
                  m == kMESlotAD2;
    int first = second ? kFPGAServiceTEDualPortB1 : kFPGAServiceTEDualPortA1;
    std::string name = std::string(meSlotName(me)) + "_DPRam";
    uint16_t key = static_cast<uint16_t>(m);
    if (!CFPGA_IOServices::createTransferImage(name.c_str(), kImageSize, nullptr,
                                               kAfterVerticalBlanking, true))
        return false;
    bool ok = CFPGA_IOServices::bindTransferImageToService(name.c_str(), first, key,
                                                           kChannelBlockSize, 0, 0);
    return CFPGA_IOServices::bindTransferImageToService(name.c_str(), first + 1, key,
                                                        kChannelBlockSize, kChannelBlockSize, 0) &&
           ok;
}
