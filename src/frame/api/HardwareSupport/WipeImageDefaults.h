// The pattern words a wipe generator image starts with, the same in the
// mixer's and the video processor's wipe images.
#pragma once

#include "frame/api/HardwareSupport/ImageWords.h"

inline void wipePatternDefaults(const CImageWords& image) {
    for (unsigned at : {128u, 132u, 176u, 180u, 200u, 204u, 224u, 228u, 248u, 252u})
        image.put32(at, 0x40004000);
    image.put32(152, 0x24002400);
    image.put32(156, 0x24002400);
    for (unsigned at : {272u, 276u, 280u, 284u})
        image.put32(at, 0x02110211);
}
