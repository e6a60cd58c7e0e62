// The services of one keyer or background resizer. Until its register images exist it
// takes its settings and writes nothing.
#pragma once

#include "ids/PhysicalMEId.h"

class CResizerServices {
public:
    // kind: 0 keyer, 1 background.
    CResizerServices(ePhysicalMEId, int, unsigned short) {}
};
