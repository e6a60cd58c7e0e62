#include "frame/api/HardwareSupport/FPGA_IOServices.h"

std::atomic<uint32_t> CFPGA_IOServices::mRegTransferCount{0};

// No register image exists yet: a pass has nothing to move.
void CFPGA_IOServices::transferImages(ImageTransferPhase) {
    mRegTransferCount.store(0);
}

CDMAControl* CFPGA_IOServices::DMAControlGet() {
    return nullptr;
}

bool CFPGA_IOServices::imageTransferCompletionCallbackSet(ImageTransferCompletionFcn, void*) {
    return false;
}
