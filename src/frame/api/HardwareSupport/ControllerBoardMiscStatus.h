// Status and control of the controller board, read and written through the
// controller's host access device. Without a controller HAD every query
// answers false or 0 and every write does nothing.
#pragma once

#include <cstdint>

class ControllerBoardMiscStatus {
public:
    static uint8_t bootSwitchGet();
    static void bootSwitchSet(unsigned char value);
    static bool frameSizeIsLarge() { return true; }
    static bool frameSizeIsSmall() { return !frameSizeIsLarge(); }
    static bool controllerBoardIsX1();
    static int boardSlotCountGet() { return 26; }
    static bool fanBoardIsPresent();
    static unsigned short getFanSpeed();
    static void setFanSpeed(unsigned short speed);
    static void overTempLEDSet(bool on);
    static bool overTempLEDGet();
    // This controller has neither: no effect.
    static void setActivityLEDs(unsigned short) {}
    static void setFaultLED(bool) {}
    // Supplies 0 to 2.
    static bool powerSupplyIsPresent(unsigned int supply);
    // Physical slots 2 to 25; any other slot answers false or changes
    // nothing.
    static bool boardIsPresentInSlot(int slot);
    static bool boardPowerIsOkInSlot(int slot);
    static bool boardPCIeLinkUpInSlot(int slot);
    static void boardPCIeLinkReset(int slot);
    static void resetCPU();
    static void simulateBoardInsertion(int slot, bool inserted);
};
