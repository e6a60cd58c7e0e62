// What the whole-program macro tests send and look for: the macro manager's
// device, names list and events, and the parameter the recorded macros set
// (the system state's AlarmActiveLevels, 16-bit, writable).
#pragma once

#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"

namespace macrorecords {

constexpr unsigned kAlarmActiveLevels = 6026;
constexpr unsigned long kSysStateDid = 0x01000001ul;
constexpr unsigned kUInt16Type = 2;
inline const unsigned long kMacroDid =
    CDeviceID(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0)).getID();
constexpr unsigned kListMacroNames = 35;
constexpr unsigned kEIDMacroLearn = 64;
constexpr unsigned kEIDMacroDelete = 110;

inline paneltest::Bytes macroEvent(unsigned eid, const paneltest::Bytes& value) {
    return paneltest::eventMsg(kMacroDid, eid, value);
}
inline paneltest::Bytes setLevelsMsg(unsigned value) {
    return paneltest::setMsg(kAlarmActiveLevels, kUInt16Type, kSysStateDid, value);
}

}  // namespace macrorecords
