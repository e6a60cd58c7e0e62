#include "frame/api/vorquillaHAL/GPIOutServices.h"

#include "frame/api/HardwareSupport/BoardCSR.h"
#include "frame/api/vorquillaHAL/RelayNumbering.h"

namespace {
constexpr unsigned long kGPIBits = 0xFF000000;
}  // namespace

int CGPIOutServices::getBoardID(unsigned long n) {
    return bankBoard(kGPIOutRelays, n);
}

int CGPIOutServices::relayBit(unsigned long n) {
    return bankRelay(kGPIOutRelays, n);
}

void CGPIOutServices::openRelay(unsigned long n) {
    CVideoInputBoardCSR::clrRelay(static_cast<ePrimaryInputBoard>(getBoardID(n)), relayBit(n));
}

void CGPIOutServices::closeRelay(unsigned long n) {
    CVideoInputBoardCSR::setRelay(static_cast<ePrimaryInputBoard>(getBoardID(n)), relayBit(n));
}

void CGPIOutServices::clearRelays() {
    for (int b = 0; b < kPrimaryInputBoardCount; ++b)
        CVideoInputBoardCSR::clrRelays(static_cast<ePrimaryInputBoard>(b), kGPIBits);
}

void CGPIOutServices::transferRelayCtrl() {
    CVideoInputBoardCSR::transferRelayCtrl();
}
