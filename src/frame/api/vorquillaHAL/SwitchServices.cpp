/*
 * Two dump selections are decoded from one switch byte. The switch is read again on each call, so
 * nothing is kept between calls and the two answers may come from different positions if it is
 * turned in between.
 */
#include "frame/api/vorquillaHAL/SwitchServices.h"

#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"

unsigned char CSwitchServices::readRotarySwitch() const {
    return ControllerBoardMiscStatus::bootSwitchGet();
}

bool CSwitchServices::isCrashDumpSelected() const {
    // One read serves both comparisons, so they judge the same position.
    unsigned char v = readRotarySwitch();
    // The whole byte must match: 0x11 selects nothing here.
    return v == 0x10 || v == 0x30;
}

bool CSwitchServices::isCoreDumpSelected() const {
    // Only bit 0x20 counts, so 0x30 selects this dump as well as the crash dump, while 0x10
    // selects the crash dump alone.
    return (readRotarySwitch() & 0x20) != 0;
}
