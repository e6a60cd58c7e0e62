#include "frame/api/HardwareSupport/FcTeControls.h"

#include "core/MonitorRegistry.h"

CFcTeFpga::CFcTeFpga(BoardHardwareAssignmentType& assignment, const char* name, ePhysicalMEId me,
                     int selector)
    : CFcControlBase<CFPGAConf>(assignment, name),
      mME(me),
      mSelector(selector),
      mWindow{reinterpret_cast<unsigned char*>(assignment.baseAddress),
              assignment.baseAddress ? kBlockSize : 0} {
    setBaseAddress(assignment.baseAddress, 2);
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
