// The line standard a scaler works in, its conversion format and modes.
#pragma once

enum eScalerControl : int {
    kScalerControlOff = 0,
    kScalerControl525_4x3 = 1,
    kScalerControl525_16x9 = 2,
    kScalerControl625_4x3 = 3,
    kScalerControl625_16x9 = 4,
    kScalerControl720p = 5,
    kScalerControl1080i = 6,
    kScalerControl1080pA = 7,
    kScalerControl1080pB = 8,
};

// How a scaler fits one aspect into another.
enum eScalerFormat : short {
    kScalerFormatSyncScale = 0,
    kScalerFormatLetter = 1,
    kScalerFormatPillar = 2,
    kScalerFormatHCenterCut = 3,
    kScalerFormatVCenterCut = 4,
};

// The routing of a scaler channel through its modular I/O crosspoint.
enum eScalerModeID : int {
    kScalerModeDirect = -1,  // also "not yet set"
    kScalerModeNone = 0,
    kScalerModeMatchDef = 1,
    kScalerModeSetDef = 2,
    kScalerModeMatchDefInsert = 3,
};
