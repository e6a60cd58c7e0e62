// The sync generator's FPGA control object.
#pragma once

#include "frame/api/HardwareSupport/FpgaIOBase.h"

class CFiSyncGen : public CFpgaIOBase {
public:
    // The background generator and the two test signal generator images.
    static bool createImage();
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

// Status and LEDs of the controller board.
class ControllerBoardMiscStatus {
public:
    static void overTempLEDSet(bool on) { mOverTempLED = on; }
    static bool overTempLEDGet() { return mOverTempLED; }
    // The simulated frame is the compact size.
    static bool frameSizeIsLarge() { return false; }

private:
    static bool mOverTempLED;
};
