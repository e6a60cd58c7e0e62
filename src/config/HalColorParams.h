// What the HAL reads of a colour corrector and a video processor.
#pragma once

// A corrector's three channels as one read: red, green, blue.
struct HalRGBChannels {
    bool on[3] = {false, false, false};
    float gain[3] = {0.0f, 0.0f, 0.0f};
    float lift[3] = {0.0f, 0.0f, 0.0f};
    float gamma[3] = {0.0f, 0.0f, 0.0f};
};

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
    // The same values as the twelve getters give; a corrector whose getters
    // each look up a shared input overrides it to look it up once.
    virtual void hcReadChannels(HalRGBChannels& c) const {
        c.on[0] = hcGetRedEnable();
        c.on[1] = hcGetGreenEnable();
        c.on[2] = hcGetBlueEnable();
        c.gain[0] = hcGetRedGain();
        c.gain[1] = hcGetGreenGain();
        c.gain[2] = hcGetBlueGain();
        c.lift[0] = hcGetRedLift();
        c.lift[1] = hcGetGreenLift();
        c.lift[2] = hcGetBlueLift();
        c.gamma[0] = hcGetRedGamma();
        c.gamma[1] = hcGetGreenGamma();
        c.gamma[2] = hcGetBlueGamma();
    }
};

// A processor's enable and its gains and offsets (luma, Cb, Cr) as one read,
// with its pseudo colour enable.
struct HalVideoProcLevels {
    bool enable = false;
    bool pseudoColor = false;
    float gain[3] = {0.0f, 0.0f, 0.0f};
    float offset[3] = {0.0f, 0.0f, 0.0f};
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
    // The same values as the seven getters give, as hcReadChannels.
    virtual void hcReadLevels(HalVideoProcLevels& v) const {
        v.enable = hcGetVideoProcEnable();
        v.pseudoColor = hcGetPseudoColorEnable();
        v.gain[0] = hcGetLumaGain();
        v.offset[0] = hcGetLumaOffset();
        v.gain[1] = hcGetCbGain();
        v.offset[1] = hcGetCbOffset();
        v.gain[2] = hcGetCrGain();
        v.offset[2] = hcGetCrOffset();
    }
};
