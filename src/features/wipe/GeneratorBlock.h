// What the generator blocks share.
#pragma once

#include "fileops/xml/RegisterParamsSystemInfo.h"

// A generator source read from a file of another system type: that system
// numbered its wipe sources apart (1 and 7 are this system's 3, 2 and 8 its
// 9). A file of this system type keeps its value.
short remapStagingSource(short source, fileSystemType system);
