// The names of an M/E board's FPGAs: a base name with its part suffix.
#pragma once

// The FPGA name suffixes "_1" ... "_9-16".
enum MEFPGANameSuffixType : int {
    kMEFPGASuffix1 = 0,
    kMEFPGASuffix2,
    kMEFPGASuffix3,
    kMEFPGASuffix4,
    kMEFPGASuffix1to2,
    kMEFPGASuffix3to4,
    kMEFPGASuffix1to4,
    kMEFPGASuffix5to8,
    kMEFPGASuffix9to12,
    kMEFPGASuffix1to6,
    kMEFPGASuffix7to12,
    kMEFPGASuffix1to8,
    kMEFPGASuffix9to16,
};
// destination = base + suffix when it fits in size bytes with its
// terminator; otherwise, or for an unknown suffix, the empty text.
void makeMEFPGAName(char* destination, const char* base, MEFPGANameSuffixType suffix,
                    unsigned int size);
