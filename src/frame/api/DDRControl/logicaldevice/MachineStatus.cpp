/*
 * Answers true for the jogs, marks, cues and loop and false otherwise, so a new event counts as
 * not fanned out until listed here.
 */
#include "frame/api/DDRControl/logicaldevice/MachineStatus.h"

bool isEventSwitcherGangCommand(eMachineCtrlEventID event) {
    switch (event) {
        case kMachineCtrlEventJogForward:
        case kMachineCtrlEventJogReverse:
        case kMachineCtrlEventMarkIn:
        case kMachineCtrlEventMarkOut:
        case kMachineCtrlEventCue:
        case kMachineCtrlEventCueMarkIn:
        case kMachineCtrlEventLoop:
            return true;
        default:
            return false;
    }
}
