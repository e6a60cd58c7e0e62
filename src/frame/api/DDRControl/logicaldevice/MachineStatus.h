// Tests on a machine's transport status and on the commands of a gang.
#pragma once

#include "frame/api/DDRControl/logicaldevice/MachineCtrlEventID.h"

// Transport status byte.
inline bool isReverse(unsigned char status) {
    return (status & 0x04) != 0;
}
inline bool isVariable(unsigned char status) {
    return (status & 0x08) != 0;
}
inline bool isJog(unsigned char status) {
    return (status & 0x10) != 0;
}
inline bool isShuttle(unsigned char status) {
    return (status & 0x20) != 0;
}

// The commands the switcher fans out to gang members itself.
bool isEventSwitcherGangCommand(eMachineCtrlEventID event);
