#include "frame/api/HardwareSupport/FcTeControls.h"

#include <chrono>
#include <thread>

#include "core/MonitorRegistry.h"
#include "frame/api/vorquillaBoards/VideoReference.h"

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

void CFcTeFpga::setVideoReference(const VidSyncStatus_tag& r) {
    if (const long ms = videoReferenceSettleMs(r))
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    settledVideoReference(r);
}

long CFcTeFpga::videoReferenceSettleMs(const VidSyncStatus_tag& r) const {
    return mTransform && mSettledLineRate != static_cast<long>(r.lineRateCode) ? kTransformSettleMs
                                                                               : 0;
}

void CFcTeFpga::settledVideoReference(const VidSyncStatus_tag& r) {
    if (mTransform)
        mSettledLineRate = static_cast<long>(r.lineRateCode);
    fixResets();
}

// Out of reset the FPGA has settled on nothing.
void CFcTeFpga::resetAssert() {
    mSettledLineRate = -1;
    CFcControlBase<CVorqFpgaConfigControl>::resetAssert();
}

void CFcTeFpga::makeMyselfSafe() {
    mSettledLineRate = -1;
    CFcControlBase<CVorqFpgaConfigControl>::makeMyselfSafe();
}
