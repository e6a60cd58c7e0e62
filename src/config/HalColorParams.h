// What the HAL reads of a colour corrector and a video processor.
#pragma once

class IHalRGBColorCorrectorParams {
public:
    virtual ~IHalRGBColorCorrectorParams() = default;
    virtual bool hcGetRedEnable() const = 0;
    virtual bool hcGetGreenEnable() const = 0;
    virtual bool hcGetBlueEnable() const = 0;
    virtual float hcGetRedGain() const = 0;
    virtual float hcGetGreenGain() const = 0;
    virtual float hcGetBlueGain() const = 0;
    virtual float hcGetRedLift() const = 0;
    virtual float hcGetGreenLift() const = 0;
    virtual float hcGetBlueLift() const = 0;
    virtual float hcGetRedGamma() const = 0;
    virtual float hcGetGreenGamma() const = 0;
    virtual float hcGetBlueGamma() const = 0;
};

class IHalVideoProcParams {
public:
    virtual ~IHalVideoProcParams() = default;
    virtual bool hcGetPseudoColorEnable() const = 0;
    virtual bool hcGetVideoProcEnable() const = 0;
    virtual float hcGetLumaGain() const = 0;
    virtual float hcGetLumaOffset() const = 0;
    virtual float hcGetCbGain() const = 0;
    virtual float hcGetCbOffset() const = 0;
    virtual float hcGetCrGain() const = 0;
    virtual float hcGetCrOffset() const = 0;
};
