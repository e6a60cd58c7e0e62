#include "frame/api/vorquillaBoards/ImageStoreIPConfigMenu.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/MonitorRegistry.h"
#include "frame/api/vorquillaBoards/IPConfig.h"
#include "frame/api/vorquillaBoards/ImageStoreBoard.h"
#include "runtime/ConsolePage.h"

namespace {

// The menu's entries in the order listed.
struct EntryRow {
    const char* name;
    bool (CImageStoreIPConfigMenu::*entry)(CMenuCallbacks&);
};
constexpr EntryRow kEntryRows[] = {
    {"Set IP", &CImageStoreIPConfigMenu::setIP},
    {"Set IP 2", &CImageStoreIPConfigMenu::setIP2},
    {"Set Gateway", &CImageStoreIPConfigMenu::setGateway},
    {"Set Subnet Mask", &CImageStoreIPConfigMenu::setSubnetMask},
    {"Display Info", &CImageStoreIPConfigMenu::displayInfo},
    {"Set MAC 2", &CImageStoreIPConfigMenu::setMAC2},
    {"Init EEProm", &CImageStoreIPConfigMenu::initEEProm},
};

void tellResetNeeded(CMenuCallbacks& io) {
    io.writeString("IP Config changed.\n");
    io.writeString("Manual reset of ImageStore required for changes to take affect.\n");
}

}  // namespace

void CImageStoreIPConfigMenu::add(unsigned long branch) {
    static_assert(std::size(kEntryRows) == kEntries);
    mExit.menu = this;
    mExit.entry = &CImageStoreIPConfigMenu::leave;
    const unsigned long ip = CMonitorRegistry::addSubMenu(branch, "", "IP Config", &mExit);
    if (ip == CMenuTree::kBranchNone)
        return;
    for (int i = 0; i < kEntries; ++i) {
        mEntries[i].menu = this;
        mEntries[i].entry = kEntryRows[i].entry;
        addDebugMenuEntry(ip, "", kEntryRows[i].name, &mEntries[i]);
    }
}

template <class Helper>
bool CImageStoreIPConfigMenu::onInterface(CMenuCallbacks& io, unsigned selector, Helper helper) {
    if (CIPConfigBase* c = mLink ? mLink->ipConfig(selector) : nullptr)
        helper(*c, io);
    return true;
}

bool CImageStoreIPConfigMenu::setIP(CMenuCallbacks& io) {
    return onInterface(io, 0, ipconfig_console::setIPAddress);
}

bool CImageStoreIPConfigMenu::setIP2(CMenuCallbacks& io) {
    return onInterface(io, 1, ipconfig_console::setIPAddress);
}

bool CImageStoreIPConfigMenu::setGateway(CMenuCallbacks& io) {
    return onInterface(io, 0, ipconfig_console::setGatewayAddress);
}

bool CImageStoreIPConfigMenu::setSubnetMask(CMenuCallbacks& io) {
    return onInterface(io, 0, ipconfig_console::setSubnetMask);
}

bool CImageStoreIPConfigMenu::displayInfo(CMenuCallbacks& io) {
    if (!mLink)
        return true;
    const char* heads[] = {"Image Store Interface 1:\n", "Image Store Interface 2:\n"};
    for (unsigned sel = 0; sel < 2; ++sel)
        if (CIPConfigBase* c = mLink->ipConfig(sel)) {
            io.writeString(heads[sel]);
            ipconfig_console::showIPAndMACAddrInfo(*c, io);
        }
    return true;
}

bool CImageStoreIPConfigMenu::setMAC2(CMenuCallbacks& io) {
    return onInterface(io, 1, ipconfig_console::setMAC);
}

bool CImageStoreIPConfigMenu::initEEProm(CMenuCallbacks& io) {
    std::string answer;
    const bool read =
        console::ask(&io, "Enter \"clear RW\" to confirm init of Read/Write EEProm ", answer, 17);
    // The line end is not part of the answer; anything else is.
    answer = answer.substr(0, std::min(answer.find_first_of("\r\n"), std::size_t{16}));
    if (read && answer == "clear RW") {
        mDefaultsRequested = true;
        io.writeString("EEPROM default values set\n\n");
    } else {
        io.writeString("\nEEPROM initialization NOT confirmed\n\n");
    }
    return true;
}

bool CImageStoreIPConfigMenu::leave(CMenuCallbacks& io) {
    if (!mLink)
        return true;
    if (mLink->takeIpConfigChanged()) {
        tellResetNeeded(io);
        mLink->notifyPrimaryIpConfigChange();
    }
    if (mDefaultsRequested) {
        mDefaultsRequested = false;
        tellResetNeeded(io);
        mLink->notifyIpDefaultChange();
    }
    return true;
}
