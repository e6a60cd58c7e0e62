// The M/E video processor FPGA controls (three per M/E) and their group.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"

VFRAME_FPGA_CONTROL(CFcMeVideoProcGroup, CFcFpgaGroup, "MeVideoProcGroup");
VFRAME_FPGA_CONTROL(CFcVorqMEVP1, CFPGAConf, "Me1_VP1");
VFRAME_FPGA_CONTROL(CFcVorqMEVP2, CFPGAConf, "Me1_VP2");
VFRAME_FPGA_CONTROL(CFcVorqMEVP3, CFPGAConf, "Me1_VP3");
VFRAME_FPGA_CONTROL(CFcVorqMEVP4, CFPGAConf, "Me2_VP1");
VFRAME_FPGA_CONTROL(CFcVorqMEVP5, CFPGAConf, "Me2_VP2");
VFRAME_FPGA_CONTROL(CFcVorqMEVP6, CFPGAConf, "Me2_VP3");
