// The borderline services of one keyer. Until its register images exist it
// takes its settings and writes nothing.
#pragma once

#include "ids/PhysicalMEId.h"

class CBorderlineServices {
public:
    CBorderlineServices(ePhysicalMEId, unsigned short) {}
};
