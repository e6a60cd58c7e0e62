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

void scaledClipAndGain(double scale, float clip, float gain, uint16_t* clipOut, uint16_t* gainOut) {
    assert(std::isfinite(clip));
    if (!std::isfinite(clip))
        clip = 0.0f;
    if (clipOut)
        *clipOut = static_cast<uint16_t>(static_cast<int>(clip * 14016.0 + 0.5));
    if (gainOut)
        *gainOut = mantissaExponent(scale / usableGain(gain));
}

}  // namespace

void clipAndGain(float clip, float gain, uint16_t* clipOut, uint16_t* gainOut) {
    scaledClipAndGain(kGainScale, clip, gain, clipOut, gainOut);
}

void bkgdClipAndGain(float clip, float gain, uint16_t* clipOut, uint16_t* gainOut) {
    scaledClipAndGain(kBkgdModGainScale, clip, gain, clipOut, gainOut);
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

namespace {

// 2^L bands (7 and 14 taken as 8 and 15) of at least one 10-bit step: L is
// held to 0-10, so no band is 0 wide.
uint16_t bandWidth(float levels) {
    assert(std::isfinite(levels));
    if (!std::isfinite(levels) || levels < 0.0f)
        levels = 0.0f;
    if (levels > 10.0f)
        levels = 10.0f;
    int n = static_cast<int>(std::pow(2.0, levels));
    if (n == 7 || n == 14)
        ++n;
    return static_cast<uint16_t>(1024 / n);
}

}  // namespace

PosterizeWords bkgdPosterize(float levels) {
    const uint16_t band = bandWidth(levels);
    const uint16_t count = static_cast<uint16_t>(1024 / band);
    const int top = count * 876 / 1024;
    const uint16_t product = static_cast<uint16_t>(top * band);
    return {count, static_cast<uint16_t>(band * (product / 876.0))};
}

PosterizeWords posterize(float levels) {
    const uint16_t band = bandWidth(levels);
    const uint16_t count = static_cast<uint16_t>(1024 / band);
    const int top = count * 876 / 1024;
    const uint16_t product = static_cast<uint16_t>(top * band);
    // One band (and so no top band) has no step to take back to white.
    const uint16_t step = product ? static_cast<uint16_t>(band * 876 / product) : 876;
    return {count, step};
}

namespace {

float finiteOr0(float v) {
    assert(std::isfinite(v));
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

int vpGain(float gain) {
    const int v = static_cast<int>(finiteOr0(gain) * 1024.0f);
    return v == 2048 ? 2047 : v;
}

int vpOffset(float offset) {
    return static_cast<int>(finiteOr0(offset) * 1024.0f);
}

ColorControlWords colorControl(float gain, float lift, float gamma) {
    gain = finiteOr0(gain);
    gamma = finiteOr0(gamma);
    ColorControlWords w{};
    w.gammaNonNegative = gamma >= 0.0f;
    int g = static_cast<int>(gain * 1024.0f * std::fabs(gamma));
    int linear = static_cast<int>(gain * 1024.0f) - g;
    if (gain >= 2.0f && g == 0)
        linear = 2047;
    if (g > 2047)
        g = 2047;
    w.gainTerm = static_cast<uint32_t>(linear);
    w.gammaTerm = static_cast<uint32_t>(g);
    w.lift = static_cast<uint32_t>(static_cast<int>(finiteOr0(lift) * 876)) & 0x7FF;
    return w;
}

void pictureSize(int lineStandard, int& width, int& height) {
    switch (lineStandard) {
        case 0:
            width = 720, height = 488;
            break;
        case 1:
            width = 720, height = 576;
            break;
        case 3:
            width = 1920, height = 1080;
            break;
        default:
            width = 1280, height = 720;
            break;
    }
}

PixelateWords pixelate(float size, float aspect, int width, int height) {
    size = finiteOr0(size);
    aspect = finiteOr0(aspect);
    int px, py;
    if (aspect < 0.0f) {
        px = static_cast<int>(size);
        py = aspect == -1.0f ? height : static_cast<int>(size / (aspect + 1.0f));
        if (py > height || py < 0)
            py = height;
    } else {
        py = static_cast<int>(size);
        px = aspect == 1.0f ? width : static_cast<int>(size / (1.0f - aspect));
        if (px > width || px < 0)
            px = width;
    }
    px = px <= 0 ? 1 : px;
    py = py <= 0 ? 1 : py;
    auto phase = [](int dimension, int block) {
        const int half = dimension / 2, q = half / block, r = half % block;
        int o = q % 2 ? static_cast<int>(block - r / 2.0) : (block - r) / 2;
        return o == block ? 0 : o;
    };
    return {static_cast<uint32_t>(px), static_cast<uint32_t>(py),
            static_cast<uint32_t>(phase(width, px)), static_cast<uint32_t>(phase(height, py))};
}

}  // namespace halwords
