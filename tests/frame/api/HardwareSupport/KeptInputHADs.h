// The input boards' host access devices are the process's, made on first use:
// a test that closes relays, writes the relay register or switches a board's
// updates starts them open and switched off, and gives them back as it found
// them.
#pragma once

#include <array>
#include <cstdint>

#include "frame/api/HardwareSupport/VorqBoardHADs.h"

class KeptInputHADs {
public:
    KeptInputHADs() {
        for (int b = 0; b < CFiInputHAD::kCount; ++b) {
            CFiInputHAD* had = CFiInputHAD::getInstance(b);
            if (!had)
                continue;
            Kept& k = mKept[static_cast<size_t>(b)];
            k.word = had->relayWord();
            k.reg = had->ReadReg32(CFiInputHAD::kRegRelay, 0xFFFFFFFF, 0);
            k.updates = had->updatesEnabled();
            put(*had, Kept{});
        }
    }
    ~KeptInputHADs() {
        for (int b = 0; b < CFiInputHAD::kCount; ++b)
            if (CFiInputHAD* had = CFiInputHAD::getInstance(b))
                put(*had, mKept[static_cast<size_t>(b)]);
    }
    KeptInputHADs(const KeptInputHADs&) = delete;
    KeptInputHADs& operator=(const KeptInputHADs&) = delete;

private:
    // As a board's device is first made.
    struct Kept {
        uint32_t word = 0xFFFFFFFF;
        uint32_t reg = 0;
        bool updates = false;
    };
    static void put(CFiInputHAD& had, const Kept& k) {
        had.clrRelayCtrl(0xFFFFFFFF);
        had.setRelayCtrl(~k.word);
        had.WriteReg32(CFiInputHAD::kRegRelay, k.reg);
        if (k.updates)
            had.enableUpdates();
        else
            had.disableUpdates();
    }
    std::array<Kept, CFiInputHAD::kCount> mKept{};
};
