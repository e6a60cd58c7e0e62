// What the per-field calculation reads of one background generator: its
// matte generator's two colours and wash switch, its wash generator's clip
// and gain, and its wipe generator's rotation and texture.
#pragma once

struct HalBkgdGenReading {
    // Colour 0 the base, colour 1 the wash's second colour.
    float hue[2] = {};
    float saturation[2] = {};
    float brightness[2] = {};
    bool washOn = false;
    float washClip = 0.0f;
    float washGain = 0.0f;
    bool rotationOn = false;
    float rotationAngle = 0.0f;  // turns
    bool textureOn = false;
    unsigned short textureSource = 0;
    unsigned short hStretch = 0;
    unsigned short vMode = 0;
    unsigned short lengthA = 0;
    unsigned short filterMode = 0;
    float mixRatio = 0.0f;
};
