/*
 * Tally relay numbers are turned into board and relay operations by the shared bank helpers, with
 * kTallyRelays describing the layout. No state is held here; only the clearing of a single board
 * bypasses the helpers and goes straight to the board's registers.
 */
#include "frame/api/vorquillaHAL/TallyServices.h"

#include "frame/api/HardwareSupport/BoardCSR.h"
#include "frame/api/vorquillaHAL/RelayNumbering.h"

int CTallyServices::slotIndex(unsigned long n) {
    return bankBoard(kTallyRelays, n);
}

int CTallyServices::relayBit(unsigned long n) {
    return bankRelay(kTallyRelays, n);
}

void CTallyServices::openRelay(unsigned long n) {
    bankOpenRelay(kTallyRelays, n);
}

void CTallyServices::closeRelay(unsigned long n) {
    bankCloseRelay(kTallyRelays, n);
}

void CTallyServices::setRelays(unsigned long first, int count, uint32_t closed) {
    bankSetRelays(kTallyRelays, first, count, closed);
}

void CTallyServices::clearRelays() {
    bankClearRelays(kTallyRelays);
}

// Boards count from 1 here and from 0 in the enumeration, so b = 5 becomes 4. Zero must be refused
// before the subtraction, because b is unsigned and would wrap to a huge number. The mask limits
// the call to the tally bank's bits.
void CTallyServices::clearRelays(unsigned long b) {
    if (b >= 1 && b <= kNumPrimaryInputBoards)
        CVideoInputBoardCSR::clrRelays(static_cast<ePrimaryInputBoard>(b - 1),
                                       kTallyRelays.boardBits);
}
