// The 40 GPI inputs.
#pragma once

#include <cstdint>

class CGPIInServices {
public:
    unsigned long getNRelays() const { return 40; }
    uint64_t getBitArrayValue() const { return 0; }
};
