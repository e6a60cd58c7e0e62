#include "frame/api/vorquillaHAL/RelayNumbering.h"

#include "frame/api/HardwareSupport/BoardCSR.h"

void bankOpenRelay(const RelayBank& bank, unsigned long n) {
    CVideoInputBoardCSR::clrRelay(static_cast<ePrimaryInputBoard>(bankBoard(bank, n)),
                                  bankRelay(bank, n));
}

void bankCloseRelay(const RelayBank& bank, unsigned long n) {
    CVideoInputBoardCSR::setRelay(static_cast<ePrimaryInputBoard>(bankBoard(bank, n)),
                                  bankRelay(bank, n));
}

void bankClearRelays(const RelayBank& bank) {
    for (int b = 0; b < kNumPrimaryInputBoards; ++b)
        CVideoInputBoardCSR::clrRelays(static_cast<ePrimaryInputBoard>(b), bank.boardBits);
}
