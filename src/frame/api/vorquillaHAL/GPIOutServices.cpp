#include "frame/api/vorquillaHAL/GPIOutServices.h"

#include "frame/api/HardwareSupport/BoardCSR.h"

namespace {
constexpr unsigned long kRelaysPerBoard = 8;
constexpr int kFirstGPIRelay = 25;
constexpr unsigned long kGPIBits = 0xFF000000;

bool valid(unsigned long n) {
    return n >= 1 && n <= 40;
}
}  // namespace

int CGPIOutServices::getBoardID(unsigned long n) {
    return valid(n) ? static_cast<int>((n - 1) / kRelaysPerBoard) : 0;
}

int CGPIOutServices::relayBit(unsigned long n) {
    return valid(n) ? kFirstGPIRelay + static_cast<int>((n - 1) % kRelaysPerBoard) : 0;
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
