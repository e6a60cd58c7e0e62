// Turns the GPI input lines into commands: once per field the inputs that
// have just become active go to the agent, which queues both suites' GPI
// input commands.
#pragma once

#include <cstdint>

class CGPIReceiver {
public:
    static bool createInstance();
    static CGPIReceiver* getInstance();

    // current: the HAL's input word, one bit per input. Answers the newly
    // active inputs (also handed to the agent when not 0).
    uint64_t checkGPIInputs(uint64_t current);

private:
    CGPIReceiver() = default;
    static CGPIReceiver* mStaticThis;
    uint64_t mPrevious = 0;
};
