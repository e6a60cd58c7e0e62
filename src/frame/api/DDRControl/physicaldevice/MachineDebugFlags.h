// The debug flags of a machine: bits 0 to 7 traffic by kind, 8 protocol
// errors, 9 protocol information, 10 and 11 debug levels.
#pragma once

struct CMachineDebugFlags {
    static constexpr unsigned kNumFlags = 12;
    static constexpr unsigned long kProtocolErrors = 1ul << 8;
    static constexpr unsigned long kAll = (1ul << kNumFlags) - 1;
    // The one default of every machine and front end: errors only.
    static constexpr unsigned long kDefault = kProtocolErrors;
};
