/*
 * Turns a service's own relay numbers into board and relay pairs and drives the input boards
 * through the board register class, one relay at a time, by bank mask, or as one masked word
 * update.
 */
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

void bankSetRelays(const RelayBank& bank, unsigned long first, int count, uint32_t closed) {
    const unsigned long last = first + static_cast<unsigned long>(count) - 1;
    // One word write needs the whole run in range and on one board; GPI relays 9 to 16 are all on
    // board 1, relays 25 to 32, so firstBit is 24.
    const bool oneBoard = count > 0 && count <= 32 && first >= 1 && last <= bank.count &&
                          bankBoard(bank, first) == bankBoard(bank, last);
    const int firstBit = oneBoard ? bankRelay(bank, first) - 1 : -1;
    // A run that crosses boards or leaves the bank goes relay by relay, where out-of-range numbers
    // fall on the ignored relay 0.
    if (!oneBoard || firstBit < 0 || firstBit + count > 32) {
        for (int k = 0; k < count; ++k) {
            if (closed >> k & 1u)
                bankCloseRelay(bank, first + static_cast<unsigned long>(k));
            else
                bankOpenRelay(bank, first + static_cast<unsigned long>(k));
        }
        return;
    }
    // One board's consecutive relays: consecutive bits of its word.
    const uint32_t bits = (count == 32 ? ~0u : (1u << count) - 1u) << firstBit;
    // The mask keeps bits of closed above count from reaching neighbouring relays.
    CVideoInputBoardCSR::setRelays(static_cast<ePrimaryInputBoard>(bankBoard(bank, first)), bits,
                                   (closed << firstBit) & bits);
}
