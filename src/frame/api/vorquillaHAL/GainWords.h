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

}  // namespace halwords
