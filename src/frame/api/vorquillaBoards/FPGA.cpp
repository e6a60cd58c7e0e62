/*
 * Holds what FPGAs have in common: a name, a configuration filename, a register base and a console
 * entry for their updates. One base address is kept for each pointer type, with a single access
 * width shared between them. The update entry has two forms that replace each other under the
 * branch given to addMenus, so addMenus has to run before either change method has an effect.
 * Loading here only records the path and reports success unless a derived class overrides the
 * load.
 */
#include "frame/api/vorquillaBoards/FPGA.h"

#include <cstdint>
#include <cstdio>

#include "core/MonitorRegistry.h"

namespace {
const char* const kDisableUpdatesName = "DisableFPGAUpdates";
const char* const kEnableUpdatesName = "EnableFPGAUpdates";
}  // namespace

// A constant initialiser, so a CFPGA built during static initialisation can already copy it.
const char* const CFPGA::sConfigFilenameUnknown = "FPGA configuration filename not set";

// Indexed directly by ConfResult, so the texts must stay in the enum's order.
const char* const CFPGA::sConfigurationErrorString[kConfResultCount] = {
    "no error",
    "no attempt",
    "in progress",
    "DONE bit not low after initial RESET",
    "no buffer",
    "file not found",
    "data read error",
    "no data",
    "FPGA STATUS bit went high",
    "FPGA WriteBusy bit timed out",
    "DONE bit is still low",
    "no such member",
};

CFPGA::CFPGA()
    : mConfigFilename(sConfigFilenameUnknown),
      mAccessWidth(0),
      mpByteBase(nullptr),
      mpRegisterBase(nullptr),
      mpLongBase(nullptr),
      mMenuBranch(0),
      mUpdatesEnabled(true) {}

void CFPGA::setName(const char* name) {
    mName = name != nullptr ? name : "";
}

void CFPGA::setConfigurationFilename(std::string path) {
    mConfigFilename = std::move(path);
}

int CFPGA::loadConfiguration(std::string path) {
    setConfigurationFilename(std::move(path));
    return loadConfiguration();
}

bool CFPGA::checkAlignment(const void* address, unsigned width) {
    uintptr_t a = reinterpret_cast<uintptr_t>(address);
    // The low address bits must be clear: 0x1002 passes for width 2, but fails for width 4 because
    // 0x1002 & 3 is 2.
    switch (width) {
        case 1:
            return true;
        case 2:
            return (a & 1u) == 0;
        case 4:
            return (a & 3u) == 0;
        default:
            std::printf("CFPGA::checkAlignment: Unsupported alignment (Address:0x%X  size:%d\n",
                        static_cast<unsigned>(a), static_cast<int>(width));
            return false;
    }
}

namespace {
template <class T>
bool storeBase(T* base, unsigned width, T*& field, unsigned& widthField) {
    // Checked before either field is written, so a refused address leaves the earlier base and
    // width in force.
    if (!CFPGA::checkAlignment(base, width))
        return false;
    widthField = width;
    field = base;
    return true;
}
}  // namespace

bool CFPGA::setBaseAddress(char* base, unsigned width) {
    return storeBase(base, width, mpByteBase, mAccessWidth);
}

bool CFPGA::setBaseAddress(unsigned short* base, unsigned width) {
    return storeBase(base, width, mpRegisterBase, mAccessWidth);
}

bool CFPGA::setBaseAddress(unsigned long* base, unsigned width) {
    return storeBase(base, width, mpLongBase, mAccessWidth);
}

void CFPGA::copyToVIDBus(volatile unsigned short* dst, const unsigned short* src, int count) {
    // Volatile keeps every 16-bit bus access separate and in order; a count of zero or less copies
    // nothing.
    for (int i = 0; i < count; ++i)
        dst[i] = src[i];
}

void CFPGA::copyFromVIDBus(unsigned short* dst, volatile unsigned short* src, int count) {
    for (int i = 0; i < count; ++i)
        dst[i] = src[i];
}

const char* CFPGA::getConfigurationResultString(int result) {
    if (result < 0 || result >= kConfResultCount)
        return "unknown";
    return sConfigurationErrorString[result];
}

void CFPGA::addMenus(unsigned long branch) {
    mMenuBranch = branch;
    // Through the virtual table, so a control's own override runs.
    mEnableCallback.setCallback(this, &CFPGA::enableUpdates, nullptr);
    addDebugMenu(branch, "D", kDisableUpdatesName, mDisableCallback, this, &CFPGA::disableUpdates,
                 nullptr);
}

void CFPGA::replaceMenuEntry(const char* oldName, const char* newName,
                             CMenuCallback_T<CFPGA>& callback) {
    MenuItemType item;
    item.keyLabel = "D";
    item.entryName = newName;
    item.pCallback = &callback;
    // The entry is looked up by oldName, which must therefore be the name now on the menu.
    CMonitorRegistry::changeMenuNodeState(mMenuBranch, oldName, item);
}

void CFPGA::changeToEnableMenu() {
    // Repeated calls stop here, as the old name has already been replaced.
    if (!mUpdatesEnabled || mMenuBranch == 0)
        return;
    replaceMenuEntry(kDisableUpdatesName, kEnableUpdatesName, mEnableCallback);
    mUpdatesEnabled = false;
}

void CFPGA::changeToDisableMenu() {
    if (mUpdatesEnabled || mMenuBranch == 0)
        return;
    replaceMenuEntry(kEnableUpdatesName, kDisableUpdatesName, mDisableCallback);
    mUpdatesEnabled = true;
}
