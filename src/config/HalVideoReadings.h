// A processor's levels and a corrector's channels, read in one call each,
// into what the HAL calculates from; the keyers' and the outputs' readings
// share it.
#pragma once

#include "config/HalColorParams.h"
#include "frame/api/vorquillaHAL/HalKeyerIF.h"

inline void takeLevels(const HalVideoProcLevels& levels, HalKeyerVideoProc& v) {
    v.enable = levels.enable;
    v.lumaGain = levels.gain[0];
    v.lumaOffset = levels.offset[0];
    v.cbGain = levels.gain[1];
    v.cbOffset = levels.offset[1];
    v.crGain = levels.gain[2];
    v.crOffset = levels.offset[2];
}

inline void takeChannels(const HalRGBChannels& channels, HalKeyerVideoProc& v) {
    for (int ch = 0; ch < 3; ++ch) {
        v.rgbEnable[ch] = channels.on[ch];
        v.rgbGain[ch] = channels.gain[ch];
        v.rgbLift[ch] = channels.lift[ch];
        v.rgbGamma[ch] = channels.gamma[ch];
    }
}
