/*
 * Transition state is turned into mixer and wipe settings, with nothing remembered between fields
 * except in KeptOutputs. For each output, outputs() picks one of two main ramps, has stacks()
 * write the layers and backgrounds, and then lets mainRamp() drive the transition block if wipe
 * services were given. KeptOutputs::run() wraps that path and skips it while a byte-for-byte key
 * of its inputs is unchanged. Key mixes and wipe mattes are outside that key and go through
 * keyRamps() and wipeMattes(), which the caller runs separately.
 */
#include "frame/api/vorquillaHAL/TransitionCalc.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "frame/api/vorquillaHAL/MixerServices.h"
#include "frame/api/vorquillaHAL/WipeServices.h"
#include "runtime/ReportLine.h"

namespace haltrans {

float rampValue(float v) {
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // ends up at 0.
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

int effectiveType(int type, float ramp) {
    // The product is truncated: a ramp of 0.0009 gives 0.92, hence 0 and a mix, while 0.001 gives
    // 1.02, hence 1, and keeps its type.
    return static_cast<int>(rampValue(ramp) * 1024.0f) == 0 ? kTypeMix : type;
}

void keyRamps(const HalTransitionState& t, CMixerServices& mixer) {
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        if (!t.hasKeyer[k])
            continue;
        const float v = rampValue(t.keyRamps[k].ramp);
        // In mode 1 every keyer goes to partition 2, whatever its own partition says.
        const int partition = t.meMode == 1 ? 2 : t.keyPartition[k];
        if (t.keyMixBlocked[k])
            mixer.blockIndependentKeyMix(k);
        // Only the ramp is clamped; the opacity is multiplied in as it stands. A ramp of 1.5 at
        // opacity 0.8 gives 0.8, and a ramp of 0.5 gives 0.4.
        mixer.setIndependentKeyMix(k, v * t.keyOpacity[k], partition);
    }
}

// Builds the three stacks of one output from its two key lists, where list 0 feeds the current
// stack, list 1 the next stack, and the comparison of both the transition stack. The raw
// transition type is used, not effectiveType(), so the layers do not change over as the ramp
// leaves 0.
void stacks(const HalTransitionState& t, const HalMainRamp& ramp, int output,
            CMixerServices& mixer) {
    const HalPGMOutput& p = t.outputs[output];
    const int type = ramp.type;
    // Only outputs 1 and 3 can be layered by the state's own flags, each by its own.
    bool layered = (output == 1 && t.layered[0]) || (output == 3 && t.layered[1]);
    bool current = layered;
    // An external DPM puts matte on the next layers of any output but lets the current layers keep
    // their own fills, hence the two separate flags.
    if (t.edpm) {
        current = false;
        layered = true;
    }
    // Each stack's six layers gathered, then written as whole words.
    CMixerServices::StackLayers cur, next, trans;
    for (int i = 0; i < kNumKeyersPerME; ++i) {
        const int k0 = p.key[0][i], k1 = p.key[1][i];
        const bool a0 = p.active[0][i], a1 = p.active[1][i];
        // The range is tested before keyRamps is indexed, because k1 may be a selector such as
        // kSelectorNone (6) and not a keyer.
        const bool show = k1 >= 0 && k1 < kNumKeyersPerME && t.keyRamps[k1].showKey;
        int nextFill = show ? kSelectorMatte : k1;
        bool nextFlag = !show;
        int transFill, transKey;
        bool transOn;
        // Same keyer in the same state on both sides: the layer takes no part in the change and
        // stays on throughout. This must be tested before the FAM cases, which would otherwise
        // replace its key with matte.
        if (k0 == k1 && a0 == a1) {
            transFill = transKey = k0;
            transOn = true;
        } else if (type == kTypeFAM && a0) {
            // For FAM the outgoing keyer wins when both sides are active; the incoming one is used
            // only if the outgoing one is inactive.
            transFill = k0, transKey = kSelectorMatte, transOn = true;
        } else if (type == kTypeFAM && a1) {
            transFill = k1, transKey = kSelectorMatte, transOn = true;
        } else {
            // Any other changing layer is left out of the transition stack. Its key selector still
            // names the outgoing keyer.
            transFill = kSelectorOff, transKey = k0, transOn = false;
        }
        const bool matteFlag = (ramp.ftmFullBkgd && type == kTypeFadeThruMatte) || (!a0 && !a1);
        cur.fill[i] = current ? kSelectorMatte : k0;
        cur.key[i] = k0;
        // The first flag is set for an inactive keyer, the reverse of the active value it comes
        // from.
        cur.first[i] = !a0;
        cur.second[i] = !current;
        // Overrides the show-key choice made above, so it has to come after it.
        if (layered) {
            nextFill = kSelectorMatte;
            nextFlag = false;
        }
        next.fill[i] = nextFill;
        next.key[i] = k1;
        next.first[i] = !a1;
        next.second[i] = nextFlag;
        // An external DPM shows matte on its next and transition layers too.
        if (current || t.edpm)
            transFill = kSelectorMatte;
        // Comes after the layer cases because it cancels the on state they may have chosen; with
        // an external DPM, current is false and that state is kept.
        if (current)
            transOn = false;
        trans.fill[i] = transFill;
        trans.key[i] = transKey;
        trans.first[i] = matteFlag;
        trans.second[i] = transOn;
    }
    mixer.setStackLayers(output, CMixerServices::kCurStack, cur);
    mixer.setStackLayers(output, CMixerServices::kNextStack, next);
    mixer.setStackLayers(output, CMixerServices::kTransStack, trans);
    const int b0 = p.bkgd[0], b1 = p.bkgd[1];
    int transBkgd = b0;
    bool flag = true;
    // An unchanged background carries on through the transition, unless a fade through matte
    // covers the full background. A changed one uses matte, except in FAM, which keeps the
    // outgoing background and clears the flag. For example, a mix from 2 to 5 passes 7, 5 and
    // true; a FAM passes 2, 5 and false.
    if (b0 == b1) {
        if (ramp.ftmFullBkgd && type == kTypeFadeThruMatte)
            transBkgd = kSelectorMatte;
    } else if (type == kTypeFAM) {
        flag = false;
    } else {
        transBkgd = kSelectorMatte;
    }
    mixer.setBkgdCurStack(output, b0, kSelectorNone, kSelectorNone, true, true);
    mixer.setBkgdNextStack(output, b1, kSelectorNone, kSelectorNone, true, true);
    mixer.setBkgdTransStack(output, transBkgd, b1, kSelectorNone, flag, true);
    // Other types write the control switched off with fixed values, so settings of an earlier NAM
    // transition do not linger.
    if (type == kTypeNAM)
        mixer.setNAMTransCtrl(output, true, rampValue(ramp.ramp), ramp.nam1, ramp.nam2,
                              ramp.namSoftness, ramp.namPlateau);
    else
        mixer.setNAMTransCtrl(output, false, 0.0f, 0.5f, 0.5f, 0.0f, 0.5f);
}

void outputs(const HalTransitionState& t, CMixerServices& mixer, CWipeServices* wipe) {
    for (int o = 0; o < 4; ++o) {
        mixer.setLapTrans(o, t.outputs[o].pvwTrans);
        // Any useRamp other than 1 falls back to the first ramp.
        const int partition = t.outputs[o].useRamp == 1 ? 1 : 0;
        const HalMainRamp& ramp = t.ramps[partition];
        stacks(t, ramp, o, mixer);
        if (wipe)
            mainRamp(t, ramp, partition, o, *wipe);
    }
}

// The key must cover every value from which outputs() makes a word. If stacks(), mainRamp() or
// transWipe() starts to read another field, it has to be copied here too, or a change in it would
// go unnoticed and the old words would stand.
void KeptOutputs::fill(Key& k, const HalTransitionState& t, const CMixerServices& mixer,
                       const CWipeServices* wipe, unsigned generation) {
    // Clears the padding between members as well, which the byte comparison in run() would
    // otherwise trip over. For the same reason the nested structures are copied field by field and
    // not assigned whole.
    std::memset(static_cast<void*>(&k), 0, sizeof k);
    k.mixer = &mixer;
    k.wipe = wipe;
    k.generation = generation;
    k.meMode = t.meMode;
    k.layered[0] = t.layered[0];
    k.layered[1] = t.layered[1];
    k.edpm = t.edpm;
    // Of the key ramps, only the show-key switch reaches the stacks, so a moving key ramp alone
    // does not force a rewrite.
    for (int i = 0; i < kNumKeyersPerME; ++i)
        k.showKey[i] = t.keyRamps[i].showKey;
    for (int p = 0; p < 2; ++p) {
        const HalMainRamp& from = t.ramps[p];
        HalMainRamp& r = k.ramps[p];
        r.ramp = from.ramp;
        r.type = from.type;
        r.ftm1 = from.ftm1;
        r.ftm2 = from.ftm2;
        r.fam1 = from.fam1;
        r.fam2 = from.fam2;
        // The NAM controls write no word.
        r.ftmFullBkgd = from.ftmFullBkgd;
        for (int w = 0; w < 2; ++w) {
            const HalTransWipe& fw = t.transWipes[p][w];
            HalTransWipe& tw = k.transWipes[p][w];
            tw.present = fw.present;
            tw.source = fw.source;
            tw.direction = fw.direction;
            tw.borderOn = fw.borderOn;
            tw.softnessOn = fw.softnessOn;
            tw.borderWidth = fw.borderWidth;
            tw.borderOffset = fw.borderOffset;
            tw.symmetry = fw.symmetry;
            tw.softness = fw.softness;
            tw.wash.source = fw.wash.source;
            tw.wash.clip = fw.wash.clip;
            tw.wash.gain = fw.wash.gain;
        }
    }
    for (int o = 0; o < 4; ++o) {
        const HalPGMOutput& from = t.outputs[o];
        HalPGMOutput& out = k.outputs[o];
        for (int s = 0; s < 2; ++s) {
            for (int i = 0; i < kNumKeyersPerME; ++i) {
                out.key[s][i] = from.key[s][i];
                out.active[s][i] = from.active[s][i];
            }
            out.bkgd[s] = from.bkgd[s];
        }
        out.useRamp = from.useRamp;
        out.pvwTrans = from.pvwTrans;
    }
    // Only the pattern is taken from each complex wipe, as that is all sourceSolid() reads.
    for (int g = 0; g < 4; ++g)
        k.complexPatterns[g] = t.complexWipes[g].pattern;
}

bool KeptOutputs::run(const HalTransitionState& t, CMixerServices& mixer, CWipeServices* wipe,
                      unsigned generation) {
    Key key;
    fill(key, t, mixer, wipe, generation);
    // The ramp's debugging switches take the full path every field.
    const bool debugging = gEnableRampBypass || gOutputRampData;
    // mValid comes first because mKey has no contents before the first full pass. Comparing bytes
    // errs toward writing: 0.0 and -0.0 count as different.
    if (mValid && !debugging && std::memcmp(&key, &mKey, sizeof key) == 0) {
        // What the last output's main ramp leaves it at.
        if (wipe)
            gDebugBaseRamp = t.ramps[t.outputs[3].useRamp == 1 ? 1 : 0].ramp;
        return true;
    }
    outputs(t, mixer, wipe);
    // Copied as bytes so the zeroed padding comes along, which a member-wise assignment need not
    // preserve.
    std::memcpy(static_cast<void*>(&mKey), &key, sizeof key);
    mValid = true;
    return false;
}

void mainRamp(const HalTransitionState& t, const HalMainRamp& ramp, int partition, int output,
              CWipeServices& wipe) {
    float v = ramp.ramp;
    const float base = v;
    // Recorded before clamping and bypass, so it shows the ramp as the state delivered it.
    gDebugBaseRamp = base;
    const bool bypass = gEnableRampBypass;
    if (bypass)
        v = gDebugRamp;
    // Placed after the bypass so that the debug ramp is held to 0..1 too.
    v = rampValue(v);
    if (gOutputRampData)
        reportLine(kReportInformation,
                   "Base Ramp Value = %f, Ramp value used = %f, Enable Bypass = %s\n",
                   static_cast<double>(base), static_cast<double>(v), bypass ? "true" : "false");
    // Uses the clamped value, so a wipe at ramp 0 is sent as a mix at 0 and transWipe() is not
    // reached until the ramp gets to 1/1024.
    const int type = effectiveType(ramp.type, v);
    const HalTransWipe* wipes = t.transWipes[partition == 1 ? 1 : 0];
    switch (type) {
        case kTypeMix:
        case kTypeNAM:
            // NAM is driven like a mix here; its own controls are written by stacks().
            wipe.setTransitionForceOutput(output, v);
            break;
        case 1:
        case 2:
            // Types 1 and 2 select wipe entries 0 and 1. If the entry is not present, nothing is
            // written and the output's transition block keeps its last setting.
            if (wipes[type - 1].present)
                transWipe(t, wipes[type - 1], v, output, wipe);
            break;
        case kTypeFadeThruMatte:
            wipe.setTransitionForceOutput(output, v, ramp.ftm1, ramp.ftm2);
            break;
        case kTypeFAM:
            wipe.setTransitionForceOutput(output, v, ramp.fam1, ramp.fam2);
            break;
        default:
            break;
    }
}

int sourceSolid(const HalTransitionState& t, int source) {
    const int w = patternWipe(source);
    return w < 0 ? 3 : t.complexWipes[w].pattern;
}

void transWipe(const HalTransitionState& t, const HalTransWipe& w, float v, int output,
               CWipeServices& wipe) {
    const int s = w.source;
    wipe.setTransitionSource(output, s);
    // Only the wash source is moved to the second pair on a split M/E; the main source s is passed
    // on unchanged. In mode 3, wash source 1 on output 2 becomes 5, whose solid is the pattern of
    // complex wipe 2.
    const int washSrc = washSource(w.wash.source, t.meMode == 3 || t.meMode == 4, output);
    wipe.setTransitionWashSource(output, washSrc);
    // The border switch governs width, offset and symmetry together, while softness has a switch
    // of its own and also applies without a border.
    const float width = w.borderOn ? w.borderWidth : 0.0f;
    const float offset = w.borderOn ? w.borderOffset : 0.0f;
    const float symmetry = w.borderOn ? w.symmetry : 0.0f;
    const float softness = w.softnessOn ? w.softness : 0.0f;
    wipe.setTransitionWipe(output, v, s, sourceSolid(t, s), w.direction, width, softness,
                           symmetry, offset, washSrc, sourceSolid(t, washSrc), w.wash.gain,
                           w.wash.clip);
}

int washSource(int source, bool split, int output) {
    // Sources other than 1 and 2 are the same on all outputs, split or not.
    if (split && (output == 2 || output == 3)) {
        if (source == 1)
            return 5;
        if (source == 2)
            return 6;
    }
    return source;
}

int patternWipe(int source) {
    switch (source) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 5:
            return 2;
        case 6:
            return 3;
        default:
            return -1;
    }
}

int matteSource(int fillSource) {
    switch (fillSource) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 0:
            return 2;
        default:
            return 3;
    }
}

// The two scratch mattes must be different objects: with the wash on, setting the second would
// otherwise overwrite the first before both are handed to the mixer.
void wipeMattes(const HalTransitionState& t, int ramp, CMatte& first, CMatte& second,
                eMatteLimiterType limiter, CMixerServices& mixer) {
    if (ramp != 0 && ramp != 1)
        return;
    const bool split = t.meMode == 3 || t.meMode == 4;
    // Without a split, ramp 0 already writes both mixer blocks, so ramp 1 has nothing to add.
    if (!split && ramp == 1)
        return;
    // Every type but 2 takes the first wipe's mattes, and the ramp position is not consulted, so
    // the mattes are in place before the wipe starts.
    const int wipe = t.ramps[ramp].type == 2 ? 1 : 0;
    const HalTransWipeMattes& m = t.wipeMattes[ramp][wipe];
    if (!m.present)
        return;
    first.setMatte(m.colour[0].hue, m.colour[0].saturation, m.colour[0].luminance, limiter);
    const int firstSource = matteSource(m.colour[0].fillSource);
    // With the wash off, the border matte and its source serve for the wash as well.
    CMatte* wash = &first;
    int washSource = firstSource;
    if (m.washOn) {
        second.setMatte(m.colour[1].hue, m.colour[1].saturation, m.colour[1].luminance, limiter);
        wash = &second;
        washSource = matteSource(m.colour[1].fillSource);
    }
    // Outputs 0 and 2 are the two mixer blocks; outside split mode ramp 0
    // serves all four outputs, that is both blocks.
    const int blocks[2] = {split ? 2 * ramp : 0, split ? -1 : 2};
    // Split, ramp 0 gives output 0 and ramp 1 gives output 2, with -1 marking the unused entry;
    // not split, the list is 0 and 2.
    for (int output : blocks)
        if (output >= 0)
            mixer.setBorderWashMattes(output, &first, firstSource, wash, washSource);
}

}  // namespace haltrans
