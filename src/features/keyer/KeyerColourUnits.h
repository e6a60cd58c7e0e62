// The colour side of one keyer: its chroma keyer, video processor and RGB
// colour corrector, built together under the keyer's device identifier.
// Each answers its own panel sets through the object map; the keyer hands
// on E-MEM, copy/swap and the corrector's reset event.
#pragma once

#include "emem/EMemParams.h"
#include "features/keyer/FrFeatureChromaKeyer.h"
#include "features/keyer/FrFeatureRGBColorCorrector.h"
#include "features/keyer/FrFeatureVideoProc.h"

// The register operations reach the units in the order chroma keyer, video
// processor, colour corrector.
class CKeyerColourUnits : public CEMemRegParamList {
public:
    CKeyerColourUnits(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me,
                      CAppObj* meApp = nullptr, CChromaKeyOwnerIF* owner = nullptr);

    CFrFeatureChromaKeyer& chromaKeyer() { return mChromaKeyer; }
    CFrFeatureVideoProc& videoProc() { return mVideoProc; }
    CFrFeatureRGBColorCorrector& rgbCorrector() { return mRGBCorrector; }
    const CFrFeatureVideoProc& videoProc() const { return mVideoProc; }
    const CFrFeatureRGBColorCorrector& rgbCorrector() const { return mRGBCorrector; }

    // The keyer's bus, whose source's video adjustment the getters fold in.
    void setXptBus(const CSourceVideoAdjustIF* bus);
    void changeAspectRatio(int aspect, int change) {
        mChromaKeyer.changeAspectRatio(aspect, change);
    }
    // True when the event was the corrector's.
    bool enjoyEvent(CpiEventData& event);

    // Each unit's own section under node.
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);

private:
    CFrFeatureChromaKeyer mChromaKeyer;
    CFrFeatureVideoProc mVideoProc;
    CFrFeatureRGBColorCorrector mRGBCorrector;
};
