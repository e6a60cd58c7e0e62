// The wipe services of one M/E. Until its register images exist it
// takes its settings and writes nothing.
#pragma once

#include "ids/PhysicalMEId.h"

class CWipeServices {
public:
    explicit CWipeServices(ePhysicalMEId) {}
};
