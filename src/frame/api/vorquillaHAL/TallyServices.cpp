#include "frame/api/vorquillaHAL/TallyServices.h"

#include "frame/api/HardwareSupport/BoardCSR.h"

namespace {
constexpr unsigned long kRelaysPerBoard = 24;
constexpr unsigned long kTallyBits = 0x00FFFFFF;

bool valid(unsigned long n) {
    return n >= 1 && n <= 120;
}
}  // namespace

int CTallyServices::slotIndex(unsigned long n) {
    return valid(n) ? static_cast<int>((n - 1) / kRelaysPerBoard) : 0;
}

int CTallyServices::relayBit(unsigned long n) {
    return valid(n) ? static_cast<int>((n - 1) % kRelaysPerBoard + 1) : 0;
}

void CTallyServices::openRelay(unsigned long n) {
    CVideoInputBoardCSR::clrRelay(static_cast<ePrimaryInputBoard>(slotIndex(n)), relayBit(n));
}

void CTallyServices::closeRelay(unsigned long n) {
    CVideoInputBoardCSR::setRelay(static_cast<ePrimaryInputBoard>(slotIndex(n)), relayBit(n));
}

void CTallyServices::clearRelays() {
    for (int b = 0; b < kPrimaryInputBoardCount; ++b)
        CVideoInputBoardCSR::clrRelays(static_cast<ePrimaryInputBoard>(b), kTallyBits);
}

void CTallyServices::clearRelays(unsigned long b) {
    if (b >= 1 && b <= kPrimaryInputBoardCount)
        CVideoInputBoardCSR::clrRelays(static_cast<ePrimaryInputBoard>(b - 1), kTallyBits);
}
