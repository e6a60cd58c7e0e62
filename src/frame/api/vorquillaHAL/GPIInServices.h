// The 40 GPI inputs, 8 on each input board; active low.
#pragma once

#include <cstdint>

class CGPIInServices {
public:
    unsigned long getNRelays() const { return 40; }
    // Bits 8b to 8b + 7: the input byte of input board b (0 to 4).
    uint64_t getBitArrayValue() const;
    // Input n, 1 to 40; false for any other number.
    bool isRelayClosed(int n) const;
};
