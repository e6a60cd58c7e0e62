// The sync generator's FPGA control object.
#pragma once

#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"

class CFiSyncGen {
public:
    // Creates the object on first use.
    static CFiSyncGen* instance();
    // False while no object exists, else the object's updates switch.
    static bool FPGAUpdatesEnabled();
    void enableUpdates() { mUpdatesEnabled = true; }
    void disableUpdates() { mUpdatesEnabled = false; }
    // Always true in the simulator.
    bool checkVideoReference() { return true; }

private:
    CFiSyncGen() = default;
    bool mUpdatesEnabled = true;
};
