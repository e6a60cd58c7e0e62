// The line standard a scaler works in.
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
