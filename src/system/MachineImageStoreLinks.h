// Machine control and the image store are apart in the layer table; the
// adapters here join what one hands the other.
#pragma once

#include "system/SystemModules.h"

// The machine manager's image store cache size reaches the engine's manager.
void linkImageStoreCacheSize(SystemAssembly& a);

// Each image store machine (33 to 42) takes the engine's channel of its
// number as its own; it becomes the machine's front end when the frame is
// ready. The image store outputs find the suites' source tables.
void linkImageStoreMachines(SystemAssembly& a);

// Each suite's image store channels (machines 33 to 42) and its logical image
// store manager know each other, and each channel the engine's channel of its
// number.
void linkImageStoreChannels(CSuiteContainer& s, SuiteIDType suite);
