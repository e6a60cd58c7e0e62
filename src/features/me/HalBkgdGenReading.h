// A background generator as the per-field hardware calculation reads it.
#pragma once

#include "frame/api/vorquillaHAL/HalBkgdGenIF.h"

class CFrFeatureBkgdGen;

// False for a generator that has lost a part.
bool hcReadBkgdGen(CFrFeatureBkgdGen& gen, HalBkgdGenReading& r);
