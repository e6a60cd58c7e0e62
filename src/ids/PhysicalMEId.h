// The nine physical M/E slots.
#pragma once

enum ePhysicalMEId : int {
    kMESlotNone = -1,
    kPhysicalMEId_MEA1 = 0,
    kPhysicalMEId_MEA2 = 1,
    kPhysicalMEId_MEB1 = 2,
    kPhysicalMEId_MEB2 = 3,
    kPhysicalMEId_ME91 = 4,
    kPhysicalMEId_MEC1 = 5,
    kPhysicalMEId_MEC2 = 6,
    kPhysicalMEId_MED1 = 7,
    kMESlotAD2 = 8,
    kNumPhysicalMEIds = 9,
};

// What a physical M/E slot is acquired as.
enum eMEincarnation : int {
    kNoIncarnation = -1,
    kFullME = 0,
    kHalfME = 1,
    kEDPM = 2,
    kME90HW = 3,
};

// What a keyer of an acquired M/E runs as.
enum eKeyerIncarnation : int {
    kNoKeyerIncarnate = -1,
    kFullKeyer = 0,
    kSimpleKeyer = 1,
    kEDPMChannel = 2,
    kNoESKeyer = 3,
};
