// The colour side of one keyer: its chroma keyer, video processor and RGB
// colour corrector, built together under the keyer's device identifier.
// Each answers its own panel sets through the object map; the keyer hands
// on E-MEM, copy/swap and the corrector's reset event.
#pragma once

#include "features/keyer/FrFeatureChromaKeyer.h"
#include "features/keyer/FrFeatureRGBColorCorrector.h"
#include "features/keyer/FrFeatureVideoProc.h"

class CKeyerColourUnits : public CEMemRegOpsIF {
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

    // In the order chroma keyer, video processor, colour corrector.
    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    // Each unit's own section under node.
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);

private:
    CFrFeatureChromaKeyer mChromaKeyer;
    CFrFeatureVideoProc mVideoProc;
    CFrFeatureRGBColorCorrector mRGBCorrector;
};
