// The low-level record of one resizer for one field, as the resizer
// manager fills it from a payload and the HAL writes it to the resizer's
// services. Plain data; the manager keeps a fixed pool.
#pragma once

#include "ids/PhysicalMEId.h"

struct CResizerLL {
    enum eKind : int { kKeyer = 0, kBkgd = 1 };

    ePhysicalMEId mME = kMESlotNone;
    int mKind = kKeyer;
    int mKeyer = 0;
    int mBkgd = 0;
    bool mOn = false;
    bool mTransformValid = true;
    // x size, x position, y size, y position.
    float mTransform[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    // left, right, top, bottom, then their softness.
    float mCrop[8] = {-4.0f, 4.0f, 3.0f, -3.0f, 0, 0, 0, 0};
    short mBorderType = 0;
    float mBorder[8] = {};
    short mBorderColour[4] = {};
};

// What the resizer flash prevention reads of one keyer every field.
struct ResizerKeyerState {
    int logicalME = -1;  // -1: the slot drives no logical M/E
    bool hasKeyer = false;
    int onAir = 0;  // 2: on air in the program
    short keyMode = 0;
    short cutId = 0;
    short nearFillSource = 0;
    bool resizerEnabled = false;
};
