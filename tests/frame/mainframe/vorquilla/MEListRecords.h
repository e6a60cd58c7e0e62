// What the whole-program tests look for in the M/E lists a panel is
// issued: the devices of logical and physical M/Es and the suite-assignment
// records.
#pragma once

#include <algorithm>

#include "ids/DeviceID.h"
#include "panellink/TestPanel.h"

namespace melists {

constexpr unsigned kListSuiteAssign = 5;
constexpr unsigned long kNoDevice = 0xFFFFFFFFul;

inline unsigned long meDevice(int logical) {
    return CDeviceID(static_cast<eLogicalMEId>(logical), static_cast<eEMemLevel>(0),
                     static_cast<eFieldPresent>(0), static_cast<eMEPartitionType>(2))
        .getID();
}

inline unsigned long slotDevice(int slot) {
    return CDeviceID(static_cast<ePhysicalMEId>(slot)).getID();
}

// The M/E map, whose lists are the acquisitions.
inline unsigned long meMap() {
    return meDevice(255);
}

// A suite-assignment list record: physical device, suite, logical device.
inline paneltest::Bytes assignment(int slot, unsigned long suite, unsigned long logical) {
    paneltest::Bytes b;
    paneltest::put32(b, slotDevice(slot));
    paneltest::put32(b, suite);
    paneltest::put32(b, logical);
    return b;
}

using paneltest::holds;

}  // namespace melists
