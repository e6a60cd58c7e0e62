// What the scaler calculation reads of the scalers' configuration (the
// system configuration implements it): the wanted modes and each scaler's
// values, from its configuration entry or, in E-MEM mode, its feature.
#pragma once

#include "frame/api/vorquillaHAL/ScalerControl.h"

struct HalMatchDefValues {
    bool autoDetect = false;
    eScalerControl control = kScalerControl720p;
    eScalerFormat format = kScalerFormatSyncScale;
    // left, right, top, bottom; 1 each with crop off.
    float crop[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float hue = 0.0f, saturation = 0.0f, brightness = 0.0f;
};

struct HalSetDefValues {
    eScalerControl control = kScalerControl720p;
    bool autoDetect = false;
    eScalerFormat format = kScalerFormatSyncScale;
    bool input16x9 = false;
    float crop[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float hue = 0.0f, saturation = 0.0f, brightness = 0.0f;
    float hOffset = 0.0f;
    short vOffset = 0;
};

class CHalScalerConfigIF {
public:
    virtual ~CHalScalerConfigIF() = default;
    // The configured mode of scaler 0 to 31 (0 outside).
    virtual int getScalerMode(int scaler) const = 0;
    virtual int getNumScalersAvailable() const = 0;
    // The frame video mode selected in the system options; -1 none.
    virtual int getSelectedVideoMode() const = 0;
    // False where the scaler has no entry. emem: from the feature.
    virtual bool readMatchDef(int scaler, HalMatchDefValues& values) = 0;
    virtual void setMatchDefInputLineRate(int scaler, eScalerControl rate) = 0;
    virtual bool readSetDef(int scaler, HalSetDefValues& values) = 0;
    virtual void setSetDefInputLineRate(int scaler, eScalerControl rate) = 0;
    virtual void setSetDefOffsets(int scaler, float hOffset, short vOffset) = 0;
};
