// The aux mixer FPGA of the M/E 4 board: the mixer's register layout with
// its own images and defaults, a viewer whose tiles name fourteen inputs,
// and no transfer of its own (M/E 4's images reach its register block).
#pragma once

#include <atomic>

#include "frame/api/HardwareSupport/FiVorqMixer.h"

class CFiVorqAuxMixer : public CFiVorqMixer {
public:
    // The aux mixer, its wipe and the second viewer's text images.
    static bool createImage();
    static CFiVorqAuxMixer* instance();

private:
    friend class CFiVorqMixer;  // its tests' scope makes one
    CFiVorqAuxMixer() : CFiVorqMixer(true) {}
    // A test scope's aux mixer in the process's place; null for none.
    static std::atomic<CFiVorqAuxMixer*> sScoped;
};
