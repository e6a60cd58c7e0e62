#include "frame/api/vorquillaHAL/GPIInServices.h"

#include "frame/api/HardwareSupport/BoardCSR.h"

uint64_t CGPIInServices::getBitArrayValue() const {
    uint64_t bits = 0;
    for (int b = 0; b < kNumPrimaryInputBoards; ++b)
        bits |= static_cast<uint64_t>(
                    CVideoInputBoardCSR::getGPIinBits(static_cast<ePrimaryInputBoard>(b)))
                << (8 * b);
    return bits;
}

bool CGPIInServices::isRelayClosed(int n) const {
    if (n < 1 || n > 40)
        return false;
    return ((getBitArrayValue() >> (n - 1)) & 1) == 0;
}
