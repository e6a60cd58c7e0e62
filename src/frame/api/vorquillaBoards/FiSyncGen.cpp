#include "frame/api/vorquillaBoards/FiSyncGen.h"

bool ControllerBoardMiscStatus::mOverTempLED = false;

CFiSyncGen* CFiSyncGen::instance() {
    static CFiSyncGen* sInstance = new CFiSyncGen();
    return sInstance;
}
