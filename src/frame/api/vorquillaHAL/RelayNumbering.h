// How the discrete I/O services number their relays and inputs over the
// five input boards: one row per service.
#pragma once

#include <cstdint>

struct RelayBank {
    unsigned long count;      // numbered 1 to count
    unsigned long perBoard;   // consecutive numbers on one board
    int firstRelay;           // the board relay (or bit) of the board's first
    unsigned long boardBits;  // the bank's bits of a board's relay word
};

constexpr RelayBank kTallyRelays = {120, 24, 1, 0x00FFFFFF};
constexpr RelayBank kGPIOutRelays = {40, 8, 25, 0xFF000000};

// Board and relay of number n; relay 0 (ignored by the board) on board 0 for
// a number out of range.
inline int bankBoard(const RelayBank& bank, unsigned long n) {
    return n >= 1 && n <= bank.count ? static_cast<int>((n - 1) / bank.perBoard) : 0;
}
inline int bankRelay(const RelayBank& bank, unsigned long n) {
    return n >= 1 && n <= bank.count ? bank.firstRelay + static_cast<int>((n - 1) % bank.perBoard)
                                     : 0;
}

// Relay n of the bank opened or closed on its input board; every relay of
// the bank opened on every board.
void bankOpenRelay(const RelayBank& bank, unsigned long n);
void bankCloseRelay(const RelayBank& bank, unsigned long n);
void bankClearRelays(const RelayBank& bank);
// Relays first to first + count - 1 (count up to 32), relay first + k
// closed where bit k of closed is set: as bankCloseRelay and bankOpenRelay
// give them one by one.
void bankSetRelays(const RelayBank& bank, unsigned long first, int count, uint32_t closed);
