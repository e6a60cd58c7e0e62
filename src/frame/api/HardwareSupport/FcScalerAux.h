// The scaler aux FPGA control of a modular I/O board and its group.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"

VFRAME_FPGA_CONTROL(CFcScalerAuxGroup, CFcFpgaGroup, "ScalerAuxGroup");
VFRAME_FPGA_CONTROL(CFcScalerAux, CFPGAConf, "ScalerAux");
