// The M/E mixer and aux mixer FPGA controls and their broadcast group.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"

VFRAME_FPGA_CONTROL(CFcMeMixerGroup, CFcFpgaGroup, "MeMixerGroup");
VFRAME_FPGA_CONTROL(CFcVorqMixer1, CFPGAConf, "Me1_Mixer");
VFRAME_FPGA_CONTROL(CFcVorqMixer2, CFPGAConf, "Me2_Mixer");
VFRAME_FPGA_CONTROL(CFcVorqAuxMixer, CFPGAConf, "Me2_Mixer");
