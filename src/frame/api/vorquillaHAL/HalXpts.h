// The frame's main crosspoint: logical sources to destinations, 1 to 288.
// Until its register image exists it takes the routes and writes nothing.
#pragma once

#include "ids/FrameDimensions.h"

class cHalXpts {
public:
    static constexpr unsigned short kNumXpts = ::kNumXpts;
    // False when the route could not be written.
    bool setInputToOutput(unsigned short, unsigned short) { return false; }
};
