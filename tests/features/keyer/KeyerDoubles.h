// Doubles for the keyer's colour units: a bus whose current source carries a
// video adjustment, an observer that counts, and panel sets.
#pragma once

#include "config/HalColorParams.h"
#include "config/HalRGBVideoProcObjects.h"
#include "features/keyer/SourceVideoAdjustIF.h"
#include "panellink/CPISetData.h"
#include "runtime/Observer.h"

// One object stands behind all three interfaces, so a test sets plain fields and the code under
// test reads them through the getters. The defaults are neutral: enables off, gains 1, offsets and
// lifts 0.
struct CFakeSourceAdjust : IHalRGBVideoProcObjects,
                           IHalVideoProcParams,
                           IHalRGBColorCorrectorParams {
    // Hands out the object itself, so a field changed later shows at once through a pointer
    // fetched earlier.
    const IHalVideoProcParams* hcVideoProc() const override { return this; }
    const IHalRGBColorCorrectorParams* hcRGBColorCorrector() const override { return this; }

    bool hcGetPseudoColorEnable() const override { return false; }
    bool hcGetVideoProcEnable() const override { return procOn; }
    float hcGetLumaGain() const override { return lumaGain; }
    float hcGetLumaOffset() const override { return lumaOffset; }
    float hcGetCbGain() const override { return cbGain; }
    float hcGetCbOffset() const override { return 0.0f; }
    float hcGetCrGain() const override { return 1.0f; }
    float hcGetCrOffset() const override { return 0.0f; }

    bool hcGetRedEnable() const override { return redOn; }
    // Green and blue are fixed at off and neutral, so only red can carry a correction.
    bool hcGetGreenEnable() const override { return false; }
    bool hcGetBlueEnable() const override { return false; }
    float hcGetRedGain() const override { return redGain; }
    float hcGetGreenGain() const override { return 1.0f; }
    float hcGetBlueGain() const override { return 1.0f; }
    float hcGetRedLift() const override { return redLift; }
    float hcGetGreenLift() const override { return 0.0f; }
    float hcGetBlueLift() const override { return 0.0f; }
    float hcGetRedGamma() const override { return 0.0f; }
    float hcGetGreenGamma() const override { return 0.0f; }
    float hcGetBlueGamma() const override { return 0.0f; }

    bool procOn = false;
    float lumaGain = 1.0f;
    float lumaOffset = 0.0f;
    float cbGain = 1.0f;
    bool redOn = false;
    float redGain = 1.0f;
    float redLift = 0.0f;
};

struct CFakeBus : CSourceVideoAdjustIF {
    const IHalRGBVideoProcObjects* getSourceVideoAdjust() const override {
        // Counts the calls that return null too, so a test can tell a fresh lookup from a reused
        // result.
        ++lookups;
        return adjust;
    }
    // Not owned: whatever a test points this at must live as long as the bus hands it out.
    const IHalRGBVideoProcObjects* adjust = nullptr;
    mutable int lookups = 0;
};

struct CCountingObserver : Orbelin::Interface::ObserverIF {
    void update() override { ++updates; }
    int updates = 0;
};

inline CPISetData floatSet(unsigned short pid, float v, eCpl2SetType type = kCpl2Absolute,
                           short cpid = 7) {
    // The device ID is the fixed 0x1234, not one taken from a receiver.
    CPISetData m(static_cast<PIDType>(pid), 0x1234, type, true);
    m.setVal(v);
    m.setControlPointID(cpid);
    return m;
}

// Unlike floatSet, this sets no control point ID.
inline CPISetData boolSet(unsigned short pid, bool v, eCpl2SetType type = kCpl2Absolute) {
    CPISetData m(static_cast<PIDType>(pid), 0x1234, type, true);
    m.setVal(v);
    return m;
}
