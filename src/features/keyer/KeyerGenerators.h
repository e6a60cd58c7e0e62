// The generator blocks a keyer owns: its force and inhibit masks, its two
// simple wipes, its preset pattern, box and borderline. Each answers its
// own panel sets through the object map; the keyer walks them in its E-MEM
// operations and its source memory, and hands them the aspect change.
//
// The hardware calculation reads them through the keyer
// (CFrFeatureKeyer::hcGenerators()) with the blocks' hc getters: no lock,
// no allocation.
#pragma once

#include "emem/EMemParams.h"
#include "features/wipe/FrFBoxGen.h"
#include "features/wipe/FrFPresetPattern.h"
#include "features/wipe/FrFeatureBorderline.h"
#include "features/wipe/FrFeatureMaskGen.h"
#include "features/wipe/FrFeatureSimpleWipe.h"

class CKeyerState;

class CKeyerGenerators : public CEMemRegOpsIF {
public:
    // keyer: the keyer's device; owner: its M/E (may be null).
    CKeyerGenerators(CDeviceID keyer, SuiteIDType suite, ObjMap* map, CAppObj* owner);

    CFrFeatureMaskGen& forceMask() { return mForceMask; }
    CFrFeatureMaskGen& inhibitMask() { return mInhibitMask; }
    CFrFeatureSimpleWipe& simpleWipe(int gen) { return gen == 0 ? mWipe1 : mWipe2; }
    CFrFPresetPattern& presetPattern() { return mPresetPattern; }
    CFrFBoxGen& box() { return mBox; }
    CFrFeatureBorderline& borderline() { return mBorderline; }
    const CFrFeatureMaskGen& forceMask() const { return mForceMask; }
    const CFrFeatureMaskGen& inhibitMask() const { return mInhibitMask; }
    const CFrFeatureSimpleWipe& simpleWipe(int gen) const { return gen == 0 ? mWipe1 : mWipe2; }
    const CFrFPresetPattern& presetPattern() const { return mPresetPattern; }
    const CFrFBoxGen& box() const { return mBox; }
    const CFrFeatureBorderline& borderline() const { return mBorderline; }

    void changeAspectRatio(int aspect, int change);

    // Masks, simple wipes, preset pattern, box, borderline.
    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    // Each block's own section under node.
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);

    // Source memory: the blocks' records of a key state, with the mask
    // sources and the border kind in its key-mode record.
    void saveState(CKeyerState& state) const;
    void loadState(const CKeyerState& state);

private:
    template <class F>
    void forEach(F&& f);

    CFrFeatureMaskGen mForceMask;
    CFrFeatureMaskGen mInhibitMask;
    CFrFeatureSimpleWipe mWipe1;
    CFrFeatureSimpleWipe mWipe2;
    CFrFeatureBorderline mBorderline;
    CFrFPresetPattern mPresetPattern;
    CFrFBoxGen mBox;
};
