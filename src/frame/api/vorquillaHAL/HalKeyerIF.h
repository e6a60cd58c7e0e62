// What the per-field calculation reads of one keyer, and the few values the
// chroma-key auto-setup writes back. The keyer side fills the reading every
// field; a keyer without a reading is not calculated.
#pragma once

#include "frame/api/vorquillaHAL/HalWipeIF.h"

// One suppression block of a chroma key (hue and aux hue in degrees).
struct HalSuppression {
    float hue = 0.0f;
    float selectivity = 0.0f;
    float luma = 0.0f;
    float chroma = 0.0f;
    float auxHue = 0.0f;
};

// The keyer's video processor and colour corrector.
struct HalKeyerVideoProc {
    bool enable = false;
    bool pseudoColor = false;
    int colorMode = 0;  // 0 hue rotate, 1 colour modulation, 2 hue modulation
    float lumaGain = 1.0f, lumaOffset = 0.0f, cbGain = 1.0f, cbOffset = 0.0f, crGain = 1.0f,
          crOffset = 0.0f;
    float hueRotate = 0.0f, hueOffset = 0.0f, chromaIntensity = 0.0f;
    float whiteHue = 0.0f, whiteSat = 0.0f, whiteLuma = 1.0f;
    float blackHue = 0.0f, blackSat = 0.0f, blackLuma = 0.0f;
    float modClip = 0.5f, modGain = 1.0f;
    bool hueModInvert = false;
    bool posterize = false, solarize = false, pixelate = false;
    float posterizeLevels = 0.0f, solarizeLevels = 0.0f, pixelSize = 0.0f, pixelAspect = 0.0f;
    bool rgbEnable[3] = {};
    float rgbGain[3] = {1.0f, 1.0f, 1.0f}, rgbLift[3] = {}, rgbGamma[3] = {};
};

// The chroma keyer.
struct HalChromaKey {
    bool cursorOn = false;
    bool pickerOn = false;
    float cursorX = 0.0f, cursorY = 0.0f;
    unsigned short cursorWidth = 0;
    bool reshape = false;
    bool shadowOn = false;
    float shadowClip = 0.0f, shadowGain = 0.0f, shadowOpacity = 0.5f;
    bool flareOn = false;
    float flare = 0.0f;
    bool coringOn = false;
    float coring = 0.0f;
    bool fringeOn = false;
    float fringe = 0.0f;
    bool secondaryOn = false;
    HalSuppression primary, secondary;
};

// What the calculation takes of a keyer's generator blocks: the force and
// inhibit mask opacities and the preset pattern's border opacity (a
// pattern key's shadow). The defaults are a keyer with no mask.
struct HalKeyerGenerators {
    float forceOpacity = 0.0f;
    float inhibitOpacity = 0.0f;
    float patternBorderOpacity = 0.5f;
};

// What the effects-send calculation reads of a keyer or background.
struct HalEfxSendReading {
    int logicalME = -1;        // the logical M/E the keyer or background belongs to
    bool transformed = false;  // it passes through a transform-engine channel
    unsigned channel = 17;     // its current channel 0 to 15; 17 none
    int internalBus = 0;       // the send's internal bus
    int vvMode = 0;            // 0 and 1 the halves of a video/video pair, 2 video/key
};

// The key store's requests and selects: freeze fill 1 page 1, 2 page 2;
// freeze cut 3 page 1, 4 page 2; 0 none. Selects as the key store shows
// them (7 live).
struct HalKeyStore {
    int freezeFill = 0, freezeCut = 0;
    int selectFill = 7, selectCut = 7;
    // The cut source is no video key (its key type is none).
    bool cutKeyTypeNone = false;
    // The fill or cut comes from the store (its select is not live).
    bool fillInUse = false, cutInUse = false;
    // What the stored cut pages were grabbed with.
    bool page1CutWithKey = false, page2CutWithKey = false;
    bool page1CutNeedsShaping = false, page2CutNeedsShaping = false;
};

// What the fixed linear key and the auto shaping read of the cut source's
// configuration.
struct HalCutSource {
    float fixedClipHi = 1.0f, fixedClipLo = 0.0f;
    bool isMEOutput = false;  // an M/E or EDPM output
    bool shapedVideo = false;
};

struct HalKeyerReading {
    int mode = 0;  // 0 fixed linear, 1 linear, 2 luminance, 3 chroma, 4 preset pattern
    bool selfKey = false;
    HalCutSource cut;
    int shapingControl = 0;  // 0 auto, 1 off, 2 force on
    int sShapingMode = 0;    // 0 off, 1 on, 2 auto
    bool videoKey = false;
    bool matteFill = false;
    bool invert = false;
    int fgBgMode = 0;
    float clip = 0.5f;  // the keyer's offset
    float gain = 1.0f;
    float keySize = 0.0f, horizPosition = 0.0f;
    float opacity = 1.0f;  // with the corner pin's see-through applied
    bool showKey = false;
    int partition = 0;  // 0 primary, 1 secondary, 2 both
    HalKeyerVideoProc vp;
    HalChromaKey chroma;
    HalKeyerGenerators generators;
    HalKeyerWipes wipes;
    HalKeyStore keyStore;
    // Effects send: the key's on-air state (2 on air in the program) and
    // its current bus group's cut and near fill sources.
    HalEfxSendReading send;
    int onAir = 0;
    unsigned short cutId = 0, nearFillId = 0;
    // Last, outside the values: which take of its reader's kept blocks (the
    // generators with the wipes; the chroma values but the auto-setup's
    // cursor and picker) the reading holds. Two readings with the same
    // non-zero number hold the same bytes there, so neither the copy nor the
    // compare is made again; 0: not taken by a keeping reader. The reading
    // take covers every value: two readings under one hold the same bytes
    // before the take numbers.
    unsigned long long generatorsTake = 0, chromaTake = 0, readingTake = 0;
};

// What the calculation reads of one background.
struct HalBkgdReading {
    int bus = 0;  // 0 to 5: A, B, C, D, U1, U2
    // Its partition (A, B, U1: 0; C, D, U2: 1) is allocated normally.
    bool allocationNormal = true;
    // Beside the bus: the send's calculation reads only these two.
    HalEfxSendReading send;
    HalKeyerVideoProc vp;
};

class CHalKeyerIF {
public:
    virtual ~CHalKeyerIF() = default;
    // The keyer as it stands this field; false for a keyer not to calculate.
    // A reading the same reader filled before, written by no one since,
    // keeps the kept blocks it already holds, and is not written at all
    // while its reading take stands.
    virtual bool hcRead(HalKeyerReading& reading) = 0;
    // Asks ahead for what hcRead will touch, so the M/E's keyers' misses
    // overlap; changes nothing.
    virtual void hcPrefetch() {}

    // The chroma-key auto-setup's writes.
    virtual void hcSetOffsetGain(float offset, float gain) = 0;
    virtual void hcSetSuppression(bool secondary, const HalSuppression& values) = 0;
    virtual void hcSetSecondarySuppressionOn(bool on) = 0;
    virtual void hcSetAutoSetupOff(bool cursor, bool picker) = 0;
    virtual void hcSetCursorPosition(float x, float y) = 0;
    virtual void hcSetOpacity(float opacity) = 0;
    virtual void hcSetShowKey(bool on) = 0;
    virtual void hcSetMatteFill(bool on) = 0;
    virtual void hcSetInvert(bool on) = 0;
    virtual void hcSetKeyRampAutoSetup(bool on) = 0;
    virtual void hcSetKeyReshaping(bool on) = 0;
    virtual void hcSetBeingShaped(bool on) = 0;
    // A key store grab of page 1 or 2 completed: the request ends and the
    // page shows (a cut also keeps whether it came with a key and needs
    // shaping).
    virtual void hcKeyStoreGrabbed(bool /*cut*/, int /*page*/, bool /*cutWithKey*/,
                                   bool /*needsShaping*/) {}
};
