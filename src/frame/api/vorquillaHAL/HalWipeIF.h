// What the per-field calculation reads of the wipe generators: a wipe's
// shape settings (an M/E's complex wipes and a keyer's simple wipes), wash
// and mask generators, preset patterns, matte generators and borderlines,
// as plain values the M/E side fills every field.
#pragma once

// One matte colour: hue, saturation and luminance with its fill source.
struct HalWipeMatte {
    float hue = 0.0f, saturation = 0.0f, luminance = 0.0f;
    int fillSource = 0;
};

// A matte generator: colours 0 and 1, the second used when wash is on.
struct HalMatteGen {
    HalWipeMatte colour[2];
    bool washOn = false;
};

struct HalWipeShape {
    int pattern = 0;
    int positionerMode = 0;  // 0 centred, 2 follows the transition
    float horiz = 0.0f, vert = 0.0f;
    bool rotationOn = false;
    int rotationMode = 0;  // 0 fixed, 1 continuous, 2 follows the transition
    float rotationAngle = 0.0f, rotationMagnitude = 0.0f, rotationSpeed = 0.0f;
    bool aspectOn = false;
    float aspectRatio = 0.0f;
    bool repeatHOn = false, repeatVOn = false;
    int repeatH = 1, repeatV = 1;
    int modulationType = 0;  // 1 vertical, 2 horizontal, 3 both
    bool modHLock = false, modVLock = false;
    int modHWave = 0, modVWave = 0;
    float modHAmplitude = 0.0f, modHFrequency = 1.0f;
    float modVAmplitude = 0.0f, modVFrequency = 1.0f;
    bool splitOn = false;
    float split = 0.0f;
    bool patternMixOn = false;
    int patternMixType = 0;
    float patternMix = 0.0f;
};

struct HalWashGen {
    int source = 0;
    float clip = 0.0f, gain = 1.0f;
};

// A transition wipe of a partition.
struct HalTransWipe {
    bool present = false;
    int source = 0;  // 1, 2, 5, 6 complex wipes 0-3; 3, 4 utilities
    int direction = 0;
    bool borderOn = false, softnessOn = false;
    float borderWidth = 0.0f, borderOffset = 0.0f, symmetry = 0.0f, softness = 0.0f;
    HalWashGen wash;
};

struct HalMaskGen {
    int source = 0;  // 0 none (or its source switched off)
    float clip = 0.0f, gain = 1.0f;
    bool invert = false;
};

struct HalPresetPattern {
    int source = 0;
    int direction = 0;
    float size = 0.0f, softness = 0.0f;
    bool softnessOn = false, borderOn = false;
    float borderWidth = 0.0f, borderOffset = 0.0f, borderOpacity = 0.5f, symmetry = 0.0f;
};

struct HalBorderline {
    int type = 0;  // 0 normal, 1 borderline, 2 shadow, 3 extrude, 4 outline
    float size = 0.0f, angle = 0.0f, opacity = 0.0f;  // angle in degrees
};

// A keyer's wipe side.
struct HalKeyerWipes {
    HalWashGen fillWash;    // the fill's wash generator
    HalWashGen borderWash;  // the preset pattern's and borderline's
    HalPresetPattern pattern;
    HalMaskGen force, inhibit;
    float boxLeft = 0.0f, boxRight = 0.0f, boxTop = 0.0f, boxBottom = 0.0f;
    HalWipeShape simple[2];
    // Matte generators 0 and 1, and 2 the borderline's.
    HalMatteGen mattes[3];
    HalBorderline borderline;
};
