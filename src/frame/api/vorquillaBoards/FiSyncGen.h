// The sync generator's FPGA control object.
#pragma once

class CFiSyncGen {
public:
    static CFiSyncGen* instance();
    // Always true in the simulator.
    bool checkVideoReference() { return true; }

private:
    CFiSyncGen() = default;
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
