// The fixed-point words the keyer and wipe gains, the shadow clip and gain
// and the posterize and solarize steps are written as. Each takes finite
// values only: the places panels and files enter values refuse the others,
// and a debug build stops on one that got through.
#pragma once

#include <cstdint>

namespace halwords {

// The clip and gain scale of a 10-bit luma step (1024 / 875): one constant
// serves the keyers and the wipes.
constexpr double kGainScale = 1024.0 / 875.0;
// Gains below this count as it.
constexpr float kMinGain = 0.0025f;

// Key clip (sixteenths of a 10-bit step) and key gain word: the gain holds
// kGainScale / gain as mantissa (0x400-0x7FF) times 2^(exponent - 13) with
// a 4-bit exponent. A gain too strong for exponent 0 gives the strongest
// word, 0x0400; one too weak for 15 the weakest, 0xF7FF.
void clipAndGain(float clip, float gain, uint16_t* clipOut, uint16_t* gainOut);
// The background colour and hue modulation's form: a 10-bit step of 876
// (1.1689497 / gain), with the same exponent hold.
constexpr double kBkgdModGainScale = 1.1689497;
void bkgdClipAndGain(float clip, float gain, uint16_t* clipOut, uint16_t* gainOut);

// A wipe gain word: the same layout for 1 / gain.
uint16_t formatGain(float gain);

// Shadow clip and gain, both in 1/1024 units.
void shadowClipAndGain(int clip, unsigned gain, uint16_t* clipOut, uint16_t* gainOut);

// Posterize (and solarize) level count and step of L levels (2^L bands):
// the step takes the brightest band back to white. Never divides by zero:
// L of 0 or below is one band, L above 10 as many bands as 10-bit steps.
struct PosterizeWords {
    uint16_t levels;
    uint16_t step;
};
PosterizeWords posterize(float levels);
// A background's form: the step scales the band by the share of white the
// top band reaches (band x (top x band) / 876); the same guard.
PosterizeWords bkgdPosterize(float levels);

// A video-processing gain or offset (x 1024, toward zero); a gain of
// exactly 2048 is held at the 11-bit 2047.
int vpGain(float gain);
int vpOffset(float offset);

// One colour of an RGB corrector: the sign of gamma, the gain and gamma
// terms (x 1024) and the lift (x 876, 11 bits).
struct ColorControlWords {
    bool gammaNonNegative;
    uint32_t gainTerm;
    uint32_t gammaTerm;
    uint32_t lift;
};
ColorControlWords colorControl(float gain, float lift, float gamma);

// The pixelate block (pixels and lines) and its phases for a picture of
// width x height: aspect >= 0 stretches the block's width, < 0 its height
// (+-1 the whole picture); never a block of 0.
struct PixelateWords {
    uint32_t width, height, hPhase, vPhase;
};
PixelateWords pixelate(float size, float aspect, int width, int height);
// The picture the pixelate block divides, by line standard (0 525, 1 625,
// 3 1080, any other 720).
void pictureSize(int lineStandard, int& width, int& height);

}  // namespace halwords
