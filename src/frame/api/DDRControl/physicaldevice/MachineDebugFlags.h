// The debug flags of a machine: bits 0 to 7 traffic by kind, 8 protocol
// errors, 9 protocol information, 10 and 11 debug levels.
#pragma once

struct CMachineDebugFlags {
    static constexpr unsigned kNumFlags = 12;
    static constexpr unsigned long kProtocolErrors = 1ul << 8;
    static constexpr unsigned long kAll = (1ul << kNumFlags) - 1;
    // The one default of every machine and front end: errors only.
    static constexpr unsigned long kDefault = kProtocolErrors;
    // The console's name of a flag; "bad flag" above 11.
    static const char* description(unsigned bit) {
        static const char* const kDescriptions[kNumFlags] = {
            "Receiving Machine Status Changes",
            "Sending Machine Status Request",
            "Receiving Machine Clip Status Changes",
            "Sending Machine Clip Status Request",
            "Receiving Machine Timecode Changes",
            "Sending Machine Timecode Request",
            "Receiving Machine Responses",
            "Sending Machine Control Messages",
            "Machine Protocol Errors",
            "Machine Protocol Info",
            "Machine Debug Level 1",
            "Machine Debug Level 2",
        };
        return bit < kNumFlags ? kDescriptions[bit] : "bad flag";
    }
};
