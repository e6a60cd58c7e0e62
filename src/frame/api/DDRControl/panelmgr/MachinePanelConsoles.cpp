// The console of a surface's machine-control panel manager and of its
// seven rows (mappers).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/api/DDRControl/MachineConsole.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/panelmgr/MachineControlMapper.h"
#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"
#include "runtime/menutree.h"

namespace machine_panel_consoles {

using machine_console::print;
using machine_console::reply;

// Only the first character counts, so "x", "X" and "xyz" all leave. An empty reply does not, and
// the menu that asked is simply shown again.
bool leaves(const std::string& r) {
    return !r.empty() && (r[0] == 'x' || r[0] == 'X');
}

// Gives lower-case digits with no prefix, so 255 becomes "ff"; showManager puts the 0x in front
// itself.
std::string hexID(unsigned long id) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", id);
    return text;
}

// The one flag, "Status Changes": shown, toggled by 1, cleared by d.
void statusChangesFlag(CMenuCallbacks* menu, unsigned long& flags, const std::string& heading,
                       const std::string& prompt) {
    // The menu is built anew on each pass, so the ON or OFF it shows already includes the last
    // reply. flags refers to the caller's own field, which means a change counts at once and not
    // only on leaving.
    for (;;) {
        machine_panel_consoles::print(
            menu, heading + "1 - " + (flags & 1 ? "ON  - " : "OFF - ") +
                      "Status Changes\nd - Set default display settings\nx - To exit\n");
        const std::string r = reply(menu, prompt);
        // d clears the whole word, while 1 flips bit 0 and keeps the others: flags 5 becomes 4,
        // then 5 again. The reply must match in full, so "12" changes nothing.
        if (r == "d" || r == "D")
            flags = 0;
        else if (r == "1")
            flags ^= 1;
        if (leaves(r))
            return;
    }
}

}  // namespace machine_panel_consoles

void CMachineControlMapper::showMapper(CMenuCallbacks* menu) {
    machine_panel_consoles::print(
        menu, getClassName() + (mCurrentDevice.hcGetVal() == 0 ? " (R): " : " (A): "));
    CFeatureBase::featureInfo(menu);
    machine_panel_consoles::print(
        menu, "\t: Acquired, Mapper: " + std::to_string(mMapper) +
                  ", Current Device: " + std::to_string(mCurrentDevice.hcGetVal()) +
                  ", Clip Name: (" + mShown.mClipName.hcGetVal() + ")\n");
}

// Begins with the lines of showMapper and adds the modes and the status. The two modes use the
// same name table but come from different fields, the shown transport mode and the mapper's own
// control mode, so they can differ.
void CMachineControlMapper::dumpMapper(CMenuCallbacks* menu) {
    showMapper(menu);
    machine_panel_consoles::print(
        menu,
        "\t: Transport Mode : " + transportModeNameStr(mShown.mTransportMode.hcGetVal()) + "\n");
    machine_panel_consoles::print(
        menu,
        "\t: Machine Mode   : " + transportModeNameStr(mMachineControlMode.hcGetVal()) + "\n");
    // The status is kept as a signed state, so it is cast to the unsigned number the name lookup
    // is given.
    machine_panel_consoles::print(
        menu,
        "\t: Load/Cue Status: " +
            loadCueStatusNameStr(static_cast<unsigned short>(mShown.mLoadCueStatus.hcGetVal())) +
            "\n");
}

// Runs until a reply starts with x, and then control returns to the caller, which for the
// manager's menu means the manager's own loop. A null menu returns at once with the same true, so
// the result does not tell the two apart.
bool CMachineControlMapper::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return true;
    const std::string number = std::to_string(mMapper);
    for (;;) {
        machine_panel_consoles::print(menu, "\nMapper " + number + "\n  : ");
        CFeatureBase::featureInfo(menu);
        machine_panel_consoles::print(
            menu, "Tests:\n [F] Debug Flags   [S] Show          [x] Exit (120)\n");
        const std::string r = machine_panel_consoles::reply(menu, "Mapper " + number);
        if (machine_panel_consoles::leaves(r))
            return true;
        if (r == "s" || r == "S")
            dumpMapper(menu);
        else if (r == "f" || r == "F")
            machine_panel_consoles::statusChangesFlag(
                menu, mDebugFlags,
                "\nCurrent information to display for machine control mapper " + number + ":\n",
                "Mapper " + number + ", Debug Info");
    }
}

void CMachineControlPanelManager::showManager(CMenuCallbacks* menu) {
    const bool notAcquired = isNotAcquired();
    machine_panel_consoles::print(
        menu, getClassName() + (notAcquired ? " (R): " : " (A): ") + "Device ID: 0x" +
                  machine_panel_consoles::hexID(getDevice().getID()) + "\n");
    // The surface is printed as the gang group less one, so group 1 appears as surface 0. The line
    // is left out while nothing is acquired.
    if (!notAcquired)
        machine_panel_consoles::print(
            menu, "\t: Acquired, Surface: " + std::to_string(getMultiGangGroup() - 1) +
                      ", Current Machine: " + std::to_string(getCurrentMachine()) + "\n");
}

void CMachineControlPanelManager::dumpManager(CMenuCallbacks* menu) {
    showManager(menu);
    machine_panel_consoles::print(menu, "\t: Clip Name: (" + getClipNameDisplay() + ") \n");
    if (mMachines.isGangSet())
        machine_panel_consoles::print(menu, "\t: Panel Gang: \n");
}

// Works like the mapper's menu, one level up: a number opens that mapper's own featureTests, and x
// there comes back to this loop.
bool CMachineControlPanelManager::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return true;
    const std::string surface = std::to_string(getMultiGangGroup() - 1);
    for (;;) {
        machine_panel_consoles::print(menu, "\nSurface " + surface + "\n  : ");
        CFeatureBase::featureInfo(menu);
        machine_panel_consoles::print(
            menu,
            "Tests:\n [1 - 7] Machine Control Mappers    [F] Debug Flags  \n"
            " [L] List Mappers      [S] Show     [x] Exit (120)\n");
        const std::string r = machine_panel_consoles::reply(menu, "Surface " + surface);
        if (machine_panel_consoles::leaves(r))
            return true;
        if (r == "f" || r == "F") {
            machine_panel_consoles::statusChangesFlag(
                menu, mDebugFlags,
                "\nCurrent information to display for machine control panel manager " + surface +
                    ":\n",
                "Surface " + surface + ", Debug Info");
        } else if (r == "l" || r == "L") {
            // Mappers are numbered from 1, not 0, and a number without a mapper is passed over.
            for (unsigned short m = 1; m <= kNumMappers; ++m)
                if (CMachineControlMapper* mapper = getMapper(m))
                    mapper->showMapper(menu);
        } else if (r == "s" || r == "S") {
            dumpManager(menu);
        } else {
            // Any reply that is no known letter ends here. atoi gives 0 for an empty or wordy
            // reply, which the range check refuses, so the menu is shown again; "3abc" still opens
            // mapper 3.
            const int n = std::atoi(r.c_str());
            // The range is checked on the int, before the cast to 16 bits. Cast first, 65537 would
            // wrap to 1 and open the first mapper.
            if (n >= 1 && n <= kNumMappers)
                if (CMachineControlMapper* mapper = getMapper(static_cast<unsigned short>(n)))
                    mapper->featureTests(menu);
        }
    }
}
