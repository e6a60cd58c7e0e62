// The per-field wipe calculation: an M/E's complex wipe generators (the
// position follows the main ramp while a transition wipe runs one), and a
// keyer's washes, masks, preset pattern, simple wipe generators,
// borderline and matte generators, into the M/E's wipe services and the
// keyer's keyer and borderline services. The rotation accumulators are
// the caller's, carried from field to field.
#pragma once

#include "frame/api/vorquillaHAL/HalKeyerIF.h"
#include "frame/api/vorquillaHAL/HalTransitionIF.h"
#include "frame/api/vorquillaHAL/Matte.h"

class CWipeServices;
class CKeyerServices;
class CBorderlineServices;

namespace halwipe {

// The integer part of x x 100000 modulo 100000, over 100000: the fraction
// of a turn, five places.
float frac(float x);
// A wipe's rotation this field, advancing its accumulator; p the
// transition position a mode-2 rotation follows (allowFollow false: mode
// 2 counts as fixed without touching the accumulator).
float rotation(const HalWipeShape& w, float& accumulator, float frameRate, double p,
               bool allowFollow);
// Positioner values in pattern units: 4:3 (aspect 0) or 16:9 (1).
void scalePosition(const HalWipeShape& w, unsigned short aspect, float& h, float& v);

// The complex wipe feature and main ramp generator g (0-3) follows.
void complexWipeSource(int meMode, int g, int& wipe, int& ramp);
void complexWipe(const HalTransitionState& t, int g, unsigned short aspect, float frameRate,
                 float& accumulator, CWipeServices& w);
// What of complexWipe moves when none of its inputs did (the same state and
// aspect, nothing else writing the generator's words): a running rotation
// is given its shape and modulation again, any other generator's
// modulation phases step.
void complexWipeRun(const HalTransitionState& t, int g, unsigned short aspect, float frameRate,
                    float& accumulator, CWipeServices& w);

// The pattern a wash or mask source takes: 1 c0, 2 c1, 7 c2, 8 c3, 9 the
// keyer's second simple wipe, any other its first.
int sourcePattern(int source, const int (&complex)[4], const HalKeyerWipes& k);

// The wipe side of the keyer's mask step: box sides, then (not in a
// preset-pattern key) the force and inhibit masks.
void keyerMasks(const HalKeyerReading& r, int keyer, const int (&complex)[4],
                unsigned short aspect, CWipeServices& w);
// The borderline's geometry and opacity, and the border wash input.
void keyerBorderline(const HalKeyerReading& r, int keyer, CBorderlineServices* b,
                     CWipeServices& w);
// Washes, preset-pattern masks and both simple wipe generators.
void keyerWipe(const HalKeyerReading& r, int keyer, const int (&complex)[4],
               unsigned short aspect, float frameRate, float (&accumulators)[2],
               CWipeServices& w);
// What of keyerWipe moves from field to field when none of its inputs
// did (the same reading, patterns and aspect, nothing else writing the
// keyer's wipe words): a running rotation's generator is given its shape
// and modulation again, every other generator's modulation phases step.
void keyerWipeRun(const HalKeyerReading& r, int keyer, unsigned short aspect, float frameRate,
                  float (&accumulators)[2], CWipeServices& w);
// Matte generator n (0, 1; 2 the borderline's) through two scratch mattes.
void keyerMatteGen(const HalKeyerReading& r, int n, CKeyerServices& k, CBorderlineServices* b,
                   CMatte& first, CMatte& second, eMatteLimiterType limiter);

}  // namespace halwipe
