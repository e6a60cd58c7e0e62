// The effects-send services of one M/E. Until its register images exist it
// takes its settings and writes nothing.
#pragma once

#include "ids/PhysicalMEId.h"

class CEfxSendServices {
public:
    explicit CEfxSendServices(ePhysicalMEId) {}
};
