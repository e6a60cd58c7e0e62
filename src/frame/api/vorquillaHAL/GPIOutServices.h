// The 40 GPI output relays and the per-field transfer of their words.
#pragma once

class CGPIOutServices {
public:
    unsigned long getNRelays() const { return 40; }
    // Relays 1 to 40; other numbers are ignored.
    void openRelay(unsigned long) {}
    void closeRelay(unsigned long) {}
    void clearRelays() {}
    void transferRelayCtrl() {}
};
