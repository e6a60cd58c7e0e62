// The nine physical M/E slots.
#pragma once

enum ePhysicalMEId : int {
    kPhysicalME_A1 = 0,
    kPhysicalME_A2 = 1,
    kPhysicalME_B1 = 2,
    kPhysicalME_B2 = 3,
    kPhysicalME_CT = 4,
    kPhysicalME_C1 = 5,
    kPhysicalME_C2 = 6,
    kPhysicalME_D1 = 7,
    kPhysicalME_D2 = 8,
    kNumPhysicalMEIds = 9,
};

// "ME-A1" ... "ME-D2"; "" outside 0 to 8.
inline const char* getPhysicalMEIdStr(ePhysicalMEId me) {
    static const char* const kNames[kNumPhysicalMEIds] = {
        "ME-A1", "ME-A2", "ME-B1", "ME-B2", "ME-CT", "ME-C1", "ME-C2", "ME-D1", "ME-D2"};
    return (me >= 0 && me < kNumPhysicalMEIds) ? kNames[me] : "";
}
