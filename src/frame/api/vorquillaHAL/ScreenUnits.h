// Screen units: positions and sizes independent of the video format. The
// origin is the picture centre, x to the right, y upwards; the clean
// picture is 8 × 6 units on a 4:3 system and 32 × 18 on a 16:9 one. One
// namespace per format converts a coordinate to a pixel column (from the
// left) or a field line (from the top; frame line in 720p) and gives the
// production, clean and resizer (DPM) picture sizes.
#pragma once

#include <cmath>
#include <ostream>

namespace screenunits {

// The conversion constants of one format.
struct Format {
    float L0, Lc, Vd, P0, Pc, Hd;
    float productionPixels, cleanPixels, dpmPixels;
    float productionLines, cleanLines, dpmLines;
};

// Each step is rounded to single precision, the 0.5 added in double.
inline int toLine(const Format& f, float y) {
    const float a = f.L0 - f.Lc * y;
    const float h = a / 2.0f;
    const float d = h / f.Vd;
    return static_cast<int>(std::floor(static_cast<double>(d) + 0.5));
}
inline int toPixel(const Format& f, float x) {
    const float a = f.P0 + f.Pc * x;
    const float h = a / 2.0f;
    const float d = h / f.Hd;
    return static_cast<int>(std::floor(static_cast<double>(d) + 0.5));
}

template <const Format& F>
class ScreenUnits2PixelsT {
public:
    explicit ScreenUnits2PixelsT(float x = 0.0f) : mX(x) {}
    int operator()() const { return toPixel(F, mX); }
    static float productionPixelsPerLine() { return F.productionPixels; }
    static float cleanPixelsPerLine() { return F.cleanPixels; }
    static float DPMPixelsPerLine() { return F.dpmPixels; }
    friend std::ostream& operator<<(std::ostream& os, ScreenUnits2PixelsT v) { return os << v(); }

private:
    float mX;
};

template <const Format& F>
class ScreenUnits2LinesT {
public:
    explicit ScreenUnits2LinesT(float y = 0.0f) : mY(y) {}
    int operator()() const { return toLine(F, mY); }
    static float productionLinesPerFrame() { return F.productionLines; }
    static float cleanLinesPerFrame() { return F.cleanLines; }
    static float DPMLinesPerFrame() { return F.dpmLines; }
    friend std::ostream& operator<<(std::ostream& os, ScreenUnits2LinesT v) { return os << v(); }

private:
    float mY;
};

inline constexpr Format k1080i{4860, 531, 9, 30720, 1888, 16, 1920, 1888, 1919, 1080, 1062, 1079};
inline constexpr Format k720p{6480, 702, 9, 20480, 1248, 16, 1280, 1248, 1279, 720, 702, 719};
inline constexpr Format k625i{864, 283, 3, 2880, 690, 4, 720, 690, 689, 576, 566, 565};
inline constexpr Format k525i{729, 240, 3, 2880, 708, 4, 720, 708, 707, 486, 480, 479};
inline constexpr Format kWide625i{2592, 283, 9, 11520, 690, 16, 720, 690, 689, 576, 566, 565};
inline constexpr Format kWide525i{2187, 240, 9, 11520, 708, 16, 720, 708, 707, 486, 480, 479};

}  // namespace screenunits

#define VFRAME_SCREEN_UNITS(Space, Table)                               \
    namespace Space {                                                   \
    using ScreenUnits2Pixels = screenunits::ScreenUnits2PixelsT<Table>; \
    using ScreenUnits2Lines = screenunits::ScreenUnits2LinesT<Table>;   \
    }
VFRAME_SCREEN_UNITS(hd1080i, screenunits::k1080i)
VFRAME_SCREEN_UNITS(hd720p, screenunits::k720p)
VFRAME_SCREEN_UNITS(sd625i, screenunits::k625i)
VFRAME_SCREEN_UNITS(sd525i, screenunits::k525i)
VFRAME_SCREEN_UNITS(wide625i, screenunits::kWide625i)
VFRAME_SCREEN_UNITS(wide525i, screenunits::kWide525i)
#undef VFRAME_SCREEN_UNITS

// The named screen edges the transform-engine and resizer calculations
// share. Each Max and Wide edge is the clean edge times the production to
// clean ratio, the ratio rounded to single precision first.
namespace kScreenUnits {
inline float edge(float clean, float production, float cleanCount) {
    const float ratio = production / cleanCount;
    return clean * ratio;
}
inline const float Clean4X3Right = 4.0f, Clean4X3Left = -4.0f;
inline const float Clean4X3Top = 3.0f, Clean4X3Bottom = -3.0f;
inline const float Clean16X9Right = 16.0f, Clean16X9Left = -16.0f;
inline const float Clean16X9Top = 9.0f, Clean16X9Bottom = -9.0f;
inline const float Max525Right = edge(4, 720, 708), Max525Left = -Max525Right;
inline const float Max525Top = edge(3, 486, 480), Max525Bottom = -Max525Top;
inline const float HwUpFld525Top = edge(3, 488, 480), HwUpFld525Bottom = -HwUpFld525Top;
inline const float Max625Right = edge(4, 720, 690), Max625Left = -Max625Right;
inline const float Max625Top = edge(3, 576, 566), Max625Bottom = -Max625Top;
inline const float Wide525Right = edge(16, 720, 708), Wide525Left = -Wide525Right;
inline const float Wide525Top = edge(9, 486, 480), Wide525Bottom = -Wide525Top;
inline const float WideHwUpFld525Top = edge(9, 488, 480), WideHwUpFld525Bottom = -WideHwUpFld525Top;
inline const float Wide625Right = edge(16, 720, 690), Wide625Left = -Wide625Right;
inline const float Wide625Top = edge(9, 576, 566), Wide625Bottom = -Wide625Top;
inline const float Max720Right = edge(16, 1280, 1248), Max720Left = -Max720Right;
inline const float Max720Top = edge(9, 720, 702), Max720Bottom = -Max720Top;
inline const float Max1080Right = edge(16, 1920, 1888), Max1080Left = -Max1080Right;
inline const float Max1080Top = edge(9, 1080, 1062), Max1080Bottom = -Max1080Top;
}  // namespace kScreenUnits
