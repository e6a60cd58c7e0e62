// The 40 GPI output relays, 8 on each input board (relays 25 to 32), and the
// per-field transfer of every input board's relay word.
#pragma once

#include <cstdint>

class CGPIOutServices {
public:
    unsigned long getNRelays() const { return 40; }
    unsigned long getNBlocks() const { return getNRelays(); }
    void enableBlock(unsigned short) {}
    // Relay n, 1 to 40; any other number changes nothing.
    void openRelay(unsigned long n);
    void closeRelay(unsigned long n);
    // Relays first to first+count-1 at once, bit k of closed for relay
    // first+k; what setting them one by one leaves.
    void setRelays(unsigned long first, int count, uint32_t closed);
    // Opens relays 25 to 32 of every input board.
    void clearRelays();
    // The relay words of all input boards to the hardware; every field.
    void transferRelayCtrl();

    // The input board and its relay of GPI output n; relay 0 on board 0 for
    // a number out of range.
    static int getBoardID(unsigned long n);
    static int relayBit(unsigned long n);
};
