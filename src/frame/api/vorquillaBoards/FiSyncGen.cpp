#include "frame/api/vorquillaBoards/FiSyncGen.h"

#include <atomic>

namespace {
std::atomic<CFiSyncGen*> gSyncGen{nullptr};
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
