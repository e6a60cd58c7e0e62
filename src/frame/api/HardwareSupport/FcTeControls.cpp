#include "frame/api/HardwareSupport/FcTeControls.h"

#include <chrono>
#include <thread>

#include "core/MonitorRegistry.h"

CFcTeFpga::CFcTeFpga(BoardHardwareAssignmentType& assignment, const char* name, ePhysicalMEId me,
                     int selector, bool transform, const TeConfigSeat& seat)
    : CFcControlBase<CVorqFpgaConfigControl>(assignment, name),
      mME(me),
      mSelector(selector),
      mTransform(transform),
      mWindow{reinterpret_cast<unsigned char*>(assignment.baseAddress),
              assignment.baseAddress ? kBlockSize : 0},
      mSeat(seat) {
    teTakeSeat(*this, mSeat);
    setBaseAddress(assignment.baseAddress, 2);
}

CFcTeFpga::~CFcTeFpga() {
    teLeaveSeat(*this, mSeat);
}

void CFcTeFpga::addMenus(unsigned long branch) {
    mCallbacks[0].setCallback(&CFcTeFpga::onPeek, this);
    mCallbacks[1].setCallback(&CFcTeFpga::onPoke, this);
    mCallbacks[2].setCallback(&CFcTeFpga::onBlockPeek, this);
    if (!branch)
        return;
    addDebugMenuEntry(branch, "", "SharcPeek", &mCallbacks[0]);
    addDebugMenuEntry(branch, "", "SharcPoke", &mCallbacks[1]);
    addDebugMenuEntry(branch, "", "SharcBlockPeek", &mCallbacks[2]);
}

bool CFcTeFpga::onPeek(CMenuCallbacks& io, void* self) {
    return CBoardMemoryTools::longBy4Peek(io, static_cast<CFcTeFpga*>(self)->mWindow);
}
bool CFcTeFpga::onPoke(CMenuCallbacks& io, void* self) {
    return CBoardMemoryTools::longBy4Poke(io, static_cast<CFcTeFpga*>(self)->mWindow);
}
bool CFcTeFpga::onBlockPeek(CMenuCallbacks& io, void* self) {
    return CBoardMemoryTools::longBy4BlockPeek(io, static_cast<CFcTeFpga*>(self)->mWindow);
}

void CFcTeFpga::setVideoReference(const VidSyncStatus_tag&) {
    if (mTransform)
        std::this_thread::sleep_for(std::chrono::milliseconds(kTransformSettleMs));
    fixResets();
}
