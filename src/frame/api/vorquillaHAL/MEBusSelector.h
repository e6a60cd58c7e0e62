// The M/E bus a mixer input takes.
#pragma once

// A bus of the M/E: 0 A, 1 B, 2 C, 3 D.
enum eMEBusSelector : int {
    kMEBusSelectA = 0,
    kMEBusSelectB = 1,
    kMEBusSelectC = 2,
    kMEBusSelectD = 3,
    kMEBusSelectNone = 6,
};
