// The transform-engine transform, filter and defocus, and recursive FPGA
// controls of a dual M/E board, with their groups.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"

VFRAME_FPGA_CONTROL(CFcTeFilterDefocusGroup, CFcFpgaGroup, "TeFilterDefocusGroup");
VFRAME_FPGA_CONTROL(CFcTeFilterDefocus1, CFPGAConf, "TEDeInt12");
VFRAME_FPGA_CONTROL(CFcTeFilterDefocus2, CFPGAConf, "TEDeInt34");
VFRAME_FPGA_CONTROL(CFcTeTransformGroup, CFcFpgaGroup, "TeTransformGroup");
VFRAME_FPGA_CONTROL(CFcTeTransform1, CFPGAConf, "TEAdGen1");
VFRAME_FPGA_CONTROL(CFcTeTransform2, CFPGAConf, "TEAdGen2");
VFRAME_FPGA_CONTROL(CFcTeTransform3, CFPGAConf, "TEAdGen3");
VFRAME_FPGA_CONTROL(CFcTeTransform4, CFPGAConf, "TEAdGen4");
VFRAME_FPGA_CONTROL(CFcTeRecursiveGroup, CFcFpgaGroup, "TeRecursiveGroup");
VFRAME_FPGA_CONTROL(CFcTeRecursive1, CFPGAConf, "TERecur12");
VFRAME_FPGA_CONTROL(CFcTeRecursive2, CFPGAConf, "TERecur34");
