// The 120 tally relays, 24 on each of the five input boards. Changes reach
// the boards with the next relay-word transfer.
#pragma once

#include <cstdint>

class CTallyServices {
public:
    unsigned long getNRelays() const { return 120; }
    unsigned long getNBlocks() const { return getNRelays() / 16; }
    // Relay n, 1 to 120; any other number changes nothing.
    void openRelay(unsigned long n);
    void closeRelay(unsigned long n);
    // Relays first to first + count - 1 (count up to 32), relay first + k
    // closed where bit k of closed is set, open elsewhere.
    void setRelays(unsigned long first, int count, uint32_t closed);
    // Opens relays 1 to 24 of every input board, or of board b (1 to 5).
    void clearRelays();
    void clearRelays(unsigned long b);
    void enableBlock(unsigned short) {}

    // The input board and its relay of tally relay n; relay 0 (which the
    // board ignores) for a number out of range.
    static int slotIndex(unsigned long n);
    static int relayBit(unsigned long n);
};
