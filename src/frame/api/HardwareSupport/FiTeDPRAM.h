// The transform engine's dual-port RAM image of one physical M/E: the two
// channel blocks that the engine's processor reads every field.
#pragma once

#include "frame/api/HardwareSupport/FpgaIOBase.h"

class CFiTeDPRAM : public CFpgaIOBase {
public:
    static constexpr unsigned kImageSize = 2984;
    static constexpr unsigned kChannelBlockSize = 1492;

    // Creates the M/E's image and binds each channel block to its service.
    static bool createImage(ePhysicalMEId me);
};
