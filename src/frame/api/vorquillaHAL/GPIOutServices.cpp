#include "frame/api/vorquillaHAL/GPIOutServices.h"

#include "frame/api/HardwareSupport/BoardCSR.h"
#include "frame/api/vorquillaHAL/RelayNumbering.h"

int CGPIOutServices::getBoardID(unsigned long n) {
    return bankBoard(kGPIOutRelays, n);
}

int CGPIOutServices::relayBit(unsigned long n) {
    return bankRelay(kGPIOutRelays, n);
}

void CGPIOutServices::openRelay(unsigned long n) {
    bankOpenRelay(kGPIOutRelays, n);
}

void CGPIOutServices::closeRelay(unsigned long n) {
    bankCloseRelay(kGPIOutRelays, n);
}

void CGPIOutServices::setRelays(unsigned long first, int count, uint32_t closed) {
    bankSetRelays(kGPIOutRelays, first, count, closed);
}

void CGPIOutServices::clearRelays() {
    bankClearRelays(kGPIOutRelays);
}

void CGPIOutServices::transferRelayCtrl() {
    CVideoInputBoardCSR::transferRelayCtrl();
}
