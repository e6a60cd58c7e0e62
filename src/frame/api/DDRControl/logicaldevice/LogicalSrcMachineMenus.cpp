// The console menus of a logical machine: what an engineer sees of one
// machine from the machine pool's menu.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "config/SrcMachineConfig.h"
#include "frame/api/DDRControl/MachineConsole.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/MachineDebugFlags.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/SourceMachine.h"
#include "panellink/ListItemsA.h"
#include "protocols/ClipData.h"
#include "runtime/menutree.h"

namespace machine_menus {

using machine_console::print;
using machine_console::reply;

// Keeps the low 32 bits, so the result is exactly eight digits even where unsigned long is 64 bits
// wide: 0x1A2B gives "00001A2B". Wider values have to be split by the caller, as dumpMachine does
// with the gang map.
std::string hex8(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08lX", value & 0xFFFFFFFFul);
    return text;
}

}  // namespace machine_menus

// The type value is the index into the table, so the order of the names matters. 3 gives "DDR"; 7
// is past the seven entries and gives "Invalid".
const char* CLogicalSrcMachine::machineControlTypeName(unsigned short type) {
    static const char* const kNames[] = {
        "None", "VTR", "Solvex", "DDR", "ImageStore Input", "ImageStore Output", "Char Gen"};
    return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : "Invalid";
}

const char* CLogicalSrcMachine::protocolName(short protocol) {
    static const char* const kNames[] = {"Solvex",       "VDCP Serial",   "BVW",
                                         "Image Store",  "Odetics",       "AMP Serial",
                                         "AMP Ethernet", "VDCP Ethernet", "Internal"};
    // The value is signed, so the lower bound is tested before it may index the table. 8 gives
    // "Internal", while 9 and -1 give "Invalid".
    return protocol >= 0 && protocol < static_cast<short>(sizeof kNames / sizeof kNames[0])
               ? kNames[protocol]
               : "Invalid";
}

// The listing names the configured protocol: an image store channel has
// no external front end, whose protocol would read as the default BVW.
short CLogicalSrcMachine::getConfiguredProtocol() const {
    return mpConfig ? mpConfig->getProtocol() : getProtocolType();
}

short CLogicalSrcMachine::getProtocolType() const {
    // The pointer is loaded once, so the null test and the call use the same machine. With no
    // physical machine the answer is 2, which protocolName shows as "BVW".
    const CPhysicalSrcMachine* physical = mpPhysical.load();
    return physical ? physical->getProtocolType() : static_cast<short>(2);
}

unsigned short CLogicalSrcMachine::getMachineControlType() const {
    // Without a configuration the type is 0, listed as "None".
    return mpConfig ? static_cast<unsigned short>(mpConfig->getDeviceType()) : 0;
}

// Turns the reply into the number featureTests switches on: a known first letter, in either case,
// becomes the code of its lower-case form, so "S" gives 115. Other text goes through atoi, so
// typing "115" selects the same entry and text that is no number gives 0. An empty reply also
// gives 0, which just redraws the menu.
int CLogicalSrcMachine::getFeatureTestSelection(CMenuCallbacks* menu) {
    const std::string r = machine_menus::reply(menu, "Src Machine " + std::to_string(mMachineID));
    if (r.empty())
        return 0;
    switch (r[0]) {
        case 'x':
        case 'X':
            return 120;
        case 'f':
        case 'F':
            return 102;
        case 's':
        case 'S':
            return 115;
        case 'c':
        case 'C':
            return 99;
        case 'l':
        case 'L':
            return 108;
        default:
            return std::atoi(r.c_str());
    }
}

bool CLogicalSrcMachine::featureInfo(CMenuCallbacks* menu) {
    char text[24];
    std::snprintf(text, sizeof text, "%lX", getDevice().getID());
    // The frame ID's first word, the only one a machine shows.
    machine_menus::print(menu, std::string("Device ID: 0x") + text + "  FrameID: 1\n");
    return true;
}

// Prints the class name without a newline; featureInfo then completes that line. A closed machine
// gets one further line, an open one also its type, protocol, server and channel.
void CLogicalSrcMachine::showMachine(CMenuCallbacks* menu) {
    const bool open = isOpen();
    machine_menus::print(menu, getClassName() + (open ? " (O): " : " (C): "));
    featureInfo(menu);
    // Suites are stored from zero and shown from one: stored 0 prints as 1.
    const std::string suite = std::to_string(static_cast<int>(getFeatureSuiteID()) + 1);
    // Built before the open test because both forms of the listing end with it.
    const std::string acquired = "Acquired DeviceID: 0x" +
                                 machine_menus::hex8(getAcquiredDeviceID()) +
                                 ", Name: " + getDeviceName() + "\n";
    if (!open) {
        machine_menus::print(menu, "\t: Closed, Suite: " + suite + ", " + acquired);
        return;
    }
    // The machine carries no engineering source of its own here: 0.
    machine_menus::print(menu, "\t: Open, Suite: " + suite + ", Src: " +
                                   std::to_string(getSrcID()) + ", " + acquired);
    machine_menus::print(menu, std::string("\t\tType: ") +
                                   machineControlTypeName(getMachineControlType()) +
                                   ", Protocol: " + protocolName(getConfiguredProtocol()) + "\n");
    machine_menus::print(menu, "\t\tServerID: " + std::to_string(getServerID()) +
                                   ", Channel Number: " + std::to_string(getChannelNumber()) +
                                   "\n");
}

void CLogicalSrcMachine::dumpMachine(CMenuCallbacks* menu) {
    showMachine(menu);
    // For a closed machine showMachine has already printed the closed state, and the clip, record
    // and gang details are left out.
    if (!isOpen())
        return;
    machine_menus::print(menu,
                         std::string("\t\tRecord Capable: ") + (mRecordCapable ? "true" : "false") +
                             ", Record Enable: " + (isRecordEnabled() ? "true" : "false") + "\n");
    machine_menus::print(menu, "\t\tClipname: " + getLoadedClipName() + "\n");
    const unsigned short primary = getPrimaryGangDevice();
    // Ownership is tested before membership, so a machine that answers yes to both is listed as
    // the owner. The three texts end in a comma without a newline; the Gang ID print below
    // finishes the line.
    if (isPrimaryGangDevice())
        machine_menus::print(
            menu, std::string("\t: Gang Owner, ") + (isGangEnabled() ? "Enabled, " : "Disabled, "));
    else if (isGangDevice())
        machine_menus::print(menu, "\t: Gang Member, Owner Is: " + std::to_string(primary) + ", ");
    else
        machine_menus::print(menu, "\t: Not Ganged, Owner Is: " + std::to_string(primary) + ", ");
    char mask[8];
    // Four digits is the minimum width, so a mask of 0x3 prints as 0003.
    std::snprintf(mask, sizeof mask, "%04X", static_cast<unsigned>(mServerGangMask));
    machine_menus::print(
        menu, "Gang ID: " + std::to_string(mServerGangID) + ", Gang Mask: 0x" + mask + "\n");
    // hex8 keeps 32 bits, so the 64-bit map is printed as its high half followed by its low half:
    // bits 32 and 1 set give 0000000100000002.
    machine_menus::print(
        menu, "\t: Gang Map: 0x" + machine_menus::hex8(static_cast<unsigned long>(mGangMap >> 32)) +
                  machine_menus::hex8(static_cast<unsigned long>(mGangMap & 0xFFFFFFFFu)) + "\n");
}

// A closed machine prints nothing at all, not even the heading.
void CLogicalSrcMachine::showClipData(CMenuCallbacks* menu) {
    if (!isOpen())
        return;
    machine_menus::print(menu, "Clip Data:\n");
    const CPhysicalSrcMachine* physical = mpPhysical.load();
    // Clip data is reached through the physical machine and its source machine. A null at either
    // step, or no clip data at the end, falls through to the one "Unsupported" answer.
    const CSourceMachine* front = physical ? physical->getSourceMachine() : nullptr;
    const CClipData* clip = front ? front->getClipData() : nullptr;
    if (clip == nullptr) {
        machine_menus::print(menu, "Unsupported\n");
        return;
    }
    std::ostringstream text;
    text << *clip;
    machine_menus::print(menu, text.str());
}

void CLogicalSrcMachine::showClipList(CMenuCallbacks* menu) {
    if (!isOpen())
        return;
    machine_menus::print(menu, "Clip List:\n");
    std::string lines;
    {
        // The names are copied into lines while the list is locked, and the inner block ends the
        // lock before the print below.
        CParamListLock lock(mClipNames);
        if (mClipNames.nothingInList()) {
            lines = " Nothing in list.";
        } else {
            unsigned short position = 0;
            for (CListItem* item = mClipNames.getFirst(); item; item = mClipNames.getNext(item)) {
                // Counted before the name is tested, so an unnamed entry still uses up its number:
                // names A, blank and C are listed as 1 and 3.
                ++position;
                const std::string name =
                    static_cast<const char*>(*static_cast<CListItemName*>(item));
                if (!name.empty())
                    lines += " " + std::to_string(position) + " Name: " + name + "\n";
            }
        }
    }
    // Printed after the lock: the console may be slow.
    machine_menus::print(menu, lines);
}

// Shows the flags, takes one reply and starts again until the reply begins with x. Flag n on the
// screen is bit n - 1 of mDebugFlags.
void CLogicalSrcMachine::debugFlagSet(CMenuCallbacks* menu) {
    const std::string id = std::to_string(mMachineID);
    for (;;) {
        std::string text = "\nCurrent information to display for src machine " + id + ":\n";
        for (unsigned n = 1; n <= CMachineDebugFlags::kNumFlags; ++n)
            text += std::to_string(n) + " - " +
                    ((mDebugFlags >> (n - 1)) & 1 ? "ON  - " : "OFF - ") +
                    CMachineDebugFlags::description(n - 1) + "\n";
        text += "d - Set default display settings\n";
        machine_menus::print(menu, text);
        const std::string r = machine_menus::reply(menu, "Src Machine " + id + ", Debug Info");
        if (!r.empty() && (r[0] == 'x' || r[0] == 'X'))
            return;
        bool changed = false;
        // An empty reply reaches this test; r[0] of an empty string is then the null character,
        // atoi gives 0, and the list is simply shown again.
        if (r[0] == 'd' || r[0] == 'D') {
            mDebugFlags = CMachineDebugFlags::kDefault;
            changed = true;
        } else {
            const int n = std::atoi(r.c_str());
            // The bounds reject the 0 that atoi returns for plain text and keep the shift within
            // the known flags.
            if (n >= 1 && n <= static_cast<int>(CMachineDebugFlags::kNumFlags)) {
                // Toggles a single flag: reply 3 flips 1 << 2, that is 0x4, and leaves the others
                // alone.
                mDebugFlags ^= 1ul << (n - 1);
                changed = true;
            }
        }
        // Unchanged flags are not sent again, and for a closed machine the new value just stays in
        // mDebugFlags.
        if (changed && isOpen())
            mpPhysical.load()->setDebugFlags(mDebugFlags);
    }
}

// Loops until the selection is 120; without a menu there is nobody to ask, so it returns at once.
// Both ways out return true.
bool CLogicalSrcMachine::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return true;
    for (;;) {
        machine_menus::print(menu, "\nSrc Machine " + std::to_string(mMachineID) + "\n  : ");
        // The qualified name calls the base version, not the Device ID line that this class prints
        // in its own featureInfo.
        CFeatureBase::featureInfo(menu);
        machine_menus::print(menu, "Tests:\n");
        machine_menus::print(menu,
                             " [F] Debug Flags    "
                             " [S] Show Device    "
                             " [C] Show Clip Data \n"
                             " [L] Show Clip List "
                             " [x] Exit (120)\n");
        // The cases are the character codes getFeatureTestSelection returns: 99 is c, 102 f, 108
        // l, 115 s and 120 x. The two functions must change together.
        switch (getFeatureTestSelection(menu)) {
            case 99:
                showClipData(menu);
                machine_menus::print(menu, "\n");
                break;
            case 102:
                debugFlagSet(menu);
                machine_menus::print(menu, "\n");
                break;
            case 108:
                showClipList(menu);
                machine_menus::print(menu, "\n");
                break;
            case 115:
                dumpMachine(menu);
                machine_menus::print(menu, "\n");
                break;
            case 120:
                return true;
            // Unknown replies, including the 0 of an empty one, redraw the menu.
            default:
                break;
        }
    }
}
