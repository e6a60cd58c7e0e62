// The per-field transition calculation of one physical M/E: every keyer's
// mix from its key ramp, the current, next and transition layer stacks and
// background stacks of the four program outputs, and the border and wash
// mattes of the transition wipes, from the M/E's transition state into its
// mixer services.
#pragma once

#include "frame/api/vorquillaHAL/HalTransitionIF.h"
#include "frame/api/vorquillaHAL/Matte.h"

class CMixerServices;
class CWipeServices;

namespace haltrans {

// Selector values of the stacks beyond the six keyers.
constexpr int kSelectorNone = 6;
constexpr int kSelectorMatte = 7;
constexpr int kSelectorOff = 8;
// Transition types the stacks tell apart.
constexpr int kTypeMix = 0;
constexpr int kTypeFadeThruMatte = 100;
constexpr int kTypeFAM = 101;
constexpr int kTypeNAM = 102;

// The ramp value used: clamped to 0..1 (a non-number counts as 0).
float rampValue(float v);
// The type a ramp value makes of a type: below 1/1024 every type is a mix.
int effectiveType(int type, float ramp);

void keyRamps(const HalTransitionState& t, CMixerServices& mixer);
void stacks(const HalTransitionState& t, const HalMainRamp& ramp, int output,
            CMixerServices& mixer);
// Every output of the M/E: lap transitions and stacks, and with wipe
// services the main-ramp transition of each.
void outputs(const HalTransitionState& t, CMixerServices& mixer, CWipeServices* wipe = nullptr);

// The outputs' words of one M/E as last written: outputs() again only when
// a value they are made from moved, for other services, or after
// generation moved (a board or a reference that may have lost them).
class KeptOutputs {
public:
    // True when the words of the last call stand and nothing was written.
    bool run(const HalTransitionState& t, CMixerServices& mixer, CWipeServices* wipe,
             unsigned generation);

private:
    // Zeroed first and filled value by value, so equal inputs compare
    // equal bytes.
    struct Key {
        const CMixerServices* mixer;
        const CWipeServices* wipe;
        unsigned generation;
        int meMode;
        bool layered[2];
        bool edpm;
        bool showKey[kNumKeyersPerME];
        HalMainRamp ramps[2];
        HalPGMOutput outputs[4];
        HalTransWipe transWipes[2][2];
        int complexPatterns[4];
    };
    static void fill(Key& k, const HalTransitionState& t, const CMixerServices& mixer,
                     const CWipeServices* wipe, unsigned generation);
    bool mValid = false;
    Key mKey;
};
// One output's main-ramp transition (its ramp, and the partition whose
// transition wipes it runs) into the transition blocks.
void mainRamp(const HalTransitionState& t, const HalMainRamp& ramp, int partition, int output,
              CWipeServices& wipe);
// A transition wipe at ramp value v on an output.
void transWipe(const HalTransitionState& t, const HalTransWipe& w, float v, int output,
               CWipeServices& wipe);
// The solid a transition or wash source takes: its complex wipe's pattern,
// or pattern 3.
int sourceSolid(const HalTransitionState& t, int source);
// A transition wipe's wash source on an output: on a split M/E outputs 2
// and 3 take the second pair of sources (1 → 5, 2 → 6).
int washSource(int source, bool split, int output);
// The complex wipe 0 to 3 whose pattern sources 1, 2, 5 and 6 take; -1 for
// any other source, which takes solid pattern 3.
int patternWipe(int source);

// The fill source code of a matte colour: 1 → 0, 2 → 1, 0 → 2, else 3.
int matteSource(int fillSource);
// The transition wipes' mattes of main ramp n through two scratch mattes.
void wipeMattes(const HalTransitionState& t, int ramp, CMatte& first, CMatte& second,
                eMatteLimiterType limiter, CMixerServices& mixer);

}  // namespace haltrans
