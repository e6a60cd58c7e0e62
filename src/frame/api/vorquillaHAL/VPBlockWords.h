// Writes a keyer's and a background's VP blocks share: the posterize and
// solarize band pairs, the pixelate group and a matte's colour.
#pragma once

#include "frame/api/HardwareSupport/ImageWords.h"
#include "frame/api/vorquillaHAL/GainWords.h"
#include "frame/api/vorquillaHAL/Matte.h"

namespace vpblock {

// A band count and step; off passes everything (1024 bands of step 1).
inline void putBands(CImageWords& block, unsigned levelsAt, unsigned stepAt, bool on,
                     unsigned short levels, unsigned short step) {
    block.put32(levelsAt, on ? levels : 1024);
    block.put32(stepAt, on ? step : 1);
}

// Width, height and the two phases, four bytes apart, for the picture of
// the line standard.
inline void putPixelate(CImageWords& block, unsigned at, int lineStandard, float size,
                        float aspect) {
    int width = 0, height = 0;
    halwords::pictureSize(lineStandard, width, height);
    const halwords::PixelateWords w = halwords::pixelate(size, aspect, width, height);
    block.put32(at, w.width & 0xFFFF);
    block.put32(at + 4, w.height & 0xFFFF);
    block.put32(at + 8, w.hPhase);
    block.put32(at + 12, w.vPhase);
}

// A matte's Y, Cb and Cr, four bytes apart; zeros without one.
inline void putMatte(CImageWords& block, unsigned at, const CMatte* matte) {
    unsigned short y = 0, cb = 0, cr = 0;
    if (!matte || !matte->getMatteComponentsWithoutOffset(y, cb, cr))
        y = cb = cr = 0;
    block.put32(at, y);
    block.put32(at + 4, cb);
    block.put32(at + 8, cr);
}

}  // namespace vpblock
