// Writes a keyer's and a background's VP blocks share: the processing
// amplifier, the RGB corrector, the posterize and solarize band pairs, the
// pixelate group and a matte's colour.
#pragma once

#include <cassert>
#include <cmath>

#include "frame/api/HardwareSupport/ImageWords.h"
#include "frame/api/vorquillaHAL/GainWords.h"
#include "frame/api/vorquillaHAL/Matte.h"

namespace vpblock {

// Degrees as a fraction of a turn of the given scale, toward zero; a value
// that is not a number counts as 0 (a debug build stops on it).
inline uint32_t turnWord(float degrees, float scale) {
    assert(std::isfinite(degrees));
    const float d = std::isfinite(degrees) ? degrees : 0.0f;
    return static_cast<uint32_t>(static_cast<int>(d / 360.0f * scale));
}
// Hue rotation: 1023 a turn.
inline uint32_t hueRotateWord(float degrees) {
    return turnWord(degrees, 1023.0f);
}
// Hue modulation's phase: 1024 a turn.
inline uint32_t huePhaseWord(float degrees) {
    return turnWord(degrees, 1024.0f);
}

// Hue modulation's chroma gain (x 1024, held to 0-2047) into both chroma
// gains, Cb's at cbAt and Cr's four bytes on.
inline void putChromaGains(CImageWords& block, unsigned cbAt, float gain) {
    assert(std::isfinite(gain));
    int g = static_cast<int>((std::isfinite(gain) ? gain : 0.0f) * 1024.0f);
    g = g < 0 ? 0 : g > 2047 ? 2047 : g;
    block.put32(cbAt, static_cast<uint32_t>(g));
    block.put32(cbAt + 4, static_cast<uint32_t>(g));
}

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

// The processing amplifier's six words, four bytes apart from at: Y gain,
// Y offset, Cb gain, Cr gain, Cb offset, Cr offset. A background's block
// holds its gains and Y offset as 16-bit values.
inline void putVideoProc(CImageWords& block, unsigned at, bool sixteenBit, float lumaGain,
                         float lumaOffset, float cbGain, float cbOffset, float crGain,
                         float crOffset) {
    using halwords::vpGain;
    using halwords::vpOffset;
    auto narrow = [sixteenBit](int v) {
        return sixteenBit ? static_cast<uint16_t>(v) : static_cast<uint32_t>(v);
    };
    block.put32(at, narrow(vpGain(lumaGain)));
    block.put32(at + 4, narrow(vpOffset(lumaOffset)));
    block.put32(at + 8, narrow(vpGain(cbGain)));
    block.put32(at + 12, narrow(vpGain(crGain)));
    block.put32(at + 16, static_cast<uint32_t>(vpOffset(cbOffset)));
    block.put32(at + 20, static_cast<uint32_t>(vpOffset(crOffset)));
}

// One colour (0 red, 1 green, 2 blue) of the RGB corrector behind its flags
// word: gain and gamma terms from flags + 4, eight bytes a colour; lifts
// from flags + 28.
inline void putColorControl(CImageWords& block, unsigned flagsAt, int channel, float gain,
                            float lift, float gamma) {
    if (channel < 0 || channel > 2)
        return;
    static constexpr uint32_t kSignBit[3] = {0x4, 0x2, 0x1};
    const halwords::ColorControlWords w = halwords::colorControl(gain, lift, gamma);
    block.bit32(flagsAt, kSignBit[channel], w.gammaNonNegative);
    block.put32(flagsAt + 4 + 8u * channel, w.gainTerm);
    block.put32(flagsAt + 8 + 8u * channel, w.gammaTerm);
    block.put32(flagsAt + 28 + 4u * channel, w.lift);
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
