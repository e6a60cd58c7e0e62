// The transform-engine hardware layer: what the HAL tells it of the M/E
// boards. Until the transform engine exists it only takes the news.
#pragma once

#include "ids/PhysicalMEId.h"

class CTELLHal {
public:
    static CTELLHal* Instance() {
        static CTELLHal sInstance;
        return &sInstance;
    }
    // status: 0 no board, 1 configured without hardware, 2 with hardware.
    void informPhysicalMEStatus(ePhysicalMEId, int) {}
};
