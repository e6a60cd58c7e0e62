// The video frame rate in Hz, shared by the video reference, the HAL and
// timecode; 999 when the rate is not recognised.
#pragma once

enum eVideoFrameRate : int {
    kFrameRate24 = 24,
    kFrameRate25 = 25,
    kFrameRate30 = 30,
    kFrameRate48 = 48,
    kFrameRate50 = 50,
    kFrameRate60 = 60,
    kFrameRateUnknown = 999,
};
