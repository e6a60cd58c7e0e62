#include "frame/api/vorquillaHAL/GainWords.h"

#include <cassert>
#include <cmath>

namespace halwords {

namespace {

// m (> 0) as mantissa and exponent + 3 in one 16-bit word; the exponent held
// to 0-15 with the mantissa at its end of the range.
uint16_t mantissaExponent(double m) {
    int e = 0;
    while (m >= 2.0) {
        m /= 2.0;
        ++e;
    }
    while (m < 1.0) {
        m *= 2.0;
        --e;
    }
    int mantissa = static_cast<int>(m * 1024.0);
    if (mantissa < 0x400)
        mantissa = 0x400;
    if (mantissa > 0x7FF)
        mantissa = 0x7FF;
    int exponent = e + 3;
    if (exponent < 0)
        return 0x0400;
    if (exponent > 15)
        return 0xF7FF;
    return static_cast<uint16_t>(exponent * 4096 + mantissa);
}

float usableGain(float gain) {
    assert(std::isfinite(gain));
    if (!std::isfinite(gain) || gain < kMinGain)
        return kMinGain;
    return gain;
}

}  // namespace

void clipAndGain(float clip, float gain, uint16_t* clipOut, uint16_t* gainOut) {
    assert(std::isfinite(clip));
    if (!std::isfinite(clip))
        clip = 0.0f;
    if (clipOut)
        *clipOut = static_cast<uint16_t>(static_cast<int>(clip * 14016.0 + 0.5));
    if (gainOut)
        *gainOut = mantissaExponent(kGainScale / usableGain(gain));
}

uint16_t formatGain(float gain) {
    return mantissaExponent(1.0 / usableGain(gain));
}

void shadowClipAndGain(int clip, unsigned gain, uint16_t* clipOut, uint16_t* gainOut) {
    const int64_t c = (static_cast<int64_t>(clip) * 64 - 0x8000) * 2;
    if (clipOut)
        *clipOut = static_cast<uint16_t>(8032 - ((c * 16064) >> 16));
    double g = static_cast<double>(gain) * 64.0 / 65536.0;
    g = g * g * g * g;
    if (g > 1.0)
        g = 1.0;
    if (g < 0.0)
        g = 0.0;
    const uint32_t G = static_cast<uint32_t>(g * 65536.0);
    uint32_t m = G * 64 - ((G * 2048u) >> 16) + 0x800;
    if (m <= 0x5FFF)
        m = 0x6000;
    uint32_t e = 0;
    while (m > 0x7FF) {
        m >>= 1;
        ++e;
    }
    if (e > 15) {
        e = 15;
        m = 0x7FF;
    }
    if (gainOut)
        *gainOut = static_cast<uint16_t>(e * 4096 + (m & 0xFFF));
}

PosterizeWords posterize(float levels) {
    assert(std::isfinite(levels));
    if (!std::isfinite(levels) || levels < 0.0f)
        levels = 0.0f;
    if (levels > 10.0f)
        levels = 10.0f;
    int n = static_cast<int>(std::pow(2.0, levels));
    if (n == 7 || n == 14)
        ++n;
    const uint16_t band = static_cast<uint16_t>(1024 / n);
    const uint16_t count = static_cast<uint16_t>(1024 / band);
    const int top = count * 876 / 1024;
    const uint16_t product = static_cast<uint16_t>(top * band);
    // One band (and so no top band) has no step to take back to white.
    const uint16_t step = product ? static_cast<uint16_t>(band * 876 / product) : 876;
    return {count, step};
}

}  // namespace halwords
