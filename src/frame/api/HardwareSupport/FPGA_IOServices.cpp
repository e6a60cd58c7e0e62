#include "frame/api/HardwareSupport/FPGA_IOServices.h"

std::atomic<uint32_t> CFPGA_IOServices::mRegTransferCount{0};
