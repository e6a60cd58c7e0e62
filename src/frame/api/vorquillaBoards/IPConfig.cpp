/*
 * Stores and shows the controller's network settings and builds the controller board's console
 * menus. An address request goes from CIPConfig, which picks an interface by number, to a
 * CIPConfigBase object, and from there with that interface's selector to the non-volatile storage.
 * An AddressItem row holds the storage calls and texts for one kind of address, so the same
 * helpers serve IP address, gateway and mask. The console functions work on a CIPConfigBase
 * directly and check the typed text before they save it. Menu callbacks get their
 * CControllerBoardMenuImpl object back as a plain pointer.
 */
#include "frame/api/vorquillaBoards/IPConfig.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/HardwareSupport/FiXptIO.h"
#include "frame/api/vorquillaBoards/BoardMemoryTools.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "frame/api/vorquillaBoards/VorquillaNVConfigurationStorage.h"
#include "platform/Socket.h"
#include "runtime/ConsolePage.h"
#include "runtime/DiskInfo.h"

namespace {

// The answer to a prompt; false when the console gave none.
bool ask(CMenuCallbacks& io, const char* prompt, char* answer, unsigned short size) {
    // The copy gives getString() a writable prompt.
    std::string text = prompt;
    // size must be at least 1: the first byte is cleared here and the last one after the call, so
    // the text is terminated even when getString() fills the buffer.
    answer[0] = 0;
    if (!io.getString(text.data(), answer, size))
        return false;
    answer[size - 1] = 0;
    // Trailing line ends and blanks are not part of the answer.
    size_t n = std::strlen(answer);
    // "x \r\n" becomes "x", which the callers' exact comparisons need. An answer of blanks alone
    // becomes empty.
    while (n > 0 && std::isspace(static_cast<unsigned char>(answer[n - 1])))
        answer[--n] = 0;
    return true;
}

// One address item of an interface: how it is stored and read, and its texts.
struct AddressItem {
    // Pointers to members: the helpers apply them to the storage object and pass the interface
    // selector as the first argument.
    bool (CVorquillaNVConfigurationStorage::*set)(unsigned, ConfigIPAddress);
    bool (CVorquillaNVConfigurationStorage::*get)(unsigned, ConfigIPAddress&);
    const char* what;  // "IP address", ...
    const char* prompt;
    const char* invalidLine;
    // The interface's own setter, which the console answer goes through.
    bool (CIPConfigBase::*save)(unsigned long);
};
const AddressItem kIPAddressItem = {&CVorquillaNVConfigurationStorage::setIPAddress,
                                    &CVorquillaNVConfigurationStorage::getIPAddress,
                                    "IP address",
                                    "IP address",
                                    "Invalid IP address\n",
                                    &CIPConfigBase::saveIPAddress};
const AddressItem kGatewayItem = {&CVorquillaNVConfigurationStorage::setGateway,
                                  &CVorquillaNVConfigurationStorage::getGateway,
                                  "IP Gateway address",
                                  "Gateway IP address",
                                  "Invalid Gateway IP address\n",
                                  &CIPConfigBase::saveGatewayAddress};
const AddressItem kSubnetMaskItem = {&CVorquillaNVConfigurationStorage::setNetmask,
                                     &CVorquillaNVConfigurationStorage::getNetmask,
                                     "IP subnet mask",
                                     "Subnet Mask",
                                     "Invalid Subnet Mask\n",
                                     &CIPConfigBase::saveSubnetMask};

bool saveAddress(CIPConfigBase& config, const AddressItem& item, unsigned long value) {
    CVorquillaNVConfigurationStorage* nv = config.systemNVConfigStorageGet();
    // Missing storage and a refused write end the same way, with a printed line and false.
    if (nv && (nv->*item.set)(config.interfaceSelectorGet(), static_cast<ConfigIPAddress>(value)))
        return true;
    std::printf("Unable to save %s %s\n", config.interfaceNameGet(), item.what);
    return false;
}

bool retrieveAddress(CIPConfigBase& config, const AddressItem& item, unsigned long* out) {
    // A null target fails without a message. When the read itself fails, *out keeps the value the
    // caller put there.
    if (!out)
        return false;
    CVorquillaNVConfigurationStorage* nv = config.systemNVConfigStorageGet();
    ConfigIPAddress value = 0;
    if (nv && (nv->*item.get)(config.interfaceSelectorGet(), value)) {
        *out = value;
        return true;
    }
    std::printf("Unable to retreive %s %s\n", config.interfaceNameGet(), item.what);
    return false;
}

// Dotted text to a network-order address; false when it does not convert.
// The all-ones address is a real mask, not the converter's failure value.
bool dottedToAddress(const char* text, unsigned long& address) {
    const uint32_t value = plat::inetAddr(text);
    if (value == plat::kInaddrNone && std::strcmp(text, "255.255.255.255") != 0)
        return false;
    address = value;
    return true;
}

// Returns 0 when a valid address was handed to the save call, 1 for "x" or no answer, 2 for an
// empty line and -1 for text that does not convert. 0 does not tell whether the storage took the
// value; saveAddress() prints that failure itself.
int askAddress(CIPConfigBase& config, CMenuCallbacks& io, const AddressItem& item) {
    char answer[65];
    if (!ask(io, item.prompt, answer, 64))
        return 1;
    if (std::strcmp(answer, "x") == 0 || std::strcmp(answer, "X") == 0)
        return 1;
    if (answer[0] == 0)
        return 2;
    unsigned long address = 0;
    if (!dottedToAddress(answer, address)) {
        io.writeString(item.invalidLine);
        return -1;
    }
    (config.*item.save)(address);
    return 0;
}

// Gives -1 for the terminating zero too, so loops that run while the value is not negative stop at
// the end of the text.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

enum eMacSeparator { kBlanks, kColons, kAnyOne };

// Six groups of hexadecimal digits with the separator between them.
bool readGroups(const char* p, eMacSeparator separator, unsigned char* mac) {
    for (int group = 0; group < 6; ++group) {
        if (group > 0) {
            if (separator == kBlanks) {
                if (*p != ' ' && *p != '\t')
                    return false;
                // A run of blanks and tabs counts as one separator.
                while (*p == ' ' || *p == '\t')
                    ++p;
            } else if (separator == kColons) {
                // The pointer moves on even at a mismatch, but the function then returns at once,
                // so nothing beyond the terminator is read.
                if (*p++ != ':')
                    return false;
            } else {
                // Any single character that is not a hexadecimal digit separates here, and it may
                // differ from gap to gap: "0-1B.2C 3D/4E_5F" is accepted.
                if (*p == 0 || hexValue(*p) >= 0)
                    return false;
                ++p;
            }
        }
        // A group needs at least one digit, so "00::1B" fails here, and so does text with a
        // leading blank.
        if (hexValue(*p) < 0)
            return false;
        unsigned value = 0;
        // A group may have any number of digits, of which the low eight bits count: "5" gives 05
        // and "1A2" gives A2. The mask keeps the running value within 16 bits on long input.
        while (hexValue(*p) >= 0)
            value = (value << 4 | static_cast<unsigned>(hexValue(*p++))) & 0xFFFF;
        mac[group] = static_cast<unsigned char>(value & 0xFF);
    }
    // Text left over after the sixth group makes the whole answer invalid.
    return *p == 0;
}

bool readPairs(const char* p, unsigned char* mac) {
    for (int group = 0; group < 6; ++group) {
        const int high = hexValue(p[0]);
        // The second digit is looked at only after a valid first one, so text that ends early is
        // not read past its terminator.
        const int low = high >= 0 ? hexValue(p[1]) : -1;
        if (low < 0)
            return false;
        mac[group] = static_cast<unsigned char>(high << 4 | low);
        p += 2;
    }
    return *p == 0;
}

}  // namespace

// ---- CIPConfigBase

bool CIPConfigBase::saveIPAddress(unsigned long address) {
    return saveAddress(*this, kIPAddressItem, address);
}

bool CIPConfigBase::saveGatewayAddress(unsigned long address) {
    return saveAddress(*this, kGatewayItem, address);
}

bool CIPConfigBase::saveSubnetMask(unsigned long mask) {
    return saveAddress(*this, kSubnetMaskItem, mask);
}

bool CIPConfigBase::saveMACAddress(const unsigned char* mac) {
    CVorquillaNVConfigurationStorage* nv = systemNVConfigStorageGet();
    ConfigMACAddress value{};
    if (mac)
        std::memcpy(value.bytes, mac, sizeof value.bytes);
    // A null mac takes the failure path as well, so the zeroed value is not stored in its place.
    if (mac && nv && nv->setMAC(interfaceSelectorGet(), value))
        return true;
    std::printf("Unable to save %s MAC address\n", interfaceNameGet());
    return false;
}

bool CIPConfigBase::retrieveIPAddress(unsigned long* address) {
    return retrieveAddress(*this, kIPAddressItem, address);
}

bool CIPConfigBase::retrieveGatewayAddress(unsigned long* address) {
    return retrieveAddress(*this, kGatewayItem, address);
}

bool CIPConfigBase::retrieveSubnetMask(unsigned long* mask) {
    return retrieveAddress(*this, kSubnetMaskItem, mask);
}

bool CIPConfigBase::retrieveMACAddress(unsigned char* mac) {
    if (!mac)
        return false;
    CVorquillaNVConfigurationStorage* nv = systemNVConfigStorageGet();
    ConfigMACAddress value{};
    if (nv && nv->getMAC(interfaceSelectorGet(), value)) {
        std::memcpy(mac, value.bytes, sizeof value.bytes);
        return true;
    }
    // Zeros on failure let setMAC() and showIPAndMACAddrInfo() print the bytes without looking at
    // the result.
    std::memset(mac, 0, 6);
    std::printf("Unable to retrieve %s MAC address\n", interfaceNameGet());
    return false;
}

CVorquillaNVConfigurationStorage* CVorqMainCntlrIPConfig::systemNVConfigStorageGet() {
    return CVorquillaNVConfigurationStorage::instance();
}

// ---- CIPConfig

CVorqMainCntlrIPConfig CIPConfig::ifcCntlr;
// Only interface 0 has an object. The other entries are null, so a request for interface 1 returns
// false although the constructor accepts its number.
CIPConfigBase* const CIPConfig::pIface[4] = {&CIPConfig::ifcCntlr, nullptr, nullptr, nullptr};

// Numbers 0 and 1 are accepted. Any other is reported once here, and iface() then gives null for
// it.
CIPConfig::CIPConfig(unsigned short interfaceNumber)
    : mInterface(interfaceNumber), mValid(interfaceNumber <= 1) {
    if (!mValid)
        std::printf("CIPConfig::CIPConfig: Unknown interface: %d\n", interfaceNumber);
}

// The one place where a number becomes an object; the comparison with 4 keeps the index inside the
// table.
CIPConfigBase* CIPConfig::iface() const {
    return mValid && mInterface < 4 ? pIface[mInterface] : nullptr;
}

// This and the following calls forward to the interface object. A null one stops the && and gives
// false, without the message that a failed storage call prints.
bool CIPConfig::saveIPAddress(unsigned long address) {
    CIPConfigBase* i = iface();
    return i && i->saveIPAddress(address);
}

bool CIPConfig::saveGatewayAddress(unsigned long address) {
    CIPConfigBase* i = iface();
    return i && i->saveGatewayAddress(address);
}

bool CIPConfig::saveSubnetMask(unsigned long mask) {
    CIPConfigBase* i = iface();
    return i && i->saveSubnetMask(mask);
}

bool CIPConfig::saveMACAddress(const unsigned char* mac) {
    CIPConfigBase* i = iface();
    return i && i->saveMACAddress(mac);
}

bool CIPConfig::retrieveIPAddress(unsigned long* address) {
    CIPConfigBase* i = iface();
    return i && i->retrieveIPAddress(address);
}

bool CIPConfig::retrieveGatewayAddress(unsigned long* address) {
    CIPConfigBase* i = iface();
    return i && i->retrieveGatewayAddress(address);
}

bool CIPConfig::retrieveSubnetMask(unsigned long* mask) {
    CIPConfigBase* i = iface();
    return i && i->retrieveSubnetMask(mask);
}

bool CIPConfig::retrieveMACAddress(unsigned char* mac) {
    CIPConfigBase* i = iface();
    return i && i->retrieveMACAddress(mac);
}

// ---- Console helpers

namespace ipconfig_console {

// Returns the codes of askAddress(), as the next two do; setAllIPInfo() relies on 1 meaning that
// the user wants to stop.
int setIPAddress(CIPConfigBase& config, CMenuCallbacks& io) {
    return askAddress(config, io, kIPAddressItem);
}

int setGatewayAddress(CIPConfigBase& config, CMenuCallbacks& io) {
    return askAddress(config, io, kGatewayItem);
}

int setSubnetMask(CIPConfigBase& config, CMenuCallbacks& io) {
    return askAddress(config, io, kSubnetMaskItem);
}

void setMAC(CIPConfigBase& config, CMenuCallbacks& io) {
    unsigned char mac[6];
    config.retrieveMACAddress(mac);
    menuPrintf(io, "Current %s Ethernet MAC address: %02X:%02X:%02X:%02X:%02X:%02X\n",
               config.interfaceNameGet(), mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    char prompt[96];
    std::snprintf(prompt, sizeof prompt, "Enter new %s Ethernet MAC address(xx:xx:xx:xx:xx:xx)",
                  config.interfaceNameGet());
    char answer[65];
    // With nothing typed the stored address stays as it is.
    if (!ask(io, prompt, answer, 64) || answer[0] == 0)
        return;
    // makeMAC() changes mac only when the whole text is valid, so a partly read address cannot be
    // saved.
    if (makeMAC(answer, mac))
        config.saveMACAddress(mac);
    else
        menuPrintf(io, "\"%s\" is not valid MAC address\n", answer);
}

void showIPAddrInfo(CIPConfigBase& config, CMenuCallbacks& io) {
    // These zeros remain when a read fails, and the line then shows 0.0.0.0.
    unsigned long ip = 0, gateway = 0, mask = 0;
    config.retrieveIPAddress(&ip);
    config.retrieveGatewayAddress(&gateway);
    config.retrieveSubnetMask(&mask);
    menuPrintf(io, "  IP Address:  %s\n", plat::inetNtoa(static_cast<uint32_t>(ip)).text);
    menuPrintf(io, "  Gateway:     %s\n", plat::inetNtoa(static_cast<uint32_t>(gateway)).text);
    menuPrintf(io, "  SubnetMask:  %s\n", plat::inetNtoa(static_cast<uint32_t>(mask)).text);
}

void showIPAndMACAddrInfo(CIPConfigBase& config, CMenuCallbacks& io) {
    showIPAddrInfo(config, io);
    unsigned char mac[6];
    config.retrieveMACAddress(mac);
    menuPrintf(io, "  MAC Address: %02X %02X %02X %02X %02X %02X\n", mac[0], mac[1], mac[2], mac[3],
               mac[4], mac[5]);
}

// Tries groups separated by blanks, then by colons, then by any one character, and last twelve
// digits without separators. "001B2C3D4E5F" fails the first three because the whole run is taken
// as one group and no separator follows; readPairs() then splits it into 00, 1B, 2C, 3D, 4E and
// 5F.
bool makeMAC(const char* text, unsigned char* mac) {
    if (!text || !mac)
        return false;
    // readGroups() and readPairs() may fill some bytes before they fail, so they write to a local
    // buffer and the caller's mac stays unchanged on failure.
    unsigned char bytes[6];
    for (eMacSeparator separator : {kBlanks, kColons, kAnyOne})
        if (readGroups(text, separator, bytes)) {
            std::memcpy(mac, bytes, sizeof bytes);
            return true;
        }
    if (!readPairs(text, bytes))
        return false;
    std::memcpy(mac, bytes, sizeof bytes);
    return true;
}

}  // namespace ipconfig_console

// ---- Controller board menus

namespace {

// Both ends are valid slots. The prompts, the list and the check in askSlot() all use these two
// values.
constexpr int kFirstInsertSlot = 2;
constexpr int kLastInsertSlot = 25;

// A slot number typed at the console, or -1.
int askSlot(CMenuCallbacks& io, const char* prompt, bool listOnQuestion) {
    char answer[33];
    for (;;) {
        if (!ask(io, prompt, answer, 32))
            return -1;
        // Only with listOnQuestion does "?" print the slots and ask again. Without it "?" fails
        // the number check below and gives -1.
        if (listOnQuestion && std::strcmp(answer, "?") == 0) {
            for (int p = kFirstInsertSlot; p <= kLastInsertSlot; ++p)
                menuPrintf(
                    io, "Slot %d: %s\n", p,
                    CVorquillaChassis::slotName(static_cast<CVorquillaChassis::ePhysicalSlot>(p)));
            continue;
        }
        char* end = nullptr;
        long slot = std::strtol(answer, &end, 10);
        // The whole answer has to be a decimal number in range: "12" passes, while "", "7a", "1"
        // and "26" give -1.
        if (end == answer || *end != 0 || slot < kFirstInsertSlot || slot > kLastInsertSlot)
            return -1;
        return static_cast<int>(slot);
    }
}

// A hexadecimal answer up to max; false when none was given or it does not
// read.
bool askHex(CMenuCallbacks& io, const char* prompt, const char* list, unsigned long max,
            unsigned& value) {
    char answer[33];
    for (;;) {
        if (!ask(io, prompt, answer, 32))
            return false;
        if (list && std::strcmp(answer, "?") == 0) {
            io.writeString(list);
            continue;
        }
        char* end = nullptr;
        // Base 16 takes the digits with or without a 0x prefix, so "18" and "0x18" both give 24. A
        // number too large for the type comes back as the largest unsigned long and fails the
        // comparison with the limits used here. value stays unchanged when the answer is refused.
        unsigned long v = std::strtoul(answer, &end, 16);
        if (end == answer || *end != 0 || v > max)
            return false;
        value = static_cast<unsigned>(v);
        return true;
    }
}

}  // namespace

CControllerBoardMenuImpl::CControllerBoardMenuImpl() = default;

void CControllerBoardMenuImpl::addIPConfigurationMenu(unsigned long branch) {
    unsigned long ipBranch = CMonitorRegistry::addSubMenu(branch, "", "IP Config", nullptr);
    if (ipBranch == CMenuTree::kBranchNone)
        return;
    unsigned long frame = CMonitorRegistry::addSubMenu(ipBranch, "", "Frame", nullptr);
    // If the Frame submenu cannot be made, its items are left out, but the two commands below for
    // all settings are still added.
    if (frame != CMenuTree::kBranchNone) {
        // Each item is given a callback member and this pointer, so the object has to outlive the
        // menu entries.
        addDebugMenu<CControllerBoardMenuImpl>(frame, "", "Set IP", mSetIPCB, &setIP, this);
        addDebugMenu<CControllerBoardMenuImpl>(frame, "", "Set Gateway", mSetGatewayCB, &setGateway,
                                               this);
        addDebugMenu<CControllerBoardMenuImpl>(frame, "", "Set Subnet Mask", mSetMaskCB, &setMask,
                                               this);
        addDebugMenu<CControllerBoardMenuImpl>(frame, "", "Display Info", mDisplayInfoCB,
                                               &displayInfo, this);
    }
    addDebugMenu<CControllerBoardMenuImpl>(ipBranch, "", "Set All IP Info", mSetAllCB,
                                           &setAllIPInfo, this);
    addDebugMenu<CControllerBoardMenuImpl>(ipBranch, "", "Read All IP Info", mReadAllCB,
                                           &readAllIPInfo, this);
}

void CControllerBoardMenuImpl::addControllerItems(unsigned long branch) {
    addDebugMenu<CControllerBoardMenuImpl>(branch, "", "XptMap", mXptMapCB, &xptMap, this);
    addIPConfigurationMenu(branch);
    addDebugMenu<CControllerBoardMenuImpl>(branch, "", "Disk Status", mDiskStatusCB, &diskStatus,
                                           this);
    addDebugMenu<CControllerBoardMenuImpl>(branch, "", "Interrupts", mInterruptsCB, &interrupts,
                                           this);
}

// self is the this pointer given to addDebugMenu(), so the cast holds only while items are
// registered with an object of this class. The other callbacks that use self rely on the same.
bool CControllerBoardMenuImpl::setIP(CMenuCallbacks& io, void* self) {
    ipconfig_console::setIPAddress(static_cast<CControllerBoardMenuImpl*>(self)->mIPConfig, io);
    return true;
}

bool CControllerBoardMenuImpl::setGateway(CMenuCallbacks& io, void* self) {
    ipconfig_console::setGatewayAddress(static_cast<CControllerBoardMenuImpl*>(self)->mIPConfig,
                                        io);
    return true;
}

bool CControllerBoardMenuImpl::setMask(CMenuCallbacks& io, void* self) {
    ipconfig_console::setSubnetMask(static_cast<CControllerBoardMenuImpl*>(self)->mIPConfig, io);
    return true;
}

bool CControllerBoardMenuImpl::displayInfo(CMenuCallbacks& io, void* self) {
    ipconfig_console::showIPAddrInfo(static_cast<CControllerBoardMenuImpl*>(self)->mIPConfig, io);
    return true;
}

bool CControllerBoardMenuImpl::setAllIPInfo(CMenuCallbacks& io, void* self) {
    CVorqMainCntlrIPConfig& config = static_cast<CControllerBoardMenuImpl*>(self)->mIPConfig;
    io.writeString("Main Frame IP Network:\n");
    // "x" ends the sequence; an empty or invalid answer goes on to the next.
    if (ipconfig_console::setIPAddress(config, io) == 1)
        return true;
    if (ipconfig_console::setGatewayAddress(config, io) == 1)
        return true;
    // This is the last question, so its result has nothing left to stop.
    ipconfig_console::setSubnetMask(config, io);
    return true;
}

bool CControllerBoardMenuImpl::readAllIPInfo(CMenuCallbacks& io, void* self) {
    io.writeString("Frame Main IP Network:\n");
    ipconfig_console::showIPAddrInfo(static_cast<CControllerBoardMenuImpl*>(self)->mIPConfig, io);
    return true;
}

bool CControllerBoardMenuImpl::xptMap(CMenuCallbacks& io, void*) {
    CFiXptIO* xpt = CFiXptIO::instance();
    // The object, its image and its register base must all exist before the loop is entered.
    if (!xpt || !xpt->image() || !xpt->getRegisterBase()) {
        io.writeString("Xpt Fpga is not configured and not available\n");
        return true;
    }
    // The window covers one 16-bit word per output: 64 outputs give 128 bytes.
    const MemoryWindow window{reinterpret_cast<unsigned char*>(xpt->image()),
                              static_cast<size_t>(xpt->outputs()) * sizeof(uint16_t)};
    for (;;) {
        io.writeString("[1] Peek             [2] Poke         [3] Block Peek\n");
        // The D line names what the key will do, so it reads Disable while updates are on. The
        // text is chosen anew on each pass because the key flips the state.
        io.writeString(xpt->updatesEnabled() ? "[D] Disable XptMap Updates            [x] Exit\n"
                                             : "[D] Enable  XptMap Updates            [x] Exit\n");
        char answer[33];
        if (!ask(io, "XptMap", answer, 32))
            return true;
        // Upper case lets "d" and "x" work too. The tests for answer[1] == 0 refuse longer
        // answers, so "12" is undefined, as is an empty line, and the menu is shown again.
        const char choice = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
        if (choice == '1' && answer[1] == 0)
            CBoardMemoryTools::wordPeek(io, window);
        else if (choice == '2' && answer[1] == 0) {
            CBoardMemoryTools::wordPoke(io, window);
            // wordPoke() is given only the memory window, so the Xpt object has to be told
            // separately that its image may have changed.
            xpt->markWritten();
        } else if (choice == '3' && answer[1] == 0)
            CBoardMemoryTools::blockWordPeek(io, window);
        else if (choice == 'D' && answer[1] == 0)
            xpt->enableUpdates(!xpt->updatesEnabled());
        else if (choice == 'X' && answer[1] == 0)
            return true;
        else
            io.writeString("Undefined Menu Selection\n");
    }
}

bool CControllerBoardMenuImpl::diskStatus(CMenuCallbacks& io, void*) {
    std::string total, available;
    CDiskInfo::getDiskSpaces("C:\\", total, available);
    menuPrintf(io, "Available = %s.\nCapacity = %s.\n", available.c_str(), total.c_str());
    return true;
}

bool CControllerBoardMenuImpl::interrupts(CMenuCallbacks& io, void*) {
    io.writeString("Interrupt counters not available under simulation\n");
    return true;
}

bool CControllerBoardMenuImpl::insertBoard(CMenuCallbacks& io, void*) {
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Slot to get new board(%d - %d), use ? to show list",
                  kFirstInsertSlot, kLastInsertSlot);
    // An invalid or missing answer to any of the three questions ends the command before an
    // insertion is simulated.
    const int slot = askSlot(io, prompt, true);
    if (slot < 0)
        return true;
    unsigned id = 0, version = 0;
    if (!askHex(io, "Id for new board, use ? to show list (hex)",
                "0x10: Input\n0x18: Output\n0x30: ME\n0x40: Mod I/O\n0x50: Image Store\n0x60: "
                "MultiViewer\n",
                0xFFFF, id))
        return true;
    if (!askHex(io, "Version for new board, typically 0 (hex)", nullptr, 0xFF, version))
        return true;
    menuPrintf(io, "Simulating insertion of bd id 0x%02x, version 0x%02x into slot %d\n", id,
               version, slot);
    // Only the slot and the state, true for inserted, go into the simulation; id and version
    // appear in the message above.
    ControllerBoardMiscStatus::simulateBoardInsertion(slot, true);
    return true;
}

bool CControllerBoardMenuImpl::removeBoard(CMenuCallbacks& io, void*) {
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "Slot to remove board from(%d - %d)", kFirstInsertSlot,
                  kLastInsertSlot);
    // With the list switched off, "?" counts as an invalid slot and ends the command.
    const int slot = askSlot(io, prompt, false);
    if (slot < 0)
        return true;
    menuPrintf(io, "Simulating removal of board from slot %d\n", slot);
    // The same call as for insertion, with false to take the board out of the slot.
    ControllerBoardMiscStatus::simulateBoardInsertion(slot, false);
    return true;
}
