// The transform-engine dual-port RAM and processor FPGA controls.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"

VFRAME_FPGA_CONTROL(CFcTeDPRAMGroup, CFcFpgaGroup, "TeDPRAMGroup");
VFRAME_FPGA_CONTROL(CFcTeDPRAM1, CFPGAConf, "TEDPRam12");
VFRAME_FPGA_CONTROL(CFcTeDPRAM2, CFPGAConf, "TEDPRam34");
VFRAME_FPGA_CONTROL(CFcTeSharc1, CFPGAConf, "TESharc12");
VFRAME_FPGA_CONTROL(CFcTeSharc2, CFPGAConf, "TESharc34");
