// What a program output tells the hardware calculation.
#pragma once

#include "ids/FrameDimensions.h"

class CPGMOutputIF {
public:
    // Background bus selector with no bus.
    static constexpr int kNoBackground = kNumBkgdsPerME;

    virtual ~CPGMOutputIF() = default;
    // Background bus selector of stack 0 (current) or 1 (next).
    virtual int hcBackground(int stack) const = 0;
    // The main ramp (0 or 1) the output uses.
    virtual int hcUseRamp() const = 0;
    virtual bool hcIsPvwTransOn() const = 0;
};
