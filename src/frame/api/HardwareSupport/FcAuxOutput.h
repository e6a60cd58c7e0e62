// The aux output FPGA controls of an output board and their group.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"

VFRAME_FPGA_CONTROL(CFcAuxOutputGroup, CFcFpgaGroup, "AuxOutputGroup");
VFRAME_FPGA_CONTROL(CFcAuxOutput1_8, CFPGAConf, "AuxOutput1_8");
VFRAME_FPGA_CONTROL(CFcAuxOutput9_16, CFPGAConf, "AuxOutput9_16");
