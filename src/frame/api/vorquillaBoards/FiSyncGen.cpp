#include "frame/api/vorquillaBoards/FiSyncGen.h"

#include <atomic>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"

bool ControllerBoardMiscStatus::mOverTempLED = false;

namespace {
std::atomic<CFiSyncGen*> gSyncGen{nullptr};
}

bool CFiSyncGen::createImage() {
    static const ImageSpec kImages[] = {
        {"BackgroundGenImage", 96, false, kFPGAServiceBackgroundGen},
        {"TestGen1Image", 22, false, kFPGAServiceTestGen1},
        {"TestGen2Image", 22, false, kFPGAServiceTestGen2},
    };
    return createBoundImages("", kImages, 3, 0);
}

CFiSyncGen* CFiSyncGen::instance() {
    static CFiSyncGen* sInstance = [] {
        CFiSyncGen* made = new CFiSyncGen();
        gSyncGen.store(made);
        return made;
    }();
    return sInstance;
}

bool CFiSyncGen::FPGAUpdatesEnabled() {
    CFiSyncGen* gen = gSyncGen.load();
    return gen && gen->mUpdatesEnabled;
}
