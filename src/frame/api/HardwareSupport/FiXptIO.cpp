#include "frame/api/HardwareSupport/FiXptIO.h"

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"

bool CFiXptIO::createImage() {
    unsigned size = ControllerBoardMiscStatus::frameSizeIsLarge() ? 576 : 288;
    return createBoundImage("XptImage", size, false, kFPGAServiceXptIO, 0);
}
