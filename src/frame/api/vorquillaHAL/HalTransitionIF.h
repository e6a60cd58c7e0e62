// What the per-field transition calculation reads of one M/E: its main
// ramps, key ramps, program outputs and mode, as plain values the M/E side
// fills every field.
#pragma once

#include "frame/api/vorquillaHAL/HalWipeIF.h"
#include "ids/FrameDimensions.h"

struct HalMainRamp {
    float ramp = 0.0f;
    int type = 0;  // 0 mix, 1 and 2 wipes, 100 fade through matte, 101 FAM, 102 NAM
    float ftm1 = 0.5f, ftm2 = 0.5f, fam1 = 0.5f, fam2 = 0.5f;
    float nam1 = 0.5f, nam2 = 0.5f, namSoftness = 0.0f, namPlateau = 0.5f;
    bool ftmFullBkgd = false;
};

struct HalKeyRamp {
    float ramp = 0.0f;
    bool showKey = false;
};

struct HalPGMOutput {
    int key[2][kNumKeyersPerME] = {};
    bool active[2][kNumKeyersPerME] = {};
    int bkgd[2] = {};
    int useRamp = 0;
    bool pvwTrans = false;
};

// One transition wipe matte generator: matte colours 0 and 1.
struct HalTransWipeMattes {
    bool present = false;
    HalWipeMatte colour[2];
    bool washOn = false;
};

struct HalTransitionState {
    HalMainRamp ramps[2];
    HalKeyRamp keyRamps[kNumKeyersPerME];
    bool hasKeyer[kNumKeyersPerME] = {};
    float keyOpacity[kNumKeyersPerME] = {};
    int keyPartition[kNumKeyersPerME] = {};
    bool keyMixBlocked[kNumKeyersPerME] = {};
    HalPGMOutput outputs[4];
    int meMode = 0;  // 1 program clean feed, 3 and 4 split
    bool layered[2] = {};
    bool edpm = false;
    // The mattes of transition wipe 0 and 1 of partition 0 and 1.
    HalTransWipeMattes wipeMattes[2][2];
    // Transition wipe 0 and 1 of partition 0 and 1.
    HalTransWipe transWipes[2][2];
    // The M/E's complex wipes 0 to 3.
    HalWipeShape complexWipes[4];
};
