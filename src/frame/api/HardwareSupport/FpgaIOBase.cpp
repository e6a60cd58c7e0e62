#include "frame/api/HardwareSupport/FpgaIOBase.h"

#include <cstdio>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"

bool mAllHADsSupportDMA = true;

const char* CFpgaIOBase::meSlotName(ePhysicalMEId me) {
    static const char* const kNames[kNumPhysicalMEIds] = {
        "ME-A1", "ME-A2", "ME-B1", "ME-B2", "ME-91", "ME-C1", "ME-C2", "ME-D1", "ME-D2"};
    int m = static_cast<int>(me);
    return m >= 0 && m < kNumPhysicalMEIds ? kNames[m] : "";
}

bool CFpgaIOBase::createBoundImage(const char* name, unsigned size, bool dma, int service,
                                   uint16_t key) {
    if (!CFPGA_IOServices::createTransferImage(name, size, nullptr, kAfterVerticalBlanking, dma))
        return false;
    return CFPGA_IOServices::bindTransferImageToService(name, service, key, size, 0, 0);
}

bool CFpgaIOBase::createBoundImages(const char* prefix, const ImageSpec* specs, int count,
                                    uint16_t key) {
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%s", prefix, specs[i].suffix);
        ok = createBoundImage(name, specs[i].size, specs[i].dma, specs[i].service, key) && ok;
        if (specs[i].marksWrites)
            CFPGA_IOServices::setTransferImageMarksWrites(name);
    }
    return ok;
}
