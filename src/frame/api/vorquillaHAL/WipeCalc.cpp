/*
 * Turns one field's transition or keyer reading into calls on the wipe, keyer and borderline
 * services. The full calculations rewrite a generator's shape and modulation, while the two Run
 * functions repeat just the parts that move by themselves: a running rotation or the modulation
 * phases. Nothing is kept here between fields except through the caller's rotation accumulators.
 * For a keyer, the masks must be set before the wipe step, because the mask generator calls load
 * pattern 23 into simple generator 0 and the wipe step then gives that generator its own shape.
 */
#include "frame/api/vorquillaHAL/WipeCalc.h"

#include <cmath>

#include "frame/api/vorquillaHAL/BorderlineServices.h"
#include "frame/api/vorquillaHAL/KeyerServices.h"
#include "frame/api/vorquillaHAL/TransitionCalc.h"
#include "frame/api/vorquillaHAL/WipeServices.h"

namespace halwipe {

namespace {

constexpr int kModePattern = 4;
constexpr int kModeChroma = 3;
// A source number, compared with the keyer's source fields. It shares its value with kModePattern,
// which is compared with the key mode, so the two can't be swapped.
constexpr int kSourceBox = 4;

// Sources 5 and 6 run the other way: callers replace a clip or size v by 1 - v, floored at 0, and
// flip the invert or direction flag with it. This is the keyers' numbering; for a transition, 5
// and 6 name complex generators instead.
bool isUtilitySource(int source) {
    return source == 5 || source == 6;
}

float unitClamp(float v) {
    // The negated test also catches a value that is not a number and returns 0 for it.
    return !(v > 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v;
}

// Modulation of one axis: the wipe's values when its type modulates that
// axis, else none.
struct ModAxis {
    bool lock = false;
    int wave = 0;
    float frequency = 1.0f, amplitude = 0.0f;
};
// Type 1 modulates V, type 2 H and type 3 both. An axis left out keeps the defaults, whose zero
// amplitude and unlocked phase go to the services like any other values.
void axesOf(const HalWipeShape& s, ModAxis& h, ModAxis& v) {
    h = v = ModAxis();
    if (s.modulationType == 2 || s.modulationType == 3)
        h = {s.modHLock, s.modHWave, s.modHFrequency, s.modHAmplitude};
    if (s.modulationType == 1 || s.modulationType == 3)
        v = {s.modVLock, s.modVWave, s.modVFrequency, s.modVAmplitude};
}

unsigned short repeatCount(bool on, int count) {
    // Off, zero and negative counts all become one copy, so the services get a usable count.
    return on && count > 0 ? static_cast<unsigned short>(count) : 1;
}

void fillMatte(CMatte& m, const HalWipeMatte& c, eMatteLimiterType limiter) {
    m.setMatte(c.hue, c.saturation, c.luminance, limiter);
}

// A matte colour's fill source as the preset pattern's border takes it.
int patternBorderSource(int fillSource) {
    // Fill sources 0, 1 and 2 become 2, 0 and 1; anything else becomes 3, the value keyerMatteGen
    // also sets when there is no pattern border.
    static const int kSource[3] = {2, 0, 1};
    return fillSource >= 0 && fillSource < 3 ? kSource[fillSource] : 3;
}

}  // namespace

float frac(float x) {
    // A value past the fraction's precision (or not a number) has none.
    if (!(std::fabs(x) < 1.0e12f))
        return 0.0f;
    // Truncates toward zero and keeps the sign: 1.25 gives 125000, remainder 25000, so 0.25, and
    // -1.25 gives -0.25. The limit above keeps the product near 1e17 at most, which fits a long
    // long.
    const long long t = static_cast<long long>(x * 100000.0f);
    return static_cast<float>(t % 100000) / 100000.0f;
}

float rotation(const HalWipeShape& w, float& accumulator, float frameRate, double p,
               bool allowFollow) {
    // Switching rotation off clears the accumulator, so a running rotation started later begins at
    // 0.
    if (!w.rotationOn) {
        accumulator = 0.0f;
        return 0.0f;
    }
    const float r = frac(w.rotationAngle);
    switch (w.rotationMode) {
        case 0:
            // Storing the fixed angle lets a later change to mode 1 carry on from the angle shown
            // instead of jumping.
            accumulator = r;
            return r;
        case 1: {
            // The speed is in turns per second and this is called once per step, so 0.5 at a rate
            // of 50 adds 0.01 turn. A rate outside 24 to 60 counts as 60, which also rules out a
            // division by zero.
            const float rate = frameRate >= 24.0f && frameRate <= 60.0f ? frameRate : 60.0f;
            accumulator += frac(w.rotationSpeed / rate);
            // Whole turns change nothing; dropping them keeps the float exact
            // over a long run.
            accumulator -= std::floor(accumulator);
            // The floor step above leaves the result in 0 to 1 for backward rotation too: -0.1
            // becomes 0.9.
            return accumulator;
        }
        case 2:
            if (allowFollow) {
                // Works in whole degrees: magnitude 2 at p 0.75 gives 540, which leaves 180 and
                // returns 0.5 of a turn. The accumulator is not touched in this mode.
                const long turn = static_cast<long>(w.rotationMagnitude * 360.0 * p);
                return static_cast<float>(turn % 360) / 360.0f;
            }
            return r;
        default:
            return r;
    }
}

void scalePosition(const HalWipeShape& w, unsigned short aspect, float& h, float& v) {
    if (w.positionerMode == 0) {
        h = v = 0.0f;
        return;
    }
    // With aspect 1, horiz 8 gives 0.5 and vert 4.5 gives 0.28125. The vertical value carries the
    // picture's height to width ratio, so both axes end up in the same unit.
    if (aspect == 1) {
        h = w.horiz / 16.0f;
        v = w.vert * 0.5625f / 9.0f;
    } else {
        h = w.horiz / 4.0f;
        v = w.vert * 0.75f / 3.0f;
    }
}

void complexWipeSource(int meMode, int g, int& wipe, int& ramp) {
    wipe = g;
    ramp = 0;
    // Generators 0 and 1 take wipes 0 and 1 on ramp 0. Generators 2 and 3 have wipes and a ramp of
    // their own in mode 3 only; in other modes they repeat wipes 0 and 1 on ramp 0.
    if (g >= 2) {
        if (meMode == 3)
            ramp = 1;
        else
            wipe = g - 2;
    }
}

namespace {

// The shape complex wipe generator g takes and the main ramp it follows;
// null for no generator.
const HalWipeShape* generatorShape(const HalTransitionState& t, int g, int& rampId) {
    if (g < 0 || g >= kNumComplexWipesPerME)
        return nullptr;
    int wipe = 0;
    complexWipeSource(t.meMode, g, wipe, rampId);
    return &t.complexWipes[wipe];
}

}  // namespace

void complexWipe(const HalTransitionState& t, int g, unsigned short aspect, float frameRate,
                 float& accumulator, CWipeServices& w) {
    int rampId = 0;
    const HalWipeShape* shape = generatorShape(t, g, rampId);
    if (!shape)
        return;
    const HalWipeShape& c = *shape;
    const HalMainRamp& ramp = t.ramps[rampId];
    const HalTransWipe& T = t.transWipes[rampId][ramp.type == 2 ? 1 : 0];
    // The transition source that runs each generator, indexed by generator. Keyers number the same
    // generators 1, 2, 7 and 8.
    static const int kRunsGenerator[4] = {1, 2, 5, 6};
    const bool inUse = T.source == kRunsGenerator[g];
    double p = 0.0;
    // Only the generator the transition runs follows the ramp (and its
    // direction); the others stay at rest for the keyers that use them.
    if (ramp.type != haltrans::kTypeMix && inUse) {
        p = haltrans::rampValue(ramp.ramp);
        if (T.direction == 1)
            p = 1.0 - p;
    }
    const float softness = T.softnessOn ? T.softness : 0.0f;
    const float border = T.borderOn ? T.borderWidth : 0.0f;
    float h = 0.0f, v = 0.0f;
    scalePosition(c, aspect, h, v);
    // In this mode the wipe drifts to the centre as the transition runs: h 0.4 at p 0.25 becomes
    // 0.3. With direction 1, p starts at 1, so it moves out from the centre instead.
    if (c.positionerMode == 2) {
        h *= static_cast<float>(1.0 - p);
        v *= static_cast<float>(1.0 - p);
    }
    const float rot = rotation(c, accumulator, frameRate, p, true);
    w.setShapeParams(g, aspect, c.pattern, h, v, c.aspectOn ? c.aspectRatio : 0.0f, rot,
                     repeatCount(c.repeatHOn, c.repeatH), repeatCount(c.repeatVOn, c.repeatV),
                     static_cast<float>(p), border, softness);
    ModAxis hx, vx;
    axesOf(c, hx, vx);
    // The H values fill the service's first group and the V values its second. stepModulation
    // takes its two locks in the same order, so both paths hold the same phase. This call must
    // follow setShapeParams, which overwrites the register holding the wave numbers.
    w.setModulation(g, hx.lock, hx.amplitude, hx.frequency, hx.wave, vx.lock, vx.amplitude,
                    vx.frequency, vx.wave);
    w.setSplit(g, c.splitOn, c.split);
    w.setPatternMix(g, c.patternMixOn ? c.patternMix : 0.0f, c.patternMixOn ? c.patternMixType : 0);
}

void complexWipeRun(const HalTransitionState& t, int g, unsigned short aspect, float frameRate,
                    float& accumulator, CWipeServices& w) {
    int rampId = 0;
    // Each branch advances the modulation phases exactly once, since the full calculation steps
    // them inside setModulation. Stepping them again after it would double the modulation speed.
    if (const HalWipeShape* c = generatorShape(t, g, rampId); c && c->rotationOn &&
                                                              c->rotationMode == 1) {
        complexWipe(t, g, aspect, frameRate, accumulator, w);
    } else if (c) {
        ModAxis hx, vx;
        axesOf(*c, hx, vx);
        w.stepModulation(g, hx.lock, vx.lock);
    }
}

int sourcePattern(int source, const int (&complex)[4], const HalKeyerWipes& k) {
    switch (source) {
        case 1:
            return complex[0];
        case 2:
            return complex[1];
        case 7:
            return complex[2];
        case 8:
            return complex[3];
        case 9:
            return k.simple[1].pattern;
        default:
            return k.simple[0].pattern;
    }
}

void keyerMasks(const HalKeyerReading& r, int keyer, const int (&complex)[4],
                unsigned short aspect, CWipeServices& w) {
    const HalKeyerWipes& k = r.wipes;
    // The sides are computed if at least one of the five users takes the box; otherwise zeros are
    // written.
    const bool box = k.inhibit.source == kSourceBox || k.force.source == kSourceBox ||
                     k.pattern.source == kSourceBox || k.borderWash.source == kSourceBox ||
                     k.fillWash.source == kSourceBox;
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    if (box) {
        // Box sides arrive in picture units, 16 by 9 or 4 by 3, and leave as fractions: a left
        // side of 8 in 16:9 becomes 0.5.
        const float across = aspect == 1 ? 16.0f : 4.0f, down = aspect == 1 ? 9.0f : 3.0f;
        left = k.boxLeft / across;
        right = k.boxRight / across;
        top = k.boxTop / down;
        bottom = k.boxBottom / down;
    }
    w.setBoxMaskSides(keyer, left, right, top, bottom);
    // In this mode keyerWipe writes the same force and inhibit mask blocks from the preset
    // pattern.
    if (r.mode == kModePattern)
        return;
    for (bool force : {true, false}) {
        const HalMaskGen& m = force ? k.force : k.inhibit;
        float clip = m.clip;
        bool invert = m.invert;
        if (isUtilitySource(m.source)) {
            // A clip of 0.3 becomes 0.7, and 1.2 becomes 0 instead of a negative value.
            clip = 1.0f - clip;
            if (clip < 0.0f)
                clip = 0.0f;
            invert = !invert;
        } else if (m.source == kSourceBox) {
            clip = 0.0f;
        }
        const int solid = sourcePattern(m.source, complex, k);
        // Source 0 means the mask is off. Symmetry and width are 0 and the edge is 1, so a mask
        // generator mask has no border of its own.
        if (force)
            w.setMaskGenForceMask(keyer, aspect, clip, m.gain, 0.0f, 0.0f, 1.0f, m.source != 0,
                                  invert, m.source, solid, false);
        else
            w.setMaskGenInhibitMask(keyer, aspect, clip, m.gain, 0.0f, 0.0f, 1.0f, m.source != 0,
                                    invert, m.source, solid);
    }
}

void keyerBorderline(const HalKeyerReading& r, int keyer, CBorderlineServices* b,
                     CWipeServices& w) {
    const HalBorderline& l = r.wipes.borderline;
    // Without borderline services the geometry is skipped, but the border wash input below is
    // still set.
    if (b) {
        b->setBorderlineOpacity(l.opacity);
        float angle = l.angle * 0.017453292f;
        float x = 0.0f, y = 0.0f;
        CBorderlineServices::eBLineMode mode = CBorderlineServices::kBLineOff;
        switch (l.type) {
            case 3:
                // Extrusion snaps to the nearest 45 degrees: 70 degrees gives 1.56, plus 0.5 and
                // truncated is 2, so 90 degrees. Angle 0 then points along y and 90 along x.
                angle = static_cast<float>(static_cast<int>(angle / 0.7853982f + 0.5f)) *
                        0.7853982f;
                mode = CBorderlineServices::kBLineExtrude;
                x = std::sin(angle) * l.size;
                y = std::cos(angle) * l.size;
                break;
            case 2:
                mode = CBorderlineServices::kBLineShadow;
                x = std::sin(angle) * l.size;
                y = std::cos(angle) * l.size;
                break;
            case 1:
                mode = CBorderlineServices::kBLineBorderline;
                // This type and the outline use the size on both axes and ignore the angle.
                x = y = l.size;
                break;
            case 4:
                mode = CBorderlineServices::kBLineOutline;
                x = y = l.size;
                break;
            default:
                break;
        }
        b->setBorderline(x, y, mode);
    }
    w.setBorderWashInput(keyer, r.wipes.borderWash.source);
}

namespace {

// The border wash's position: the preset pattern's size when it takes the
// pattern's source.
float borderWashPosition(const HalKeyerWipes& k) {
    const int src = k.borderWash.source;
    float z = src != 0 && src == k.pattern.source ? k.pattern.size : k.borderWash.clip;
    if (src == kSourceBox)
        z = 0.0f;
    return z;
}

// The preset pattern's position: turned over for a utility source.
float patternPosition(const HalPresetPattern& P) {
    float z = P.size;
    if (isUtilitySource(P.source)) {
        z = 1.0f - z;
        if (z < 0.0f)
            z = 0.0f;
    } else if (P.source == kSourceBox) {
        z = 0.0f;
    }
    return z;
}

// The parameter the keyer's wipe generators are given: the pattern's
// position, else the clip of the inhibit or force mask in use, else the
// border wash's position.
float generatorParameter(const HalKeyerReading& r) {
    const HalKeyerWipes& k = r.wipes;
    if (r.mode == kModePattern)
        return patternPosition(k.pattern);
    // The inhibit mask wins when both masks are in use. The clip is passed on as read, without the
    // turning over that keyerMasks applies for a utility source.
    if (k.inhibit.source != 0)
        return k.inhibit.clip;
    if (k.force.source != 0)
        return k.force.clip;
    return borderWashPosition(k);
}

// One of the keyer's wipe generators: its shape, then its modulation.
void keyerGenerator(const HalWipeShape& s, int keyer, int g, unsigned short aspect,
                    float parameter, float frameRate, float& accumulator, CWipeServices& w) {
    float h = 0.0f, v = 0.0f;
    scalePosition(s, aspect, h, v);
    // A keyer has no transition position to follow, so p is 0 and a mode 2 rotation shows its
    // fixed angle.
    const float rot = rotation(s, accumulator, frameRate, 0.0, false);
    w.setShapeParams(keyer, g, aspect, s.pattern, h, v, s.aspectOn ? s.aspectRatio : 0.0f, rot,
                     repeatCount(s.repeatHOn, s.repeatH), repeatCount(s.repeatVOn, s.repeatV),
                     parameter, 0.0f, 0.0f);
    ModAxis hx, vx;
    axesOf(s, hx, vx);
    w.setModulation(keyer, g, hx.lock, hx.amplitude, hx.frequency, hx.wave, vx.lock, vx.amplitude,
                    vx.frequency, vx.wave);
}

}  // namespace

void keyerWipe(const HalKeyerReading& r, int keyer, const int (&complex)[4],
               unsigned short aspect, float frameRate, float (&accumulators)[2],
               CWipeServices& w) {
    const HalKeyerWipes& k = r.wipes;
    const HalPresetPattern& P = k.pattern;
    // Fill wash.
    float z = k.fillWash.clip;
    int src = k.fillWash.source;
    bool d = P.direction != 0;
    if (isUtilitySource(src))
        d = !d;
    if (src == kSourceBox)
        z = 0.0f;
    w.setFillWash(keyer, z, k.fillWash.gain, r.matteFill, d, src, sourcePattern(src, complex, k));
    // Border wash.
    src = k.borderWash.source;
    float width = 0.0f, offset = 0.0f;
    // Border width and offset apply to the wash when it runs from the pattern's own source; with
    // another source there is no pattern edge to line up with.
    if (src != 0 && src == P.source && P.borderOn) {
        width = P.borderWidth;
        offset = P.borderOffset;
    }
    w.setBorderWash(keyer, borderWashPosition(k), k.borderWash.gain, true, d, width, offset, src,
                    sourcePattern(src, complex, k));
    if (r.mode == kModePattern) {
        z = patternPosition(P);
        const float softness = P.softnessOn ? P.softness : 0.0f;
        // Symmetry needs both softness and border; without either one the two masks get equal
        // softness.
        const float symmetry = P.softnessOn && P.borderOn ? P.symmetry : 0.0f;
        const float bw = P.borderOn ? P.borderWidth : 0.0f;
        const float opacity = unitClamp(P.borderOpacity);
        src = P.source;
        const bool pd = isUtilitySource(src) ? P.direction == 0 : P.direction != 0;
        float force, inhibit;
        // Symmetry takes softness from one side only. With softness 0.4, symmetry 0.5 gives force
        // 0.4 and inhibit 0.2, while -0.5 gives force 0.2 and inhibit 0.4.
        if (symmetry >= 0.0f) {
            force = softness;
            inhibit = softness - softness * symmetry;
        } else {
            force = softness * symmetry + softness;
            inhibit = softness;
        }
        const int solid = sourcePattern(src, complex, k);
        // The last argument makes a zero border width hold the force mask at its forced level,
        // which is what happens when the border is off.
        w.setPstPttnForceMask(keyer, z, force, symmetry, bw, opacity, true, pd, src, solid, true);
        w.setPstPttnInhibitMask(keyer, z, inhibit, symmetry, bw, opacity, true, pd, src, solid);
    }
    const float parameter = generatorParameter(r);
    for (int g = 0; g < 2; ++g) {
        const HalWipeShape& s = k.simple[g];
        keyerGenerator(s, keyer, g, aspect, parameter, frameRate, accumulators[g], w);
        w.setSplit(keyer, g, s.splitOn, s.split);
        w.setPatternMix(keyer, g, s.patternMixOn ? s.patternMix : 0.0f,
                        s.patternMixOn ? s.patternMixType : 0);
    }
}

void keyerWipeRun(const HalKeyerReading& r, int keyer, unsigned short aspect, float frameRate,
                  float (&accumulators)[2], CWipeServices& w) {
    for (int g = 0; g < 2; ++g) {
        const HalWipeShape& s = r.wipes.simple[g];
        // Each generator is handled by itself, so one may rotate while the other only steps. Both
        // paths move its modulation phases once.
        if (s.rotationOn && s.rotationMode == 1) {
            keyerGenerator(s, keyer, g, aspect, generatorParameter(r), frameRate, accumulators[g],
                           w);
        } else {
            ModAxis hx, vx;
            axesOf(s, hx, vx);
            w.stepModulation(keyer, g, hx.lock, vx.lock);
        }
    }
}

void keyerMatteGen(const HalKeyerReading& r, int n, CKeyerServices& K, CBorderlineServices* B,
                   CMatte& first, CMatte& second, eMatteLimiterType limiter) {
    if (n < 0 || n > 2)
        return;
    const HalMatteGen& gen = r.wipes.mattes[n];
    const int f0 = gen.colour[0].fillSource;
    int f1 = gen.colour[1].fillSource;
    const bool wash = gen.washOn;
    const bool fillOn = r.matteFill && !r.chroma.cursorOn;
    // Set on each call whatever n is, so the enable follows the reading even when the borderline's
    // generator is the one being updated.
    K.enableKeyFillMatte(fillOn);
    if (n == 0 && fillOn) {
        if (f0 == 0) {
            fillMatte(first, gen.colour[0], limiter);
            K.setKeyFillMatte1(&first);
        }
        if (f1 == 0) {
            if (!wash) {
                // The first matte was not filled above when its source is not 0, yet without a
                // wash both colours come from it, so it is filled here.
                if (f0 != 0)
                    fillMatte(first, gen.colour[0], limiter);
                K.setKeyFillMatte2(&first);
            } else {
                fillMatte(second, gen.colour[1], limiter);
                K.setKeyFillMatte2(&second);
            }
        }
    } else if (n == 1) {
        if (r.wipes.pattern.borderOn && r.mode == kModePattern) {
            K.setPstPttnVideoAInBorder(patternBorderSource(f0));
            // The first matte is filled either way, so the second border
            // colour never shows a stale scratch matte.
            fillMatte(first, gen.colour[0], limiter);
            if (f0 == 0)
                K.setBorderColor1(&first);
            if (!wash) {
                K.setPstPttnBorderWashOn(false);
                K.setBorderColor2(&first);
                // With no wash the second side repeats the first in source as well as in colour.
                f1 = f0;
            } else {
                K.setPstPttnBorderWashOn(true);
                fillMatte(second, gen.colour[1], limiter);
                K.setBorderColor2(&second);
            }
            K.setPstPttnVideoBInBorder(patternBorderSource(f1));
        } else {
            K.setPstPttnBorderWashOn(false);
            K.setPstPttnVideoAInBorder(3);
            K.setPstPttnVideoBInBorder(3);
        }
    } else if (n == 2 && B) {
        if (r.wipes.borderline.type == 0) {
            CBt709Matte plain;
            B->setBorderlineMatte1(&plain);
            B->setBorderlineMatte2(&plain);
            B->setBorderlineFill1Source(0);
            B->setBorderlineFill2Source(0);
        } else {
            B->setBorderlineFill1Source(f0);
            fillMatte(first, gen.colour[0], limiter);
            if (f0 == 0)
                B->setBorderlineMatte1(&first);
            if (!wash) {
                // As for the pattern border, no wash means both fills share the first colour and
                // source.
                B->setBorderlineMatte2(&first);
                f1 = f0;
            } else {
                fillMatte(second, gen.colour[1], limiter);
                B->setBorderlineMatte2(&second);
            }
            B->setBorderlineFill2Source(f1);
        }
    }
    // This must stay last: it overrides the enable and the mattes set above.
    if (r.fgBgMode == 2 && r.mode == kModeChroma) {
        K.enableKeyFillMatte(true);
        K.setKeyFillMatte1(nullptr);
        K.setKeyFillMatte2(nullptr);
    }
}

}  // namespace halwipe
