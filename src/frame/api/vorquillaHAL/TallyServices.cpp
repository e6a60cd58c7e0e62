#include "frame/api/vorquillaHAL/TallyServices.h"

#include "frame/api/HardwareSupport/BoardCSR.h"
#include "frame/api/vorquillaHAL/RelayNumbering.h"

namespace {
constexpr unsigned long kTallyBits = 0x00FFFFFF;
}  // namespace

int CTallyServices::slotIndex(unsigned long n) {
    return bankBoard(kTallyRelays, n);
}

int CTallyServices::relayBit(unsigned long n) {
    return bankRelay(kTallyRelays, n);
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
