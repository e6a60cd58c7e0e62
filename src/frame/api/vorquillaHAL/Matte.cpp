/*
 * Turns a matte's hue, saturation and luminance into Y, Cb and Cr register words. Limit tables
 * with one entry per half degree of hue are computed on first use and shared by all mattes.
 * getComponents fetches the entry for its hue, mode and colorimetry through the virtual
 * getMatteLimitTableEntry, scales it, adds the caller's offsets and truncates to 16 bits. The
 * video levels are static too, so SetMatteLimOffsets affects every matte computed afterwards.
 */
#include "frame/api/vorquillaHAL/Matte.h"

#include <cmath>
#include <cstdio>

const float kHueToIndexRatio = static_cast<float>(kMatteLimitTableSize / 360.0);

float CMatte::mWhiteFromBlack = 876.0f;
float CMatte::mBlack = 64.0f;
float CMatte::mPrPbOffset = 512.0f;

namespace {

constexpr float kEnvLimitBreakHigh = 0.7f;
constexpr float kEnvLimitBreakLow = 0.17f;
constexpr float kEnvLimitWhiteChroma = 0.4f;
constexpr float kEnvLimitBlackChroma = 0.66f;

constexpr double kPi = 3.14159265358979323846;

typedef double Entry[3];  // luminance, Cr, Cb

struct LimitTables {
    Entry dec601[kMatteLimitTableSize];
    Entry dec709[kMatteLimitTableSize];
    Entry trans601[kMatteLimitTableSize];
    Entry trans709[kMatteLimitTableSize];
    Entry unlim[kMatteLimitTableSize];
};

struct Rgb {
    double r, g, b;
};

// The colour on the edge of the RGB cube's hue hexagon whose unscaled
// colour differences (B - Y, R - Y) point along the hue.
Rgb hexagonColour(double hueDeg, double kr, double kb) {
    static const Rgb kCorners[7] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1},
                                    {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    const double dx = std::cos(hueDeg * kPi / 180.0);
    const double dy = std::sin(hueDeg * kPi / 180.0);
    const double kg = 1.0 - kr - kb;
    auto diff = [&](const Rgb& c, double& u, double& v) {
        double y = kr * c.r + kg * c.g + kb * c.b;
        u = c.b - y;
        v = c.r - y;
    };
    // An edge meets the hue's line where the cross product passes through zero. At hue 0 with the
    // 601 weights the edge from blue to magenta runs from -0.114 to 0.587, so t = 0.163 and the
    // colour is (0.163, 0, 1), whose R - Y is 0.
    for (int e = 0; e < 6; ++e) {
        const Rgb& a = kCorners[e];
        const Rgb& b = kCorners[e + 1];
        double ua, va, ub, vb;
        diff(a, ua, va);
        diff(b, ub, vb);
        // Cross product of the direction with the point along the edge.
        double ca = dx * va - dy * ua;
        double cb = dx * vb - dy * ub;
        // Equal cross products mean the edge runs parallel to the hue, and the division below
        // would be by zero.
        if (ca == cb)
            continue;
        double t = ca / (ca - cb);
        // The small tolerance keeps rounding from making both adjoining edges miss a hue that
        // points right at a corner.
        if (t < -1e-12 || t > 1 + 1e-12)
            continue;
        double u = ua + t * (ub - ua);
        double v = va + t * (vb - va);
        // The line also cuts the hexagon on its far side, where the dot product is negative. At
        // hue 0 this turns down the yellow to green edge, as its B - Y is below zero.
        if (u * dx + v * dy <= 0)
            continue;
        return {a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b)};
    }
    return {1, 1, 1};
}

// Dividing by twice the largest possible difference keeps each chroma within 448 either way. Pure
// red with the 601 weights gives luminance 261.9, Cr 448 and Cb -151.2.
void decoderEntry(const Rgb& c, double kr, double kb, Entry& out) {
    double y = kr * c.r + (1.0 - kr - kb) * c.g + kb * c.b;
    out[0] = 876.0 * y;
    out[1] = 896.0 * (c.r - y) / (2.0 * (1.0 - kr));
    out[2] = 896.0 * (c.b - y) / (2.0 * (1.0 - kb));
}

// The decoder entry, darkened where its composite peak exceeds the
// transmission limit.
void transmissionEntry(const Rgb& c, const Entry& dec, Entry& out) {
    const double limit = 112.5 / 92.5;
    double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    double u = 0.492111 * (c.b - y);
    double v = 0.877283 * (c.r - y);
    double peak = y + std::sqrt(u * u + v * v);
    // One factor for all three values darkens the colour without shifting its hue. Yellow peaks at
    // about 1.333 against a limit of 1.216, so its entry is multiplied by 0.912.
    double scale = peak > limit ? limit / peak : 1.0;
    for (int i = 0; i < 3; ++i)
        out[i] = dec[i] * scale;
}

const LimitTables& tables() {
    // Built once, on the first call, and never deleted, so entry pointers handed out stay good
    // until the process ends.
    static const LimitTables* sTables = [] {
        LimitTables* t = new LimitTables();
        for (int i = 0; i < kMatteLimitTableSize; ++i) {
            double h = i / 2.0;
            Rgb c601 = hexagonColour(h, 0.299, 0.114);
            Rgb c709 = hexagonColour(h, 0.2126, 0.0722);
            decoderEntry(c601, 0.299, 0.114, t->dec601[i]);
            decoderEntry(c709, 0.2126, 0.0722, t->dec709[i]);
            transmissionEntry(c601, t->dec601[i], t->trans601[i]);
            transmissionEntry(c709, t->dec709[i], t->trans709[i]);
            t->unlim[i][0] = 438.0;
            t->unlim[i][1] = 448.0 * std::sin(h * kPi / 180.0);
            t->unlim[i][2] = 448.0 * std::cos(h * kPi / 180.0);
        }
        return t;
    }();
    return *sTables;
}

// The table of a mode for one colorimetry; null for a mode without one.
const Entry* tableFor(eMatteLimiterType type, bool hd) {
    const LimitTables& t = tables();
    switch (type) {
        case kMatteLimitDecRgb:
            return hd ? t.dec709 : t.dec601;
        case kMatteLimitTransRgb:
            return hd ? t.trans709 : t.trans601;
        case kMatteLimitUnlimEnvelope:
        case kMatteLimitUnlim:
            return t.unlim;
        default:
            return nullptr;
    }
}

const double* entryFor(eMatteLimiterType type, bool hd, int index) {
    const Entry* table = tableFor(type, hd);
    if (!table) {
        std::printf("Incorrect matte limit mode %d, %s line %d\n", static_cast<int>(type), __FILE__,
                    __LINE__);
        return nullptr;
    }
    if (index < 0)
        return nullptr;
    return table[index];
}

// Truncated toward zero into a 16-bit register word; a value that is not a
// number, or past what an int holds, cannot be cast as it is.
unsigned short toWord(float v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0f)
        v = 2147483647.0f;
    if (v <= -2147483648.0f)
        v = -2147483648.0f;
    // Going through int keeps a negative chroma as the low 16 bits of its two's complement: -151.2
    // becomes -151, stored as 65385. A direct cast of a negative float to an unsigned type is
    // undefined.
    return static_cast<unsigned short>(static_cast<int>(v));
}

// A value below its range, or not a number, becomes 0; above, the top.
float limited(float v, float top) {
    if (!(v >= 0.0f))
        return 0.0f;
    return v > top ? top : v;
}

}  // namespace

CMatte::CMatte()
    : mHue(135.0f), mSaturation(0.5f), mLuminance(0.5f), mLimitType(kMatteLimitDecRgb) {}

CMatte::CMatte(eMatteLimiterType type, float hue, float saturation, float luminance)
    : mHue(hue), mSaturation(saturation), mLuminance(luminance), mLimitType(type) {}

void CMatte::setMatte(float hue, float saturation, float luminance, eMatteLimiterType type) {
    mHue = hue >= 360.0f ? 0.0f : hue;
    // Below zero would wrap in the unsigned registers.
    mSaturation = limited(saturation, 1.0f);
    mLuminance = limited(luminance, 1.0f);
    mLimitType = type > kMatteLimitUnlim ? kMatteLimitUnlim : type;
}

bool CMatte::SetMatteLimitType(eMatteLimiterType type) {
    // The unsigned comparison also turns away negative values. 3 passes, but has no table, so
    // getComponents then returns false.
    if (static_cast<unsigned>(type) > static_cast<unsigned>(kMatteLimitUnlim))
        return false;
    mLimitType = type;
    return true;
}

void CMatte::SetMatteLimOffsets(int white, int black, int prPbOffset) {
    mWhiteFromBlack = static_cast<float>(white - black);
    mBlack = static_cast<float>(black);
    mPrPbOffset = static_cast<float>(prPbOffset);
}

int CMatte::tableIndex() const {
    if (!(mHue >= 0.0f && mHue < 360.0f))
        return -1;
    // Rounds to the nearest half degree. Hue 359.8 gives 720, one past the end, which the modulo
    // below wraps to entry 0.
    int index = static_cast<int>(mHue * kHueToIndexRatio + 0.5f);
    if (index >= kMatteLimitTableSize)
        index %= kMatteLimitTableSize;
    return index;
}

const double* CBt601Matte::getMatteLimitTableEntry() const {
    return entryFor(mLimitType, false, tableIndex());
}

const double* CBt709Matte::getMatteLimitTableEntry() const {
    return entryFor(mLimitType, true, tableIndex());
}

bool CMatte::getComponents(unsigned short& y, unsigned short& cb, unsigned short& cr, float yOffset,
                           float cOffset) const {
    if (!(mHue >= 0.0f && mHue < 360.0f))
        return false;
    const double* e = getMatteLimitTableEntry();
    if (!e)
        return false;
    float c, y1, y2;
    switch (mLimitType) {
        case kMatteLimitDecRgb:
        case kMatteLimitTransRgb:
            // Luminance blends between a grey and the table colour by saturation, and both darken
            // with luminance. With saturation and luminance 0.5, an entry of luminance 261.9 and
            // Cr 448 gives c = 0.25 and, at the starting levels, Y = 65.5 + 219 + 64, stored as
            // 348, and Cr = 112 + 512 = 624.
            c = mSaturation * mLuminance;
            y1 = static_cast<float>(e[0]) * c;
            y2 = (1.0f - mSaturation) * mWhiteFromBlack * mLuminance;
            break;
        case kMatteLimitUnlimEnvelope:
            // Chroma is reduced near white and near black. Both slopes reach 1.0 at their break,
            // so there is no jump: luminance 0.7 gives 0.6 + 0.4 and 0.17 gives 0.34 + 0.66. At
            // full white 0.4 of the saturation is left, at black 0.66.
            if (mLuminance > kEnvLimitBreakHigh)
                c = static_cast<float>(
                    ((1.0f - mLuminance) * 2.0f + static_cast<double>(kEnvLimitWhiteChroma)) *
                    mSaturation);
            else if (mLuminance < kEnvLimitBreakLow)
                c = static_cast<float>(
                    (mLuminance * 2.0f + static_cast<double>(kEnvLimitBlackChroma)) * mSaturation);
            else
                c = mSaturation;
            y1 = 0.0f;
            y2 = mLuminance * mWhiteFromBlack;
            break;
        case kMatteLimitUnlim:
            c = mSaturation;
            y1 = 0.0f;
            y2 = mLuminance * mWhiteFromBlack;
            break;
        default:
            return false;
    }
    float yv = y1 + y2 + yOffset;
    float cbv = static_cast<float>(e[2] * c + cOffset);
    float crv = static_cast<float>(e[1] * c + cOffset);
    y = toWord(yv);
    cb = toWord(cbv);
    cr = toWord(crv);
    return true;
}

bool CMatte::getMatteComponents(unsigned short& y, unsigned short& cb, unsigned short& cr) const {
    return getComponents(y, cb, cr, mBlack, mPrPbOffset);
}

bool CMatte::getMatteComponentsWithoutOffset(unsigned short& y, unsigned short& cb,
                                             unsigned short& cr) const {
    return getComponents(y, cb, cr, 0.0f, 0.0f);
}
