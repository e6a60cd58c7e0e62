// Machine control and the image store are apart in the layer table; the
// adapters here join what one hands the other.
#pragma once

#include "system/SystemModules.h"

// The machine manager's image store cache size reaches the engine's manager.
void linkImageStoreCacheSize(SystemAssembly& a);
